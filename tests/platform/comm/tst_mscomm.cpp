// The serial port control over a real pseudo-terminal pair.
#include "RaisedError.h"
#include "PtyPeer.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/TtyLink.h"

#include <QMap>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <poll.h>
#include <thread>

using namespace platform::comm;

namespace {

QMap<QString, QString> g_ports;   // stands in for [Ports] of 8944.ini

// Waits (asleep on the port) until the control counts `count` characters.
bool waitForCount(MSComm& port, int count)
{
    for (int i = 0; i < 100 && port.InBufferCount() < count; ++i)
        port.WaitForInput(50);
    return port.InBufferCount() >= count;
}

// Waits (asleep in short naps) until the device holds `count` bytes.
bool waitForAvailable(TtyLink& link, qint64 count)
{
    for (int i = 0; i < 500 && link.available() < count; ++i)
        QThread::msleep(10);
    return link.available() >= count;
}

// A peer that sends a few bytes, then a break, then more bytes.
class BreakingPeer final : public LoopPeer {
public:
    qint64 breakAt = -1;
    void hostOpened(const LineSettings&, qint64 now) override { breakAt = now + 10; }
    void receive(char, qint64) override {}
    QByteArray transmit(qint64 now) override
    {
        QByteArray out;
        if (!m_sentFirst && now >= breakAt - 5) {
            m_sentFirst = true;
            out += "ab";
        }
        if (!m_sentSecond && now >= breakAt + 5) {
            m_sentSecond = true;
            out += "cd";
        }
        return out;
    }
    qint64 nextEvent() const override
    {
        if (!m_sentFirst)
            return breakAt - 5;
        if (!m_breakSent)
            return breakAt;
        return m_sentSecond ? -1 : breakAt + 5;
    }
    bool lineCut(qint64) const override { return false; }
    QList<int> lineEvents(qint64 now) override
    {
        if (m_breakSent || now < breakAt)
            return {};
        m_breakSent = true;
        return {comEventBreak};
    }

private:
    bool m_sentFirst = false;
    bool m_breakSent = false;
    bool m_sentSecond = false;
};

} // namespace

class TestMSComm : public QObject {
    Q_OBJECT
    std::unique_ptr<PtyPeer> m_peer;

    // A control on COM1, which names the pty.
    std::unique_ptr<MSComm> openPort(const QString& settings = QStringLiteral("9600,n,8,1"))
    {
        auto port = std::make_unique<MSComm>();
        port->setCommPort(1);
        port->setSettings(settings);
        port->setPortOpen(true);
        return port;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setPortLookup([](const QString& key) { return g_ports.value(key); });
    }
    void cleanupTestCase() { setPortLookup({}); }
    void init()
    {
        m_peer = std::make_unique<PtyPeer>();
        QVERIFY(m_peer->isValid());
        g_ports.clear();
        g_ports.insert(QStringLiteral("COM1"), m_peer->path());
    }
    void cleanup() { m_peer.reset(); }

    void portNumbersMapToDevices()
    {
        g_ports.clear();
        g_ports.insert(QStringLiteral("COM3"), QStringLiteral(" /dev/pts/42 "));
        g_ports.insert(QStringLiteral("USB2"), QStringLiteral("/tmp/adapter"));
        QCOMPARE(devicePath(3, PortKind::Serial), QStringLiteral("/dev/pts/42"));
        QCOMPARE(devicePath(4, PortKind::Serial), QStringLiteral("/dev/ttyS3"));
        QCOMPARE(devicePath(2, PortKind::Usb), QStringLiteral("/tmp/adapter"));
        QCOMPARE(devicePath(1, PortKind::Usb), QStringLiteral("/dev/ttyUSB0"));
        // The USB key does not stand for the serial port of the same number.
        QCOMPARE(devicePath(2, PortKind::Serial), QStringLiteral("/dev/ttyS1"));
    }

    void bytesTravelBothWays()
    {
        auto port = openPort();
        port->Output(QStringLiteral("MDR\r"));
        QCOMPARE(m_peer->read(4), QByteArray("MDR\r"));

        // Every byte value arrives unchanged, NUL and 0xFF included.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        m_peer->write(all);
        QVERIFY(waitForCount(*port, 256));
        port->setInputMode(comInputModeBinary);
        QCOMPARE(port->InputBytes(), all);
        QCOMPARE(port->InBufferCount(), 0);

        // Text input: one character per byte.
        port->setInputMode(comInputModeText);
        m_peer->write(QByteArray("\x02" "7.0\xB0" "\x03"));
        QVERIFY(waitForCount(*port, 6));
        QCOMPARE(port->Input(), QString::fromLatin1("\x02" "7.0\xB0" "\x03"));
    }

