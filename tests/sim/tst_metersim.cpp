// End to end in real time: the control on a pseudo-terminal served by the
// simulator (in-process host and the metersim tool).
#include "core/Globals.h"
#include "core/SerialSend.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "sim/BenchTableMeter.h"
#include "sim/PtyHost.h"

#include "MeterSimFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::comm;

namespace {

QString g_com1;

// Prefix, pause, command and CR through the model-paced send; then the
// reply up to its CR, or what came within the time-out.
QByteArray exchange(MSComm& port, const QString& command, int timeout = 3000)
{
    port.setInBufferCount(0);
    ArkiFunz::SendCommand(port, QString(QChar(35)), int16_t(timeout));
    ArkiFunz::Delay(30);
    ArkiFunz::SendCommand(port, command + QLatin1Char('\r'), int16_t(timeout));
    QByteArray reply;
    const qint64 start = platform::GetTickCount();
    while (!reply.endsWith('\r')) {
        const qint64 left = timeout - (platform::GetTickCount() - start);
        if (left <= 0)
            break;
        port.WaitForInput(int(left));
        if (port.InBufferCount() > 0)
            reply += port.InputBytes();
    }
    return reply;
}

// What the port receives within ms milliseconds.
QByteArray listen(MSComm& port, int ms)
{
    QByteArray got;
    const qint64 start = platform::GetTickCount();
    for (qint64 left = ms; left > 0; left = ms - (platform::GetTickCount() - start)) {
        port.WaitForInput(int(left));
        if (port.InBufferCount() > 0)
            got += port.InputBytes();
    }
    return got;
}

} // namespace

