// Every reader of the meter families that waits for a silence or an end mark
// has a bound: fed a line that never stops sending, each ends at the longest
// reply its protocol allows (and, where the reader tells the user itself,
// with its message); fed a silent line, each ends after its window. The line
// goes away once it has sent a few megabytes, so a reader without a bound
// ends there and the test sees it.
#include "TestView.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "families/photometer/PhotometerLink.h"
#include "families/rq556xx/RQ556XX.h"
#include "families/tz944477/TZ944477.h"
#include "platform/clock/Clock.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/ReadUntilSilence.h"
#include "platform/ui/ScriptedPrompts.h"
#include "core/PhotometerGlobals.h"

#include <QTest>
#include <functional>

namespace {

namespace Mb = platform::ui::Mb;
using platform::comm::MSComm;

const QString Device = QStringLiteral("loop:bounded");

// A line that sends its text over and over at full speed (or nothing, for
// an empty text) and goes away after Cap bytes.
class Line final : public platform::comm::LoopPeer {
public:
    static constexpr qint64 Cap = qint64(4) << 20;
    static constexpr qint64 PerMs = 64;

    explicit Line(QByteArray text) : m_text(std::move(text)) {}
    qint64 sent = 0;

    void hostOpened(const platform::comm::LineSettings&, qint64 now) override
    {
        m_start = now;
        sent = 0;
    }
    void receive(char, qint64) override {}
    QByteArray transmit(qint64 now) override
    {
        QByteArray out;
        if (m_text.isEmpty() || m_start < 0)
            return out;
        const qint64 due = std::min(Cap, (now - m_start) * PerMs);
        for (; sent < due; ++sent)
            out.append(m_text.at(sent % m_text.size()));
        return out;
    }
    qint64 nextEvent() const override
    {
        if (m_text.isEmpty() || m_start < 0)
            return -1;
        return m_start + std::min(Cap, sent + PerMs) / PerMs + (sent >= Cap ? 1 : 0);
    }
    bool lineCut(qint64 now) const override
    {
        return !m_text.isEmpty() && m_start >= 0 && sent >= Cap && now > m_start + Cap / PerMs;
    }

private:
    QByteArray m_text;
    qint64 m_start = -1;
};

struct Reader {
    const char* name;
    int message;   // the dictionary entry the reader shows for a reply without end (0: its caller tells)
    std::function<void(MSComm&)> read;
};

void photometer(MSComm& port, int16_t family, int kind)
{
    Globals::PhotometerFamily = family;
    Modulo1::YxxReplyKind = kind;
    Modulo1::YxxExpectedLength = kind == Modulo1::Kind::LogData ? 160 : 0;
    Modulo1::TagReadCancel = false;
    QCOMPARE(Modulo1::ReadReply(port), 0);
}

const Reader Readers[] = {
    {"silence read", 0,
     [](MSComm& port) {
         platform::comm::ReadUntilSilence(port, 1200, platform::comm::ReplyBounds(port, 4096, 1200));
     }},
    {"turbidity count reply", 0,
     [](MSComm& port) {
         QByteArray reply;
         QCOMPARE(TZ944477::ReadTurbidityReply(port, reply), 0);
     }},
    {"photometer Y644 identify", 0, [](MSComm& port) { photometer(port, 644, Modulo1::Kind::Identify); }},
    {"photometer Y644 log data", 0, [](MSComm& port) { photometer(port, 644, Modulo1::Kind::LogData); }},
    {"photometer RQ 50277 erase all", 0, [](MSComm& port) { photometer(port, 502, Modulo1::Kind::EraseAll); }},
    {"photometer RQ 50277 tag", 0, [](MSComm& port) { photometer(port, 502, Modulo1::Kind::TagId); }},
    {"photometer Y944 reading", 0, [](MSComm& port) { photometer(port, 944, Modulo1::Kind::Reading); }},
    {"RQ556XX reply", 0,
     [](MSComm& port) {
         QByteArray reply;
         RQ556XX::ReadReply(port, reply);
     }},
    {"RQ556XX acknowledgement", 0, [](MSComm& port) { QCOMPARE(RQ556XX::ReadAck(port), 0x15); }},
};

} // namespace

class TestBoundedReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TestView::fillDictionary(); }

    void readerEnds_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<bool>("endless");
        for (int i = 0; i < int(std::size(Readers)); ++i) {
            QTest::newRow(qPrintable(QStringLiteral("%1, endless line").arg(QLatin1String(Readers[i].name)))) << i << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, silent line").arg(QLatin1String(Readers[i].name)))) << i << false;
        }
    }
    void readerEnds()
    {
        QFETCH(int, reader);
        QFETCH(bool, endless);
        const Reader& r = Readers[reader];
        platform::ScopedVirtualClock clock;
        // No frame end, no CR, no ACK: text that completes no reply.
        Line line(endless ? QByteArray("0123 meter text ") : QByteArray());
        platform::comm::registerLoopDevice(Device, &line);
        platform::comm::setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? Device : QString(); });
        platform::ui::ScriptedPrompts script;
        Globals::BenchCommands.TimeOut = 500;
        Globals::CurrentModel = QStringLiteral("Y644");
        if (endless && r.message != 0)
            script.answer(Mb::OK, QStringLiteral("D%1").arg(r.message));
        {
            MSComm port;
            port.setCommPort(1);
            port.setSettings(QStringLiteral("2400,n,8,1"));
            port.setPortOpen(true);
            const qint64 start = clock->now();
            r.read(port);
            QVERIFY2(line.sent < Line::Cap, "the reader ran until the line went away");
            QVERIFY(port.InBufferCount() >= 0);
            if (endless) {
                // Ended at a bound well before the line's end.
                QVERIFY2(line.sent < 64 * 1024, qPrintable(QString::number(line.sent)));
                if (QByteArray(r.name).startsWith("photometer"))
                    QVERIFY(Modulo1::YxxReplyEndless);
            } else {
                QVERIFY(clock->now() - start <= 30000);
            }
            port.setPortOpen(false);
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        platform::comm::unregisterLoopDevice(Device);
        platform::comm::setPortLookup({});
    }
};

QTEST_MAIN(TestBoundedReaders)
#include "tst_boundedreaders.moc"