    void inputLenAndNullDiscard()
    {
        auto port = openPort();
        port->setNullDiscard(true);
        m_peer->write(QByteArray("A\0B\0C", 5));
        QVERIFY(waitForCount(*port, 3));
        QCOMPARE(port->InBufferCount(), 3);
        port->setInputLen(2);
        QCOMPARE(port->Input(), QStringLiteral("AB"));
        QCOMPARE(port->Input(), QStringLiteral("C"));
        QCOMPARE(port->Input(), QString());

        port->setNullDiscard(false);
        port->setInputLen(0);
        m_peer->write(QByteArray("\0\0", 2));
        QVERIFY(waitForCount(*port, 2));
        QCOMPARE(port->InputBytes(), QByteArray("\0\0", 2));
    }

    void inBufferCountAndDiscard()
    {
        auto port = openPort();
        QCOMPARE(port->InBufferCount(), 0);
        QVERIFY(!port->WaitForInput(0));
        m_peer->write("0123456789");
        QVERIFY(waitForCount(*port, 10));
        QCOMPARE(port->InBufferCount(), 10);
        port->setInBufferCount(0);
        QCOMPARE(port->InBufferCount(), 0);
        QCOMPARE(RaisedNumber([&] { port->setInBufferCount(3); }), 380);
    }

    void outBufferCountAndFlush()
    {
        auto port = openPort();
        QCOMPARE(port->OutBufferCount(), 0);
        // More than the pty takes while nobody reads the other end: the rest
        // waits in the control's queue.
        const QByteArray block(1 << 20, 'x');
        port->Output(block);
        QVERIFY(port->OutBufferCount() > 0);
        QVERIFY(!port->WaitForOutput(0));
        port->setOutBufferCount(0);
        QCOMPARE(port->OutBufferCount(), 0);
        QVERIFY(port->WaitForOutput(0));
        const QByteArray got = m_peer->read(block.size(), 300);
        QVERIFY(got.size() < block.size());

        // A queue the far end reads drains by itself.
        port->Output(QByteArray(200000, 'y'));
        QVERIFY(port->OutBufferCount() > 0);
        QByteArray drained;
        for (int i = 0; i < 200 && port->OutBufferCount() > 0; ++i) {
            drained += m_peer->read(1 << 16, 20);
            port->WaitForOutput(20);
        }
        QCOMPARE(port->OutBufferCount(), 0);
        drained += m_peer->read(200000 - drained.size(), 2000);
        QCOMPARE(drained.size(), 200000);
    }

