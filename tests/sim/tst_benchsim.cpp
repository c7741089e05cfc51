// The table-driven bench meter simulator behind a loop link on the virtual
// clock, with its fault switches, and the receive event of a loop link.
#include "core/SerialSend.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/ReadUntilSilence.h"
#include "sim/BenchTableMeter.h"

#include <QSignalSpy>
#include <QTest>

using namespace platform::comm;

namespace {

const QString Device = QStringLiteral("loop:bench");

sim::BenchRow row5469()
{
    sim::BenchRow row;
    row.Model = QStringLiteral("RQ 5469");
    row.cmdprefix = 35;
    row.nmisure = 2;
    row.set[0] = QStringLiteral("PHR");
    row.cmd[0] = QStringLiteral("PH?");
    row.cmd[1] = QStringLiteral("TE?");
    row.dlyprefix = 30;
    row.TimeOut = 1000;
    return row;
}

struct Result {
    QByteArray reply;
    qint64 elapsed = 0;
    int error = 0;
};

// One command in the bench frame: discard the input, the prefix alone, a
// pause, the command and CR; then collect until the end byte or the time-out.
Result exchange(MSComm& port, const sim::BenchRow& row, const QString& command, char end = '\r')
{
    Result r;
    try {
        port.setInBufferCount(0);
        port.Output(QByteArray(1, char(row.cmdprefix)));
        ArkiFunz::Delay(row.dlyprefix);
        port.Output(command + QLatin1Char('\r'));
        port.WaitForOutput(row.TimeOut);
        const qint64 start = platform::GetTickCount();
        while (!r.reply.endsWith(end)) {
            const qint64 left = row.TimeOut - (platform::GetTickCount() - start);
            if (left <= 0)
                break;
            port.WaitForInput(int(left));
            if (port.InBufferCount() > 0)
                r.reply += port.InputBytes();
        }
        r.elapsed = platform::GetTickCount() - start;
    } catch (const basic::RuntimeError& e) {
        r.error = e.number();
    }
    return r;
}

} // namespace

