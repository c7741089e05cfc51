// The answers a meter owes: late, paused and cut replies of one request are
// never read as another request's answer, and the waits stay within the
// exchange's tries.
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/OwedAnswers.h"
#include "sim/BenchTableMeter.h"

#include <QTest>

using namespace platform::comm;

Q_DECLARE_METATYPE(sim::Faults)

namespace {

const QString Device = QStringLiteral("loop:owed");
constexpr qint64 Window = 1000;
constexpr int Tries = 4;

sim::BenchRow row()
{
    sim::BenchRow r;
    r.Model = QStringLiteral("PH 647");
    r.cmdprefix = 27;
    r.nmisure = 2;
    r.cmd[0] = QStringLiteral("PH?");
    r.cmd[1] = QStringLiteral("TE?");
    r.TimeOut = int(Window);
    return r;
}

// One request as a bench link asks it: the line settles, then up to Tries
// tries, each sent and read; the answer taken, or empty.
QByteArray ask(MSComm& port, const QByteArray& command)
{
    OwedAnswers& owed = port.owedAnswers();
    owed.begin(port, {CrEndedAnswer, Window, Tries});
    for (int t = 0; t < Tries; ++t) {
        port.Output(QByteArray(1, '\x1b') + command + '\r');
        owed.sent();
        const QByteArray answer = owed.takeAnswers(owed.readTry(port));
        if (!answer.isEmpty())
            return answer;
    }
    return {};
}

class CancelledHost final : public platform::WaitHost {
public:
    void yield(qint64, qint64) override {}
    bool cancelled() const override { return true; }
};

} // namespace

class TestOwedAnswers : public QObject {
    Q_OBJECT
    std::unique_ptr<platform::ScopedVirtualClock> m_clock;
    std::unique_ptr<sim::BenchTableMeter> m_meter;
    std::unique_ptr<MSComm> m_port;

    void start(int latencyMs = 20)
    {
        // The fixture of init() goes first: a virtual clock made while
        // another is installed would be left behind by it.
        cleanup();
        m_clock = std::make_unique<platform::ScopedVirtualClock>();
        m_meter = std::make_unique<sim::BenchTableMeter>(row());
        m_meter->latencyMs = latencyMs;
        m_meter->readings[0] = QStringLiteral("7.03");
        m_meter->readings[1] = QStringLiteral("21.2");
        registerLoopDevice(Device, m_meter.get());
        m_port = std::make_unique<MSComm>();
        m_port->setPortKind(PortKind::Serial);
        m_port->setSettings(QStringLiteral("9600,n,8,1"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? Device : QString(); });
    }
    void cleanupTestCase() { setPortLookup({}); }
    void init()
    {
        start();
    }
    void cleanup()
    {
        m_port.reset();
        unregisterLoopDevice(Device);
        m_meter.reset();
        m_clock.reset();
    }

