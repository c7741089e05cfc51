// Photometers end to end: the bench window connects to a photometer that
// metersim serves on a pseudo-terminal, on the real clock; Log Sample shows
// the reading and logs a row, a display word shows on the LCD without a row,
// a meter fallen silent ends the link; the sheet is saved as Excel 5, opened
// again with its checksum verified and read by xlrd.
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "core/link/LinkGlobals.h"
#include "families/photometer/PhotometerConnect.h"
#include "core/PhotometerModels.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString D(int n)
{
    return Globals::DictTexts.value(n);
}
} // namespace

class TestPhotometerE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void overPty_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("unit");
        QTest::newRow("Y644") << "Y644" << "ppm";
        QTest::newRow("RQ 50277") << "RQ 50277" << "mg/L";
    }
    void overPty()
    {
        QFETCH(QString, model);
        QFETCH(QString, unit);
        // Connect (3 answers), a reading (3), a display word (2), then silence.
        MeterSim sim(QStringLiteral("photometer"), model,
                     {"--method", "2", "--status", "0,1", "--silent-after", "8"});
        QVERIFY2(sim.started(), qPrintable(sim.failure()));
        WindowRoad road(model, sim.device());
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
        QTemporaryDir dir;
        platform::ui::ScriptedPrompts script;
        {
            bench::Fbench w;
            const QString failed = LoadAndConnect(w, script);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            QCOMPARE(w.MSComm1->Settings(),
                     model == QLatin1String("RQ 50277") ? QStringLiteral("9600,n,8,1") : QStringLiteral("2400,n,8,1"));
            const QString method = Modulo1::YxxMethods[2].Name;
            QVERIFY(!method.isEmpty());
            QCOMPARE(w.LCD[1]->text(), method);
            QCOMPARE(w.LCD[0]->text(), QStringLiteral("----"));
            QCOMPARE(w.b_connect->text(), D(4));
            QVERIFY(Globals::YxxPortOpened);

            // A reading: on the LCD and in a row.
            w.b_logsample->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QCOMPARE(w.um[0]->text(), unit);
            QCOMPARE(w.LCD[1]->text(), method);
            QCOMPARE(Globals::SheetRow, 1);
            QCOMPARE(w.F1Book1->TextRC(1, 4), unit);
            QCOMPARE(w.F1Book1->TextRC(1, 5), method);
            QCOMPARE(w.F1Book1->TextRC(1, 6), model);
            const QString value = w.F1Book1->TextRC(1, 3);
            QCOMPARE(w.LCD[0]->text(), value);

            // A display word: on the LCD, no row.
            w.b_logsample->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QCOMPARE(w.LCD[0]->text(), QStringLiteral("CAP"));
            QCOMPARE(Globals::SheetRow, 1);
            QVERIFY(w.MSComm1->PortOpen());

            // Silence: dictionary 25 and the link closed.
            script.answer(platform::ui::Mb::OK, D(25));
            w.b_logsample->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            QVERIFY(!w.MSComm1->PortOpen());
            QVERIFY(!Globals::YxxPortOpened);
            QCOMPARE(w.b_connect->text(), D(3));
            QCOMPARE(Globals::SheetRow, 1);

            const QString path = dir.filePath(QStringLiteral("photometer.xls"));
            script.save(path);
            QCOMPARE(ArkiFunz::SaveSheetAsXls(w.dlg_lot, *w.F1Book1, *w.F1Book2), int16_t(-1));
            QVERIFY2(script.finished(), qPrintable(script.report()));
            platform::book::Workbook opened, buffer;
            opened.Read(path);
            Globals::ChecksumState = 1;
            Modulo1::VerifySheetChecksum(opened, buffer);
            QCOMPARE(Globals::ChecksumState, int16_t(1));

            const QStringList lines = ReadBackWithXlrd(path,
                                                       QStringLiteral("s=b.sheet_by_index(0)\n"
                                                                      "print(b.biff_version)\n"
                                                                      "print('|'.join(str(s.cell_value(s.nrows-1,c)) "
                                                                      "for c in range(2,6)))"))
                                          .trimmed()
                                          .split(QLatin1Char('\n'));
            QCOMPARE(lines.value(0).trimmed(), QStringLiteral("50"));
            QCOMPARE(lines.value(1).trimmed(), QStringList({value, unit, method, model}).join(QLatin1Char('|')));
            w.hide();
        }
        QVERIFY(sim.stop(10000));
    }
};

QTEST_MAIN(TestPhotometerE2E)
#include "tst_photometere2e.moc"
