// The RQ 1977 / RQ 1979 end to end: the bench window, its Connect button, its
// acquisition clock and its GLP Info button on the real clock, the simulated
// meter served by metersim on a pseudo-terminal. The meter's command log
// (with times) shows what reached it.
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
#include "workbook/WorkbookGlobals.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

namespace Mb = platform::ui::Mb;

QString lcd1(int channel)
{
    const auto& l = RQ197X::Panel().LCD1[size_t(channel)];
    return l ? l->text() : QString();
}

} // namespace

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

    // Channel 1's first reading answered 2.5 s late (the poll waits 2 s):
    // each channel shows and logs its own readings, never the other's.
    void lateChannelOne()
    {
        Globals::SheetTable = {};
        LoggingSimBench b(QStringLiteral("rq197x"), QStringLiteral("RQ 1979"),
                          {"--delay", "1", "--delay-secs", "2.5", "--faults-on", "MES1R"});
        bench::Fbench& w = b.w;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        const QString dec = Globals::DecimalSep;
        const QString ch1 = QStringLiteral("7") + dec + QStringLiteral("0");
        const QString ch2 = QStringLiteral("8") + dec;
        // Three readings of each channel on the acquisition clock, the first
        // of channel 1 late.
        for (int i = 1; i <= 3; ++i) {
            w.enable_timer(true);
            QVERIFY(WaitUntil([&] { return b.commands().count(QStringLiteral(":MES2R")) >= i; }, 20000));
            QVERIFY(WaitUntil([&] { return lcd1(2) != QLatin1String("----"); }, 5000));
            QVERIFY2(lcd1(1).startsWith(QStringLiteral("7.0")) && lcd1(2).startsWith(QStringLiteral("8.")),
                     qPrintable(lcd1(1) + QLatin1Char('|') + lcd1(2)));
        }
        // The late answers were asked for again.
        QVERIFY2(b.commands().count(QStringLiteral(":MES1R")) > 3, qPrintable(b.commands().join(QLatin1Char(' '))));
        for (int i = 0; i < 3; ++i)
            w.b_logsample->click();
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
        QCOMPARE(rows, 6);
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        w.b_connect->click();   // Disconnect
        QVERIFY(WaitUntil([&] { return !w.MSComm1->PortOpen(); }, 5000));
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
