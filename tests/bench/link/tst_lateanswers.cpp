// Replies that stop part-way, fall quiet past the window and resume, or come
// whole but late, on the bench link over the loop link and the virtual clock:
// the link asks again, and what it takes, shows and writes is what the meter
// sent as the answer to that command, or nothing at all.
#include "BenchFixture.h"
#include "KtxyzBench.h"

#include "core/Globals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "platform/basic/Regional.h"
#include "workbook/WorkbookGlobals.h"

#include <QTest>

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
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("times");   // replies taken by the fault, -1 every one
        QTest::newRow("PH? paused just past the window") << "pause" << "PH?" << 2 << 1300 << 1;
        QTest::newRow("TE? paused just past the window") << "pause" << "TE?" << 2 << 1300 << 1;
        QTest::newRow("PH? paused past the quiet") << "pause" << "PH?" << 2 << 2400 << 1;
        QTest::newRow("PH? cut after its first byte") << "pause" << "PH?" << 1 << 1700 << 1;
        QTest::newRow("every PH? paused") << "pause" << "PH?" << 2 << 1300 << -1;
        QTest::newRow("PH? late") << "late" << "PH?" << 0 << 1500 << 1;
        QTest::newRow("TE? late past two windows") << "late" << "TE?" << 0 << 2600 << 1;
    }
    void crEndedReadings()
    {
        QFETCH(QString, fault);
        QFETCH(QString, command);
        QFETCH(int, bytes);
        QFETCH(int, ms);
        QFETCH(int, times);
        LoopBench b(QStringLiteral("PH 647"));
        b.meter->readings[0] = QStringLiteral("7.02");
        b.meter->readings[1] = QStringLiteral("21.2");
        arm(*b.meter, fault, command, bytes, ms, times);
        b.open();
        Globals::AutologOn = true;
        if (times < 0)
            b.prompts->answer(platform::ui::Mb::OK, QStringLiteral("D25"));
        for (int i = 1; i <= 3; ++i) {
            b.view.lcds.fill(QString());
            const int16_t r = b.link.get_sample();
            if (times < 0) {
                // Never a whole answer: nothing is shown or written, the
                // user is told, the link closed.
                QCOMPARE(int(r), 2);
                QVERIFY(!b.view.port.PortOpen());
                QCOMPARE(Globals::SheetRow, 0);
                break;
            }
            QCOMPARE(int(r), 0);
            b.link.lcd_refresh();
            b.link.sheet_refresh();
            QCOMPARE(b.view.lcds[0], QStringLiteral("7.02"));
            QCOMPARE(b.view.lcds[1], QStringLiteral("21.2"));
            QCOMPARE(b.view.book.EntryRC(i, 3), QStringLiteral("7.02"));
            QCOMPARE(b.view.book.EntryRC(i, 4), QStringLiteral("21.2"));
            b.clock->advance(5000);
        }
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // The STX bench meters' live readings (an RQ 99X, the RQ 988) and a
    // KTXYZ reading request: the values taken equal the meter's.
    void stxReadings_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("ms");
        QTest::newRow("RQ 997 paused") << "RQ 997" << "pause" << 1800;
        QTest::newRow("RQ 997 late") << "RQ 997" << "late" << 2000;
        QTest::newRow("RQ 988 paused") << "RQ 988" << "pause" << 3400;
        QTest::newRow("RQ 988 late") << "RQ 988" << "late" << 3500;
        QTest::newRow("RQ 779 paused") << "RQ 779" << "pause" << 1800;
        QTest::newRow("RQ 779 late") << "RQ 779" << "late" << 2000;
    }
    void stxReadings()
    {
        QFETCH(QString, model);
        QFETCH(QString, fault);
        QFETCH(int, ms);
        if (model == QLatin1String("RQ 779")) {
            KtBench b(model);
            arm(b.meter, fault, QStringLiteral("RAS"), 3, ms, 1);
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
        QVERIFY(n >= 1);
        // The first query's replies: the pause falls inside the payload.
        arm(*b.meter, fault, Globals::BenchCommands.cmd[1], 3, ms, 1);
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
