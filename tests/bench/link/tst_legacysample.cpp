// The bench window's earlier sample transaction against the simulated meter
// on the virtual clock: tries by kind of meter, the resend mark that carries
// to the next reading, the framed replies judged by the RQ 988's rules, the
// RQ 9144's set answers, the closing command and the failure messages.
#include "BenchFixture.h"

#include "core/Globals.h"
#include "bench/legacy/SampleSuperseded.h"
#include "workbook/RQ988Globals.h"
#include "platform/basic/Basic.h"

#include <QTest>

using namespace benchlegacy;
using platform::ui::Mb::OK;

namespace {
const QString Nak = QString(QChar(21));
const QString Ack = QString(QChar(6));
const QString Can = QString(QChar(24));

Globals::BenchCommandSet stxRowWithSets()
{
    Globals::BenchCommandSet c = shippedRow(QStringLiteral("RQ 997"));
    c.nmisure = 2;
    c.set[1] = QStringLiteral("PHS");
    c.set[2] = QStringLiteral("MVS");
    return c;
}
} // namespace

class TestLegacySample : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        basic::regional() = basic::RegionalSettings{};
        Globals::CommErrorState = 0;
    }

    // A framed meter's CAN sets the resend mark; it stays set for the next
    // reading, whose set command (and its prefix) is then not sent.
    void resendMarkCarriesOver()
    {
        LoopBench b(stxRowWithSets());
        b.open();
        b.meter->script(QStringLiteral("PH?"), Can);
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(0));
        QCOMPARE(b.commands(), QStringLiteral("PHS PH? PH? MV?"));
        QCOMPARE(b.link.Readings[2], QStringLiteral("7.01"));
        QCOMPARE(b.link.Readings[3], QStringLiteral("6999"));
        QVERIFY(!Globals::SampleBusy);
    }

    void triesByKind_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("tries");
        QTest::newRow("framed") << "RQ 997" << 8;
        QTest::newRow("RQ 988 framed") << "RQ 988" << 8;
        QTest::newRow("RQ 9144") << "RQ 9144" << 8;
        QTest::newRow("table model") << "PH 647" << 4;
    }
    void triesByKind()
    {
        QFETCH(QString, model);
        QFETCH(int, tries);
        LoopBench b(model);
        b.open();
        Globals::AutologOn = true;
        b.meter->faults.silence.times = 100;
        b.prompts->answer(OK, QStringLiteral("D25"));
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(2));
        QCOMPARE(b.meter->commands.count(Globals::BenchCommands.cmd[1]), tries);
        QCOMPARE(b.view.autologStops, 1);
        QVERIFY(!b.view.port.PortOpen());
        QVERIFY(!Globals::SampleBusy);
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // The first reply to PH? (framed), then the meter's ordinary reading.
    void framedReplies_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("message");
        QTest::newRow("Er6 costs a try") << "Er6" << 0 << 2 << 6 << "7.01" << "";
        QTest::newRow("Er6 and more is a reading") << "Er6x" << 0 << 1 << 0 << "Er6x" << "";
        QTest::newRow("Err6 and more costs a try") << "Err6 busy" << 0 << 2 << 6 << "7.01" << "";
        QTest::newRow("empty frame is a reading") << "" << 0 << 1 << 0 << "" << "";
        QTest::newRow("ACK is a reading (RQ 988 rules)") << Ack << 0 << 1 << 0 << Ack << "";
        QTest::newRow("NAK costs a try") << Nak << 0 << 2 << 0 << "7.01" << "";
        QTest::newRow("Err7 fails at once") << "Err7" << 2 << 1 << 7 << "" << "D210\rD211";
        QTest::newRow("Err8 fails at once") << "Err8" << 2 << 1 << 8 << "" << "D210\rD211";
        QTest::newRow("Err 8 is a reading here") << "Err 8" << 0 << 1 << 0 << "Err 8" << "";
    }
    void framedReplies()
    {
        QFETCH(QString, payload);
        QFETCH(int, result);
        QFETCH(int, asked);
        QFETCH(int, state);
        QFETCH(QString, reading);
        QFETCH(QString, message);
        LoopBench b(QStringLiteral("RQ 997"));
        b.open();
        Globals::BenchCommands.nmisure = 1;
        b.meter->script(QStringLiteral("PH?"), payload);
        if (!message.isEmpty())
            b.prompts->answer(OK, message);
        QCOMPARE(int(GetSampleSuperseded(b.link)), result);
        QCOMPARE(b.meter->commands.count(QStringLiteral("PH?")), asked);
        QCOMPARE(int(Globals::CommErrorState), state);
        if (result == 0)
            QCOMPARE(b.link.Readings[2], reading);
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // Kept as the earlier code had it: a failure that sets no state of its
    // own shows the message of the state an earlier exchange left.
    void staleStateChoosesTheMessage()
    {
        LoopBench b(QStringLiteral("PH 647"));
        b.open();
        Globals::CommErrorState = 6;
        b.meter->faults.silence.times = 100;
        b.prompts->answer(OK, QStringLiteral("D215\rD211"));
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(2));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    // The RQ 9144's set answer: NAK resends the set command, eight times;
    // the ninth NAK ends the sample.
    void rq9144SetAnswers()
    {
        LoopBench b(QStringLiteral("RQ 9144"));
        b.open();
        b.meter->script(QStringLiteral("DOR"), Nak);
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(0));
        QVERIFY(b.commands().startsWith(QLatin1String("DOR DOR DO? ")));

        b.meter->commands.clear();
        b.meter->script(QStringLiteral("DOR"), Nak, 20);
        b.prompts->answer(OK, QStringLiteral("D25"));
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(2));
        QCOMPARE(b.commands(), QStringList(9, QStringLiteral("DOR")).join(QLatin1Char(' ')));
        QVERIFY2(b.prompts->finished(), qPrintable(b.prompts->report()));
    }

    void closingCommandBusyAndCounts()
    {
        LoopBench b(QStringLiteral("RQ 50984"));
        b.open();
        Globals::SampleBusy = true;
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(1));
        QVERIFY(b.meter->received().isEmpty());
        Globals::SampleBusy = false;

        Globals::BenchCommands.nmisure = 0;
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(0));
        QVERIFY(b.meter->commands.isEmpty());
        QCOMPARE(b.meter->unprefixed, QStringList({QString(QChar(16)) + "ENR"}));
        QVERIFY(!b.link.Readings[0].isEmpty());
        QCOMPARE(b.link.Readings[1].size(), 8);

        // A count beyond the four pairs of the command row: four readings.
        Globals::BenchCommands.nmisure = 6;
        Globals::BenchCommands.cmd[3] = QStringLiteral("C3?");
        Globals::BenchCommands.cmd[4] = QStringLiteral("C4?");
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(0));
        QCOMPARE(b.meter->commands.filter(QStringLiteral("?")).size(), 4);
        QCOMPARE(b.meter->unprefixed.size(), 2);

        // The closing command follows a failed sample too.
        b.meter->faults.silence.times = 100;
        b.prompts->answer(OK, QStringLiteral("D25"));
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(2));
        QCOMPARE(b.meter->unprefixed.size(), 3);
    }

    void rq988StampsItsOwnSample()
    {
        LoopBench b(QStringLiteral("RQ 988"));
        b.open();
        Globals::RQ988LastSample = {};
        Globals::RQ988Mode = 0;
        Globals::RQ988PrevMode = 255;
        Globals::RQ988SkipReadings = false;
        QCOMPARE(GetSampleSuperseded(b.link), int16_t(0));
        QVERIFY(!Globals::RQ988LastSample.SampleDate.isEmpty());
        QCOMPARE(Globals::RQ988LastSample.SampleTime.size(), 8);
        QVERIFY(b.link.Readings[0].isEmpty());
        QCOMPARE(b.link.Readings[2], QStringLiteral("7.00"));
        // The LCD refresh decoded it.
        QCOMPARE(Globals::RQ988ReplyText, QStringLiteral("7.00"));
    }
};

QTEST_MAIN(TestLegacySample)
#include "tst_legacysample.moc"
