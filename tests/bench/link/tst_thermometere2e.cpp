// The thermometers end to end on the real clock: metersim serves a one-probe
// and a two-probe thermometer on a pseudo-terminal; the bench window
// connects by listening, shows the meter's display, writes autolog and Log
// Sample rows, saves the workbook as Excel 5 and Excel 4 (read back by
// xlrd: header block in A1:T14, data from row 21, checksum in (9,2)), gets
// its live sheet back, and opens the file again with the checksum verified.
#include "CaptionCheck.h"
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Cells of a saved file as xlrd reads them: "r,c" (from 1) per argument,
// one line each; numbers in their shortest form.
QStringList xlrdCells(const QString& path, const QStringList& cells)
{
    const QString read = ReadBackWithXlrd(path,
                                          QStringLiteral("s=b.sheet_by_index(0)\n"
                                                         "for a in sys.argv[2:]:\n"
                                                         "  r,c=[int(x)-1 for x in a.split(',')]\n"
                                                         "  v=s.cell_value(r,c) if r<s.nrows and c<s.ncols else ''\n"
                                                         "  print(('%g' % v) if isinstance(v,float) else v)\n"
                                                         "print(s.nrows)\n"),
                                          cells);
    if (read.startsWith(QLatin1String("xlrd failed: ")))
        return {read};
    QStringList lines = read.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestThermometerE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thermometer_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("main");
        QTest::addColumn<int>("valueColumn");
        QTest::addColumn<QStringList>("faults");   // metersim switches
        QTest::newRow("one probe") << "RQ 56867R" << "23.4" << 3 << QStringList{};
        QTest::newRow("two probes") << "RQ 56869R" << "3.3" << 13 << QStringList{};
        // Bursts that stop part-way and resume after longer than a period,
        // then late ones: what is shown and logged is still the display.
        QTest::newRow("one probe, bursts paused and late")
            << "RQ 56867R" << "23.4" << 3
            << QStringList{"--pause", "6", "--pause-after-bytes", "12", "--pause-secs", "0.7", "--delay", "6",
                           "--delay-secs", "0.6"};
    }
    void thermometer()
    {
        QFETCH(QString, model);
        QFETCH(QString, main);
        QFETCH(int, valueColumn);
        QFETCH(QStringList, faults);
        const QString dec = Globals::DecimalSep;
        Globals::SheetTable = {};
        SimBench b(QStringLiteral("thermometer"), model, QStringList{QStringLiteral("--period"), QStringLiteral("250")} + faults);
        MeterSimPrompts& prompts = b.prompts;
        bench::Fbench& w = b.w;
        QElapsedTimer listen;
        listen.start();
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        // The connect listens for 3 s (besides the bench connect's own wait).
        QVERIFY(listen.elapsed() >= 3000);
        QVERIFY(Globals::RQ56XYZConnected);
        QCOMPARE(w.MSComm1->Settings(), QStringLiteral("1200,n,8,1"));
        QVERIFY(w.ThermoSSPanel->isVisible());

        // The next clock step shows the display the meter sends.
        w.enable_timer(true);
        QVERIFY2(WaitUntil([&] { return w.ThermoLcd[0]->text() == QString(main).replace(u'.', dec); }, 15000),
                 qPrintable(w.ThermoLcd[0]->text()));
        QCOMPARE(w.ThermoUM[0]->text(), Globals::DictTexts[181]);
        QCOMPARE(w.ProbeTypeLabel->text(), QStringLiteral("K"));
        // The panel as the user sees it: no caption cut.
        const QStringList cut = CutCaptions(w.ThermoSSPanel);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        SaveScreenshot(w.ThermoSSPanel, QStringLiteral("thermometer-panel-") + QString(model).remove(u' '));

        // Autolog rows, then a Log Sample row.
        Globals::AutologPeriod = 1;
        w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        for (int n = 1; n <= 2; ++n) {
            w.enable_timer(true);
            QVERIFY2(WaitUntil([&] { return Globals::SheetTable[1].CurRow >= n; }, 15000),
                     qPrintable(prompts.script.report()));
        }
        w.b_autolog->click();
        const int autologRows = Globals::SheetTable[1].CurRow;
        w.b_logsample->click();
        const int rows = autologRows + 1;
        QCOMPARE(int(Globals::SheetTable[1].CurRow), rows);
        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());

        auto& book = *w.F1Book1;
        book.SetSheet(1);
        const QString shown = QString(main).replace(u'.', dec);
        QCOMPARE(book.TextRC(rows, valueColumn), shown);
        QCOMPARE(book.TextRC(rows, valueColumn == 3 ? 8 : 18), Globals::DictTexts[181]);

        QTemporaryDir dir;
        for (const bool excel4 : {false, true}) {
            Globals::SaveAsExcel4 = excel4;
            const QString path = dir.filePath(excel4 ? QStringLiteral("t4.xls") : QStringLiteral("t5.xls"));
            prompts.script.save(path);
            w.b_save_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            // The live sheet is back as it was.
            book.SetSheet(1);
            QCOMPARE(book.LastRow(), rows);
            QCOMPARE(book.TextRC(rows, valueColumn), shown);

            const QStringList cells = xlrdCells(path, {QStringLiteral("1,1"), QStringLiteral("9,1"),
                                                       QStringLiteral("9,2"), QStringLiteral("15,1"),
                                                       QStringLiteral("20,1"),
                                                       QStringLiteral("%1,%2").arg(20 + rows).arg(valueColumn)});
            QCOMPARE(cells.size(), 7);
            QVERIFY2(cells[0].startsWith(Globals::AppProductName), qPrintable(cells[0]));
            QCOMPARE(cells[1], QStringLiteral("Checksum"));
            QVERIFY2(!cells[2].isEmpty(), "no checksum");
            QCOMPARE(cells[3], QString());
            QCOMPARE(cells[4], QString());
            QCOMPARE(cells[5], shown);
            QCOMPARE(cells[6].toInt(), 20 + rows);

            // Opened again: verified, the rows as they were; saved again,
            // the data start at row 21 once more.
            prompts.script.answer(platform::ui::Mb::Yes, Globals::DictTexts[64]).open(path);
            w.b_open_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QCOMPARE(int(Globals::ChecksumState), 1);
            book.SetSheet(1);
            QCOMPARE(book.TextRC(rows, valueColumn), shown);
            const QString again = dir.filePath(QStringLiteral("again.xls"));
            prompts.script.save(again);
            w.b_save_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            const QStringList reread =
                xlrdCells(again, {QStringLiteral("21,1"), QStringLiteral("%1,%2").arg(20 + rows).arg(valueColumn)});
            QCOMPARE(reread.size(), 3);
            QVERIFY2(!reread[0].startsWith(Globals::AppProductName), qPrintable(reread[0]));
            QCOMPARE(reread[1], shown);
            QCOMPARE(reread[2].toInt(), 20 + rows);
        }
        Globals::SaveAsExcel4 = false;
        w.hide();
    }
};

QTEST_MAIN(TestThermometerE2E)
#include "tst_thermometere2e.moc"
