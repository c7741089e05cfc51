// KTXYZ meters end to end: the bench window, its Connect button and its
// acquisition clock on the real clock, the simulated meter served by metersim
// on a pseudo-terminal. An RQ 779 and a KT 704 connect, take live readings,
// meet an "Err7" and disconnect; a silent meter ends in one message and a
// disconnected window. Procedures of the family that are not built yet say
// so in a message box; those boxes are answered and counted apart.
#include "SimBench.h"

#include "core/Globals.h"
#include "core/InstanceMutex.h"
#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "families/ktxyz/KTXYZLink.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/KTXYZMeter.h"
#include "workbook/WorkbookGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

namespace Mb = platform::ui::Mb;

} // namespace

class TestKtxyzE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An RQ 779: three readings on the LCD, a fourth answered "Err7", which
    // this model's request reports and ends by closing the link.
    void rq779()
    {
        SimBench b(QStringLiteral("ktxyz"), QStringLiteral("RQ 779"), {"--mode-at", "2=0", "--reply-at", "4=Err7"});
        bench::Fbench& w = b.w;
        MeterSimPrompts& prompts = b.prompts;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        QCOMPARE(Globals::CurrentModel.trimmed(), QStringLiteral("RQ 779"));
        QCOMPARE(w.b_connect->text(), D(4));
        QCOMPARE(w.status->text(), D(31));
        QCOMPARE(Globals::FirmwareVersion, QStringLiteral("1103"));
        QVERIFY(Globals::KtxyzConnected);
        QVERIFY(w.tmr_lcd->isActive());

        const QStringList shown{"7.01", "7.012", "7.012"};
        for (const QString& expected : shown) {
            w.LCD[0]->setText(QString());
            w.enable_timer(true);
            QVERIFY2(WaitUntil([&] { return w.LCD[0]->text() == expected; }, 5000), qPrintable(w.LCD[0]->text()));
            QCOMPARE(w.LCD[1]->text(), QStringLiteral("25.0"));
        }

        prompts.script.answer(Mb::OK, D(210));
        w.enable_timer(true);
        QVERIFY(WaitUntil([&] { return !w.MSComm1->PortOpen(); }, 5000));
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(prompts.script.asked().last().message.text, D(210) + QChar(13) + D(211));
        QCOMPARE(w.b_connect->text(), D(3));
        QVERIFY(!w.tmr_lcd->isActive());
        QVERIFY(w.cmb_model->isEnabled());
        QCOMPARE(w.LCD[0]->text(), QStringLiteral("----"));
        w.hide();
    }

    // A KT 704: readings on the clock (shown by its decoder once that is
    // built), an "Err7" that keeps the link, a further reading, Disconnect.
    void kt704()
    {
        SimBench b(QStringLiteral("ktxyz"), QStringLiteral("KT 704"), {"--reply-at", "3=Err7"});
        bench::Fbench& w = b.w;
        MeterSimPrompts& prompts = b.prompts;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        QCOMPARE(Globals::FirmwareVersion, QStringLiteral("01105"));

        sim::KTXYZMeter same(QStringLiteral("KT 704"));
        auto reading = [&] {
            Globals::LastSample.Reply.clear();
            Globals::ReadingValid = false;
            w.enable_timer(true);
            return WaitUntil([] { return Globals::ReadingValid; }, 5000);
        };
        QVERIFY(reading());
        QCOMPARE(Globals::LastSample.Reply, same.readingReply());
        QVERIFY(reading());

        prompts.script.answer(Mb::OK, D(423));
        Globals::ReadingValid = false;
        w.enable_timer(true);
        QVERIFY(WaitUntil([&] { return prompts.script.remaining() == 0; }, 5000));
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(w.MSComm1->PortOpen());
        QVERIFY(reading());
        QCOMPARE(Globals::LastSample.Reply, same.readingReply());

        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());
        QCOMPARE(w.b_connect->text(), D(3));
        QCOMPARE(w.status->text(), D(32));
        QVERIFY(!Globals::KtxyzConnected);
        w.hide();
    }

    // A slow meter, and one whose reading replies come late on every try,
    // late on the retry, or stop part-way (at the first byte, half way, one
    // byte short) and resume past the window: each reading taken is the
    // meter's. The faults keep clear of the link's bounds (window 1.5 s): a
    // late reply comes half a window into the retry's window, and a paused
    // meter's latency keeps its tail well inside the quiet that its lateness
    // asks for, so that a busy machine delaying a byte changes nothing.
    void disturbedReadings_data()
    {
        QTest::addColumn<QStringList>("options");
        const int whole = int(sim::KTXYZMeter(QStringLiteral("KT 704")).readingReply().size()) + 2;
        const QStringList onRph{"--faults-on", "RPH"};
        QTest::newRow("200 ms latency") << QStringList{"--latency", "200"};
        QTest::newRow("150 ms, every try late")
            << (QStringList{"--latency", "150", "--delay", "-1", "--delay-secs", "2.25"} + onRph);
        QTest::newRow("250 ms, the retry late")
            << (QStringList{"--latency", "250", "--silence", "1", "--delay", "1", "--delay-secs", "2.25"} + onRph);
        for (const auto& [name, bytes] : {std::pair{"paused at 1 byte", 1}, std::pair{"paused half way", whole / 2},
                                          std::pair{"paused one byte short", whole - 1}})
            QTest::newRow(name) << (QStringList{"--latency", "600", "--pause", "-1", "--pause-after-bytes",
                                                QString::number(bytes), "--pause-secs", "2.25"}
                                    + onRph);
    }
    void disturbedReadings()
    {
        QFETCH(QStringList, options);
        SimBench b(QStringLiteral("ktxyz"), QStringLiteral("KT 704"), options);
        bench::Fbench& w = b.w;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        sim::KTXYZMeter same(QStringLiteral("KT 704"));
        for (int i = 0; i < 3; ++i) {
            Globals::LastSample.Reply.clear();
            Globals::ReadingValid = false;
            w.enable_timer(true);
            QVERIFY(WaitUntil([] { return Globals::ReadingValid; }, 60000));
            QCOMPARE(Globals::LastSample.Reply, same.readingReply());
        }
        QVERIFY(w.MSComm1->PortOpen());
        QVERIFY2(b.prompts.script.finished(), qPrintable(b.prompts.script.report()));
        w.b_connect->click();
        w.hide();
    }

    // A meter that never answers: one message, a disconnected window.
    void silentMeter()
    {
        SimBench b(QStringLiteral("ktxyz"), QStringLiteral("RQ 779"), {"--silence", "-1"});
        b.failedConnect(25);
        b.w.hide();
    }
};

QTEST_MAIN(TestKtxyzE2E)
#include "tst_ktxyze2e.moc"
