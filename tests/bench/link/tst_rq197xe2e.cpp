// The RQ 1977 / RQ 1979 end to end: the bench window, its Connect button, its
// acquisition clock and its GLP Info button on the real clock, the simulated
// meter served by metersim on a pseudo-terminal (the meter's command log,
// with times, shows what reached it); and late, slow and paused readings on
// the virtual clock against the simulator behind a loop link.
#include "BenchFixture.h"
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "families/rq197x/RQ197XLcd.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "platform/ui/TextBox.h"
#include "sim/RQ197XMeter.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

namespace Mb = platform::ui::Mb;

QString lcd1(int channel)
{
    const auto& l = RQ197X::Panel().LCD1[size_t(channel)];
    return l ? l->text() : QString();
}

// An RQ 1979 and the bench window on the virtual clock.
struct Road {
    Road() : meter(QStringLiteral("RQ 1979")), road(QStringLiteral("RQ 1979"), &meter)
    {
        Globals::SheetTable = {};
    }
    platform::ScopedVirtualClock clock;
    sim::RQ197XMeter meter;
    WindowRoad road;
    platform::ui::ScriptedPrompts script;
    bench::Fbench w;

    QString connect() { return LoadAndConnect(w, script); }
    // Ticks the window's clock until done() or the ticks run out.
    bool tickUntil(const std::function<bool()>& done, int ticks = 4000)
    {
        w.tmr_lcd->stop();
        for (int i = 0; i < ticks && !done(); ++i) {
            clock->advance(bench::TickMs);
            w.tmr_lcd_Timer();
            QCoreApplication::processEvents();
        }
        return done();
    }
};

} // namespace

Q_DECLARE_METATYPE(sim::Faults)

