// The bench command transactions and the live sampler against the simulated
// meter on the virtual clock: tries, resends, error replies, time-outs.
#include "BenchFixture.h"
#include "core/Globals.h"
#include "workbook/RQ988Globals.h"
#include "platform/basic/Basic.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QTest>

using namespace benchlink;
using Kind = sim::BenchTableMeter::Scripted::Kind;
using platform::ui::Mb::OK;

namespace {
// Runs the link's single-command transactions and its live sampler against a simulated meter, and
// checks the return value, the commands the meter received, the readings, the status and the port.
// A test builds a LoopBench for one model, opens it, arms scripted replies or faults, queues the
// answers to the prompts it expects, and then makes the call; a reply or answer queued after the
// call would come too late. Time is read from the bench's clock, so waits are checked in
// milliseconds. Globals outlive a test, so tests that depend on one set it themselves.
const QString Nak = QString(QChar(21));
// ASCII acknowledge. It carries no value, so as the reply to a query it makes the sampler ask
// again.
const QString Ack = QString(QChar(6));
const QString Can = QString(QChar(24));

// A row of an STX model with set commands in front of its two queries.
Globals::BenchCommandSet stxRowWithSets()
{
    // Changes are made to a local copy, and the bench is then built from the returned row instead
    // of from a model name.
    Globals::BenchCommandSet c = shippedRow(QStringLiteral("RQ 997"));
    // Indexes start at 1: reading k uses set[k] and cmd[k], and its value lands in Readings[k +
    // 1].
    c.nmisure = 2;
    c.set[1] = QStringLiteral("PHS");
    c.set[2] = QStringLiteral("MVS");
    return c;
}
} // namespace

