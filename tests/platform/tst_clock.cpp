/*
 * Checks the tick count, Delay, the shared stopwatch and the clock hooks. Three tests hold a
 * ScopedVirtualClock, so time moves by exact amounts; the last one waits for real and compares
 * wall time with processor time.
 */
#include "platform/clock/Clock.h"

#include <QTest>
#include <ctime>

class TestClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void virtualDelayAdvancesTime()
    {
        platform::ScopedVirtualClock vc;
        const qint64 t0 = platform::GetTickCount();
        ArkiFunz::Delay(2000);
        QCOMPARE(platform::GetTickCount() - t0, 2000);
        // Zero and negative delays leave the clock where it is.
        ArkiFunz::Delay(0);
        ArkiFunz::Delay(-5);
        QCOMPARE(platform::GetTickCount() - t0, 2000);
    }

    void stopwatchIsStrictlyGreater()
    {
        platform::ScopedVirtualClock vc;
        ArkiFunz::StartTimeout();
        vc->advance(100);
        // At exactly 100 the limit has not passed yet; at 101 it has.
        QVERIFY(!ArkiFunz::TimeoutElapsed(100));
        vc->advance(1);
        QVERIFY(ArkiFunz::TimeoutElapsed(100));
        // One shared stopwatch: a second start moves the first caller's start.
        ArkiFunz::StartTimeout();
        QVERIFY(!ArkiFunz::TimeoutElapsed(100));
    }

    void hooksSeeEveryAdvance()
    {
        platform::ScopedVirtualClock vc;
        QList<qint64> seen;
        const int id = vc->addHook([&](qint64 now) { seen << now; });
        vc->advance(5);
        vc->removeHook(id);
        vc->advance(5);
        QCOMPARE(seen.size(), 1);
    }

    void realDelayUsesNoCpu()
    {
        // A real 300 ms wait must sleep, not spin.
        const std::clock_t cpu0 = std::clock();
        const qint64 t0 = platform::GetTickCount();
        ArkiFunz::Delay(300);
        const qint64 wall = platform::GetTickCount() - t0;
        const double cpuMs = double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC;
        QVERIFY(wall >= 300);
        // On POSIX systems std::clock counts processor time, so a sleeping wait adds almost
        // nothing while a spin would add about 300 ms.
        QVERIFY2(cpuMs < 50, qPrintable(QString::number(cpuMs)));
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
