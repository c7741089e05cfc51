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
        QTest::newRow("PH? paused just past the window") << 20 << "pause" << "PH?" << 2 << 1300 << 1;
        QTest::newRow("TE? paused just past the window") << 20 << "pause" << "TE?" << 2 << 1300 << 1;
        QTest::newRow("PH? paused past the quiet") << 20 << "pause" << "PH?" << 2 << 2400 << 1;
        QTest::newRow("PH? cut after its first byte") << 20 << "pause" << "PH?" << 1 << 1700 << 1;
        QTest::newRow("every PH? paused") << 20 << "pause" << "PH?" << 2 << 1300 << -1;
        QTest::newRow("PH? late") << 20 << "late" << "PH?" << 0 << 1500 << 1;
        QTest::newRow("TE? late past two windows") << 20 << "late" << "TE?" << 0 << 2600 << 1;
        QTest::newRow("every PH? 2.5 s late") << 20 << "late" << "PH?" << 0 << 2500 << -1;
        QTest::newRow("every PH? 2.8 s late") << 20 << "late" << "PH?" << 0 << 2800 << -1;
        QTest::newRow("every PH? 3.2 s late") << 20 << "late" << "PH?" << 0 << 3200 << -1;
        QTest::newRow("every TE? 2.5 s late") << 20 << "late" << "TE?" << 0 << 2500 << -1;
        QTest::newRow("200 ms, every PH? paused 1.5 s at 2 bytes") << 200 << "pause" << "PH?" << 2 << 1500 << -1;
        QTest::newRow("200 ms, every PH? paused at 1 byte") << 200 << "pause" << "PH?" << 1 << 1500 << -1;
        QTest::newRow("200 ms, every PH? paused one byte short") << 200 << "pause" << "PH?" << 4 << 1500 << -1;
        QTest::newRow("200 ms, every PH? paused past two windows") << 200 << "pause" << "PH?" << 2 << 2600 << -1;
    }
    void crEndedReadings()
    {
        QFETCH(int, latency);
        QFETCH(QString, fault);
        QFETCH(QString, command);
        QFETCH(int, bytes);
        QFETCH(int, ms);
        QFETCH(int, times);
        LoopBench b(QStringLiteral("PH 647"));
        b.meter->latencyMs = latency;
        b.meter->readings[0] = QStringLiteral("7.02");
        b.meter->readings[1] = QStringLiteral("21.2");
        arm(*b.meter, fault, command, bytes, ms, times);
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
    // answers of the tries after it: a start cut short for good glued to
    // the next try's answer is no reading ("1" and "11.19" read together
    // make "111.19"); a paused start is joined to its tail; when the retry's
    // answer follows the joined reply, it is taken at once.
    void startApart_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("fault");   // on the first PH? reply
        QTest::addColumn<int>("bytes");       // bytes of it sent, the rest cut or paused
        QTest::addColumn<QString>("commands");
        QTest::newRow("cut start, late, then the next try's answer")
            << "11.19" << "cut" << 1 << "PH? PH? PH? TE?";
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