    void settings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QString>("parity");
        QTest::newRow("lower n") << "9600,n,8,1" << 0 << 9600 << "N";
        QTest::newRow("upper N") << "2400,N,8,1" << 0 << 2400 << "N";
        QTest::newRow("even, 7 bits, 2 stop") << "1200,e,7,2" << 0 << 1200 << "E";
        QTest::newRow("bad parity") << "9600,x,8,1" << 380 << 0 << "";
        QTest::newRow("three fields") << "9600,n,8" << 380 << 0 << "";
        QTest::newRow("no rate") << ",n,8,1" << 380 << 0 << "";
        QTest::newRow("rate not a number") << "fast,n,8,1" << 380 << 0 << "";
        QTest::newRow("stop bits 3") << "9600,n,8,3" << 380 << 0 << "";
        QTest::newRow("rate the device lacks") << "14400,n,8,1" << 8007 << 0 << "";
        QTest::newRow("4 data bits") << "9600,n,4,1" << 8008 << 0 << "";
    }
    void settings()
    {
        QFETCH(QString, text);
        QFETCH(int, error);
        QFETCH(int, baud);
        QFETCH(QString, parity);
        auto port = openPort();
        QCOMPARE(RaisedNumber([&] { port->setSettings(text); }), error);
        if (error == 0) {
            QCOMPARE(port->Settings(), text);   // kept as given
            const auto parsed = parseSettings(text);
            QVERIFY(parsed);
            QCOMPARE(parsed->baud, baud);
            QCOMPARE(QString(QChar(parsed->parity)), parity);
        } else {
            QCOMPARE(port->Settings(), QStringLiteral("9600,n,8,1"));
        }
        // The port keeps working after a refused setting.
        port->Output("ok");
        QCOMPARE(m_peer->read(2), QByteArray("ok"));
    }

    void openErrors()
    {
        QTemporaryFile notATty;
        QVERIFY(notATty.open());
        g_ports.insert(QStringLiteral("COM2"), QStringLiteral("/nonexistent/ttyS9"));
        g_ports.insert(QStringLiteral("COM3"), notATty.fileName());

        auto port = openPort();
        QCOMPARE(RaisedNumber([&] { port->setPortOpen(true); }), CommErr::PortAlreadyOpen);
        QVERIFY(port->PortOpen());
        QCOMPARE(RaisedNumber([&] { port->setCommPort(2); }), CommErr::PortOpened);

        // The same device in a second control (another program would do the same).
        MSComm other;
        QCOMPARE(RaisedNumber([&] { other.setPortOpen(true); }), CommErr::HardwareUnavailable);
        QVERIFY(!other.PortOpen());
        port->setPortOpen(false);
        other.setPortOpen(true);   // free again once closed
        other.setPortOpen(false);

        MSComm missing;
        missing.setCommPort(2);
        QCOMPARE(RaisedNumber([&] { missing.setPortOpen(true); }), CommErr::InvalidPort);
        MSComm file;
        file.setCommPort(3);
        QCOMPARE(RaisedNumber([&] { file.setPortOpen(true); }), CommErr::InvalidPort);
        QCOMPARE(RaisedNumber([&] { file.setCommPort(0); }), CommErr::InvalidPort);
        QCOMPARE(RaisedNumber([&] { file.setCommPort(256); }), CommErr::InvalidPort);

        // Operations on a closed port.
        MSComm closed;
        QCOMPARE(RaisedNumber([&] { closed.setPortOpen(false); }), CommErr::DeviceNotOpen);
        QCOMPARE(RaisedNumber([&] { closed.Output("x"); }), CommErr::PortNotOpen);
        QCOMPARE(RaisedNumber([&] { closed.Input(); }), CommErr::PortNotOpen);
        QCOMPARE(RaisedNumber([&] { closed.InBufferCount(); }), CommErr::PortNotOpen);
        QCOMPARE(RaisedNumber([&] { closed.OutBufferCount(); }), CommErr::PortNotOpen);
        QCOMPARE(RaisedNumber([&] { closed.WaitForInput(10); }), CommErr::PortNotOpen);
    }

    void receiveEventsNeedAThreshold()
    {
        auto port = openPort();
        QSignalSpy spy(port.get(), &MSComm::OnComm);

        // Threshold 0: no event, the bytes wait for a reader.
        m_peer->write("abc");
        QVERIFY(waitForCount(*port, 3));
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        port->setInBufferCount(0);

        // Threshold 3: two bytes are not enough, the third raises the event
        // from the event loop.
        port->setRThreshold(3);
        m_peer->write("12");
        QVERIFY(!spy.wait(200));
        m_peer->write("3");
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(port->CommEvent(), comEvReceive);
        QCOMPARE(port->Input(), QStringLiteral("123"));

        // A reader asleep on the port gets the bytes; no event is raised
        // inside its wait.
        m_peer->write("xyz");
        port->WaitForInput(5000);
        QCOMPARE(spy.count(), 1);
        QVERIFY(waitForCount(*port, 3));
        QCOMPARE(port->Input(), QStringLiteral("xyz"));
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);

        port->setRThreshold(0);
        m_peer->write("more");
        QVERIFY(!spy.wait(200));
    }

    // The device wakes a watcher once the characters still missing for its
    // threshold wait, not at each one; a reader's wait still wakes at the
    // first character.
    void deviceReadyAtTheThreshold()
    {
        TtyLink link(m_peer->path());
        link.open(LineSettings{});
        const int fd = link.descriptor();
        auto readyNow = [fd] {
            pollfd p{fd, POLLIN, 0};
            return ::poll(&p, 1, 0) > 0;
        };
        link.setReadyThreshold(3);
        m_peer->write("ab");
        QVERIFY(waitForAvailable(link, 2));
        QVERIFY(!readyNow());
        m_peer->write("c");
        QVERIFY(waitForAvailable(link, 3));
        QVERIFY(readyNow());
        QCOMPARE(link.read(10), QByteArray("abc"));

        // A reader asleep on the device wakes at one character (a wait that
        // kept the threshold would sleep to its limit, beyond the test's own).
        link.setReadyThreshold(8);
        std::thread writer([this] {
            QThread::msleep(50);
            m_peer->write("x");
        });
        QVERIFY(link.waitReadable(24LL * 3600 * 1000));
        writer.join();
        QVERIFY(waitForAvailable(link, 1));
        QVERIFY(!readyNow());   // the watcher's threshold is back
        link.setReadyThreshold(1);
        QVERIFY(readyNow());
        link.close();
    }

    // Characters a reader took into the buffer count towards the threshold.
    void thresholdCountsTheBuffer()
    {
        auto port = openPort();
        QSignalSpy spy(port.get(), &MSComm::OnComm);
        port->setRThreshold(5);
        m_peer->write("12");
        QVERIFY(waitForCount(*port, 2));
        m_peer->write("34");
        QVERIFY(!spy.wait(200));
        m_peer->write("5");
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(port->CommEvent(), comEvReceive);
        QCOMPARE(port->Input(), QStringLiteral("12345"));
    }

    // A nap for a reply on the line sleeps its time through, whatever
    // arrives meanwhile, and then holds all that came; a nap in which
    // nothing came says so.
    void napTakesWhatCame()
    {
        auto port = openPort();
        m_peer->write("a");
        QVERIFY(waitForCount(*port, 1));
        std::thread writer([this] {
            m_peer->write("b");
            QThread::msleep(60);
            m_peer->write("c");
        });
        QVERIFY(port->NapForInput(1000));
        writer.join();
        QCOMPARE(port->Input(), QStringLiteral("abc"));
        QVERIFY(!port->NapForInput(20));
        QCOMPARE(port->InBufferCount(), 0);
    }

    // The time characters take on the line follows the settings.
    void lineTime_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ms");
        QTest::newRow("16 at 9600,n,8,1") << QStringLiteral("9600,n,8,1") << 16 << 17;
        QTest::newRow("16 at 1200,e,7,2") << QStringLiteral("1200,e,7,2") << 16 << 147;
        QTest::newRow("16 at 115200") << QStringLiteral("115200,n,8,1") << 16 << 2;
        QTest::newRow("none") << QStringLiteral("9600,n,8,1") << 0 << 0;
    }
    void lineTime()
    {
        QFETCH(QString, settings);
        QFETCH(int, count);
        QFETCH(int, ms);
        MSComm port;
        port.setSettings(settings);
        QCOMPARE(port.LineTimeMs(count), ms);
    }

    // With a receive interval the event loop leaves the device alone for the
    // interval after it took characters: what comes meanwhile waits with the
    // device and raises one event afterwards. Readers are not held back; the
    // interval ends with the port.
    void receiveIntervalGathersArrivals()
    {
        auto port = openPort();
        QSignalSpy spy(port.get(), &MSComm::OnComm);
        port->setRThreshold(1);
        QCOMPARE(RaisedNumber([&] { port->setReceiveInterval(-1); }), 380);
        const int longerThanTheTest = 3600 * 1000;
        port->setReceiveInterval(longerThanTheTest);
        m_peer->write("a");
        QVERIFY(spy.wait(5000));
        QCOMPARE(port->Input(), QStringLiteral("a"));
        for (const char* part : {"b", "c", "d"})
            m_peer->write(part);
        QVERIFY(!spy.wait(300));
        // Another interval ends the rest: the characters gathered meanwhile
        // raise one event.
        port->setReceiveInterval(20);
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(port->Input(), QStringLiteral("bcd"));
        // The interval ends by itself.
        m_peer->write("e");
        QVERIFY(spy.wait(5000));
        QCOMPARE(port->Input(), QStringLiteral("e"));

        port->setReceiveInterval(longerThanTheTest);
        m_peer->write("f");
        QVERIFY(spy.wait(5000));
        QCOMPARE(port->Input(), QStringLiteral("f"));
        m_peer->write("g");
        QVERIFY(waitForCount(*port, 1));
        QCOMPARE(port->Input(), QStringLiteral("g"));
        const int events = spy.count();
        port->setPortOpen(false);
        QCOMPARE(port->ReceiveInterval(), 0);
        port->setPortOpen(true);
        m_peer->write("h");
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), events + 1);
        QCOMPARE(port->Input(), QStringLiteral("h"));
    }

    // A break reaches the program as CommEvent 1001 from the event loop
    // only, whatever RThreshold says; the bytes around it stay data.
    void breakEventFromTheEventLoop()
    {
        platform::ScopedVirtualClock clock;
        BreakingPeer peer;
        registerLoopDevice(QStringLiteral("loop:breaking"), &peer);
        g_ports.insert(QStringLiteral("COM2"), QStringLiteral("loop:breaking"));
        MSComm port;
        port.setCommPort(2);
        port.setPortOpen(true);
        QList<int> events;
        connect(&port, &MSComm::OnComm, this, [&] { events << port.CommEvent(); });
        clock->advance(30);
        QCOMPARE(port.InputBytes(), QByteArray("abcd"));
        QVERIFY(events.isEmpty());   // nothing while the program reads
        QCoreApplication::processEvents();
        QCOMPARE(events, QList<int>{comEventBreak});
        QCOMPARE(port.CommEvent(), comEventBreak);
        port.setPortOpen(false);
        unregisterLoopDevice(QStringLiteral("loop:breaking"));
    }

    void floodFillsTheBufferThenWaits()
    {
        auto port = openPort();
        QSignalSpy spy(port.get(), &MSComm::OnComm);
        port->setRThreshold(1);
        QByteArray flood(3 << 20, '\0');
        for (qsizetype i = 0; i < flood.size(); ++i)
            flood[i] = char(i * 7);
        std::thread writer([&] { m_peer->write(flood); });

        // The event loop takes bytes until the receive buffer is full, says
        // so once, and leaves the rest with the device.
        bool overflow = false;
        for (int i = 0; i < 2000 && !overflow; ++i) {
            if (!spy.wait(5000))
                break;
            overflow = port->CommEvent() == comEventRxOver;
        }
        QVERIFY(overflow);
        QCOMPARE(port->InBufferCount(), 1 << 20);
        const int events = spy.count();
        QTest::qWait(50);
        QCOMPARE(spy.count(), events);

        // A reader gets every byte, in order.
        QByteArray got = port->InputBytes();
        for (int i = 0; i < 1000 && got.size() < flood.size(); ++i) {
            port->WaitForInput(1000);
            got += port->InputBytes();
        }
        writer.join();
        QCOMPARE(got.size(), flood.size());
        QVERIFY(got == flood);
    }

    void closedPeer()
    {
        auto port = openPort();
        QSignalSpy spy(port.get(), &MSComm::OnComm);
        port->setRThreshold(1);
        m_peer->write("last");
        QVERIFY(spy.wait(5000));
        m_peer->close();
        // The event loop hears of it once, and does not spin on the dead
        // descriptor afterwards.
        QVERIFY(spy.wait(5000));
        QCOMPARE(port->CommEvent(), comEvCD);
        const int events = spy.count();
        QTest::qWait(100);
        QCOMPARE(spy.count(), events);

        // What arrived before the cut is still there; then reads report it.
        QCOMPARE(port->Input(), QStringLiteral("last"));
        QVERIFY(port->WaitForInput(5000));   // returns at once: nothing will come
        QCOMPARE(RaisedNumber([&] { port->InBufferCount(); }), CommErr::ReadError);
        QCOMPARE(RaisedNumber([&] { port->Output("x"); }), CommErr::ReadError);
        QCOMPARE(RaisedNumber([&] { port->OutBufferCount(); }), CommErr::ReadError);
        port->setPortOpen(false);
    }

    void closedPeerWithoutEvents()
    {
        auto port = openPort();
        m_peer->close();
        QVERIFY(port->WaitForInput(5000));
        QCOMPARE(RaisedNumber([&] { port->Input(); }), CommErr::ReadError);
        port->setPortOpen(false);
        QCOMPARE(RaisedNumber([&] { port->setPortOpen(true); }), CommErr::InvalidPort);
    }
};

QTEST_GUILESS_MAIN(TestMSComm)
#include "tst_mscomm.moc"
