// The model-paced serial send and the port probe, over a loop link to a
// simulated bench meter on the virtual clock.
#include "core/Globals.h"
#include "core/SerialSend.h"
#include "core/Trace.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "sim/BenchTableMeter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace platform::comm;

namespace {

// Keeps the sent trace lines in memory so a test can compare the whole sequence. Received lines
// are dropped, since the tests here judge sending.
struct SentLines : Util::TraceSink {
    QStringList sent;
    void appendSent(const QString& line) override { sent << line; }
    void appendReceived(const QString&) override {}
};

const QTime TraceClock(10, 15, 30);

// Builds the expected lines with Util::TraceLine itself and the fixed TraceClock, so a comparison
// checks how a text was split into sends and not how a trace line is laid out.
QStringList linesOf(const QStringList& texts)
{
    QStringList lines;
    for (const QString& t : texts)
        lines << Util::TraceLine(true, TraceClock, 0, t);
    return lines;
}

sim::BenchRow benchRow()
{
    sim::BenchRow row;
    row.Model = QStringLiteral("RQ 5469");
    row.cmdprefix = 35;
    row.nmisure = 1;
    row.cmd[0] = QStringLiteral("PH?");
    row.TimeOut = 1000;
    return row;
}

} // namespace

// Each test puts a local meter behind the name loop:bench, which the port lookup gives for COM1,
// and runs on its own virtual clock, so elapsed times can be checked to the millisecond.
class TestSerialSend : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    SentLines m_trace;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Globals::AppPath = m_dir.path() + QLatin1Char('/');
        Util::SetTraceTimeSource([] { return TraceClock; });
        Util::SetTraceSink(&m_trace);
        // Other keys than COM1 lead to a path that does not exist, which is how isPortAvailable
        // gets a port that cannot be opened.
        setPortLookup([](const QString& key) {
            if (key == QLatin1String("COM1"))
                return QStringLiteral("loop:bench");
            return QStringLiteral("/nonexistent/") + key;
        });
    }
    void cleanupTestCase()
    {
        setPortLookup({});
        // The sink is a member of this object, so the trace must let go of it before the object is
        // destroyed.
        Util::SetTraceSink(nullptr);
        Util::SetTraceTimeSource({});
        Globals::DebugTraceOn = false;
        Globals::CurrentModel.clear();
    }
    void init()
    {
        m_trace.sent.clear();
        Globals::DebugTraceOn = true;
    }

    void pacing_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("traced");
        QTest::addColumn<int>("minElapsed");
        QTest::addColumn<int>("maxElapsed");
        QTest::addColumn<bool>("leftQueued");

        const QStringList whole{QStringLiteral("PH?\r")};
        // 1200 baud, 10 bits a character: 4 characters take 34 ms on the line.
        QTest::newRow("limit 0 does not wait") << "RQ 5469" << "PH?\r" << 0 << true << whole << 0 << 0 << true;
        QTest::newRow("waits for the queue") << "RQ 5469" << "PH?\r" << 1000 << true << whole << 33 << 35 << false;
        QTest::newRow("limit ends the wait") << "RQ 5469" << "PH?\r" << 10 << true << whole << 10 << 10 << true;
        QTest::newRow("negative limit") << "RQ 5469" << "PH?\r" << -5 << true << whole << 0 << 0 << true;
        // Three characters of 10 bits at 1200 baud take 25 ms. The text goes out, and is traced,
        // one character at a time.
        QTest::newRow("RQ 50984 per character")
            << "RQ 50984" << "ABC" << 1000 << true << QStringList{"A", "B", "C"} << 25 << 26 << false;
        // The blanks around the model name must not hide it: the text is still split by character.
        // With limit 0 no time passes, so characters are left in the queue.
        QTest::newRow("RQ 50914 per character")
            << " RQ 50914 " << "ABC" << 0 << true << QStringList{"A", "B", "C"} << 0 << 0 << true;
        // The pause holds even with limit 0: 3 characters at 50 ms make 150 ms. A character needs
        // about 8 ms on the line, so the queue is empty at the end, and the trace shows one line
        // for the whole text.
        QTest::newRow("RQ 50277 50 ms per character")
            << "RQ 50277" << "ABC" << 0 << true << QStringList{"ABC"} << 150 << 150 << false;
        // A closed port still traces the text, but there is no wait and the meter receives
        // nothing.
        QTest::newRow("closed port") << "RQ 5469" << "PH?\r" << 1000 << false << whole << 0 << 0 << false;
        QTest::newRow("closed port, per character")
            << "RQ 50984" << "AB" << 1000 << false << QStringList{"A", "B"} << 0 << 0 << false;
    }
    void pacing()
    {
        QFETCH(QString, model);
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(bool, open);
        QFETCH(QStringList, traced);
        QFETCH(int, minElapsed);
        QFETCH(int, maxElapsed);
        QFETCH(bool, leftQueued);

        platform::ScopedVirtualClock vc;
        sim::BenchTableMeter meter(benchRow());
        registerLoopDevice(QStringLiteral("loop:bench"), &meter);
        MSComm port;
        port.setSettings(QStringLiteral("1200,n,8,1"));
        if (open)
            port.setPortOpen(true);
        Globals::CurrentModel = model;

        const qint64 t0 = platform::GetTickCount();
        ArkiFunz::SendCommand(port, text, int16_t(limit));
        const qint64 elapsed = platform::GetTickCount() - t0;

        QCOMPARE(m_trace.sent, linesOf(traced));
        QVERIFY2(elapsed >= minElapsed && elapsed <= maxElapsed, QByteArray::number(elapsed));
        if (open) {
            // The queue must be looked at before WaitForOutput drains it; only then can the
            // meter's bytes be compared with the full text.
            QCOMPARE(port.OutBufferCount() > 0, leftQueued);
            port.WaitForOutput(1000);
            QCOMPARE(meter.received(), text.toLatin1());
            port.setPortOpen(false);
        } else {
            QVERIFY(meter.received().isEmpty());
        }
        // The registration holds the address of the local meter, so it has to go before the meter
        // does.
        unregisterLoopDevice(QStringLiteral("loop:bench"));
    }

    void lineCutDuringTheWait()
    {
        platform::ScopedVirtualClock vc;
        sim::BenchTableMeter meter(benchRow());
        meter.faults.lineCut.times = 1;
        meter.faults.lineCutAfter = 1;
        registerLoopDevice(QStringLiteral("loop:bench"), &meter);
        MSComm port;
        port.setSettings(QStringLiteral("1200,n,8,1"));
        port.setPortOpen(true);
        Globals::CurrentModel = QStringLiteral("RQ 5469");
        ArkiFunz::SendCommand(port, QString(QChar(35)), 1000);
        ArkiFunz::SendCommand(port, QStringLiteral("PH?\r"), 1000);
        port.WaitForInput(1000);   // the reply starts, then the line goes
        const qint64 t0 = platform::GetTickCount();
        ArkiFunz::SendCommand(port, QStringLiteral("PH?\r"), 1000);
        // With the line cut, the send must come back before its limit of 1000 ms is used up. The
        // third text is traced all the same.
        QVERIFY(platform::GetTickCount() - t0 < 1000);
        QCOMPARE(m_trace.sent.size(), 3);
        port.setPortOpen(false);
        unregisterLoopDevice(QStringLiteral("loop:bench"));
    }

    void isPortAvailable()
    {
        platform::ScopedVirtualClock vc;
        sim::BenchTableMeter meter(benchRow());
        registerLoopDevice(QStringLiteral("loop:bench"), &meter);

        MSComm port;
        QVERIFY(ArkiFunz::IsPortAvailable(port));
        QVERIFY(!port.PortOpen());

        port.setPortOpen(true);
        QVERIFY(!ArkiFunz::IsPortAvailable(port));
        QVERIFY(port.PortOpen());   // stays open

        // Both controls use COM1, so the second finds the device free once the first has closed
        // it.
        MSComm second;   // the device is held by the first control
        QVERIFY(!ArkiFunz::IsPortAvailable(second));
        port.setPortOpen(false);
        QVERIFY(ArkiFunz::IsPortAvailable(second));

        MSComm missing;
        missing.setCommPort(2);
        QVERIFY(!ArkiFunz::IsPortAvailable(missing));
        QVERIFY(!missing.PortOpen());
        unregisterLoopDevice(QStringLiteral("loop:bench"));
    }
};

QTEST_GUILESS_MAIN(TestSerialSend)
#include "tst_serialsend.moc"
