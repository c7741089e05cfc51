// A lot download end to end over a real pseudo-terminal with the metersim
// tool: connect, Get Lot, the lot window holds the simulator's samples, the
// lot saved as an Excel 5 workbook verifies its checksum when read back and
// an independent reader sees the same values; the RQ 53377's samples also
// land in its logger database, read back with the sqlite3 tool.
#include "core/ArkiFunzFiles.h"
#include "core/IniFiles.h"
#include "core/Globals.h"
#include "core/InstanceMutex.h"
#include "core/InstrumentDatabase.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "core/Subsystems.h"
#include "database/LoggerModels.h"
#include "platform/book/F1Book.h"
#include "platform/basic/Number.h"
#include "platform/book/Workbook.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot.h"
#include "workbook/Flot53377.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "MeterSimFixture.h"
#include "PortableFixture.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using platform::ui::ScriptedPrompts;

class LotPtyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-lotpty-"); }

    void downloadSaveRead_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("toolArgs");
        QTest::addColumn<int>("samples");
        QTest::newRow("generic, header G") << "RQ 566644" << QStringList{"--lots", "3:12:11"} << 12;
        QTest::newRow("generic, header S") << "RQ 501144" << QStringList{"--lots", "3:9:11"} << 9;
        QTest::newRow("RQ 53377") << "RQ 53377" << QStringList{"--lots", "1:8:1", "--fahrenheit"} << 8;
    }
    void downloadSaveRead()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, toolArgs);
        QFETCH(int, samples);
        PortableFixture fx;
        QVERIFY(fx.setUp(false));
        const QString dbPath = fx.folder() + QStringLiteral("my-logger.mdb");
        Globals::MeasDbFile = dbPath;
        Globals::SaveAsExcel4 = false;
        ScriptedPrompts script;
        Fprinter* f = fx.portableOverPty(model, toolArgs);
        QVERIFY(f);
        // The user's own logger database, a copy of the shipped empty one.
        QFile::remove(dbPath);
        QVERIFY(QFile::copy(fx.folder() + QStringLiteral("RQ53377.mdb"), dbPath));
        Globals::RQ53377Query.LastMDBFile = dbPath;
        QVERIFY(f && f->MSComm1->PortOpen());
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        // The first lot row (lot 3).
        Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
        f->b_getlot->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));

        workbook::LotWindow* w = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* lot = qobject_cast<workbook::LotWindow*>(widget))
                w = lot;
        QVERIFY(w);
        platform::book::F1Book& sheet = *w->Sheet1;
        QCOMPARE(sheet.LastRow(), samples);
        QStringList shown;
        for (int k = 1; k <= samples; ++k)
            // The cell shows its value with the regional decimal separator.
            shown << QString::number(basic::CDbl(sheet.TextRC(k, 3).trimmed()), 'f', 3);

        const QString file = fx.folder() + QStringLiteral("lot3.xls");
        script.save(file);
        w->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->ToBeSaved(), int16_t(0));

        // Read back: the checksum the program wrote verifies.
        platform::book::Workbook back;
        back.Read(file);
        platform::book::Workbook header;
        Globals::ChecksumState = 0;
        Modulo1::VerifySheetChecksum(back, header);
        QCOMPARE(Globals::ChecksumState, int16_t(1));
        QCOMPARE(back.TextRC(3, 2).trimmed(), model);

        // An independent reader sees the same values below the header block.
        const QStringList read =
            ReadBackWithXlrd(file, QStringLiteral("s = b.sheet_by_index(0)\n"
                                                  "for r in range(14, s.nrows):\n"
                                                  "    v = s.cell_value(r, 2)\n"
                                                  "    print('%.3f' % float(str(v).strip().replace(',', '.')))\n"))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(read, shown);

        if (model == QLatin1String("RQ 53377")) {
            QProcess sq;
            sq.start(QStringLiteral("sqlite3"), {dbPath, QStringLiteral("SELECT \"Value1\" FROM \"53377\" ORDER BY rowid;")});
            QVERIFY(sq.waitForFinished(30000));
            QCOMPARE(sq.exitCode(), 0);
            QStringList stored;
            for (const QString& v : QString::fromLatin1(sq.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                stored << QString::number(v.toDouble(), 'f', 3);
            QCOMPARE(stored, shown);
        }

        Globals::NoDiscardPrompt = true;
        delete w;
        Globals::NoDiscardPrompt = false;
        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);
        Globals::MeasDbFile.clear();
        fx.tearDown();
    }
};

QTEST_MAIN(LotPtyTest)
#include "tst_lotpty.moc"
