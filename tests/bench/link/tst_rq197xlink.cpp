// The RQ 1977 / RQ 1979 on the bench link, with the simulated meter behind
// COM1 on the virtual clock: the connect and the order of its commands, the
// bench transaction's retries, the reading poll's failures and the change
// re-reads of a sample.
#include "BenchFixture.h"

#include "families/rq197x/RQ197XLink.h"
#include "families/rq197x/RQ197XRecords.h"
#include "sim/RQ197XMeter.h"

#include "core/Globals.h"
#include "dialogs/SerialNoFrm.h"
#include "core/link/BenchGlobals.h"
#include "core/link/LinkGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/PortMap.h"
#include "platform/ui/TextBox.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace Mb = platform::ui::Mb;

Q_DECLARE_METATYPE(sim::Faults)

namespace {

const QString Device = QStringLiteral("loop:rq197x");

struct RqBench {
    explicit RqBench(const QString& model) : meter(model)
    {
        platform::comm::registerLoopDevice(Device, &meter);
        platform::comm::setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? Device : QString(); });
        view.port.setCommPort(1);
        view.port.setSettings(QStringLiteral("9600,n,8,1"));
        view.modelText = model;
        Globals::BenchCommands = shippedRow(model);
        Globals::CurrentModel = model;
        Globals::CommErrorState = 0;
        Globals::CommErrorCode = 0;
        Globals::AutologOn = false;
        Globals::RQ197XConnected = false;
        Globals::TemperatureUnit = 1;
        Globals::MaxSamples = 100;
        Globals::PortableMode = 0;
        Globals::GlpFormOpen = false;
        RQ197X::RQ197XBusy = false;
        RQ197X::ChannelReading = {};
        view.port.setPortOpen(true);
    }
    ~RqBench()
    {
        RQ988GLPFrm::Unload();
        TearDownLoopBench(view, Device);
    }
    // The commands since the last call.
    QStringList take()
    {
        const QStringList out = meter.commands.mid(m_seen);
        m_seen = int(meter.commands.size());
        return out;
    }
    void connect()
    {
        QCOMPARE(RQ197X::BenchConnect(), int16_t(0));
        take();
    }

    platform::ScopedVirtualClock clock;
    sim::RQ197XMeter meter;
    platform::ui::ScriptedPrompts prompts;
    TestView view;
    benchlink::LinkEngine link{view};
    WorkbookSide side{view};

private:
    int m_seen = 0;
};

} // namespace