class TestMeterSim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Globals::CurrentModel = QStringLiteral("RQ 5469");
        setPortLookup([](const QString& key) {
            return key == QLatin1String("COM1") ? g_com1 : QString();
        });
    }
    void cleanupTestCase() { setPortLookup({}); }

    void inProcessHost()
    {
        sim::BenchRow row;
        row.cmdprefix = 35;
        row.cmd[0] = QStringLiteral("PH?");
        sim::BenchTableMeter meter(row);
        sim::PtyHost host(meter, 2400);
        QVERIFY2(host.open(), qPrintable(host.errorText()));
        g_com1 = host.slavePath();
        host.start();

        MSComm port;
        port.setSettings(QStringLiteral("2400,n,8,1"));
        port.setPortOpen(true);
        QCOMPARE(exchange(port, QStringLiteral("PH?")), QByteArray("7.00\r"));
        QCOMPARE(exchange(port, QStringLiteral("ZZ?")), QByteArray("ERR 3\r"));
        port.setPortOpen(false);
        host.stop();
        QCOMPARE(meter.commands, QStringList({"PH?", "ZZ?"}));
    }

    void metersimTool()
    {
        QProcess tool;
        tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"),
                   {"--prefix", "35", "--cmd", "1=PH?", "--reading", "1=6.86", "--line-cut", "0"});
        g_com1 = WaitForFirstLine(tool);
        QVERIFY(g_com1.startsWith(QLatin1String("/dev/")));

        MSComm port;
        port.setSettings(QStringLiteral("9600,n,8,1"));
        port.setPortOpen(true);
        QCOMPARE(exchange(port, QStringLiteral("PH?")), QByteArray("6.86\r"));
        port.setPortOpen(false);
        tool.terminate();
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
    }

    // --link serves the meter at a path that stays the same from run to
    // run: each run points the link at its new pty, and takes it away at its
    // end; a path that is not a link is left alone.
    void metersimLink()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("meter"));
        for (int run = 0; run < 2; ++run) {
            QProcess tool;
            tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"),
                       {"--prefix", "35", "--cmd", "1=PH?", "--reading", "1=6.86", "--link", link});
            QVERIFY(tool.waitForStarted());
            QVERIFY(tool.waitForReadyRead(10000));
            QCOMPARE(QString::fromLocal8Bit(tool.readLine()).trimmed(), link);
            QVERIFY(QFileInfo(link).symLinkTarget().startsWith(QLatin1String("/dev/")));
            g_com1 = link;
            MSComm port;
            port.setSettings(QStringLiteral("9600,n,8,1"));
            port.setPortOpen(true);
            QCOMPARE(exchange(port, QStringLiteral("PH?")), QByteArray("6.86\r"));
            port.setPortOpen(false);
            tool.terminate();
            QVERIFY(tool.waitForFinished(10000));
            QVERIFY(!QFileInfo(link).isSymLink());
            if (run == 0) {
                // A link a killed run left behind is replaced.
                QVERIFY(QFile::link(QStringLiteral("/dev/null"), link));
            }
        }
        QFile plain(link);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QProcess refused;
        refused.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"), {"--link", link});
        QVERIFY(refused.waitForFinished(10000));
        QCOMPARE(refused.exitCode(), 1);
        QVERIFY(QFileInfo(link).isFile());
    }

    // Every family --family names is served, and its help names it; a
    // family it does not know is refused.
    void everyFamily_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("model");
        QTest::newRow("table") << "table" << "PH 647";
        QTest::newRow("table, old-protocol RQ 98X") << "table" << "RQ 987";
        QTest::newRow("ktxyz") << "ktxyz" << "KT 734";
        QTest::newRow("rq988") << "rq988" << "RQ 988";
        QTest::newRow("rq197x") << "rq197x" << "RQ 1979";
        QTest::newRow("photometer") << "photometer" << "Y644";
        QTest::newRow("thermometer") << "thermometer" << "RQ 56869R";
        QTest::newRow("turbidity") << "turbidity" << "TZ 9444-77";
        QTest::newRow("rq556xx") << "rq556xx" << "RQ 9644";
    }
    void everyFamily()
    {
        QFETCH(QString, family);
        QFETCH(QString, model);
        QProcess help;
        help.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"), {"--help"});
        QVERIFY(help.waitForFinished(60000));
        const QString text = QString::fromLocal8Bit(help.readAllStandardOutput());
        QVERIFY2(text.contains(QLatin1String("simulated meter of any family")), qPrintable(text.left(200)));
        const qsizetype at = text.indexOf(QLatin1String("--family <name>"));
        QVERIFY(at >= 0);
        const QString familyHelp = text.mid(at, text.indexOf(QLatin1String("\n  -"), at + 1) - at);
        QVERIFY2(familyHelp.contains(family), qPrintable(familyHelp));

        MeterSim sim(family, model);
        QVERIFY2(sim.started(), qPrintable(sim.failure()));
    }
    void unknownFamily()
    {
        QProcess tool;
        tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"), {"--family", "ktyxz"});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 2);
        QVERIFY(QString::fromLocal8Bit(tool.readAllStandardError()).contains(QLatin1String("unknown family")));
    }

    void metersimLineCut()
    {
        QProcess tool;
        tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"),
                   {"--prefix", "35", "--cmd", "1=PH?", "--line-cut", "1"});
        g_com1 = WaitForFirstLine(tool);

        MSComm port;
        port.setPortOpen(true);
        int error = 0;
        try {
            exchange(port, QStringLiteral("PH?"));
        } catch (const basic::RuntimeError& e) {
            error = e.number();
        }
        QCOMPARE(error, int(CommErr::ReadError));
        QVERIFY(tool.waitForFinished(10000));   // the tool ends with its pty
        port.setPortOpen(false);
    }

    // A frozen meter goes silent with the line left open: the reply in
    // flight stops where the freeze caught it, later commands get nothing,
    // and the port raises no error. A thermometer, which talks unasked,
    // stops its bursts the same way.
    void metersimFreeze_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("first");    // the thermometer: all it ever sends
        QTest::addColumn<QByteArray>("second");
        const QStringList table{"--prefix", "35", "--cmd", "1=PH?"};
        const QStringList thermometer{"--family", "thermometer", "--model", "RQ 56867R"};
        QTest::newRow("after 3 bytes") << table + QStringList{"--freeze-after-bytes", "3"} << QByteArray("7.0")
                                       << QByteArray();
        QTest::newRow("after 5 bytes") << table + QStringList{"--freeze-after-bytes", "5"} << QByteArray("7.00\r")
                                       << QByteArray();
        QTest::newRow("at once") << table + QStringList{"--freeze-after-secs", "0"} << QByteArray() << QByteArray();
        QTest::newRow("thermometer, after 3 bytes")
            << thermometer + QStringList{"--freeze-after-bytes", "3"} << QByteArray("\r\nK") << QByteArray();
        QTest::newRow("thermometer, at once")
            << thermometer + QStringList{"--freeze-after-secs", "0"} << QByteArray() << QByteArray();
    }
    void metersimFreeze()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QProcess tool;
        tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"), options);
        g_com1 = WaitForFirstLine(tool);

        MSComm port;
        if (options.contains(QLatin1String("thermometer"))) {
            // Its bursts come every second from its start; those sent before
            // the port opened are not received, so the port sees the end of
            // what the meter sent, and then nothing.
            port.setSettings(QStringLiteral("1200,n,8,1"));
            port.setPortOpen(true);
            const QByteArray got = listen(port, 2500);
            QVERIFY2(first.endsWith(got), got.toPercentEncoding().constData());
            QCOMPARE(listen(port, 1500), second);
        } else {
            port.setPortOpen(true);
            QCOMPARE(exchange(port, QStringLiteral("PH?"), 1500), first);
            QCOMPARE(exchange(port, QStringLiteral("PH?"), 1500), second);
        }
        QCOMPARE(tool.state(), QProcess::Running);   // the line stays open
        port.setPortOpen(false);
        tool.terminate();
        QVERIFY(tool.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestMeterSim)
#include "tst_metersim.moc"