class TestBenchSim : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::ScopedVirtualClock> m_clock;
    std::unique_ptr<sim::BenchTableMeter> m_meter;
    std::unique_ptr<MSComm> m_port;

    void start(sim::Framing framing = sim::Framing::CrEnded)
    {
        m_meter = std::make_unique<sim::BenchTableMeter>(row5469(), framing);
        registerLoopDevice(Device, m_meter.get());
        m_port = std::make_unique<MSComm>();
        m_port->setSettings(QStringLiteral("1200,n,8,1"));
        m_port->setPortOpen(true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        setPortLookup([](const QString& key) {
            return key == QLatin1String("COM1") ? Device : QString();
        });
    }
    void cleanupTestCase() { setPortLookup({}); }
    void init() { m_clock = std::make_unique<platform::ScopedVirtualClock>(); }
    void cleanup()
    {
        m_port.reset();
        unregisterLoopDevice(Device);
        m_meter.reset();
        m_clock.reset();
    }

    void answersFromItsRow()
    {
        start();
        const sim::BenchRow row = row5469();
        m_meter->extraReplies.insert(QStringLiteral("TF?"), QStringLiteral("0.65"));
        m_meter->readings[1] = QStringLiteral("25.3");
        QCOMPARE(exchange(*m_port, row, QStringLiteral("PHR")).reply, QByteArray("OK\r"));
        const Result ph = exchange(*m_port, row, QStringLiteral("PH?"));
        QCOMPARE(ph.reply, QByteArray("7.00\r"));
        // Latency, then five characters at 1200 baud.
        QVERIFY2(ph.elapsed >= 20 + 41 && ph.elapsed <= 20 + 43, QByteArray::number(ph.elapsed));
        QCOMPARE(exchange(*m_port, row, QStringLiteral("TE?")).reply, QByteArray("25.3\r"));
        QCOMPARE(exchange(*m_port, row, QStringLiteral("TF?")).reply, QByteArray("0.65\r"));
        QCOMPARE(exchange(*m_port, row, QStringLiteral("XYZ")).reply, QByteArray("ERR 3\r"));
        QCOMPARE(m_meter->commands,
                 QStringList({"PHR", "PH?", "TE?", "TF?", "XYZ"}));
    }

    void stxFraming()
    {
        start(sim::Framing::StxEtx);
        QCOMPARE(exchange(*m_port, row5469(), QStringLiteral("PH?"), '\x03').reply,
                 QByteArray("\x02" "7.00" "\x03"));
        m_meter->faults.errorReply.times = 1;
        QCOMPARE(exchange(*m_port, row5469(), QStringLiteral("PH?"), '\x03').reply,
                 QByteArray("\x02" "Err6" "\x03"));
    }

    void wakeUpAndClosingCommand()
    {
        start();
        m_meter->asleep = true;
        const sim::BenchRow row = row5469();
        QCOMPARE(exchange(*m_port, row, QStringLiteral("PH?")).reply, QByteArray());
        // The wake-up: no prefix, no CR; the meter says nothing to it.
        m_port->Output("zzzz");
        ArkiFunz::Delay(2000);
        QCOMPARE(m_port->InBufferCount(), 0);
        QCOMPARE(m_meter->wakeUps, 1);
        QCOMPARE(exchange(*m_port, row, QStringLiteral("PH?")).reply, QByteArray("7.00\r"));
        // The closing command goes without prefix and gets no answer.
        m_port->Output(QByteArray("\x10" "ENR\r"));
        ArkiFunz::Delay(500);
        QCOMPARE(m_port->InBufferCount(), 0);
        QCOMPARE(m_meter->unprefixed, QStringList{QStringLiteral("\x10" "ENR")});
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<int>("error");
        QTest::newRow("none") << "" << QByteArray("7.00\r") << false << 0;
        QTest::newRow("silence") << "silence" << QByteArray() << true << 0;
        QTest::newRow("delay") << "delay" << QByteArray() << true << 0;
        QTest::newRow("garbage") << "garbage" << QByteArray("\xFF\x00\x13#%\x80\xFE", 7) << true << 0;
        QTest::newRow("cut short") << "cutShort" << QByteArray("7.00") << true << 0;
        QTest::newRow("error reply") << "errorReply" << QByteArray("ERR 6\r") << false << 0;
        QTest::newRow("line cut") << "lineCut" << QByteArray() << false << int(CommErr::ReadError);
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, reply);
        QFETCH(bool, timedOut);
        QFETCH(int, error);
        start();
        sim::Faults& f = m_meter->faults;
        sim::FaultSwitch* sw = fault == "silence"      ? &f.silence
                               : fault == "delay"      ? &f.delay
                               : fault == "garbage"    ? &f.garbage
                               : fault == "cutShort"   ? &f.cutShort
                               : fault == "errorReply" ? &f.errorReply
                               : fault == "lineCut"    ? &f.lineCut
                                                       : nullptr;
        if (sw)
            sw->times = 1;
        const Result r = exchange(*m_port, row5469(), QStringLiteral("PH?"));
        QCOMPARE(r.error, error);
        if (error)
            return;
        QCOMPARE(r.reply, reply);
        QCOMPARE(r.elapsed >= row5469().TimeOut, timedOut);
        // The switch was for one reply: the next exchange is sound again.
        ArkiFunz::Delay(f.delayMs);
        QCOMPARE(exchange(*m_port, row5469(), QStringLiteral("PH?")).reply, QByteArray("7.00\r"));
    }

    // The faults of the replies a meter's reader must judge: a degree sign
    // inside a CR-ended reply, a set command left unanswered (the switch
    // waits for one), a stray before the whole reply, and a reply whose head
    // comes late and whose rest never comes. Each takes one reply; what
    // follows is sound.
    void replyFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("late");
        QTest::addColumn<QByteArray>("sound");
        QTest::newRow("degree sign") << "degreeSign" << "TE?" << QByteArray("25.3\xB0" "C\r") << QByteArray()
                                     << QByteArray("25.3\r");
        QTest::newRow("set unanswered") << "silentSet" << "PHR" << QByteArray() << QByteArray() << QByteArray("OK\r");
        QTest::newRow("stray ACK") << "stray" << "PH?" << QByteArray("\x06" "7.00\r") << QByteArray()
                                   << QByteArray("7.00\r");
        QTest::newRow("stray garbage") << "strayGarbage" << "PH?" << QByteArray(sim::GarbageBytes + "7.00\r")
                                       << QByteArray() << QByteArray("7.00\r");
        QTest::newRow("late and cut") << "lateCut" << "TE?" << QByteArray() << QByteArray("25") << QByteArray("25.3\r");
    }
    void replyFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, command);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, late);
        QFETCH(QByteArray, sound);
        start();
        m_meter->readings[1] = QStringLiteral("25.3");
        sim::Faults& f = m_meter->faults;
        f.delayMs = 1500;
        f.lateCutAfterBytes = 2;
        f.strayGarbage = fault == "strayGarbage";
        sim::FaultSwitch& sw = fault == "degreeSign" ? f.degreeSign
                               : fault == "silentSet" ? f.silentSet
                               : fault == "lateCut"   ? f.lateCut
                                                      : f.stray;
        sw.times = 1;
        // A query leaves the set command's switch as it is.
        if (fault == "silentSet")
            QCOMPARE(exchange(*m_port, row5469(), QStringLiteral("PH?")).reply, QByteArray("7.00\r"));
        QCOMPARE(exchange(*m_port, row5469(), command).reply, reply);
        ArkiFunz::Delay(3000);
        QCOMPARE(m_port->InputBytes(), late);
        QVERIFY(!sw.active());
        QCOMPARE(exchange(*m_port, row5469(), command).reply, sound);
    }

    void faultCountsReplies()
    {
        start();
        m_meter->faults.errorReply.times = 3;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(exchange(*m_port, row5469(), QStringLiteral("PH?")).reply, QByteArray("ERR 6\r"));
        QCOMPARE(exchange(*m_port, row5469(), QStringLiteral("PH?")).reply, QByteArray("7.00\r"));
        m_meter->faults.silence.times = -1;
        for (int i = 0; i < 3; ++i)
            QVERIFY(exchange(*m_port, row5469(), QStringLiteral("PH?")).reply.isEmpty());
    }

    // A paused reply sends its head, falls quiet, then sends its tail; the
    // switches can be kept for one command's replies.
    void pausedReplyOnOneCommand()
    {
        start();
        m_meter->readings[1] = QStringLiteral("21.2");
        sim::Faults& f = m_meter->faults;
        f.pause.times = 1;
        f.pauseAfterBytes = 2;
        f.pauseMs = 1300;
        f.onCommand = "TE?";
        QCOMPARE(exchange(*m_port, row5469(), QStringLiteral("PH?")).reply, QByteArray("7.00\r"));
        const Result head = exchange(*m_port, row5469(), QStringLiteral("TE?"));
        QCOMPARE(head.reply, QByteArray("21"));
        QCOMPARE(head.elapsed, qint64(row5469().TimeOut));
        // Dropping until the line is quiet takes the tail that came late.
        QCOMPARE(platform::comm::DropUntilQuiet(*m_port, 500, 5000), QByteArray(".2\r"));
        QCOMPARE(exchange(*m_port, row5469(), QStringLiteral("TE?")).reply, QByteArray("21.2\r"));
    }

    void lineCutMidReply()
    {
        start();
        m_meter->faults.lineCut.times = 1;
        m_meter->faults.lineCutAfter = 2;
        // The two bytes before the cut can be read; then the device is gone.
        m_port->Output(QByteArray("#PH?\r"));
        QVERIFY(m_port->WaitForInput(1000));
        ArkiFunz::Delay(100);
        QCOMPARE(m_port->Input(), QStringLiteral("7."));
        QVERIFY(m_port->WaitForInput(1000));
        bool raised = false;
        try {
            m_port->InBufferCount();
        } catch (const basic::RuntimeError& e) {
            raised = e.number() == CommErr::ReadError;
        }
        QVERIFY(raised);
        // Opening it again finds the meter plugged in again.
        m_port->setPortOpen(false);
        m_port->setPortOpen(true);
        QCOMPARE(exchange(*m_port, row5469(), QStringLiteral("PH?")).reply, QByteArray("7.00\r"));
    }

    void endlessReplyAndFlood()
    {
        start();
        m_meter->faults.endless.times = 1;
        m_meter->faults.garbage.times = 1;   // endless garbage, NULs included
        m_port->setNullDiscard(true);
        const Result r = exchange(*m_port, row5469(), QStringLiteral("PH?"));
        // The reader ends at its time-out with what came: never a hang.
        QCOMPARE(r.elapsed, qint64(row5469().TimeOut));
        QVERIFY(r.reply.size() > 80);
        QVERIFY(!r.reply.contains('\0'));
        QVERIFY(!r.reply.endsWith('\r'));
    }

    void receiveEventFromTheEventLoop()
    {
        start();
        QSignalSpy spy(m_port.get(), &MSComm::OnComm);
        m_port->Output(QByteArray("#PH?\r"));
        platform::WaitYielding(500);
        QCOMPARE(spy.count(), 0);   // threshold 0: no events
        QCOMPARE(m_port->Input(), QStringLiteral("7.00\r"));

        m_port->setRThreshold(5);
        m_port->Output(QByteArray("#PH?\r"));
        ArkiFunz::Delay(500);   // a wait that lets nothing through
        QCOMPARE(spy.count(), 0);
        platform::WaitYielding(500, [&] { return spy.count() > 0; });
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_port->CommEvent(), comEvReceive);
        QCOMPARE(m_port->Input(), QStringLiteral("7.00\r"));

        // A threshold above the reply's length: no event.
        m_port->setRThreshold(6);
        m_port->Output(QByteArray("#PH?\r"));
        platform::WaitYielding(500);
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBenchSim)
#include "tst_benchsim.moc"
