// The RQ 98X with old firmware end to end: metersim serves the meter on a
// pseudo-terminal, the bench window connects (identification, parameters,
// calibration as the KTXYZ meters), the live readings come one command of the
// model's Bench row each, the LCD panel shows them, autolog and Log Sample
// write rows of the old layout with the meter's calibration, and the saved
// workbook is read back by xlrd with the same cells.
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/Fbench.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "workbook/WorkbookGlobals.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Columns 3 to last of rows 1 to n of the shown sheet, '|' between cells.
QStringList rowsOf(platform::book::Workbook& b, int n, int last)
{
    QStringList rows;
    for (int r = 1; r <= n; ++r) {
        QStringList cells;
        for (int c = 3; c <= last; ++c)
            cells << b.TextRC(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// The same cells of the last n rows of a saved file's first sheet, as xlrd
// reads them.
QStringList readBack(const QString& path, int n, int last)
{
    return ReadBackWithXlrd(path,
                            QStringLiteral("s=b.sheet_by_index(0)\n"
                                           "n=int(sys.argv[2]);last=int(sys.argv[3])\n"
                                           "for r in range(s.nrows-n,s.nrows):\n"
                                           "  print('|'.join(str(s.cell_value(r,c)) if c<s.ncols else ''"
                                           " for c in range(2,last)))\n"),
                            {QString::number(n), QString::number(last)})
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestOldRQ98XE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void liveRows_data()
    {
        QTest::addColumn<QString>("family");   // metersim family
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("lcd");      // LCD 0 to 3, '|' between them
        QTest::addColumn<QString>("row");      // columns 3 to the remarks
        // The table serves an RQ 98X with old firmware: pH, mV, temperature,
        // then offset, slope and the three buffer places of its calibration
        // (the third not dated, its value 0), an empty remarks column.
        QTest::newRow("RQ 987 of the table") << "table" << "RQ 987" << QStringList{} << "7.012|-123.4|25.0|"
                                             << "7.01|-123.4|25.0|-12.5|98.0|4.01|7.01|0.00|";
        // pH and temperature only.
        QTest::newRow("RQ 984, firmware 1102")
            << "ktxyz" << "RQ 984" << QStringList{QStringLiteral("--firmware"), QStringLiteral("1102")}
            << "7.012|25.0||" << "7.01|25.0|-12.5|98.0|4.01|7.01|0.00|";
        // Four readings, the ion concentration last; nothing in the remarks
        // column.
        QTest::newRow("RQ 986, firmware 1002")
            << "ktxyz" << "RQ 986" << QStringList{QStringLiteral("--firmware"), QStringLiteral("1002")}
            << "7.012|-123.4|25.0|1.234" << "7.012|-123.4|25.0|1.234|-12.5|98.0|4.01|7.01|0.00|";
    }
    void liveRows()
    {
        QFETCH(QString, family);
        QFETCH(QString, model);
        QFETCH(QStringList, options);
        QFETCH(QString, lcd);
        QFETCH(QString, row);
        const int last = 2 + int(row.count(u'|')) + 1;

        SimBench b(family, model, options);
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        bench::Fbench& w = b.w;
        MeterSimPrompts& prompts = b.prompts;
        QVERIFY(!w.FunctionCmd->isEnabled());
        QVERIFY(w.GLPCmd->isEnabled());

        Globals::AutologPeriod = 1;
        w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        for (int n = 1; n <= 3; ++n) {
            w.enable_timer(true);
            const bool logged = WaitUntil([n] { return Globals::SheetRow >= n; }, 10000);
            QVERIFY2(logged, qPrintable(QStringLiteral("rows %1, shown %2; %3")
                                            .arg(Globals::SheetRow)
                                            .arg(w.LCD[0]->text(), prompts.script.report())));
        }
        w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        QStringList shown;
        for (int i = 0; i < 4; ++i)
            shown << w.LCD[i]->text();
        QCOMPARE(shown.join(u'|'), lcd);
        const int rows = Globals::SheetRow;
        w.b_logsample->click();
        QCOMPARE(Globals::SheetRow, rows + 1);
        QVERIFY(Globals::DataModified);
        QVERIFY(prompts.script.finished());
        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());

        auto& book = *w.F1Book1;
        const QStringList written = rowsOf(book, rows + 1, last);
        for (const QString& r : written)
            QCOMPARE(r, row);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.xls"));
        prompts.script.save(path);
        w.b_save_Click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(QFile::exists(path));
        QCOMPARE(readBack(path, rows + 1, last), written);
        w.hide();
    }
};

QTEST_MAIN(TestOldRQ98XE2E)
#include "tst_oldrq98xe2e.moc"
