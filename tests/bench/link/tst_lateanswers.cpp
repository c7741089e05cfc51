// Replies that stop part-way, fall quiet past the window and resume, or come
// whole but late, on one try or on every try, on the bench link over the loop
// link and the virtual clock: every try sent may still be answered, so what
// the link takes, shows and writes for a command is what the meter sent as
// the answer to that command, never another command's.
#include "BenchFixture.h"
#include "KtxyzBench.h"

#include "core/Globals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "platform/basic/Regional.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>
#include <functional>
#include <memory>

using namespace benchlink;

namespace {

// The fault on the replies to `command`: "pause" stops each reply after
// `bytes` bytes for `ms`, "late" sends it whole `ms` late; `times` replies.
void arm(sim::Meter& meter, const QString& fault, const QString& command, int bytes, int ms, int times)
{
    meter.faults.onCommand = command.toLatin1();
    if (fault == QLatin1String("pause")) {
        meter.faults.pause.times = times;
        meter.faults.pauseAfterBytes = bytes;
        meter.faults.pauseMs = ms;
    } else {
        meter.faults.delay.times = times;
        meter.faults.delayMs = ms;
    }
}

} // namespace

class TestLateAnswers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { basic::regional() = basic::RegionalSettings{}; }

    // A pH meter whose replies end at CR: "7.02" and "21.2". Three clock
    // readings, each shown and logged, with one query's replies disturbed.
    void crEndedReadings_data()
    {
        QTest::addColumn<int>("latency");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("times");   // replies taken by the fault, -1 every one
        QTest::addColumn<int>("clean");   // replies to the command given whole first
        QTest::newRow("PH? paused just past the window") << 20 << "pause" << "PH?" << 2 << 1300 << 1 << 0;
        QTest::newRow("TE? paused just past the window") << 20 << "pause" << "TE?" << 2 << 1300 << 1 << 0;
        QTest::newRow("PH? paused past the quiet") << 20 << "pause" << "PH?" << 2 << 2400 << 1 << 0;
        QTest::newRow("PH? cut after its first byte") << 20 << "pause" << "PH?" << 1 << 1700 << 1 << 0;
        QTest::newRow("every PH? paused") << 20 << "pause" << "PH?" << 2 << 1300 << -1 << 0;
        QTest::newRow("PH? late") << 20 << "late" << "PH?" << 0 << 1500 << 1 << 0;
        QTest::newRow("TE? late past two windows") << 20 << "late" << "TE?" << 0 << 2600 << 1 << 0;
        QTest::newRow("every PH? 2.5 s late") << 20 << "late" << "PH?" << 0 << 2500 << -1 << 0;
        QTest::newRow("every PH? 2.8 s late") << 20 << "late" << "PH?" << 0 << 2800 << -1 << 0;
        QTest::newRow("every PH? 3.2 s late") << 20 << "late" << "PH?" << 0 << 3200 << -1 << 0;
        QTest::newRow("every TE? 2.5 s late") << 20 << "late" << "TE?" << 0 << 2500 << -1 << 0;
        QTest::newRow("200 ms, every PH? paused 1.5 s at 2 bytes") << 200 << "pause" << "PH?" << 2 << 1500 << -1 << 0;
        QTest::newRow("200 ms, every PH? paused at 1 byte") << 200 << "pause" << "PH?" << 1 << 1500 << -1 << 0;
        QTest::newRow("200 ms, every PH? paused one byte short") << 200 << "pause" << "PH?" << 4 << 1500 << -1 << 0;
        // Every reply paused past two windows: a reply joined across such a
        // silence is taken once an earlier answer shows what the meter's
        // replies look like.
        QTest::newRow("200 ms, every PH? paused past two windows") << 200 << "pause" << "PH?" << 2 << 2600 << -1 << 1;
    }
    void crEndedReadings()
    {
        QFETCH(int, latency);
        QFETCH(QString, fault);
        QFETCH(QString, command);
        QFETCH(int, bytes);
        QFETCH(int, ms);
        QFETCH(int, times);
        QFETCH(int, clean);
        LoopBench b(QStringLiteral("PH 647"));
        b.meter->latencyMs = latency;
        b.meter->readings[0] = QStringLiteral("7.02");
        b.meter->readings[1] = QStringLiteral("21.2");
        arm(*b.meter, fault, command, bytes, ms, times);
        b.meter->faults.after = clean;
        b.open();
        Globals::AutologOn = true;
        for (int i = 1; i <= 3; ++i) {
            b.view.lcds.fill(QString());
            QCOMPARE(int(b.link.get_sample()), 0);
            b.link.lcd_refresh();
            b.link.sheet_refresh();
            QCOMPARE(b.view.lcds[0], QStringLiteral("7.02"));
            QCOMPARE(b.view.lcds[1], QStringLiteral("21.2"));
            QCOMPARE(b.view.book.EntryRC(i, 3), QStringLiteral("7.02"));
            QCOMPARE(b.view.book.EntryRC(i, 4), QStringLiteral("21.2"));
            b.clock->advance(5000);
        }
        QVERIFY(b.view.port.PortOpen());
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A CR-ended reply whose start came apart from its rest, read with the
    // answers of the tries after it, on the meter's first reading (no
    // earlier answer to compare with): a start cut short for good glued to
    // the next try's answer is no reading ("1" and "11.19" read together
    // make "111.19"), nor is the next answer, which looks otherwise; the one
    // after it, alike, is. A paused start joined to its tail is refused the
    // same way, and the retry's answer that follows it, alike, is taken at
    // once.
    void startApart_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("fault");   // on the first PH? reply
        QTest::addColumn<int>("bytes");       // bytes of it sent, the rest cut or paused
        QTest::addColumn<QString>("commands");
        QTest::newRow("cut start, late, then the next try's answer")
            << "11.19" << "cut" << 1 << "PH? PH? PH? PH? TE?";
        QTest::newRow("paused start, then its tail") << "7.03" << "pause" << 2 << "PH? PH? TE?";
        QTest::newRow("paused start, its tail, then the retry's answer")
            << "11.19" << "pause" << 1 << "PH? PH? TE?";
    }
    void startApart()
    {
        QFETCH(QString, reading);
        QFETCH(QString, fault);
        QFETCH(int, bytes);
        QFETCH(QString, commands);
        LoopBench b(QStringLiteral("PH 647"));
        b.meter->readings[0] = reading;
        b.meter->readings[1] = QStringLiteral("21.2");
        b.meter->faults.onCommand = "PH?";
        if (fault == QLatin1String("cut")) {
            // Sent late, so that the next try's answer runs on from it.
            b.meter->script(QStringLiteral("PH?"), reading.left(bytes), 1, sim::Meter::Scripted::Raw);
            b.meter->faults.delay.times = 1;
            b.meter->faults.delayMs = 1500;
        } else {
            arm(*b.meter, fault, QStringLiteral("PH?"), bytes, 1500, 1);
        }
        b.open();
        Globals::AutologOn = true;
        QCOMPARE(int(b.link.get_sample()), 0);
        b.link.lcd_refresh();
        b.link.sheet_refresh();
        QCOMPARE(b.view.lcds[0], reading);
        QCOMPARE(b.view.lcds[1], QStringLiteral("21.2"));
        QCOMPARE(b.view.book.EntryRC(1, 3), reading);
        QCOMPARE(b.view.book.EntryRC(1, 4), QStringLiteral("21.2"));
        QCOMPARE(b.commands(), commands);
        QVERIFY(b.view.port.PortOpen());
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A reply cut short for good after its first characters, late past its
    // window, runs into the retry's answer while the reading has moved on
    // ("7" and "6.99" read as "76.99"): it does not look like the meter's
    // earlier answer to the command, so it is a failed try and the next
    // answer is the reading. A paused reply that looks like it ("7." and
    // "07") is taken at once.
    void cutStartRunIntoTheNext_data()
    {
        QTest::addColumn<int>("slot");        // 0: PH?, 1: TE?
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("start");   // sent late, the rest of the reply lost
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("commands");
        QTest::newRow("pH falls below 7") << 0 << "7.03" << "7" << "6.99" << "PH? PH? PH? TE?";
        QTest::newRow("pH rises above 7") << 0 << "6.98" << "6" << "7.01" << "PH? PH? PH? TE?";
        QTest::newRow("temperature crosses 20") << 1 << "19.9" << "1" << "20.1" << "PH? TE? TE? TE?";
        QTest::newRow("two characters cut, then 20.3") << 1 << "19.9" << "19" << "20.3" << "PH? TE? TE? TE?";
        QTest::newRow("two characters cut, then 22.1") << 1 << "21.8" << "21" << "22.1" << "PH? TE? TE? TE?";
    }
    void cutStartRunIntoTheNext()
    {
        QFETCH(int, slot);
        QFETCH(QString, earlier);
        QFETCH(QString, start);
        QFETCH(QString, reading);
        QFETCH(QString, commands);
        LoopBench b(QStringLiteral("PH 647"));
        const QString command = slot == 0 ? QStringLiteral("PH?") : QStringLiteral("TE?");
        b.meter->readings[0] = QStringLiteral("7.02");
        b.meter->readings[1] = QStringLiteral("21.2");
        b.meter->readings[slot] = earlier;
        b.open();
        Globals::AutologOn = true;
        QCOMPARE(int(b.link.get_sample()), 0);
        b.link.sheet_refresh();
        QCOMPARE(b.link.Readings[slot + 2], earlier);
        b.clock->advance(5000);

        b.meter->commands.clear();
        b.meter->readings[slot] = reading;
        b.meter->script(command, start, 1, sim::Meter::Scripted::Raw);
        arm(*b.meter, QStringLiteral("late"), command, 0, 1300, 1);
        QCOMPARE(int(b.link.get_sample()), 0);
        b.link.lcd_refresh();
        b.link.sheet_refresh();
        QCOMPARE(b.link.Readings[slot + 2], reading);
        QCOMPARE(b.view.lcds[slot], reading);
        QCOMPARE(b.view.book.EntryRC(2, slot + 3), reading);
        QCOMPARE(b.commands(), commands);
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A reply paused past its window that looks like the meter's earlier
    // answer ("7." and "07" after "7.03") is the reading, taken on the try
    // that read it.
    void pausedLikeTheEarlierAnswer()
    {
        LoopBench b(QStringLiteral("PH 647"));
        b.meter->readings[0] = QStringLiteral("7.03");
        b.open();
        QCOMPARE(int(b.link.get_sample()), 0);
        b.clock->advance(5000);
        b.meter->commands.clear();
        b.meter->readings[0] = QStringLiteral("7.07");
        arm(*b.meter, QStringLiteral("pause"), QStringLiteral("PH?"), 2, 1300, 1);
        QCOMPARE(int(b.link.get_sample()), 0);
        QCOMPARE(b.link.Readings[2], QStringLiteral("7.07"));
        QCOMPARE(b.commands(), QStringLiteral("PH? PH? TE?"));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A reply holding characters of the meter's code page above 127 (a
    // degree sign after the temperature) is text to read, on the first try.
    void characterAbove127()
    {
        LoopBench b(QStringLiteral("PH 647"));
        b.meter->readings[0] = QStringLiteral("7.01");
        b.meter->readings[1] = QStringLiteral("25.3\u00B0C");
        b.open();
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(int(b.link.get_sample()), 0);
            b.link.lcd_refresh();
            QCOMPARE(b.link.Readings[3], QStringLiteral("25.3\u00B0C"));
            QCOMPARE(b.view.lcds[0], QStringLiteral("7.01"));
            QCOMPARE(b.view.lcds[1], QStringLiteral("25.3"));
            b.clock->advance(5000);
        }
        QCOMPARE(b.commands(), QStringLiteral("PH? TE? PH? TE?"));
        QVERIFY(b.view.port.PortOpen());
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // The models that send a set command before each query: a meter that
    // does not answer it costs nothing (the query goes after the pause the
    // row gives it), one that answers it costs nothing either, and each
    // reading is its own.
    void setCommandsCostNothing_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("answered");
        QTest::newRow("RQ 9144, set commands unanswered") << "RQ 9144" << false;
        QTest::newRow("RQ 9144, set commands answered") << "RQ 9144" << true;
        QTest::newRow("RQ 50984, set command unanswered") << "RQ 50984" << false;
        QTest::newRow("RQ 50914, set command unanswered") << "RQ 50914" << false;
    }
    void setCommandsCostNothing()
    {
        QFETCH(QString, model);
        QFETCH(bool, answered);
        LoopBench b(model);
        const auto& c = Globals::BenchCommands;
        b.open();
        for (int i = 0; i < 3; ++i) {
            if (!answered)
                for (int k = 1; k <= c.nmisure; ++k)
                    if (!c.set[k].isEmpty())
                        b.meter->script(c.set[k], QString(), 1, sim::Meter::Scripted::Silent);
            const qint64 begun = b.clock->now();
            QCOMPARE(int(b.link.get_sample()), 0);
            // The pauses of the row and the bytes on the line, well under
            // one window.
            QVERIFY2(b.clock->now() - begun < c.TimeOut, qPrintable(QString::number(b.clock->now() - begun)));
            for (int k = 1; k <= c.nmisure; ++k)
                QCOMPARE(b.link.Readings[k + 1], b.meter->readings[k - 1]);
            b.clock->advance(5000);
        }
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A meter with a set command before its query that falls silent (its
    // set commands unanswered too) is told within its tries of a window and
    // one window more.
    void silentSetCommandModelTold_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("commands");   // of one try
        QTest::addColumn<int>("tries");
        QTest::newRow("RQ 9144") << "RQ 9144" << "DOR DO?" << 8;
        QTest::newRow("RQ 50984") << "RQ 50984" << "PHR PH?" << 4;
    }
    void silentSetCommandModelTold()
    {
        QFETCH(QString, model);
        QFETCH(QString, commands);
        QFETCH(int, tries);
        LoopBench b(model);
        const qint64 window = Globals::BenchCommands.TimeOut;
        b.open();
        QCOMPARE(int(b.link.get_sample()), 0);
        b.clock->advance(5000);
        b.meter->faults.silence.times = -1;
        b.meter->commands.clear();
        qint64 told = -1;
        b.prompts->answer(platform::ui::Mb::OK, QStringLiteral("D25")).meanwhile([&] { told = b.clock->now(); });
        const qint64 begun = b.clock->now();
        QCOMPARE(int(b.link.get_sample()), 2);
        // The closing command of the pH meter goes before the message.
        const qint64 closing = SendsClosingCommand(model) ? b.view.port.LineTimeMs(int(ClosingCommand().size())) : 0;
        QVERIFY2(told - begun <= tries * window + window + closing, qPrintable(QString::number(told - begun)));
        QCOMPARE(b.commands(), QStringList(tries, commands).join(QLatin1Char(' ')));
        QVERIFY(!b.view.port.PortOpen());
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A meter that ends its lines CR LF, the LF with its CR or a moment
    // after it: each reply ends at its CR, the LF is dropped, and every
    // reading is taken on its first try.
    void crLfReadAtOnce_data()
    {
        QTest::addColumn<int>("lineFeedMs");
        QTest::newRow("LF with the CR") << 0;
        QTest::newRow("LF 8 ms after the CR") << 8;
        QTest::newRow("LF 40 ms after the CR") << 40;
    }
    void crLfReadAtOnce()
    {
        QFETCH(int, lineFeedMs);
        LoopBench b(QStringLiteral("PH 647"));
        b.meter->lineFeedAfterMs = lineFeedMs;
        b.meter->readings[0] = QStringLiteral("7.01");
        b.meter->readings[1] = QStringLiteral("25.3");
        b.open();
        QVERIFY(b.link.GetCalStatus(QStringLiteral("FA?")));
        QCOMPARE(b.link.Readings[2], b.meter->extraReplies.value(QStringLiteral("FA?")));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(int(b.link.get_sample()), 0);
            QCOMPARE(b.link.Readings[2], QStringLiteral("7.01"));
            QCOMPARE(b.link.Readings[3], QStringLiteral("25.3"));
            b.clock->advance(5000);
        }
        QCOMPARE(b.commands(), QStringLiteral("FA? PH? TE? PH? TE? PH? TE?"));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // The STX bench meters' live readings (an RQ 99X, the RQ 988) and a
    // KTXYZ reading request: the values taken equal the meter's, each query
    // its own.
    void stxReadings_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("query");   // the reading whose replies are disturbed
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("times");
        QTest::newRow("RQ 997 paused") << "RQ 997" << 1 << "pause" << 1800 << 1;
        QTest::newRow("RQ 997 late") << "RQ 997" << 1 << "late" << 2000 << 1;
        QTest::newRow("RQ 997 PH? late once, two frames in one read") << "RQ 997" << 1 << "late" << 1600 << 1;
        QTest::newRow("RQ 997 PH? and its retry 1.6 s late") << "RQ 997" << 1 << "late" << 1600 << 2;
        QTest::newRow("RQ 997 PH? and its retry 1.8 s late") << "RQ 997" << 1 << "late" << 1800 << 2;
        QTest::newRow("RQ 997 PH? and its retry 2.8 s late") << "RQ 997" << 1 << "late" << 2800 << 2;
        QTest::newRow("RQ 997 MV? late twice") << "RQ 997" << 2 << "late" << 1800 << 2;
        QTest::newRow("RQ 997 every PH? paused") << "RQ 997" << 1 << "pause" << 1800 << -1;
        QTest::newRow("RQ 988 paused") << "RQ 988" << 1 << "pause" << 3400 << 1;
        QTest::newRow("RQ 988 late") << "RQ 988" << 1 << "late" << 3500 << 1;
        QTest::newRow("RQ 988 late on every try") << "RQ 988" << 1 << "late" << 4000 << -1;
        QTest::newRow("RQ 779 paused") << "RQ 779" << 1 << "pause" << 1800 << 1;
        QTest::newRow("RQ 779 late") << "RQ 779" << 1 << "late" << 2000 << 1;
        QTest::newRow("RQ 779 late on every try") << "RQ 779" << 1 << "late" << 2500 << -1;
    }
    void stxReadings()
    {
        QFETCH(QString, model);
        QFETCH(int, query);
        QFETCH(QString, fault);
        QFETCH(int, ms);
        QFETCH(int, times);
        if (model == QLatin1String("RQ 779")) {
            KtBench b(model);
            arm(b.meter, fault, QStringLiteral("RAS"), 3, ms, times);
            b.open();
            for (int i = 0; i < 3; ++i) {
                Globals::LastSample.Reply.clear();
                QCOMPARE(int(b.link.get_sample()), 0);
                QCOMPARE(Globals::LastSample.Reply, b.meter.readingReply());
                b.clock->advance(5000);
            }
            QVERIFY2(b.prompts.finished(), qPrintable(b.prompts.report()));
            return;
        }
        LoopBench b(model);
        const int n = Globals::BenchCommands.nmisure;
        QVERIFY(n >= query);
        // The pause falls inside the payload.
        arm(*b.meter, fault, Globals::BenchCommands.cmd[query], 3, ms, times);
        b.open();
        for (int i = 0; i < 3; ++i) {
            for (int k = 1; k <= n; ++k)
                b.link.Readings[k + 1].clear();
            QCOMPARE(int(b.link.get_sample_old()), 0);
            for (int k = 1; k <= n; ++k)
                QCOMPARE(b.link.Readings[k + 1], b.meter->readings[k - 1]);
            b.clock->advance(5000);
        }
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A meter never late that loses one reply, or answers one with garbage:
    // the retry's answer is taken, and what follows goes out about one
    // window after it, never after the tries' span (the wait of a meter
    // that has shown itself that late).
    void oneBadReplyCostsAWindow_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("fault");
        QTest::newRow("PH 647 one PH? reply lost") << "PH 647" << "silent";
        QTest::newRow("RQ 997 one PH? reply lost") << "RQ 997" << "silent";
        QTest::newRow("RQ 988 one reply garbage") << "RQ 988" << "garbage";
        QTest::newRow("RQ 779 one RAS reply lost") << "RQ 779" << "silent";
        QTest::newRow("RQ 779 one RAS reply garbage") << "RQ 779" << "garbage";
    }
    void oneBadReplyCostsAWindow()
    {
        QFETCH(QString, model);
        QFETCH(QString, fault);
        std::unique_ptr<KtBench> kt;
        std::unique_ptr<LoopBench> loop;
        sim::Meter* meter = nullptr;
        std::function<int()> sample;
        std::function<qint64()> now;
        std::function<void(qint64)> advance;
        if (model == QLatin1String("RQ 779")) {
            kt = std::make_unique<KtBench>(model);
            kt->open();
            meter = &kt->meter;
            sample = [&] { return int(kt->link.get_sample()); };
            now = [&] { return kt->clock->now(); };
            advance = [&](qint64 ms) { kt->clock->advance(ms); };
        } else {
            loop = std::make_unique<LoopBench>(model);
            loop->open();
            meter = loop->meter.get();
            sample = [&] { return int(loop->link.get_sample()); };
            now = [&] { return loop->clock->now(); };
            advance = [&](qint64 ms) { loop->clock->advance(ms); };
        }
        const qint64 window = Globals::BenchCommands.TimeOut;
        // A healthy reading first: what a reading costs.
        qint64 t0 = now();
        QCOMPARE(sample(), 0);
        const qint64 healthy = now() - t0;
        advance(5000);
        // The first reply of the next reading lost or garbage, then a
        // reading on the next clock step.
        meter->faults.onCommand = Globals::BenchCommands.cmd[1].toLatin1();
        (fault == QLatin1String("silent") ? meter->faults.silence : meter->faults.garbage).times = 1;
        t0 = now();
        QCOMPARE(sample(), 0);
        const qint64 disturbed = now() - t0;
        advance(5000);
        t0 = now();
        QCOMPARE(sample(), 0);
        const qint64 next = now() - t0;
        // The failed try's window (and the garbage dropped until the line is
        // quiet), then about one window before the next command.
        const qint64 more = disturbed + next - 2 * healthy;
        QVERIFY2(more <= 3 * window + 200, qPrintable(QString::number(more)));
        if (kt)
            QVERIFY2(kt->prompts.finished(), qPrintable(kt->prompts.report()));
        else
            QVERIFY2(loop->prompts->finished(), qPrintable(loop->prompts->report()));
    }

    // A stray byte on the line that runs into an RQ 997 reading frame on its
    // way (an ACK, garbage) makes no reading: the try fails, and the
    // meter's answer to the next try is the reading taken.
    void strayInAFrame_data()
    {
        QTest::addColumn<int>("query");
        QTest::addColumn<int>("at");   // frame text before the stray
        QTest::addColumn<QByteArray>("stray");
        QTest::newRow("an ACK after the STX") << 1 << 0 << QByteArray("\x06");
        QTest::newRow("an ACK in the text") << 2 << 2 << QByteArray("\x06");
        QTest::newRow("garbage in the text") << 2 << 1 << sim::GarbageBytes;
        QTest::newRow("a CAN in the text") << 3 << 1 << QByteArray("\x18");
    }
    void strayInAFrame()
    {
        QFETCH(int, query);
        QFETCH(int, at);
        QFETCH(QByteArray, stray);
        LoopBench b(QStringLiteral("RQ 997"));
        const int n = Globals::BenchCommands.nmisure;
        QVERIFY(n >= query);
        const QString& reading = b.meter->readings[query - 1];
        QVERIFY(reading.size() > at);
        b.meter->script(Globals::BenchCommands.cmd[query],
                        QString(QChar(2)) + reading.left(at) + QString::fromLatin1(stray) + reading.mid(at) + QChar(3), 1,
                        sim::Meter::Scripted::Raw);
        b.open();
        QCOMPARE(int(b.link.get_sample_old()), 0);
        for (int k = 1; k <= n; ++k)
            QCOMPARE(b.link.Readings[k + 1], b.meter->readings[k - 1]);
        QCOMPARE(int(b.meter->commands.count(Globals::BenchCommands.cmd[query])), 2);
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // A setup read of the bench window's transaction, answered late or in
    // two parts: the answer is the meter's, and the next command's answer
    // is its own.
    void transactionThenNext_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("paused") << "pause";
        QTest::newRow("late") << "late";
    }
    void transactionThenNext()
    {
        QFETCH(QString, fault);
        LoopBench b(QStringLiteral("RQ 5469"));
        b.meter->extraReplies.insert(QStringLiteral("TF?"), QStringLiteral("0.65"));
        arm(*b.meter, fault, QStringLiteral("TF?"), 2, 1300, 1);
        b.open();
        QVERIFY(b.link.gettdsfac());
        QCOMPARE(b.link.TdsFactor, 0.65);
        QCOMPARE(int(b.link.get_sample_old()), 0);
        QCOMPARE(b.link.Readings[2], b.meter->readings[0]);
        QCOMPARE(b.link.Readings[3], b.meter->readings[1]);
    }
};

QTEST_MAIN(TestLateAnswers)
#include "tst_lateanswers.moc"
