// The thermometers on the bench link, with a simulated thermometer behind a
// loop link on the virtual clock: the connect only listens, frames reach the
// panel and the rows, faults of the line are survived, and a meter gone
// silent is reported and disconnected after ten LCD periods.
#include "BenchFixture.h"
#include "TestView.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "core/link/LinkGlobals.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/PortMap.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/ThermometerMeter.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <QTest>
#include <memory>

namespace Mb = platform::ui::Mb;
using RQ56XYZ::Label;

namespace {

const QString Device = QStringLiteral("loop:thermometer");

struct ThermoBench {
    explicit ThermoBench(const QString& model) : meter(model)
    {
        platform::comm::registerLoopDevice(Device, &meter);
        platform::comm::setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? Device : QString(); });
        view.port.setCommPort(1);
        view.port.setSettings(QStringLiteral("1200,n,8,1"));
        view.modelText = model;
        Globals::CurrentModel = model;
        Globals::AutologOn = false;
        Globals::SampleBusy = false;
        Globals::DataModified = false;
        Globals::RQ56XYZConnected = false;
        Globals::RQ56XYZRxBuffer.clear();
        Globals::RQ56XYZReading = {};
        Globals::RQ56XYZSettings[1] = 0;
        Globals::SheetTable[1] = {};
        Globals::SheetTable[1].MaxRows = 100;
    }
    ~ThermoBench() { TearDownLoopBench(view, Device); }

    // The bench connect's part before the family: the port opened, nothing
    // sent; then the family's listen.
    int16_t connect()
    {
        view.port.setPortOpen(true);
        return meter.twoProbes ? RQ56XYZ::BenchConnectTwoProbes(link) : RQ56XYZ::BenchConnectOneProbe(link);
    }
    // The receive events and 60 ms ticks of `ms` milliseconds.
    void run(int ms)
    {
        for (int t = 0; t < ms; t += 60) {
            clock->advance(60);
            if (view.port.PortOpen() && view.port.InBufferCount() > 0)
                Globals::RQ56XYZRxBuffer += view.port.Input();
            if (meter.twoProbes)
                RQ56XYZ::TakeFrame2();
            else
                RQ56XYZ::TakeFrame();
        }
    }

    platform::ScopedVirtualClock clock;
    sim::ThermometerMeter meter;
    platform::ui::ScriptedPrompts prompts;
    TestView view;
    benchlink::LinkEngine link{view};
};

} // namespace

class TestThermometerLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TestView::fillDictionary(); }

    void connectListens_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("main");
        QTest::newRow("one probe") << "RQ 56867R" << 32 << "23.4";
        QTest::newRow("two probes") << "RQ 56889R" << 64 << "3.3";
    }
    void connectListens()
    {
        QFETCH(QString, model);
        QFETCH(int, threshold);
        QFETCH(QString, main);
        ThermoBench b(model);
        const qint64 start = b.clock->now();
        QCOMPARE(b.connect(), int16_t(0));
        QVERIFY(b.clock->now() - start >= 3000);
        QVERIFY(Globals::RQ56XYZConnected);
        QVERIFY(!Globals::RQ56XYZReadingReady);
        QCOMPARE(b.view.port.RThreshold(), threshold);
        QCOMPARE(b.view.enabled.value(benchlink::Control::b_open, true), false);
        QVERIFY(b.view.calls.contains(QStringLiteral("EnableBenchCommands")));
        QCOMPARE(Globals::SheetMode, int16_t(1));

        // Within one period the panel shows the meter's display.
        b.run(1100);
        QVERIFY(RQ56XYZ::ParseReading(b.link));
        RQ56XYZ::LcdRefresh(b.link);
        QCOMPARE(b.view.thermo[Label::ThermoLcd0], main);
        QCOMPARE(b.view.thermo[Label::ThermoUM0], QStringLiteral("D181"));
        QCOMPARE(b.view.thermo[Label::ProbeTypeLabel], QStringLiteral("K"));
        QVERIFY(Globals::RQ56XYZReadingReady);
        // The meter was never sent anything.
        QVERIFY(b.meter.received().isEmpty());
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    void silentMeterIsNotConnected()
    {
        ThermoBench b(QStringLiteral("RQ 56869R"));
        b.meter.silenceFrom = 1;
        QCOMPARE(b.connect(), int16_t(-1));
        QVERIFY(!Globals::RQ56XYZConnected);
    }

    // Cut frames, garbage and two frames in one burst: the whole frames
    // after them are read.
    void lineFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("cut frames") << 0;
        QTest::newRow("garbage") << 1;
        QTest::newRow("two per burst") << 2;
    }
    void lineFaults()
    {
        QFETCH(int, fault);
        ThermoBench b(QStringLiteral("RQ 56867R"));
        QCOMPARE(b.connect(), int16_t(0));
        (fault == 0 ? b.meter.cutFrames : fault == 1 ? b.meter.garbageBursts : b.meter.doubleBursts).times = 3;
        const int first = b.meter.bursts() + 1;
        b.meter.framesFrom.insert(first + 3, QStringLiteral("KT1  -  5.0C Lo  20.1 Hi  25.0  "));
        int parsed = 0;
        for (int period = 0; period < 6; ++period) {
            b.run(1000);
            if (RQ56XYZ::ParseReading(b.link))
                ++parsed;
        }
        QCOMPARE(Globals::RQ56XYZReading.values[0], QStringLiteral("-5.0"));
        QVERIFY(parsed >= (fault == 2 ? 5 : 2));
        QVERIFY(Globals::RQ56XYZConnected);
    }

    // Nine periods without a frame, then a frame: no message. Ten: message
    // 25, autolog stopped, disconnected.
    void silenceAfterTenPeriods()
    {
        ThermoBench b(QStringLiteral("RQ 56869R"));
        b.meter.periodMs = 500;
        QCOMPARE(b.connect(), int16_t(0));
        b.run(600);
        QVERIFY(RQ56XYZ::ParseReading(b.link));
        b.meter.silenceFrom = b.meter.bursts() + 1;
        for (int i = 0; i < 9; ++i) {
            b.run(1000);
            QVERIFY(!RQ56XYZ::ParseReading(b.link));
        }
        QCOMPARE(Globals::RQ56XYZEmptyFrames, int16_t(9));
        b.meter.silenceFrom = 0;
        b.run(1000);
        QVERIFY(RQ56XYZ::ParseReading(b.link));
        QCOMPARE(Globals::RQ56XYZEmptyFrames, int16_t(0));

        b.meter.silenceFrom = b.meter.bursts() + 1;
        Globals::AutologOn = true;
        for (int i = 0; i < 9; ++i) {
            b.run(1000);
            QVERIFY(!RQ56XYZ::ParseReading(b.link));
        }
        QVERIFY(b.view.port.PortOpen());
        b.prompts.answer(Mb::OK, QStringLiteral("D25"));
        b.run(1000);
        QVERIFY(!RQ56XYZ::ParseReading(b.link));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QVERIFY(!Globals::RQ56XYZConnected);
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(b.view.autologStops, 1);
        QVERIFY(!Globals::AutologOn);
        // The panel was blanked by the disconnect.
        QCOMPARE(b.view.thermo[Label::ThermoLcd0], QStringLiteral("----"));
    }

    // An over-range frame marks its rows; a later frame of numbers does not
    // keep the remark. Autolog before the first frame writes nothing.
    void rowsFollowTheFrames()
    {
        ThermoBench b(QStringLiteral("RQ 56867R"));
        QCOMPARE(b.connect(), int16_t(0));
        RQ56XYZ::AppendReading(b.link);
        QCOMPARE(Globals::SheetTable[1].CurRow, 0);
        QVERIFY(!Globals::DataModified);

        const int next = b.meter.bursts() + 1;
        b.meter.framesFrom.insert(next, QStringLiteral("KT1    OVRGC Lo  20.1 Hi  25.0  "));
        b.meter.framesFrom.insert(next + 2, QStringLiteral("kT1RH  12.5F Lo  20.1 Hi  25.0  "));
        // A frame counts once the next burst begins.
        b.run(1100);
        QVERIFY(RQ56XYZ::ParseReading(b.link));
        RQ56XYZ::AppendReading(b.link);
        b.run(2000);
        QVERIFY(RQ56XYZ::ParseReading(b.link));
        RQ56XYZ::AppendReading(b.link);
        auto& book = b.view.book;
        QCOMPARE(book.TextRC(1, 3), QStringLiteral("----"));
        QCOMPARE(book.TextRC(1, 9), QStringLiteral("D328"));
        QCOMPARE(book.TextRC(2, 6), QStringLiteral("12.5"));
        QCOMPARE(book.TextRC(2, 3), QStringLiteral("20.1"));
        QCOMPARE(book.TextRC(2, 8), QStringLiteral("D441"));
        QCOMPARE(book.TextRC(2, 9), QStringLiteral("T1: HOLD"));
        QCOMPARE(book.TextRC(2, 1), Globals::RQ56XYZSampleTime[0]);
        QCOMPARE(Globals::SheetTable[1].CurRow, 2);
        QVERIFY(Globals::DataModified);

        // The row that fills the sheet stops autolog.
        Globals::SheetTable[1].MaxRows = 3;
        RQ56XYZ::AppendReading(b.link);
        QCOMPARE(b.view.autologStops, 1);
        QCOMPARE(book.TextRC(3, 6), QStringLiteral("12.5"));
    }
};

QTEST_MAIN(TestThermometerLink)
#include "tst_thermometerlink.moc"
