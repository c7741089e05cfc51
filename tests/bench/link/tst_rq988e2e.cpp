// The RQ 988 end to end: the bench window, its Connect button, its
// acquisition clock and its Options dialog on the real clock, the simulated
// meter served by metersim on a pseudo-terminal. The meter connects and its
// calibration report is written; its readings of every mode reach the LCD
// panel and the mode's sheet as the meter changes mode; a reading that flags
// new calibration data has the report rebuilt; a range change from the
// Options dialog; "Err7" ends the link with one message. A silent meter and
// a wrong model each end in one message. Autolog and Log Sample write rows
// across a mode change, Get Log fills the five log sheets; each workbook is
// saved as Excel 5 and Excel 4, opened again verified on every sheet and
// read back by xlrd with the same cells.
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "dialogs/ChangeRange.h"
#include "families/rq988/RQ988Code.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/TextBox.h"
#include "sim/RQ988Meter.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

namespace Mb = platform::ui::Mb;

QString report()
{
    RQ988GLPFrm* w = RQ988GLPFrm::instance();
    return w ? w->GLPText->text() : QString();
}

// The texts of columns 3 to the notes column of every row of a sheet, '|'
// between cells.
QStringList shownRows(platform::book::Workbook& book, int sheet)
{
    const int current = book.Sheet();
    book.SetSheet(sheet);
    QStringList rows;
    for (int r = 1; r <= book.LastRow(); ++r) {
        QStringList cells;
        for (int c = 3; c <= book.MaxCol(); ++c)
            cells << book.TextRC(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    book.SetSheet(current);
    return rows;
}

// The same cells as xlrd reads them from the file, below the header block.
QStringList xlrdRows(const QString& path, int sheet, int lastCol)
{
    return ReadBackWithXlrd(path,
                            QStringLiteral("s=b.sheet_by_index(int(sys.argv[2])-1)\n"
                                           "for r in range(14,s.nrows):\n"
                                           "  print('|'.join(str(s.cell_value(r,c)) if c<s.ncols else '' for c in "
                                           "range(2,int(sys.argv[3]))))"),
                            {QString::number(sheet), QString::number(lastCol)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Saves the bench workbook as Excel 5 and as Excel 4 and opens each file
// again: every sheet verified, the same rows in the window and in the file.
void saveAndReopen(bench::Fbench& w, MeterSimPrompts& prompts, int16_t openedMode)
{
    auto& book = *w.F1Book1;
    QList<QStringList> before;
    for (int s = 1; s <= book.NumSheets(); ++s)
        before << shownRows(book, s);
    QTemporaryDir dir;
    for (const bool excel4 : {false, true}) {
        Globals::SaveAsExcel4 = excel4;
        const QString path = dir.filePath(excel4 ? QStringLiteral("rq988-4.xls") : QStringLiteral("rq988-5.xls"));
        prompts.script.save(path);
        w.b_save_Click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(!Globals::DataModified);

        if (book.TypeRC(1, 1) != 0)
            prompts.script.answer(Mb::Yes, D(64));
        prompts.script.open(path);
        w.b_open_Click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(int(Globals::ChecksumState), 1);
        QCOMPARE(Globals::RQ988SheetMode, openedMode);
        QCOMPARE(book.NumSheets(), int(before.size()));
        for (int s = 1; s <= book.NumSheets(); ++s) {
            QCOMPARE(shownRows(book, s), before[s - 1]);
            book.SetSheet(s);
            QCOMPARE(Globals::RQ988SheetTable[size_t(s)].CurRow, book.LastRow());
            QCOMPARE(xlrdRows(path, s, book.MaxCol()), before[s - 1]);
        }
    }
    Globals::SaveAsExcel4 = false;
}

// The bench window connected to metersim's RQ 988 with the options;
// `failure` says what went wrong (empty when connected).
struct ConnectedRQ988 : SimBench {
    explicit ConnectedRQ988(const QStringList& options)
        : SimBench(QStringLiteral("rq988"), QStringLiteral("RQ 988"), options), failure(connect())
    {
    }
    QString failure;
};

} // namespace

class TestRQ988E2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectReadAndChange()
    {
        ConnectedRQ988 c({"--mode-at", "2=1", "--mode-at", "3=2", "--mode-at", "4=3", "--mode-at", "5=4", "--mode-at",
                          "6=5", "--glp-changed-at", "7", "--reply-at", "9=Err7"});
        QVERIFY2(c.failure.isEmpty(), qPrintable(c.failure));
        bench::Fbench& w = c.w;
        MeterSimPrompts& prompts = c.prompts;
        QCOMPARE(w.b_connect->text(), D(4));
        QCOMPARE(w.status->text(), D(31));
        QCOMPARE(Globals::FirmwareVersion, QStringLiteral("04"));
        QVERIFY(Globals::RQ988Connected);
        QVERIFY(w.GLPCmd->isEnabled() && w.FunctionCmd->isEnabled() && w.LogCmd->isEnabled());
        QCOMPARE(w.F1Book1->NumSheets(), 6);
        QCOMPARE(w.F1Book1->SheetName(4), QStringLiteral("  EC  "));
        QVERIFY(report().contains(D(110) + QStringLiteral(":  RQ 988")));
        QVERIFY(report().contains(D(67) + QStringLiteral(" ID:  0042")));

        struct Expected {
            const char* value;
            const char* unit;
            int sheet;
        };
        const Expected modes[] = {{"7.012", "pH", 1}, {"-123.4", "mV", 2}, {"-12.3", "Rel mV", 3},
                                  {"1413.0", "µS", 4}, {"640.0", "ppm", 5}, {"12.5", "%", 6}};
        for (const Expected& e : modes) {
            w.LCD[0]->setText(QString());
            w.enable_timer(true);
            QVERIFY2(WaitUntil([&] { return w.LCD[0]->text() == QString::fromUtf8(e.value); }, 8000),
                     qPrintable(w.LCD[0]->text()));
            QCOMPARE(w.um[0]->text(), QString::fromUtf8(e.unit));
            QCOMPARE(w.F1Book1->Sheet(), e.sheet);
            QCOMPARE(w.LCD[1]->text(), e.sheet == 1 || e.sheet == 3 ? QStringLiteral("-123.4") : QStringLiteral("25.0"));
        }

        // Reading 7 flags new calibration data: the report is built again.
        RQ988GLPFrm::instance()->GLPText->setText(QString());
        w.enable_timer(true);
        QVERIFY(WaitUntil([&] { return !report().isEmpty(); }, 8000));
        QVERIFY(w.MSComm1->PortOpen());

        // Options: EC from the range dialog; its own reading is shown.
        prompts.script.modal(
            [](QWidget* d) {
                auto* dialog = static_cast<dialogs::ChangeRangeDialog*>(d);
                dialog->NewRangeOption[4]->setChecked(true);
                dialog->ChangeRNGCmd->click();
            },
            QStringLiteral("ChangeRangeForm"));
        w.LCD[0]->setText(QString());
        w.FunctionCmd->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(w.LCD[0]->text(), QStringLiteral("1413.0"));
        QCOMPARE(Globals::RQ988Mode, int16_t(3));

        // Reading 9 answers "Err7": one message, the window disconnected.
        prompts.script.answer(Mb::OK, D(210));
        w.enable_timer(true);
        QVERIFY(WaitUntil([&] { return !w.MSComm1->PortOpen(); }, 8000));
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(prompts.script.asked().last().message.text, D(210) + QChar(13) + D(211));
        QCOMPARE(w.b_connect->text(), D(3));
        QVERIFY(!w.tmr_lcd->isActive());
        QVERIFY(!Globals::RQ988Connected);
        QVERIFY(!w.GLPCmd->isEnabled());
        QVERIFY(w.cmb_model->isEnabled());
        w.hide();
    }

    // Autolog rows while the meter changes from pH to EC, then a Log Sample
    // row; saved, reopened as a file of live readings.
    void liveRowsSavedAndReopened()
    {
        ConnectedRQ988 c({"--mode-at", "3=3"});
        QVERIFY2(c.failure.isEmpty(), qPrintable(c.failure));
        bench::Fbench& w = c.w;
        MeterSimPrompts& prompts = c.prompts;
        const auto total = [] {
            int n = 0;
            for (int s = 1; s <= 6; ++s)
                n += Globals::RQ988SheetTable[size_t(s)].CurRow;
            return n;
        };
        Globals::AutologPeriod = 1;
        w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        for (int n = 1; n <= 4; ++n) {
            bench::ArmClock(platform::GetTickCount(), Globals::CurrentModel);
            QVERIFY2(WaitUntil([&] { return total() >= n; }, 10000), qPrintable(prompts.script.report()));
        }
        w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        const int autologRows = total();
        w.b_logsample->click();
        QCOMPARE(total(), autologRows + 1);
        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());

        auto& book = *w.F1Book1;
        const QStringList ph = shownRows(book, 1), ec = shownRows(book, 4);
        QVERIFY(!ph.isEmpty() && !ec.isEmpty());
        QCOMPARE(ph.size() + ec.size(), total());
        QVERIFY2(ph.first().startsWith(QStringLiteral("7.012|-123.4|25.0|") + D(294) + QStringLiteral("|-5.2|98.5|")),
                 qPrintable(ph.first()));
        QVERIFY2(ec.last().startsWith(QStringLiteral("1413.0|25.0|") + D(294)), qPrintable(ec.last()));
        QCOMPARE(ec.last(), ec[ec.size() - 2]);   // Log Sample repeats the last reading
        saveAndReopen(w, prompts, 3);
        w.hide();
    }

    // Get Log of a memory with records of every type into the five log
    // sheets; saved, reopened as a log file. Err8 at record 5 keeps the four
    // records before it.
    void logSavedAndReopened()
    {
        ConnectedRQ988 c({"--log", "60"});
        QVERIFY2(c.failure.isEmpty(), qPrintable(c.failure));
        bench::Fbench& w = c.w;
        MeterSimPrompts& prompts = c.prompts;
        w.tmr_lcd->stop();
        w.LogCmd->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        auto& book = *w.F1Book1;
        QCOMPARE(book.NumSheets(), 5);
        QCOMPARE(book.SheetName(1), QStringLiteral("pH && mV"));
        const QStringList records = sim::RQ988Meter::LogRecords(60);
        for (int s = 1; s <= 5; ++s) {
            const QStringList rows = shownRows(book, s);
            QCOMPARE(rows.size(), 12);
            QCOMPARE(rows.first(), RQ988Code::LogRowCells(s, RQ988Code::DecodeLogRecord(records[s - 1])).join(QLatin1Char('|')));
        }
        QVERIFY(w.LogCmd->isEnabled());
        QVERIFY(Globals::DataModified);
        w.b_connect->click();
        saveAndReopen(w, prompts, 4);
        w.hide();
    }

    void logEndsAtErr8()
    {
        ConnectedRQ988 c({"--log", "8", "--script", "LOD 005=Err8"});
        QVERIFY2(c.failure.isEmpty(), qPrintable(c.failure));
        bench::Fbench& w = c.w;
        MeterSimPrompts& prompts = c.prompts;
        w.tmr_lcd->stop();
        prompts.script.answer(Mb::OK, D(217));
        w.LogCmd->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(!w.MSComm1->PortOpen());
        QVERIFY(!w.tmr_lcd->isActive());
        for (int s = 1; s <= 5; ++s)
            QCOMPARE(shownRows(*w.F1Book1, s).size(), s <= 4 ? 1 : 0);
        w.hide();
    }

    // A slow meter, and one whose reading replies come late on every try,
    // late on the retry, or stop part-way (at the first byte, half way, one
    // byte short) and resume past the window: each reading shown is the
    // meter's, the link stays up. The faults keep well clear of the link's
    // bounds (window 3 s): a late reply comes half a window into the retry's
    // window, and a paused meter's latency (1 s) keeps its tail well inside
    // the quiet that its lateness asks for, so that a busy machine delaying
    // a byte by some hundred milliseconds changes nothing.
    void disturbedReadings_data()
    {
        QTest::addColumn<QStringList>("options");
        const int whole = int(sim::RQ988Meter().readingReply().size()) + 2;
        const QStringList onRas{"--faults-on", "RAS"};
        QTest::newRow("200 ms latency") << QStringList{"--latency", "200"};
        QTest::newRow("150 ms, every try late")
            << (QStringList{"--latency", "150", "--delay", "-1", "--delay-secs", "4.5"} + onRas);
        QTest::newRow("250 ms, the retry late")
            << (QStringList{"--latency", "250", "--silence", "1", "--delay", "1", "--delay-secs", "4.5"} + onRas);
        for (const auto& [name, bytes] : {std::pair{"paused at 1 byte", 1}, std::pair{"paused half way", whole / 2},
                                          std::pair{"paused one byte short", whole - 1}})
            QTest::newRow(name) << (QStringList{"--latency", "1000", "--pause", "-1", "--pause-after-bytes",
                                                QString::number(bytes), "--pause-secs", "4.5"}
                                    + onRas);
    }
    void disturbedReadings()
    {
        QFETCH(QStringList, options);
        ConnectedRQ988 c(options);
        QVERIFY2(c.failure.isEmpty(), qPrintable(c.failure));
        bench::Fbench& w = c.w;
        for (int i = 0; i < 3; ++i) {
            w.LCD[0]->setText(QString());
            w.enable_timer(true);
            QVERIFY2(WaitUntil([&] { return !w.LCD[0]->text().isEmpty(); }, 90000), qPrintable(w.LCD[0]->text()));
            QCOMPARE(w.LCD[0]->text(), QStringLiteral("7.012"));
            QCOMPARE(w.LCD[1]->text(), QStringLiteral("-123.4"));
        }
        QVERIFY(w.MSComm1->PortOpen());
        QVERIFY2(c.prompts.script.finished(), qPrintable(c.prompts.script.report()));
        w.hide();
    }

    // A meter that never answers, and a meter of another model: one message
    // each, a disconnected window.
    void failedConnect_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("message");
        QTest::newRow("silent") << QStringList{"--silence", "-1"} << 25;
        QTest::newRow("wrong model") << QStringList{"--report-model", "RQ 981"} << 126;
    }
    void failedConnect()
    {
        QFETCH(QStringList, options);
        QFETCH(int, message);
        SimBench b(QStringLiteral("rq988"), QStringLiteral("RQ 988"), options);
        b.failedConnect(message);
        QVERIFY(!Globals::RQ988Connected);
        b.w.hide();
    }
};

QTEST_MAIN(TestRQ988E2E)
#include "tst_rq988e2e.moc"