// get_sample_old() returns 0 for a sample taken, 1 when refused because one is running, and 2 when
// it failed. The expected values are cast to int16_t because QCOMPARE needs the same type on both
// sides.
class TestTransactions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. It undoes the decimal comma
    // set by tdsFactor, which would otherwise leak into later tests.
    void init() { basic::regional() = basic::RegionalSettings{}; }

    // ---- transactions ----------------------------------------------------------

    void calStatusErrFourTimes()
    {
        LoopBench b(QStringLiteral("RQ 50984"));
        b.open();
        // Four error replies use up all four tries. The odd letter case matters: if the text were
        // not recognised as an error it would pass for an answer and the call would return true.
        b.meter->script(QStringLiteral("CS?"), QStringLiteral("eRR 5"), 4);
        QVERIFY(!b.link.GetCalStatus(QStringLiteral("CS?")));
        QCOMPARE(b.meter->commands.count(QStringLiteral("CS?")), 4);
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(b.view.status, QStringLiteral("D32"));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    void calStatusNakShowsStatusAndRetries()
    {
        LoopBench b(QStringLiteral("RQ 50984"));
        b.open();
        // One refusal only, so the second try gets the meter's normal answer.
        b.meter->script(QStringLiteral("CS?"), Nak);
        QVERIFY(b.link.GetCalStatus(QStringLiteral("CS?")));
        // The history is searched, so it does not matter whether a later status has replaced this
        // one.
        QVERIFY(b.view.statusHistory.contains(QStringLiteral("D29")));
        QVERIFY(b.link.Readings[2].startsWith(QLatin1String("3014250199")));
    }

    void calStatusStx()
    {
        LoopBench b(QStringLiteral("RQ 997"));
        b.open();
        // Three refusals and then the extra reply: 3 + 1 = 4 commands, the last of which brings
        // "0042".
        b.meter->script(QStringLiteral("PAR"), Nak, 3);
        b.meter->extraReplies.insert(QStringLiteral("PAR"), QStringLiteral("0042"));
        QVERIFY(b.link.GetCalStatus(QStringLiteral("PAR")));
        QCOMPARE(b.link.Readings[2], QStringLiteral("0042"));
        QCOMPARE(b.meter->commands.count(), 4);

        // Unlike a NAK, this error ends the request on its first try, so the total goes from 4
        // commands to 5.
        b.meter->script(QStringLiteral("PAR"), QStringLiteral("Err7"));
        QVERIFY(!b.link.GetCalStatus(QStringLiteral("PAR")));
        QCOMPARE(int(Globals::CommErrorState), 7);
        QCOMPARE(b.meter->commands.count(), 5);   // no further try
        // The "0042" of the call before must be gone, or a failed request would leave an old value
        // looking like a new one.
        QVERIFY(b.link.Readings[2].isEmpty());
    }

    void replyTimeouts_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no final CR") << "cut";
        QTest::newRow("silence") << "silence";
        QTest::newRow("text without end") << "raw";
    }
    void replyTimeouts()
    {
        QFETCH(QString, fault);
        LoopBench b(QStringLiteral("RQ 50984"));
        b.open();
        // Each fault is armed for one reply, so the second try meets a healthy meter.
        if (fault == QLatin1String("cut"))
            b.meter->faults.cutShort.times = 1;
        else if (fault == QLatin1String("silence"))
            b.meter->faults.silence.times = 1;
        else
            b.meter->script(QStringLiteral("CS?"), QStringLiteral("123"), 1, Kind::Raw);
        // The first try waits out the time-out, the second gets the answer.
        QVERIFY(b.link.GetCalStatus(QStringLiteral("CS?")));
        QCOMPARE(b.meter->commands.count(QStringLiteral("CS?")), 2);
        // The lower limit shows that the first try waited its whole window; the upper one leaves
        // room for that window, the pauses and a prompt second answer.
        QVERIFY(b.elapsed() >= Globals::BenchCommands.TimeOut);
        QVERIFY(b.elapsed() < 3 * Globals::BenchCommands.TimeOut);
    }

    // A meter that never ends its reply (or keeps the line busy with bytes)
    // cannot hold the program: the request's tries and one window more, the
    // link is closed and the user told.
    void endlessReplyIsBounded_data()
    {
        QTest::addColumn<QString>("model");
        // The most commands one request may send: 4 for a transaction or a plain model, 8 for the
        // models whose sampler allows more tries.
        QTest::addColumn<int>("tries");
        QTest::newRow("transaction") << "RQ 50984" << 4;
        QTest::newRow("sampler plain") << "PH 647" << 4;
        QTest::newRow("sampler stx") << "RQ 997" << 8;
        QTest::newRow("sampler RQ 988") << "RQ 988" << 8;
    }
    void endlessReplyIsBounded()
    {
        QFETCH(QString, model);
        QFETCH(int, tries);
        LoopBench b(model);
        b.open();
        // A count of -1 keeps the fault on for every reply, so no try can succeed.
        b.meter->faults.endless.times = -1;
        const auto& c = Globals::BenchCommands;
        if (model == QLatin1String("RQ 50984")) {
            QVERIFY(!b.link.GetCalStatus(QStringLiteral("CS?")));
        } else {
            // The sampler reports its failure in a prompt, which needs an answer queued
            // beforehand; GetCalStatus just returns false.
            b.prompts->answer(OK, QStringLiteral("D25"));
            QCOMPARE(b.link.get_sample_old(), int16_t(2));
        }
        // Once a line has talked through the tries' span no further try
        // is sent into it.
        QVERIFY(!b.meter->commands.isEmpty());
        QVERIFY(b.meter->commands.size() <= tries);
        QVERIFY(!b.view.port.PortOpen());
        // The sending and the row's pauses of each try besides.
        const int pauses = c.dlyprefix + c.dlyset2cmd + c.dlycmd2set + 50;
        qInfo("%s: told after %lld ms", qPrintable(model), b.elapsed());
        // With 4 tries the limit is 5 time-outs plus 4 times the pauses; with 8 tries it is 9
        // time-outs plus 8 times the pauses.
        QVERIFY2(b.elapsed() <= (tries + 1) * c.TimeOut + tries * pauses, qPrintable(QString::number(b.elapsed())));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A silent meter is told within the request's tries and one window.
    void silentMeterIsBounded_data() { endlessReplyIsBounded_data(); }
    void silentMeterIsBounded()
    {
        QFETCH(QString, model);
        QFETCH(int, tries);
        LoopBench b(model);
        b.open();
        b.meter->faults.silence.times = -1;
        const auto& c = Globals::BenchCommands;
        if (model == QLatin1String("RQ 50984")) {
            QVERIFY(!b.link.GetCalStatus(QStringLiteral("CS?")));
        } else {
            b.prompts->answer(OK, QStringLiteral("D25"));
            QCOMPARE(b.link.get_sample_old(), int16_t(2));
        }
        // An exact count, where the endless reply has only an upper limit: a quiet line lets every
        // try go out.
        QCOMPARE(b.meter->commands.size(), tries);
        const int pauses = c.dlyprefix + c.dlyset2cmd + c.dlycmd2set + 50;
        qInfo("%s: told after %lld ms", qPrintable(model), b.elapsed());
        QVERIFY2(b.elapsed() <= (tries + 1) * c.TimeOut + tries * pauses, qPrintable(QString::number(b.elapsed())));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // An STX reply cut short (its ETX lost): the try waits for the rest
    // until the line has been quiet for one window, then asks again; the cut
    // reply is never read as a value.
    void cutReplyRetriedAfterOneWindow()
    {
        const QString model = QStringLiteral("RQ 997");
        LoopBench b(model);
        b.open();
        const auto& c = Globals::BenchCommands;
        // Only the first query is hit, and only once, so its repeat and the later readings come
        // whole.
        b.meter->faults.onCommand = c.cmd[1].toLatin1();
        b.meter->faults.cutShort.times = 1;
        QCOMPARE(b.link.get_sample_old(), int16_t(0));
        for (int k = 1; k <= c.nmisure; ++k)
            QCOMPARE(b.link.Readings[k + 1], b.meter->readings[k - 1]);
        // The first two commands must be the same query: the cut one and its repeat.
        // QStringList(2, x) is a list of two copies of x.
        QCOMPARE(b.meter->commands.mid(0, 2), QStringList(2, c.cmd[1]));
        const qint64 apart = b.meter->commandTimes.at(1) - b.meter->commandTimes.at(0);
        qInfo("%s: asked again %lld ms after the cut reply's command", qPrintable(model), apart);
        // Room for one window, the row's pauses and 100 ms; waiting out further windows before
        // asking again would exceed it.
        QVERIFY2(apart <= c.TimeOut + c.dlyprefix + c.dlycmd2set + 100, qPrintable(QString::number(apart)));
    }

    void tdsFactor_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<double>("factor");
        QTest::newRow("decimal") << "0.65" << 0.65;
        // Blanks are skipped and reading stops at the first character that fits no number, so " 0
        // .5x" gives 0.5.
        QTest::newRow("blanks") << " 0 .5x" << 0.5;
        QTest::newRow("no number") << "abc" << 0.0;
    }
    void tdsFactor()
    {
        QFETCH(QString, reply);
        QFETCH(double, factor);
        // The meter writes a decimal point whatever the regional setting, so "0.65" must still be
        // read as 0.65 under a comma.
        basic::regional().sDecimal = QStringLiteral(",");
        LoopBench b(QStringLiteral("RQ 5469"));
        b.open();
        b.meter->extraReplies.insert(QStringLiteral("TF?"), reply);
        // A value no row expects, so a factor left untouched shows up, above all in the row that
        // expects 0.
        b.link.TdsFactor = 9;
        QVERIFY(b.link.gettdsfac());
        QCOMPARE(b.link.TdsFactor, factor);
    }

    void qsbParam()
    {
        LoopBench b(QStringLiteral("QSB 644"));
        b.open();
        // A reply that only begins with NAK is data and is stored as it came, control character
        // included.
        b.meter->script(QStringLiteral("MIN"), Nak + "12");
        QVERIFY(b.link.GetQSBParam(QStringLiteral("MIN")));
        QCOMPARE(b.link.Readings[2], Nak + "12");
        // A lone CAN is a refusal: the request is repeated, and "100" is the meter's normal answer
        // to the second try.
        b.meter->script(QStringLiteral("MIN"), Can);
        QVERIFY(b.link.GetQSBParam(QStringLiteral("MIN")));
        QCOMPARE(b.link.Readings[2], QStringLiteral("100"));
        QCOMPARE(b.view.status, QStringLiteral("D29"));
    }

    // ---- live sampler ---------------------------------------------------------------

    void plainErr6ThenNumber()
    {
        LoopBench b(QStringLiteral("RQ 50984"));
        b.open();
        // Three errors leave the fourth try to succeed. Each try repeats the set command too,
        // hence four "PHR PH?" pairs before TE?.
        b.meter->script(QStringLiteral("PH?"), QStringLiteral("ERR 6"), 3);
        QCOMPARE(b.link.get_sample_old(), int16_t(0));
        QCOMPARE(b.link.Readings[2], QStringLiteral("7.00"));
        QCOMPARE(b.link.Readings[3], QStringLiteral("25.0"));
        QCOMPARE(b.commands(), QStringLiteral("PHR PH? PHR PH? PHR PH? PHR PH? TE?"));
        // The closing command follows every sample of this model.
        QCOMPARE(b.meter->unprefixed, QStringList({QString(QChar(16)) + "ENR"}));
        // Slots 0 and 1 hold the sample's stamp, which is why the readings start at slot 2.
        QVERIFY(!b.link.Readings[0].isEmpty() && b.link.Readings[1].size() == 8);
        // A mark left set would make the next call return 1 without sending anything.
        QVERIFY(!Globals::SampleBusy);
    }

    void plainErr6FourTimesFails()
    {
        LoopBench b(QStringLiteral("RQ 50984"));
        b.open();
        // Gives the failure an autolog to stop, counted once below.
        Globals::AutologOn = true;
        b.meter->script(QStringLiteral("PH?"), QStringLiteral("ERR 6"), 4);
        b.prompts->answer(OK, QStringLiteral("D25"));
        QCOMPARE(b.link.get_sample_old(), int16_t(2));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
        QCOMPARE(b.view.autologStops, 1);
        QVERIFY(!b.view.port.PortOpen());
        QCOMPARE(int(Globals::CommErrorState), 0);
        QCOMPARE(b.view.status, QStringLiteral("D32"));
        // The closing command goes out after a failed sample as well.
        QCOMPARE(b.meter->unprefixed.size(), 1);
        QVERIFY(!Globals::SampleBusy);
    }

    void stxErr6RepeatsWholeExchange()
    {
        LoopBench b(stxRowWithSets());
        b.open();
        // Eight errors use up the eight tries. Set command and query are repeated together, so
        // each is counted eight times.
        b.meter->script(QStringLiteral("PH?"), QStringLiteral("Err6"), 8);
        b.prompts->answer(OK, QStringLiteral("D215\rD211"));
        QCOMPARE(b.link.get_sample_old(), int16_t(2));
        QCOMPARE(b.meter->commands.count(QStringLiteral("PHS")), 8);
        QCOMPARE(b.meter->commands.count(QStringLiteral("PH?")), 8);
        // The error number stays set after this failure, whereas the plain model's failure above
        // leaves 0.
        QCOMPARE(int(Globals::CommErrorState), 6);
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    void stxAckResendsWithoutSet()
    {
        LoopBench b(stxRowWithSets());
        b.open();
        b.meter->script(QStringLiteral("PH?"), Ack);
        QCOMPARE(b.link.get_sample_old(), int16_t(0));
        // The resend skips the prefix and set command; the next reading
        // starts afresh with its own set command.
        QCOMPARE(b.commands(), QStringLiteral("PHS PH? PH? MVS MV?"));
        QCOMPARE(b.link.Readings[2], QStringLiteral("7.01"));
        QCOMPARE(b.link.Readings[3], QStringLiteral("6999"));
    }

    void stxErr7FailsAtOnce()
    {
        LoopBench b(QStringLiteral("RQ 997"));
        b.open();
        // Error 7 is not retried, unlike error 6: a single PH? is sent before the sample fails.
        b.meter->script(QStringLiteral("PH?"), QStringLiteral("Err7"));
        b.prompts->answer(OK, QStringLiteral("D210\rD211"));
        QCOMPARE(b.link.get_sample_old(), int16_t(2));
        QCOMPARE(b.commands(), QStringLiteral("PH?"));
    }

    void rq9144SetNakResendsSet()
    {
        LoopBench b(QStringLiteral("RQ 9144"));
        b.open();
        // A refused set command is repeated by itself before its query goes out: DOR DOR DO?.
        b.meter->script(QStringLiteral("DOR"), Nak);
        QCOMPARE(b.link.get_sample_old(), int16_t(0));
        QCOMPARE(b.commands(), QStringLiteral("DOR DOR DO? TER TE? SA?"));
        // An error reply to a set command ends the sample; the blank before the 8 does not keep
        // the number from being read.
        b.meter->script(QStringLiteral("TER"), QStringLiteral("Err 8"));
        b.prompts->answer(OK, QStringLiteral("D210"));
        QCOMPARE(b.link.get_sample_old(), int16_t(2));
        QCOMPARE(int(Globals::CommErrorState), 8);
    }

    void busyAndEmptyRow()
    {
        LoopBench b(QStringLiteral("RQ 50984"));
        b.open();
        // Stands for a sample already under way. The refused call must touch neither the status
        // nor the line.
        Globals::SampleBusy = true;
        b.view.status = QStringLiteral("before");
        QCOMPARE(b.link.get_sample_old(), int16_t(1));
        QCOMPARE(b.view.status, QStringLiteral("before"));
        QVERIFY(b.meter->received().isEmpty());
        Globals::SampleBusy = false;
        // No readings: stamped, closed, taken.
        Globals::BenchCommands.nmisure = 0;
        QCOMPARE(b.link.get_sample_old(), int16_t(0));
        QVERIFY(b.meter->commands.isEmpty());
        // Even with no readings to ask for, the closing command is sent once.
        QCOMPARE(b.meter->unprefixed.size(), 1);
        QVERIFY(!b.link.Readings[1].isEmpty());
        QCOMPARE(b.view.status, QStringLiteral("before"));
    }

    // The RQ 988's sample is stamped by its family (not in Readings) and
    // decoded by it right after the exchange; a reply it cannot decode ends
    // the decoding quietly and leaves no busy mark.
    void rq988SampleStampedAndDecoded()
    {
        LoopBench b(QStringLiteral("RQ 988"));
        b.open();
        // Cleared first, so that a stamp left by an earlier sample cannot satisfy the checks
        // below.
        Globals::RQ988LastSample = {};
        Globals::RQ988Mode = 0;
        Globals::RQ988PrevMode = 255;
        Globals::RQ988SkipReadings = false;
        QCOMPARE(b.link.get_sample_old(), int16_t(0));
        QVERIFY(!Globals::SampleBusy);
        QVERIFY(!Globals::RQ988LastSample.SampleDate.isEmpty());
        QCOMPARE(Globals::RQ988LastSample.SampleTime.size(), 8);
        QCOMPARE(b.link.Readings[2], QStringLiteral("7.00"));
        QCOMPARE(Globals::RQ988ReplyText, QStringLiteral("7.00"));
        QVERIFY(b.link.Readings[0].isEmpty());
        // A second sample succeeds only if the first one's decoding left no busy mark behind.
        QCOMPARE(b.link.get_sample_old(), int16_t(0));
    }

    void lineCutEndsTheSample()
    {
        LoopBench b(QStringLiteral("PH 647"));
        b.open();
        b.meter->faults.lineCut.times = 1;
        b.prompts->answer(OK, QStringLiteral("D25"));
        QCOMPARE(b.link.get_sample_old(), int16_t(2));
        QVERIFY(!b.view.port.PortOpen());
        // Once the line is gone no further try is made, although this model allows four.
        QCOMPARE(b.meter->commands.size(), 1);
        QVERIFY(b.elapsed() < 3 * Globals::BenchCommands.TimeOut);
    }

    void dispatcherReachesFamilies()
    {
        LoopBench b(QStringLiteral("RQ 50984"));
        b.open();
        // An RQ 1977 that is not connected: the sample is refused, nothing
        // is sent and nothing is said.
        Globals::CurrentModel = QStringLiteral("RQ 1977");
        Globals::RQ197XConnected = false;
        QCOMPARE(b.link.get_sample(), int16_t(1));
        QVERIFY(b.meter->received().isEmpty());
        Globals::CurrentModel = QStringLiteral("RQ 56869R");
        QCOMPARE(b.link.get_sample(), int16_t(0));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below for the test to link.
QTEST_MAIN(TestTransactions)
#include "tst_transactions.moc"
