// The KTXYZ meter simulator: its reading replies in the layouts the
// decoders cut (one- and two-digit headers per mode), its identify replies,
// and its answers to reading commands of another mode.
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/PortMap.h"
#include "sim/KTXYZMeter.h"

#include <QTest>

class TestKtxyzMeter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readingLayouts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reply");   // "·" for a blank
        QTest::newRow("RQ 779 pH 0.001") << "RQ 779" << 0 << "00RR··7.01200250";
        QTest::newRow("RQ 984 pH 0.01") << "RQ 984" << 1 << "10RR···7.0100250";
        QTest::newRow("RQ 776 pH") << "RQ 776" << 0 << "00RR··7.012·-123.400250";
        QTest::newRow("RQ 987 mV") << "RQ 987" << 3 << "30RR·-123.400250";
        QTest::newRow("KT 704 pH") << "KT 704" << 1 << "0100RR···7.01·-123.4····25.0";
        QTest::newRow("RQ 794 mV") << "RQ 794" << 3 << "0300RR·-123.4···25.0";
        QTest::newRow("KT 724 EC") << "KT 724" << 6 << "06000R1·1413.0····25.0";
        QTest::newRow("KT 724 NaCl") << "KT 724" << 8 << "08000R···12.5····25.0";
        QTest::newRow("KT 754 ppm") << "KT 754" << 10 << "1010RR···8.25····25.0";
    }
    void readingLayouts()
    {
        QFETCH(QString, model);
        QFETCH(int, mode);
        QFETCH(QString, reply);
        sim::KTXYZMeter m(model);
        m.mode = int16_t(mode);
        QCOMPARE(m.readingReply(), QString(reply).replace(QChar(0xB7), QLatin1Char(' ')));
    }

    void identifyAndModes()
    {
        // Characters 2-3 and 4-6 name the model; MDR carries the firmware in
        // 12-15, MDL in 11-12 and 14-16.
        const QString mdr = sim::KTXYZMeter::MdrReply(QStringLiteral("RQ 987"), QStringLiteral("1002"));
        QCOMPARE(mdr.mid(1, 2) + QLatin1Char(' ') + mdr.mid(3, 3), QStringLiteral("RQ 987"));
        QCOMPARE(mdr.mid(11, 4), QStringLiteral("1002"));
        const QString mdl = sim::KTXYZMeter::MdlReply(QStringLiteral("KT 734"), QStringLiteral("01.105"));
        QCOMPARE(mdl.mid(1, 2) + QLatin1Char(' ') + mdl.mid(3, 3), QStringLiteral("KT 734"));
        QCOMPARE(mdl.mid(10, 2) + mdl.mid(13, 3), QStringLiteral("01105"));
        // The calibration replies of the RQ 98X: the resolution digit at 78
        // (RQ 981: 114) in the new layout; 15-character buffer blocks in the old.
        QCOMPARE(sim::KTXYZMeter::GlpReply(QStringLiteral("RQ 987"), QStringLiteral("1103")).size(), 78);
        QCOMPARE(sim::KTXYZMeter::GlpReply(QStringLiteral("RQ 981"), QStringLiteral("1205")).size(), 114);
        QCOMPARE(sim::KTXYZMeter::GlpReply(QStringLiteral("RQ 984"), QStringLiteral("1002")).size(), 23 + 3 * 15 + 1);

        // Over a loop link: a reading command of another mode gets "W" and
        // the mode; a command outside the model's vocabulary gets NAK; the
        // timeline flags one reading; the writes are logged with their gaps.
        platform::ScopedVirtualClock clock;
        sim::KTXYZMeter m(QStringLiteral("KT 734"));
        m.mode = 6;
        sim::KTXYZMeter::Change flagged;
        flagged.reading = 1;
        flagged.glpChanged = true;
        m.timeline << flagged;
        platform::comm::registerLoopDevice(QStringLiteral("loop:kt"), &m);
        platform::comm::setPortLookup([](const QString&) { return QStringLiteral("loop:kt"); });
        platform::comm::MSComm port;
        port.setCommPort(1);
        port.setPortOpen(true);
        auto ask = [&](const QByteArray& bytes) {
            port.Output(bytes);
            clock->advance(500);
            return port.InputBytes();
        };
        QCOMPARE(ask("\x1bRPH\r"), QByteArray("\x02W06\x03"));
        QCOMPARE(ask("\x1bRAS\r"), QByteArray("\x02\x15\x03"));
        QCOMPARE(ask("\x1bREC\r"), QByteArray("\x02" "0601") + QByteArray("0R1 1413.0    25.0\x03"));
        QCOMPARE(ask("\x1bREC\r"), QByteArray("\x02" "0600") + QByteArray("0R1 1413.0    25.0\x03"));
        port.Output("\x1b");
        clock->advance(100);
        ask("MDL\r");
        QCOMPARE(m.commands.join(QLatin1Char(' ')), QStringLiteral("RPH RAS REC REC MDL"));
        QCOMPARE(m.writes.size(), 6);
        QCOMPARE(m.writes.at(4).bytes, QByteArray("\x1b"));
        QCOMPARE(m.writes.at(5).bytes, QByteArray("MDL\r"));
        port.setPortOpen(false);
        platform::comm::setPortLookup({});
        platform::comm::unregisterLoopDevice(QStringLiteral("loop:kt"));
    }

    // An RQ 98X answers the reading commands of its Bench row only while its
    // firmware speaks the old protocol: pH and ppm in thousandths, mV and
    // temperature in tenths, each a whole number.
    void oldProtocolReadings_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("replies");   // PH? MV? TE? IS?
        QTest::newRow("RQ 986, 1002") << "RQ 986" << "1002" << "7012 -1234 250 1234";
        QTest::newRow("RQ 987, 1102") << "RQ 987" << "1102" << "7012 -1234 250 NAK";
        QTest::newRow("RQ 984, 1003") << "RQ 984" << "1003" << "7012 NAK 250 NAK";
        QTest::newRow("RQ 987, new firmware") << "RQ 987" << "1103" << "NAK NAK NAK NAK";
        QTest::newRow("RQ 779") << "RQ 779" << "1002" << "NAK NAK NAK NAK";
    }
    void oldProtocolReadings()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, replies);
        platform::ScopedVirtualClock clock;
        sim::KTXYZMeter m(model, firmware);
        platform::comm::registerLoopDevice(QStringLiteral("loop:old"), &m);
        platform::comm::setPortLookup([](const QString&) { return QStringLiteral("loop:old"); });
        platform::comm::MSComm port;
        port.setCommPort(1);
        port.setPortOpen(true);
        QStringList got;
        for (const char* command : {"PH?", "MV?", "TE?", "IS?"}) {
            port.Output(QByteArray("\x1b") + command + '\r');
            clock->advance(500);
            const QByteArray reply = port.InputBytes();
            QVERIFY(reply.startsWith('\x02') && reply.endsWith('\x03'));
            const QByteArray payload = reply.mid(1, reply.size() - 2);
            got << (payload == "\x15" ? QStringLiteral("NAK") : QString::fromLatin1(payload));
        }
        QCOMPARE(got.join(QLatin1Char(' ')), replies);
        port.setPortOpen(false);
        platform::comm::setPortLookup({});
        platform::comm::unregisterLoopDevice(QStringLiteral("loop:old"));
    }
};

QTEST_GUILESS_MAIN(TestKtxyzMeter)
#include "tst_ktxyzmeter.moc"
