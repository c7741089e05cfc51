// The step logic of the acquisition clock on virtual time: live readings by
// the LCD interval, autolog rows by the autolog interval, and what a step does
// when the port is closed, a sample still runs or a reading fails.
#include "BenchFixture.h"

#include "core/Firmware.h"
#include "bench/BenchClock.h"
#include "core/link/BenchGlobals.h"

#include <QTest>
#include <vector>

using namespace bench;

namespace {

// Records what each step asked for.
struct Recorder : ClockActions {
    bool open = true;
    int16_t result = 0;           // what get_sample answers
    int step = 0;                 // number of the step being run
    std::vector<int> samples;     // steps with a get_sample
    std::vector<int> painted;     // steps with a painter call
    std::vector<int> rows;        // steps with a row
    std::vector<int> unavailable; // steps that found the port closed or busy
    int refreshes = 0;

    bool portOpen() override { return open; }
    void readingUnavailable() override { unavailable.push_back(step); }
    int16_t getSample() override
    {
        samples.push_back(step);
        return result;
    }
    void paintReading() override { painted.push_back(step); }
    void refreshForRow() override { ++refreshes; }
    void sheetRefresh() override { rows.push_back(step); }
};

// Arms the clock at t0 and runs the 60 ms ticks for `steps` steps.
void runSteps(Recorder& rec, int steps, const QString& model = QStringLiteral("RQ 5469"))
{
    qint64 now = 1000000;
    ArmClock(now, model);
    for (int s = 1; s <= steps; ++s) {
        rec.step = s;
        // Ticks until this step is taken (the first tick after arming is one).
        for (;;) {
            now += TickMs;
            if (Bench_TimerUpdate(now, StepLength(model), rec))
                break;
        }
    }
}

std::vector<int> list(std::initializer_list<int> v)
{
    return std::vector<int>(v);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<int>)

class BenchClockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetBenchGlobals(); }

    // Live readings by the LCD interval: 15000 ms gives gaps of 20 and 10 s
    // in turn; a period shorter than a step (a settings load that ended
    // early) gives a reading at every step.
    void readingsByLcdPeriod_data()
    {
        QTest::addColumn<int>("index");   // LCD interval index; -1: period 0
        QTest::addColumn<std::vector<int>>("expected");
        QTest::newRow("index 0, 10 s") << 0 << list({1, 2, 3, 4, 5, 6, 7});
        QTest::newRow("index 1, 15 s") << 1 << list({1, 3, 4, 6, 7});
        QTest::newRow("index 2, 20 s") << 2 << list({1, 3, 5, 7});
        QTest::newRow("index 3, 30 s") << 3 << list({1, 4, 7});
        QTest::newRow("index 4, 30 s") << 4 << list({1, 4, 7});
        QTest::newRow("unknown index, 30 ms") << 9 << list({1, 2, 3, 4, 5, 6, 7});
        QTest::newRow("period 0, load ended early") << -1 << list({1, 2, 3, 4, 5, 6, 7});
    }
    void readingsByLcdPeriod()
    {
        QFETCH(int, index);
        QFETCH(std::vector<int>, expected);
        Globals::LcdPeriod = index < 0 ? 0 : Globals::GetLcdPeriod(int16_t(index));
        Recorder rec;
        runSteps(rec, 7);
        QCOMPARE(rec.samples, expected);
        QCOMPARE(rec.painted, expected);
        QVERIFY(rec.rows.empty());
    }

    // The countdown of a period shorter than a step stays bounded, so the
    // clock goes on taking readings however long it runs.
    void shortPeriodDoesNotDrift()
    {
        Globals::LcdPeriod = 0;
        Recorder rec;
        runSteps(rec, 500);
        QCOMPARE(int(rec.samples.size()), 500);
        QVERIFY(Globals::LcdCountdown >= -bench::StepMs);
    }

    // The first row comes at the first step after autolog starts, then one
    // every AutologPeriod; a row due at a step that took the live reading
    // uses it, otherwise the row takes its own sample first.
    void autologRows_data()
    {
        QTest::addColumn<int>("lcdPeriod");
        QTest::addColumn<int>("autologPeriod");
        QTest::addColumn<std::vector<int>>("rows");
        QTest::addColumn<std::vector<int>>("samples");
        QTest::addColumn<int>("ownSamples");
        QTest::newRow("60 s rows, 10 s readings") << 10000 << 60000 << list({1, 7, 13})
                                                  << list({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) << 0;
        QTest::newRow("60 s rows, 30 s readings") << 30000 << 60000 << list({1, 7, 13})
                                                  << list({1, 4, 7, 10, 13}) << 0;
        QTest::newRow("20 s rows, 30 s readings") << 30000 << 20000 << list({1, 3, 5, 7, 9, 11, 13})
                                                  << list({1, 3, 4, 5, 7, 9, 10, 11, 13}) << 4;
    }
    void autologRows()
    {
        QFETCH(int, lcdPeriod);
        QFETCH(int, autologPeriod);
        QFETCH(std::vector<int>, rows);
        QFETCH(std::vector<int>, samples);
        QFETCH(int, ownSamples);
        Globals::LcdPeriod = lcdPeriod;
        Globals::AutologPeriod = autologPeriod;
        Globals::AutologOn = true;
        Globals::AutologCountdown = 0;
        Recorder rec;
        runSteps(rec, 13);
        QCOMPARE(rec.rows, rows);
        QCOMPARE(rec.samples, samples);
        QCOMPARE(rec.refreshes, ownSamples);
    }

    // A failed reading paints nothing and writes no row, also when a row was
    // due at that step.
    void failedReadingWritesNoRow()
    {
        Globals::LcdPeriod = 10000;
        Globals::AutologPeriod = 10000;
        Globals::AutologOn = true;
        Recorder rec;
        rec.result = 2;
        runSteps(rec, 3);
        QCOMPARE(rec.samples, list({1, 2, 3}));
        QVERIFY(rec.painted.empty());
        QVERIFY(rec.rows.empty());
    }

    // A reading due while the port is closed or a sample still runs takes
    // no sample: the window is told once per due reading.
    void readingUnavailable_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("busy");
        QTest::newRow("port closed") << false << false;
        QTest::newRow("sample running") << true << true;
    }
    void readingUnavailable()
    {
        QFETCH(bool, open);
        QFETCH(bool, busy);
        Globals::LcdPeriod = 20000;
        Globals::SampleBusy = busy;
        Recorder rec;
        rec.open = open;
        runSteps(rec, 4);
        QCOMPARE(rec.unavailable, list({1, 3}));
        QVERIFY(rec.samples.empty());
    }

    // A row due while a sample runs (and no live reading at that step)
    // takes no new sample; the row repeats the reading already shown.
    void rowWhileSampleRuns()
    {
        Globals::LcdPeriod = 30000;
        Globals::AutologPeriod = 10000;
        Globals::AutologOn = true;
        Recorder rec;
        runSteps(rec, 1);
        Globals::SampleBusy = true;
        rec.step = 2;
        QVERIFY(Bench_TimerUpdate(1000000 + 10000 + 60, 10000, rec));
        QCOMPARE(rec.samples, list({1}));
        QCOMPARE(rec.rows, list({1, 2}));
    }

    // The turbidity meter is armed on steps of 20000 ms.
    void turbidityArming()
    {
        ArmClock(500000, QStringLiteral("TZ 9444-77"));
        QCOMPARE(Globals::LcdCountdown, 20000);
        QCOMPARE(Globals::ClockLastTick, qint64(480000));
        ArmClock(500000, QStringLiteral("RQ 779"));
        QCOMPARE(Globals::LcdCountdown, 10000);
        QCOMPARE(Globals::ClockLastTick, qint64(490000));
    }
};

QTEST_MAIN(BenchClockTest)
#include "tst_benchclock.moc"