    void crEndedAnswer_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("empty") << QByteArray() << qsizetype(0);
        QTest::newRow("start only") << QByteArray("7.0") << qsizetype(0);
        QTest::newRow("whole") << QByteArray("7.03\r") << qsizetype(5);
        QTest::newRow("CR LF") << QByteArray("7.03\r\n") << qsizetype(6);
        QTest::newRow("two answers") << QByteArray("7.03\r21.2\r") << qsizetype(5);
        QTest::newRow("tail") << QByteArray("03\r") << qsizetype(3);
    }
    void crEndedAnswer()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, length);
        QCOMPARE(CrEndedAnswer(bytes), length);
    }

    // "PH?" answered late, paused or cut on several tries, then "TE?": each
    // request gets its own command's answer, whatever the first one left.
    void eachRequestItsOwnAnswer_data()
    {
        QTest::addColumn<int>("latency");
        QTest::addColumn<sim::Faults>("faults");
        auto onPh = [](sim::Faults f) {
            f.onCommand = "PH?";
            return f;
        };
        sim::Faults f;
        f.delay.times = 4;
        f.delayMs = 2500;
        QTest::newRow("every try 2.5 s late") << 20 << onPh(f);
        f.delayMs = 3200;
        QTest::newRow("every try 3.2 s late") << 20 << onPh(f);
        f = {};
        f.delay.times = 1;
        f.after = 1;
        f.delayMs = 1800;
        QTest::newRow("the retry late") << 20 << onPh(f);
        f = {};
        f.pause.times = 40;
        f.pauseAfterBytes = 2;
        f.pauseMs = 1500;
        QTest::newRow("every reply paused 1.5 s at 2 bytes, 200 ms latency") << 200 << onPh(f);
        f.pauseAfterBytes = 1;
        f.pauseMs = 2600;
        QTest::newRow("paused past two windows at 1 byte") << 200 << onPh(f);
        f.pauseAfterBytes = 4;
        f.pauseMs = 1200;
        QTest::newRow("paused one byte short") << 200 << onPh(f);
        f = {};
        f.silence.times = 1;
        QTest::newRow("one try unanswered") << 20 << onPh(f);
    }
    void eachRequestItsOwnAnswer()
    {
        QFETCH(int, latency);
        QFETCH(sim::Faults, faults);
        start(latency);
        m_meter->faults = faults;
        m_port->setPortOpen(true);
        QCOMPARE(ask(*m_port, "PH?"), QByteArray("7.03\r"));
        QCOMPARE(ask(*m_port, "TE?"), QByteArray("21.2\r"));
        QCOMPARE(ask(*m_port, "PH?"), QByteArray("7.03\r"));
        QCOMPARE(ask(*m_port, "TE?"), QByteArray("21.2\r"));
    }

    // Before another command the line settles by what this meter has shown:
    // nothing for a meter that answered every try, about one window after
    // one lost reply, as long as it has been late for a meter that answered
    // late.
    void settleCost_data()
    {
        QTest::addColumn<sim::Faults>("faults");
        QTest::addColumn<int>("askedAfter");   // ms between the two requests
        QTest::addColumn<int>("most");         // the most the settle may take, ms
        sim::Faults f;
        f.onCommand = "PH?";
        QTest::newRow("every try answered") << f << 0 << 20;
        f.silence.times = 1;
        QTest::newRow("one reply lost") << f << 0 << int(Window) + 100;
        f = {};
        f.onCommand = "PH?";
        f.delay.times = 1;
        f.delayMs = 2500;
        QTest::newRow("one reply 2.5 s late") << f << 0 << 2500 + 100;
    }
    void settleCost()
    {
        QFETCH(sim::Faults, faults);
        QFETCH(int, askedAfter);
        QFETCH(int, most);
        m_port->setPortOpen(true);
        QCOMPARE(ask(*m_port, "TE?"), QByteArray("21.2\r"));
        qint64 begun = platform::GetTickCount();
        QCOMPARE(ask(*m_port, "TE?"), QByteArray("21.2\r"));
        const qint64 healthy = platform::GetTickCount() - begun;
        m_meter->faults = faults;
        QCOMPARE(ask(*m_port, "PH?"), QByteArray("7.03\r"));
        ArkiFunz::Delay(askedAfter);
        begun = platform::GetTickCount();
        QCOMPARE(ask(*m_port, "TE?"), QByteArray("21.2\r"));
        const qint64 settle = platform::GetTickCount() - begun - healthy;
        QVERIFY2(settle <= most, qPrintable(QString::number(settle)));
        QCOMPARE(ask(*m_port, "PH?"), QByteArray("7.03\r"));
    }

    // A meter that ends its lines CR LF, read by a command whose answer ends
    // at its CR: the line feed ends the answer's line and is no start of the
    // next one, so the next request does not wait for it to end.
    void lineFeedAfterAnswer()
    {
        const AnswerEnd endAtCr = [](const QByteArray& bytes) -> qsizetype {
            const qsizetype cr = bytes.indexOf('\r');
            return cr < 0 ? 0 : cr + 1;
        };
        m_port->setPortOpen(true);
        OwedAnswers& owed = m_port->owedAnswers();
        owed.begin(*m_port, {endAtCr, Window, Tries});
        owed.sent();
        owed.sent();
        QCOMPARE(owed.takeAnswers("7.03\r\n7.03\r\n2"), QByteArray("7.03\r"));
        QCOMPARE(owed.owed(), 0);
        QCOMPARE(owed.open(), QByteArray("2"));
        owed.begin(*m_port, {endAtCr, Window, Tries});
        owed.sent();
        QCOMPARE(owed.takeAnswers("21.2\r\n"), QByteArray("21.2\r"));
        QVERIFY(owed.open().isEmpty());
    }

    // A meter that never answers is told within its tries; one that never
    // stops talking holds the next request no longer than the owed tries'
    // span.
    void boundedWaits()
    {
        m_meter->faults.silence.times = -1;
        m_port->setPortOpen(true);
        qint64 begun = platform::GetTickCount();
        QVERIFY(ask(*m_port, "PH?").isEmpty());
        QVERIFY(platform::GetTickCount() - begun <= Tries * Window + Window);

        m_meter->faults = {};
        m_meter->faults.endless.times = 1;
        m_meter->endlessLimit = 1 << 20;
        begun = platform::GetTickCount();
        ask(*m_port, "PH?");
        ask(*m_port, "TE?");
        QVERIFY(platform::GetTickCount() - begun <= 3 * (Tries * Window + Window));
    }

    // A reply begun after its try's span, waiting on the port when the next
    // request is asked later still: it is read and its rest awaited before
    // the next command goes, never left for that command to take.
    void startWaitingPastTheSpan()
    {
        sim::Faults f;
        f.onCommand = "PH?";
        f.pause.times = 1;
        f.pauseAfterBytes = 2;
        f.pauseMs = 6000;
        m_meter->faults = f;
        m_port->setPortOpen(true);
        OwedAnswers& owed = m_port->owedAnswers();
        owed.begin(*m_port, {CrEndedAnswer, Window, Tries});
        m_port->Output(QByteArray("\x1bPH?\r"));
        owed.sent();
        ArkiFunz::Delay(Tries * Window + Window + 600);
        QCOMPARE(ask(*m_port, "TE?"), QByteArray("21.2\r"));
    }

    // Once the user ended the wait, nothing more goes out.
    void nothingSentOnceEnded()
    {
        m_port->setPortOpen(true);
        CancelledHost host;
        platform::WaitHost* before = platform::setWaitHost(&host);
        m_port->Output(QByteArray("\x1bPH?\r"));
        platform::setWaitHost(before);
        ArkiFunz::Delay(200);
        QVERIFY(m_meter->received().isEmpty());
    }

    // Opening the port again (a new meter) forgets what the last one owed.
    void forgottenOnOpen()
    {
        m_meter->faults.silence.times = -1;
        m_port->setPortOpen(true);
        ask(*m_port, "PH?");
        QCOMPARE(m_port->owedAnswers().owed(), Tries);
        m_port->setPortOpen(false);
        QCOMPARE(m_port->owedAnswers().owed(), 0);
    }
};

QTEST_MAIN(TestOwedAnswers)
#include "tst_owedanswers.moc"