class TestRQ197XLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TestView::fillDictionary(); }

    void connectOrder_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("sheets");
        QTest::newRow("RQ 1977") << "RQ 1977"
                                 << QStringList{":INFOR", ":FACTR", ":PHS1R", ":MVS1R", ":CHS1R", ":PGL1R", ":MGL1R"}
                                 << 3;
        QTest::newRow("RQ 1979") << "RQ 1979"
                                 << QStringList{":INFOR", ":FACTR", ":PHS1R", ":ISS1R", ":MVS1R", ":CHS1R", ":PHS2R",
                                                ":ISS2R", ":MVS2R", ":CHS2R", ":PGL1R", ":IGL1R", ":MGL1R", ":PGL2R",
                                                ":IGL2R", ":MGL2R"}
                                 << 8;
    }
    void connectOrder()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, commands);
        QFETCH(int, sheets);
        RqBench b(model);
        QCOMPARE(RQ197X::BenchConnect(), int16_t(0));
        QCOMPARE(b.take(), commands);
        QVERIFY(Globals::RQ197XConnected);
        QCOMPARE(Globals::FirmwareVersion, model.right(1) + QStringLiteral(" V2.05.1"));
        QCOMPARE(b.view.book.NumSheets(), sheets);
        QCOMPARE(b.view.book.SheetName(1), QStringLiteral(" Ch1 - pH "));
        QCOMPARE(b.view.book.SheetName(sheets), sheets == 8 ? QStringLiteral(" Ch2-Ion  ") : QStringLiteral("Ch1-Rel mV"));
        QVERIFY(b.view.statusHistory.join(QLatin1Char('|')).contains(QStringLiteral("D519|D517|D516|D33")));
        QVERIFY(b.view.calls.contains(QStringLiteral("EnableBenchCommands")));
        QCOMPARE(int(RQ197X::ChannelMode.Previous[2]), 255);
        QCOMPARE(RQ197X::FactoryData.FactoryNumber, 12.0);
        QCOMPARE(RQ197X::PhSetups[1].Text478, QStringLiteral("USER"));
        QCOMPARE(RQ197X::ChannelGlp[1].RelMvOffset, QStringLiteral("1.5"));
        QCOMPARE(int(Globals::SheetTable[8].MaxRows), 100);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    // A connect request whose first reply is lost or garbage: the retry's
    // answer is taken, and the next request goes out about one window after
    // it, never after the span of the lost request's tries.
    void oneBadReplyAtConnect_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        QTest::newRow(":FACTR lost") << ":FACTR" << "silent";
        QTest::newRow(":FACTR garbage") << ":FACTR" << "garbage";
        QTest::newRow(":PHS1R lost") << ":PHS1R" << "silent";
    }
    void oneBadReplyAtConnect()
    {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        const QString model = QStringLiteral("RQ 1979");
        qint64 healthy = 0;
        {
            RqBench h(model);
            const qint64 t0 = h.clock->now();
            h.connect();
            healthy = h.clock->now() - t0;
        }
        RqBench b(model);
        b.meter.faults.onCommand = command.toLatin1();
        (fault == QLatin1String("silent") ? b.meter.faults.silence : b.meter.faults.garbage).times = 1;
        const qint64 t0 = b.clock->now();
        QCOMPARE(RQ197X::BenchConnect(), int16_t(0));
        const qint64 took = b.clock->now() - t0;
        QVERIFY(Globals::RQ197XConnected);
        const int tries = int(b.meter.commands.count(command));
        QVERIFY(tries >= 2);
        QCOMPARE(RQ197X::FactoryData.FactoryNumber, 12.0);
        QCOMPARE(RQ197X::PhSetups[1].Text478, QStringLiteral("USER"));
        // The failed try's window (and the garbage dropped until the line is
        // quiet), then at most about one window before the next request.
        const qint64 window = Globals::BenchCommands.TimeOut + RQ197X::BaudExtraTime;
        QVERIFY2(took - healthy <= (tries + 1) * window + 200,
                 qPrintable(QStringLiteral("%1 ms, %2 tries").arg(took - healthy).arg(tries)));
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    // An RQ 1979 answering while the RQ 1977 is selected: dictionary 126,
    // nothing more is sent.
    void wrongModel()
    {
        RqBench b(QStringLiteral("RQ 1977"));
        b.meter.reportedModel = QStringLiteral("RQ 1979");
        b.prompts.answer(Mb::OK, QStringLiteral("D126"));
        QCOMPARE(RQ197X::BenchConnect(), int16_t(-1));
        QCOMPARE(int(Globals::CommErrorState), 255);
        QCOMPARE(b.take(), QStringList{":INFOR"});
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    // A meter that does not answer ":FACTR" still connects; its factory data
    // keep their reset values.
    void noFactoryData()
    {
        RqBench b(QStringLiteral("RQ 1977"));
        b.meter.noFactory.times = -1;
        RQ197X::FactoryData.FactoryNumber = 5;
        QCOMPARE(RQ197X::BenchConnect(), int16_t(0));
        QCOMPARE(b.take().count(QStringLiteral(":FACTR")), 5);
        QCOMPARE(RQ197X::FactoryData.FactoryNumber, 0.0);
        QVERIFY(b.view.port.PortOpen());
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    // A failed setup read refuses the connect before any calibration command.
    void setupReadFails()
    {
        RqBench b(QStringLiteral("RQ 1979"));
        b.meter.script(QStringLiteral(":ISS2R"), QString(), 5, sim::Meter::Scripted::Silent);
        QCOMPARE(RQ197X::BenchConnect(), int16_t(-1));
        QCOMPARE(int(Globals::CommErrorCode), 19);
        const QStringList sent = b.take();
        QCOMPARE(sent.last(), QStringLiteral(":ISS2R"));
        QVERIFY(!sent.contains(QStringLiteral(":PGL1R")));
    }

    void benchTransaction_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("portOpen");
        QTest::newRow("W twice") << "W" << 2 << true << 3 << 9 << true;
        QTest::newRow("W to the end: link kept") << "W" << 5 << false << 5 << 9 << true;
        // "N" asks for the command again: never a reply.
        QTest::newRow("N once") << "N" << 1 << true << 2 << 11 << true;
        QTest::newRow("N to the end: link closed") << "N" << 5 << false << 5 << 11 << false;
        QTest::newRow("silence: link kept") << "" << 5 << false << 5 << 10 << true;
    }
    void benchTransaction()
    {
        QFETCH(QString, script);
        QFETCH(int, times);
        QFETCH(bool, ok);
        QFETCH(int, sent);
        QFETCH(int, state);
        QFETCH(bool, portOpen);
        RqBench b(QStringLiteral("RQ 1979"));
        b.connect();
        Globals::CommErrorState = 6;   // left by an earlier exchange
        b.meter.script(QStringLiteral(":PHS1R"), script, times,
                       script.isEmpty() ? sim::Meter::Scripted::Silent : sim::Meter::Scripted::Framed);
        QCOMPARE(RQ197X::BenchCommand(QStringLiteral(":PHS1R")), ok);
        QCOMPARE(b.take().size(), sent);
        QCOMPARE(int(Globals::CommErrorState), state);
        QCOMPARE(b.view.port.PortOpen(), portOpen);
        QCOMPARE(RQ197X::RQ197XReply.Reply.size(), ok ? 60 : 0);
        QVERIFY(!RQ197X::RQ197XBusy);
    }

    void busyRefuses()
    {
        RqBench b(QStringLiteral("RQ 1977"));
        RQ197X::RQ197XReply.Reply = QStringLiteral("kept");
        Globals::CommErrorState = 6;
        RQ197X::RQ197XBusy = true;
        QVERIFY(!RQ197X::BenchCommand(QStringLiteral(":INFOR")));
        QCOMPARE(RQ197X::PollReading(1), int16_t(1));
        QVERIFY(b.take().isEmpty());
        QCOMPARE(RQ197X::RQ197XReply.Reply, QStringLiteral("kept"));
        QCOMPARE(int(Globals::CommErrorState), 6);
        RQ197X::RQ197XBusy = false;
    }

    void pollFailures_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("message");
        QTest::newRow("Err7 stops") << "Err7" << 1 << false << 1 << "D210\rD211";
        QTest::newRow("Err8 stops") << "Err8" << 1 << false << 1 << "D210\rD211";
        QTest::newRow("Er6 three times") << "#Er6\r" << 3 << true << 3 << "D215\rD211";
        // A stale 6 of an earlier exchange does not choose the message.
        QTest::newRow("silence") << "" << 3 << false << 3 << "D25";
        QTest::newRow("cut records") << "#0102\r" << 3 << true << 3 << "D25";
    }
    void pollFailures()
    {
        QFETCH(QString, script);
        QFETCH(int, times);
        QFETCH(bool, raw);
        QFETCH(int, sent);
        QFETCH(QString, message);
        RqBench b(QStringLiteral("RQ 1979"));
        b.connect();
        Globals::CommErrorState = 6;
        Globals::AutologOn = true;
        b.meter.script(QStringLiteral(":MES1R"), script, times,
                       script.isEmpty() ? sim::Meter::Scripted::Silent
                                        : (raw ? sim::Meter::Scripted::Raw : sim::Meter::Scripted::Framed));
        b.prompts.answer(Mb::OK, message);
        // Channel 1 fails and closes the link; channel 2 is refused and
        // keeps nothing of channel 1's reply.
        QCOMPARE(b.link.get_sample(), int16_t(1));
        QCOMPARE(b.take().size(), sent);
        QVERIFY(!Globals::RQ197XConnected);
        QVERIFY(!b.view.port.PortOpen());
        QVERIFY(b.view.autologStops > 0);
        QVERIFY(!RQ197X::ChannelReading[2].Valid);
        QVERIFY(RQ197X::ChannelReading[2].PhText.isEmpty());
        QVERIFY(RQ197X::ChannelReading[1].PhText.isEmpty());
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    void pollRetriesThenReads()
    {
        RqBench b(QStringLiteral("RQ 1977"));
        b.connect();
        b.meter.script(QStringLiteral(":MES1R"), QStringLiteral("W"));
        b.meter.script(QStringLiteral(":MES1R"), QStringLiteral("#\x06\r"), 1, sim::Meter::Scripted::Raw);
        QCOMPARE(RQ197X::GetSample(1), int16_t(0));
        QCOMPARE(b.take().size(), 3);
        QVERIFY(RQ197X::ChannelReading[1].Valid);
        QCOMPARE(RQ197X::ChannelReading[1].PhText, QStringLiteral("7.012"));
        QVERIFY(!Globals::LastSample.SampleTime.isEmpty());
    }

    // Channel 1's reading answered past the poll's window (2 s), on one try
    // or several, whole or paused part-way, by a meter slow or quick to
    // start: every answer that comes belongs to a ":MES1R" sent, and none
    // may be taken for channel 2's reading. Each channel shows its own.
    void lateReadingStaysOnItsChannel_data()
    {
        QTest::addColumn<int>("latency");
        QTest::addColumn<sim::Faults>("faults");
        sim::Faults f;
        f.onCommand = ":MES1R";
        sim::Faults late = f;
        late.delay.times = 1;
        for (int ms : {1800, 2300, 2800})
            QTest::addRow("once, %d ms late, answers after 500 ms", ms + 500) << 500 << [&] {
                late.delayMs = ms;
                return late;
            }();
        late.delay.times = 2;
        for (int ms : {2600, 3000, 3200, 4200})
            QTest::addRow("the reading and its retry %d ms late", ms) << 20 << [&] {
                late.delayMs = ms;
                return late;
            }();
        late.delay.times = -1;
        late.delayMs = 2500;
        QTest::newRow("every try 2.5 s late") << 20 << late;
        QTest::newRow("answers after 150 ms") << 150 << f;
        QTest::newRow("answers after 250 ms") << 250 << f;
        sim::Faults paused = f;
        paused.pause.times = 1;
        paused.pauseMs = 2600;
        for (int bytes : {1, 34, 67})
            QTest::addRow("paused 2.6 s after %d bytes, answers after 200 ms", bytes) << 200 << [&] {
                paused.pauseAfterBytes = bytes;
                return paused;
            }();
        paused.pauseAfterBytes = 10;
        paused.pauseMs = 1900;
        QTest::newRow("paused 1.9 s after 10 bytes, answers after 500 ms") << 500 << paused;
        // A stray on the line where a try's answer was due answers no try:
        // the answers behind it still owed keep the next channel waiting.
        sim::Faults stray = f;
        stray.stray.times = 2;
        stray.strayGapMs = 2500;
        QTest::newRow("a stray ACK before the reading and its retry, each answer 2.5 s behind it") << 20 << stray;
        stray.strayGarbage = true;
        QTest::newRow("garbage before the reading and its retry, each answer 2.5 s behind it") << 20 << stray;
        stray.stray.times = 1;
        stray.strayGapMs = 1500;
        QTest::newRow("garbage before the reading, its answer 1.5 s behind it") << 20 << stray;
    }
    void lateReadingStaysOnItsChannel()
    {
        QFETCH(int, latency);
        QFETCH(sim::Faults, faults);
        RqBench b(QStringLiteral("RQ 1979"));
        b.connect();
        b.meter.channels[1].ph = 5.5;
        b.meter.channels[2].ph = 8.5;
        b.meter.latencyMs = latency;
        b.meter.faults = faults;
        for (int sample = 0; sample < 3; ++sample) {
            QCOMPARE(RQ197X::GetSample(1), int16_t(0));
            QCOMPARE(RQ197X::GetSample(2), int16_t(0));
            QVERIFY2(RQ197X::ChannelReading[1].PhText.startsWith(QStringLiteral("5.")),
                     qPrintable(RQ197X::ChannelReading[1].PhText));
            QVERIFY2(RQ197X::ChannelReading[2].PhText.startsWith(QStringLiteral("8.")),
                     qPrintable(RQ197X::ChannelReading[2].PhText));
        }
        QVERIFY(b.view.port.PortOpen());
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    // A meter that never answers a reading is told within the poll's three
    // windows and one more; one that never stops talking likewise.
    void unansweredReadingBounded_data()
    {
        QTest::addColumn<bool>("endless");
        QTest::newRow("silent") << false;
        QTest::newRow("never stops") << true;
    }
    void unansweredReadingBounded()
    {
        QFETCH(bool, endless);
        RqBench b(QStringLiteral("RQ 1979"));
        b.connect();
        b.meter.endlessLimit = 1 << 20;
        b.meter.script(QStringLiteral(":MES1R"), endless ? QStringLiteral("0123") : QString(), 3,
                       endless ? sim::Meter::Scripted::Endless : sim::Meter::Scripted::Silent);
        b.prompts.answer(Mb::OK, QStringLiteral("D25"));
        const qint64 begun = b.clock->now();
        QCOMPARE(RQ197X::PollReading(1), int16_t(2));
        const qint64 took = b.clock->now() - begun;
        const qint64 window = Globals::BenchCommands.TimeOut;
        QVERIFY2(took <= 3 * window + window, qPrintable(QString::number(took)));
        qInfo("told after %lld ms (window %lld ms)", took, window);
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
    }

    // A late answer to a calibration read is not taken for the next read's:
    // every block holds what the meter sent for it.
    void lateBlockStaysWithItsCommand()
    {
        RqBench b(QStringLiteral("RQ 1979"));
        sim::Faults& f = b.meter.faults;
        f.onCommand = ":PGL1R";
        f.delay.times = 1;
        f.delayMs = 3500;
        QCOMPARE(RQ197X::BenchConnect(), int16_t(0));
        // Each block is followed by the reply's checksum byte.
        QCOMPARE(RQ197X::ChannelGlp[1].RawPhBlock.chopped(1), QString::fromLatin1(b.meter.phGlp(1)));
        QCOMPARE(RQ197X::ChannelGlp[1].RawIseBlock.chopped(1), QString::fromLatin1(b.meter.iseGlp(1)));
        QCOMPARE(RQ197X::ChannelGlp[1].RawRelMvBlock.chopped(1), QString::fromLatin1(b.meter.relMvGlp(1)));
        QCOMPARE(RQ197X::ChannelGlp[2].RawPhBlock.chopped(1), QString::fromLatin1(b.meter.phGlp(2)));
    }

    // Bit 8 in pH mode: the pH calibration is read again, the report
    // rewritten, the channel polled again; the panel keeps its display.
    void calibrationChange()
    {
        RqBench b(QStringLiteral("RQ 1979"));
        b.connect();
        b.meter.timeline.append({1, 1, -1, 0, 0, true, false});
        QCOMPARE(RQ197X::GetSample(1), int16_t(0));
        QCOMPARE(b.take(), QStringList({":MES1R", ":PGL1R", ":MES1R"}));
        QVERIFY(!RQ197X::ChannelReading[1].Valid);
        QCOMPARE(RQ197X::ChannelGlp[1].PhOffset, QStringLiteral("-2.7"));
        RQ988GLPFrm* w = RQ988GLPFrm::instance();
        QVERIFY(w);
        QVERIFY(w->GLPText1979[1]->text().contains(QStringLiteral("  D86:  -2.7 mV")));
    }

    // Bits 7 and 8 in mV mode: Rel mV calibration first, then the common and
    // Rel mV setups, each followed by a poll.
    void setupAndCalibrationChange()
    {
        RqBench b(QStringLiteral("RQ 1979"));
        b.connect();
        b.meter.timeline.append({2, 1, -1, 0, 0, true, true});   // channel 2 is in mV mode
        QCOMPARE(RQ197X::GetSample(2), int16_t(0));
        QCOMPARE(b.take(), QStringList({":MES2R", ":MGL2R", ":MES2R", ":CHS2R", ":MVS2R", ":MES2R"}));
    }

    // A failed calibration read in Ion mode skips the setup re-read.
    void failedCalibrationReadSkipsSetup()
    {
        RqBench b(QStringLiteral("RQ 1979"));
        b.connect();
        b.meter.timeline.append({1, 1, 3, 0, 0, true, true});
        b.meter.script(QStringLiteral(":IGL1R"), QString(), 5, sim::Meter::Scripted::Silent);
        QCOMPARE(RQ197X::GetSample(1), int16_t(0));
        const QStringList sent = b.take();
        QCOMPARE(sent.first(), QStringLiteral(":MES1R"));
        QCOMPARE(sent.count(QStringLiteral(":IGL1R")), 5);
        QVERIFY(!sent.contains(QStringLiteral(":CHS1R")));
    }

    // The serial number is reported as written only when the meter
    // acknowledges it ("O" as the second decoded character); a refusal or no
    // answer is a failure; an empty entry sends nothing.
    void serialNumberWrite_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("script");   // reply before the meter's own; "-" silence
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("sent");
        QTest::newRow("acknowledged") << "1234" << "" << "succesfully" << 1;
        QTest::newRow("refused") << "1234" << "004E" << "refused it" << 1;
        QTest::newRow("no answer") << "1234" << "-" << "did not answer" << 5;
        QTest::newRow("empty entry") << "" << "" << "" << 0;
    }
    void serialNumberWrite()
    {
        QFETCH(QString, typed);
        QFETCH(QString, script);
        QFETCH(QString, message);
        QFETCH(int, sent);
        RqBench b(QStringLiteral("RQ 1977"));
        const QString command = QStringLiteral(":SERNS00001234");
        if (script == QLatin1String("-"))
            b.meter.script(command, QString(), 5, sim::Meter::Scripted::Silent);
        else if (!script.isEmpty())
            b.meter.script(command, script);
        dialogs::SerialNoFrm w;
        w.MaskEdBox1->setText(typed);
        if (!message.isEmpty())
            b.prompts.answer(Mb::OK, message);
        w.WriteSerNoCmd->click();
        QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
        QCOMPARE(b.take().size(), sent);
    }

    // The first valid reading of a channel turns the workbook to its sheet.
    void modeTurnsSheet()
    {
        RqBench b(QStringLiteral("RQ 1979"));
        b.connect();
        b.meter.timeline.append({2, 1, 3, 0, 0, false, false});
        QCOMPARE(RQ197X::GetSample(2), int16_t(0));
        QCOMPARE(b.view.book.Sheet(), 8);
        QCOMPARE(int(RQ197X::ChannelMode.Current[2]), 3);
        b.meter.timeline.append({1, 1, 2, 0, 0, false, false});
        QCOMPARE(RQ197X::GetSample(1), int16_t(0));
        QCOMPARE(b.view.book.Sheet(), 3);
    }
};

QTEST_MAIN(TestRQ197XLink)
#include "tst_rq197xlink.moc"