class TestRQ197XE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An RQ 1979: the connect in the meter's order, three readings per
    // channel on the panel, channel 2 turning to its Ion sheet, a calibration
    // change re-read and re-polled, both GLP reports in the GLP window.
    void rq1979()
    {
        LoggingSimBench b(QStringLiteral("rq197x"), QStringLiteral("RQ 1979"),
                          {"--rq-mode-at", "2:4=3", "--rq-glp-changed-at", "1:4"});
        bench::Fbench& w = b.w;
        MeterSimPrompts& prompts = b.prompts;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        QVERIFY(Globals::RQ197XConnected);
        QCOMPARE(w.status->text(), D(31));
        QCOMPARE(b.commands(), QStringList({":INFOR", ":FACTR", ":PHS1R", ":ISS1R", ":MVS1R", ":CHS1R", ":PHS2R",
                                           ":ISS2R", ":MVS2R", ":CHS2R", ":PGL1R", ":IGL1R", ":MGL1R", ":PGL2R",
                                           ":IGL2R", ":MGL2R"}));
        QCOMPARE(w.F1Book1->NumSheets(), 8);
        QVERIFY(w.GLPCmd->isEnabled());

        const QStringList ch1{"7.01", "7.02", "7.03"};
        const QStringList ch2{"8.4", "8.5", "8.6"};
        for (int i = 0; i < 3; ++i) {
            w.enable_timer(true);
            QVERIFY2(WaitUntil([&] { return lcd1(1) == ch1.at(i) && lcd1(2) == ch2.at(i); }, 8000),
                     qPrintable(lcd1(1) + QLatin1Char('|') + lcd1(2)));
        }
        QCOMPARE(RQ197X::Panel().MU1[2]->text(), QStringLiteral("mV"));

        // Reading 4: channel 1 flags new calibration data, channel 2 is in Ion.
        const int before = int(b.commands().size());
        w.enable_timer(true);
        QVERIFY(WaitUntil([&] { return b.commands().size() >= before + 4; }, 8000));
        QCOMPARE(b.commands().mid(before, 4), QStringList({":MES1R", ":PGL1R", ":MES1R", ":MES2R"}));
        QVERIFY(WaitUntil([&] { return w.F1Book1->Sheet() == 8; }, 5000));
        QCOMPARE(RQ197X::Panel().MU1[2]->text(), QStringLiteral("ppm"));
        QCOMPARE(lcd1(1), QStringLiteral("7.03"));   // the flagged reading is not shown

        // GLP Info: both channels' reports.
        QString report1, report2;
        prompts.script.modal(
            [&](QWidget* d) {
                auto* g = qobject_cast<RQ988GLPFrm*>(d);
                QVERIFY(g);
                report1 = g->GLPText1979[1]->text();
                report2 = g->GLPText1979[2]->text();
                d->hide();
            },
            QStringLiteral("RQ988GLPFrm"));
        w.GLPCmd->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY2(report1.contains(D(414) + QStringLiteral(" 1 - pH ")), qPrintable(report1));
        QVERIFY2(report2.contains(D(414) + QStringLiteral(" 2 - Ion ")), qPrintable(report2));
        QVERIFY(report1.contains(QStringLiteral("-2.7 mV")));   // the re-read calibration

        w.b_connect->click();   // Disconnect
        QVERIFY(WaitUntil([&] { return !w.MSComm1->PortOpen(); }, 5000));
        w.hide();
    }

    // Channel 1's reading answered late, on one try or more, by a meter slow
    // to start, or paused part-way: each channel's display and its Log Sample
    // rows keep the channel's own readings, never the other's.
    void lateChannelOne_data()
    {
        QTest::addColumn<int>("latency");
        QTest::addColumn<sim::Faults>("faults");
        // Channel 1's replies in turn, past the faults: "late N" (ms),
        // "garbage", "cut N" (bytes lost at the end), "endless N" (bytes), or
        // "" on time.
        QTest::addColumn<QStringList>("replies");
        sim::Faults f;
        f.onCommand = ":MES1R";
        QTest::newRow("answers after 150 ms") << 150 << f << QStringList{};
        QTest::newRow("answers after 250 ms") << 250 << f << QStringList{};
        sim::Faults late = f;
        late.delay.times = -1;
        late.delayMs = 2500;
        QTest::newRow("every try 2.5 s late") << 20 << late << QStringList{};
        late.delay.times = 2;
        for (int ms : {2600, 3200, 4200})
            QTest::addRow("the reading and its retry %d ms late", ms) << 20 << [&] {
                late.delayMs = ms;
                return late;
            }() << QStringList{};
        sim::Faults paused = f;
        paused.pause.times = 1;
        paused.pauseMs = 2600;
        for (int bytes : {1, 34, 67})
            QTest::addRow("paused 2.6 s after %d bytes, answers after 200 ms", bytes) << 200 << [&] {
                paused.pauseAfterBytes = bytes;
                return paused;
            }() << QStringList{};
        QTest::newRow("the reading later than its retry") << 20 << f << QStringList{"late 5800", "late 2600"};
        for (const char* first : {"garbage", "cut 14", "endless 300"})
            QTest::addRow("%s, then each retry later than the one before", first)
                << 20 << f << QStringList{QString::fromLatin1(first), "late 2500", "late 5000"};
    }
    void lateChannelOne()
    {
        QFETCH(int, latency);
        QFETCH(sim::Faults, faults);
        QFETCH(QStringList, replies);
        Road t;
        t.meter.channels[1].ph = 5.5;
        t.meter.channels[2].ph = 8.5;
        const QString connectFailure = t.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        t.meter.latencyMs = latency;
        t.meter.faults = faults;
        t.meter.beforeEachReply = [&replies](sim::Meter& m, const QByteArray& command, const QByteArray&) {
            if (!command.contains(":MES1R") || replies.isEmpty())
                return;
            const QStringList fault = replies.takeFirst().split(QLatin1Char(' '));
            const int n = fault.value(1).toInt();
            if (fault.first() == QLatin1String("late")) {
                m.faults.delay.times = 1;
                m.faults.delayMs = n;
            } else if (fault.first() == QLatin1String("garbage")) {
                m.faults.garbage.times = 1;
            } else if (fault.first() == QLatin1String("cut")) {
                m.faults.cutShort.times = 1;
                m.faults.cutBytes = n;
            } else if (fault.first() == QLatin1String("endless")) {
                m.faults.endless.times = 1;
                m.endlessLimit = n;
            }
        };
        bench::Fbench& w = t.w;
        // Three readings of each channel on the acquisition clock, each
        // logged.
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(t.tickUntil([&] { return t.meter.commands.count(QStringLiteral(":MES2R")) >= i; }));
            QVERIFY(t.tickUntil([&] { return lcd1(2) != QLatin1String("----"); }));
            QVERIFY2(lcd1(1).startsWith(QLatin1Char('5')) && lcd1(2).startsWith(QLatin1Char('8')),
                     qPrintable(lcd1(1) + QLatin1Char('|') + lcd1(2)));
            w.b_logsample->click();
        }
        t.meter.beforeEachReply = {};
        QVERIFY(w.MSComm1->PortOpen());
        auto& book = *w.F1Book1;
        int rows = 0;
        for (int s = 1; s <= book.NumSheets(); ++s) {
            book.SetSheet(s);
            const bool first = book.SheetName(s).contains(QStringLiteral("1"));
            for (int r = 1; r <= Globals::SheetTable[size_t(s)].CurRow; ++r, ++rows) {
                const QString v = book.TextRC(r, 3);
                QVERIFY2(v.startsWith(first ? QLatin1Char('5') : QLatin1Char('8')),
                         qPrintable(book.SheetName(s) + QLatin1Char(' ') + v));
            }
        }
        QCOMPARE(rows, 6);
        QVERIFY2(t.script.finished(), qPrintable(t.script.report()));
        w.b_connect->click();   // Disconnect
        QVERIFY(!w.MSComm1->PortOpen());
        w.hide();
    }

    // Over a pseudo-terminal in real time: channel 1's reading and its retry
    // answered 3.2 s late (the poll waits 2 s): each channel shows and logs
    // its own readings.
    void lateChannelOneOverPty()
    {
        Globals::SheetTable = {};
        LoggingSimBench b(QStringLiteral("rq197x"), QStringLiteral("RQ 1979"),
                          {"--delay", "2", "--delay-secs", "3.2", "--faults-on", "MES1R"});
        bench::Fbench& w = b.w;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        const QString dec = Globals::DecimalSep;
        const QString ch1 = QStringLiteral("7") + dec + QStringLiteral("0");
        const QString ch2 = QStringLiteral("8") + dec;
        for (int i = 1; i <= 2; ++i) {
            w.enable_timer(true);
            QVERIFY(WaitUntil([&] { return b.commands().count(QStringLiteral(":MES2R")) >= i; }, 30000));
            QVERIFY(WaitUntil([&] { return lcd1(2) != QLatin1String("----"); }, 5000));
            QVERIFY2(lcd1(1).startsWith(QStringLiteral("7.0")) && lcd1(2).startsWith(QStringLiteral("8.")),
                     qPrintable(lcd1(1) + QLatin1Char('|') + lcd1(2)));
            w.b_logsample->click();
        }
        // The late answers were asked for again.
        QVERIFY2(b.commands().count(QStringLiteral(":MES1R")) > 2, qPrintable(b.commands().join(QLatin1Char(' '))));
        QVERIFY(w.MSComm1->PortOpen());
        auto& book = *w.F1Book1;
        int rows = 0;
        for (int s = 1; s <= book.NumSheets(); ++s) {
            book.SetSheet(s);
            const bool first = book.SheetName(s).contains(QStringLiteral("1"));
            for (int r = 1; r <= Globals::SheetTable[size_t(s)].CurRow; ++r, ++rows) {
                const QString v = book.TextRC(r, 3);
                QVERIFY2(v.startsWith(first ? ch1 : ch2), qPrintable(book.SheetName(s) + QLatin1Char(' ') + v));
            }
        }
        QCOMPARE(rows, 4);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        w.b_connect->click();   // Disconnect
        QVERIFY(WaitUntil([&] { return !w.MSComm1->PortOpen(); }, 5000));

        // Saved and read back: each channel's sheets hold its own readings.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("late.xls"));
        b.prompts.script.save(path);
        w.b_save_Click();
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        const QString out = ReadBackWithXlrd(path, QStringLiteral(
                                                       "for i in range(b.nsheets):\n"
                                                       "  s=b.sheet_by_index(i)\n"
                                                       "  for r in range(14,s.nrows):\n"
                                                       "    print(s.name.strip()[2], s.cell_value(r,2))\n"));
        const QStringList lines = out.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4);
        for (const QString& l : lines)
            QVERIFY2(l.startsWith(QStringLiteral("1 7.0")) || l.startsWith(QStringLiteral("2 8.")), qPrintable(out));
        w.hide();
    }

    // An RQ 1979 answering while the RQ 1977 is selected: dictionary 126,
    // nothing more is sent, the window disconnected.
    void wrongModel()
    {
        LoggingSimBench b(QStringLiteral("rq197x"), QStringLiteral("RQ 1977"), {"--report-model", "RQ 1979"});
        b.failedConnect(126);
        QCOMPARE(b.commands(), QStringList{":INFOR"});
        QVERIFY(!Globals::RQ197XConnected);
        b.w.hide();
    }

    // No ":FACTR" answer: the RQ 1977 connects all the same; then "Err7" to a
    // reading: its message, and the window disconnected.
    void noFactoryThenErr7()
    {
        LoggingSimBench b(QStringLiteral("rq197x"), QStringLiteral("RQ 1977"),
                          {"--rq-no-factory", "-1", "--script", ":MES1R=Err7"});
        bench::Fbench& w = b.w;
        MeterSimPrompts& prompts = b.prompts;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        QVERIFY(Globals::RQ197XConnected);
        QCOMPARE(b.commands().count(QStringLiteral(":FACTR")), 5);
        QCOMPARE(b.commands().last(), QStringLiteral(":MGL1R"));
        QVERIFY(RQ197X::Panel().LCD2[2]->isHidden());   // one channel

        prompts.script.answer(Mb::OK, D(210));
        w.enable_timer(true);
        QVERIFY(WaitUntil([&] { return !w.MSComm1->PortOpen(); }, 8000));
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(prompts.script.asked().last().message.text, D(210) + QChar(13) + D(211));
        QCOMPARE(b.commands().count(QStringLiteral(":MES1R")), 1);
        QCOMPARE(w.b_connect->text(), D(3));
        QVERIFY(!w.tmr_lcd->isActive());
        QCOMPARE(lcd1(1), QStringLiteral("----"));
        w.hide();
    }

    // A meter that never answers: one message, a disconnected window.
    void silentMeter()
    {
        SimBench b(QStringLiteral("rq197x"), QStringLiteral("RQ 1979"), {"--silence", "-1"});
        b.failedConnect(25);
        b.w.hide();
    }
};

QTEST_MAIN(TestRQ197XE2E)
#include "tst_rq197xe2e.moc"
