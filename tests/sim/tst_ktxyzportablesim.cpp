// The simulated KTXYZ portables in Portable operation, on their shipped
// Printer rows: the lot directory, the acknowledged lot requests and the lot
// replies with the fields and lengths the program decodes, their faults,
// and the metersim tool's options for them over a pseudo-terminal.
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/PortMap.h"
#include "platform/db/Database.h"
#include "core/link/PrinterCommands.h"
#include "sim/KTXYZPortableLots.h"
#include "sim/PortableMeter.h"

#include "MeterSimFixture.h"

#include <QProcess>
#include <QTest>

using platform::comm::MSComm;
using platform::comm::setPortLookup;

namespace {

const char ESC = '\x1B';
const char STX = '\x02';
const char ETX = '\x03';
const char ACK = '\x06';
const char NAK = '\x15';

PrinterCommandSet shippedRow(const QString& model)
{
    platform::db::Database db = platform::db::Database::open(QStringLiteral(APP_BIN_DIR "/instr.mdb"));
    platform::db::Recordset rs = db.openTable(QStringLiteral("Printer"));
    return portable::LookupPrinterRow(rs, model).value();
}

// Lots "n:samples:mode,...".
void setLots(sim::PortableMeter& m, const QString& list)
{
    m.lots.clear();
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList f = item.split(QLatin1Char(':'));
        m.lots.append(sim::PortableMeter::Lot(f.at(0).toInt(), f.at(1).toInt(), f.at(2)));
    }
}

// One frame to the meter (as the program writes it) and everything the
// meter answers.
QByteArray ask(sim::PortableMeter& m, const QByteArray& frame)
{
    static qint64 t = 0;
    for (char c : frame)
        m.receive(c, t);
    t += 600000;
    return m.transmit(t);
}

QString g_device;

} // namespace

class TestKtxyzPortableSim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shippedRowsAnswerTheirDirectory_data()
    {
        QTest::addColumn<QString>("model");
        for (const char* m : {"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void shippedRowsAnswerTheirDirectory()
    {
        QFETCH(QString, model);
        const PrinterCommandSet row = shippedRow(model);
        sim::PortableMeter m(model, row);
        QVERIFY(sim::IsKTXYZPortable(model));
        // Lot 1 with 200 samples in mode 0, lot 3 with 15 in mode 13.
        setLots(m, QStringLiteral("1:200:0,3:15:13"));
        QByteArray request(1, char(row.prefix));
        if (row.requestprefix != QLatin1String("---"))
            request += row.requestprefix.toLatin1();
        request += row.status.toLatin1() + '\r';
        QCOMPARE(ask(m, request), char(row.start) + QByteArray("0102000003001513") + char(row.end));
        QCOMPARE(m.commands, QStringList{row.status});
    }

    void lotRequests()
    {
        const PrinterCommandSet row = shippedRow(QStringLiteral("KT 704"));
        QCOMPARE(row.prefix, 27);
        QCOMPARE(row.ACK, 6);
        sim::PortableMeter m(QStringLiteral("KT 704"), row);
        setLots(m, QStringLiteral("7:4:1,7:3:15,2:5:13"));
        const QByteArray set = QByteArray(1, ESC) + row.setprefix.toLatin1();
        // Lot 7 of the pH channel and of the ISE channel are two lots.
        QCOMPARE(ask(m, set + "MLP007\r"), QByteArray(1, ACK));
        QCOMPARE(m.selectedChannel, 1);
        QCOMPARE(ask(m, set + "MLI007\r"), QByteArray(1, ACK));
        QCOMPARE(m.selectedChannel, 2);
        // The get-lot command: the prefix character, then the request prefix
        // as stored and the row's command.
        const QByteArray getlot = QByteArray(1, ESC) + row.requestprefix.toLatin1() + row.getlot.toLatin1() + '\r';
        QByteArray reply = ask(m, getlot);
        QCOMPARE(reply.size(), 41 + 14 * 3);
        QCOMPARE(reply.mid(1, 8), QByteArray("07150003"));
        // Lot 2 is an ISE lot: no pH lot 2; a two-digit lot is no request.
        QCOMPARE(ask(m, set + "MLP002\r"), QByteArray(1, NAK));
        QCOMPARE(ask(m, getlot), QByteArray(1, NAK));
        QCOMPARE(ask(m, set + "MLI02\r"), QByteArray(1, NAK));
        // Without a lot number the request ends a transfer.
        QCOMPARE(ask(m, set + "MLI\r"), QByteArray(1, ACK));
        QCOMPARE(m.selectedChannel, 0);
        // An error reply is scripted like any other reply.
        m.script(QStringLiteral("MLP007"), "ERR7");
        QCOMPARE(ask(m, set + "MLP007\r"), QByteArray("ERR7"));
        QCOMPARE(ask(m, set + "MLP007\r"), QByteArray(1, ACK));
    }

    // The fields of the lot reply against the values the program must show.
    void lotReplyFields()
    {
        const PrinterCommandSet row = shippedRow(QStringLiteral("RQ 797"));
        sim::PortableMeter m(QStringLiteral("RQ 797"), row);
        setLots(m, QStringLiteral("1:100:1"));
        m.lotOptions.outOfRange = true;
        QCOMPARE(ask(m, "\x1BMLP001\r"), QByteArray(1, ACK));
        const QByteArray reply = ask(m, "\x1B---\r");
        // A lot of 100 samples is 1441 characters, start and end included.
        QCOMPARE(reply.size(), 1441);
        QCOMPARE(reply.front(), char(row.start));
        QCOMPARE(reply.back(), char(row.end));
        const QByteArray p = reply.mid(1, reply.size() - 2);
        // Lot 1, mode 1, 100 samples, 2 December 2026 23:00:00, hourly, the
        // two header values.
        QCOMPARE(p.left(39), QByteArray("01010100" "261202230000" "003600" "00095.5" "0021.0"));
        auto record = [&p](int k) { return p.mid(39 + 14 * (k - 1), 14); };
        // Sample 1: status 08 (divisor 100), 25.00 °C (09C4), 123.4 mV (04D2).
        QCOMPARE(record(1).left(10), QByteArray("0809C404D2"));
        // Sample 2: 1234.6 mV (303A), the reading below range (8000); then
        // above range (7FFF, 8001) and the ordinary 805A.
        QCOMPARE(record(2).mid(6, 8), QByteArray("303A8000"));
        QCOMPARE(record(3).mid(10), QByteArray("7FFF"));
        QCOMPARE(record(4).left(2), QByteArray("0A"));   // status bit 1 set
        QCOMPARE(record(4).mid(10), QByteArray("8001"));
        QCOMPARE(record(5).mid(10), QByteArray("805A"));
        QCOMPARE(record(6).mid(6), QByteArray("80008000"));
        QCOMPARE(record(7).mid(6, 4), QByteArray("7FFF"));
        QCOMPARE(record(8).mid(6, 4), QByteArray("8001"));
        // A frost reading every eleventh sample: -1.50 °C.
        QCOMPARE(record(11).mid(2, 4), QByteArray("FF6A"));
        // Each record is its sample's fields.
        for (int k : {1, 9, 50, 100}) {
            const sim::KTXYZLotRecord r = sim::KTXYZSampleOf(1, 1, k, true);
            QCOMPARE(record(k), sim::KTXYZRecordText(r));
        }
        // Without the range marks sample 2 carries a pH at 0.01.
        const sim::KTXYZLotRecord plain = sim::KTXYZSampleOf(1, 1, 2, false);
        QCOMPARE(plain.status & 12, 8);
        QVERIFY(plain.reading >= 400 && plain.reading < 1000);
    }

    void lotReplyFaults_data()
    {
        QTest::addColumn<int>("can");
        QTest::addColumn<int>("openEnd");
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("ended");
        QTest::newRow("whole") << 0 << 0 << 0 << 41 + 14 * 5 << true;
        QTest::newRow("CAN") << 1 << 0 << 0 << 41 + 14 * 5 << true;
        QTest::newRow("ends by silence") << 0 << 1 << 0 << 40 + 14 * 5 << false;
        QTest::newRow("two records missing") << 0 << 0 << 2 << 41 + 14 * 3 << true;
        QTest::newRow("no record") << 0 << 0 << 9 << 41 << true;
    }
    void lotReplyFaults()
    {
        QFETCH(int, can);
        QFETCH(int, openEnd);
        QFETCH(int, missing);
        QFETCH(int, size);
        QFETCH(bool, ended);
        sim::PortableMeter m(QStringLiteral("KT 754"), shippedRow(QStringLiteral("KT 754")));
        setLots(m, QStringLiteral("4:5:15"));
        m.lotOptions.canReplies = can;
        m.lotOptions.openEndReplies = openEnd;
        m.lotOptions.missingRecords = missing;
        QCOMPARE(ask(m, "\x1BMLI004\r"), QByteArray(1, ACK));
        const QByteArray reply = ask(m, "\x1B---\r");
        QCOMPARE(reply.size(), size);
        QCOMPARE(reply.endsWith(ETX), ended);
        // The header keeps its count whatever the records.
        QCOMPARE(reply.mid(1, 8), QByteArray("04150005"));
        QCOMPARE(reply.contains('\x18'), can > 0);
        if (can) {
            QCOMPARE(reply.at(40), '\x18');
            // The next reply is whole again.
            QVERIFY(!ask(m, "\x1B---\r").contains('\x18'));
        }
    }

    // The tool's options for these meters over a pseudo-terminal.
    void metersimOptions()
    {
        setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? g_device : QString(); });
        QProcess tool;
        tool.start(QStringLiteral(TOOLS_BIN_DIR "/metersim"),
                   {"--portable", "--db", APP_BIN_DIR "/instr.mdb", "--model", "RQ 794", "--lots", "5:3:0,9:2:14",
                    "--open-end", "1", "--missing-records", "1", "--out-of-range", "--script", "MLI009=ERR8"});
        g_device = WaitForFirstLine(tool);
        QVERIFY(g_device.startsWith(QLatin1String("/dev/")));
        MSComm port;
        port.setSettings(QStringLiteral("9600,n,8,1"));
        port.setPortOpen(true);
        // What comes within the time or until 300 ms of silence.
        auto exchange = [&port](const QByteArray& frame) {
            port.setInBufferCount(0);
            port.Output(frame);
            QByteArray got;
            qint64 last = platform::GetTickCount();
            while (platform::GetTickCount() - last < 300) {
                port.WaitForInput(50);
                if (port.InBufferCount() > 0) {
                    got += port.InputBytes();
                    last = platform::GetTickCount();
                }
            }
            return got;
        };
        QCOMPARE(exchange("\x1BLDR\r"), QByteArray("\x02" "05000300" "09000214" "\x03"));
        QCOMPARE(exchange("\x1BMLI009\r"), QByteArray("ERR8"));
        QCOMPARE(exchange("\x1BMLP005\r"), QByteArray(1, ACK));
        // Two of three records, range marks, no end character.
        const QByteArray lot = exchange("\x1B---\r");
        QCOMPARE(lot.size(), 40 + 14 * 2);
        QCOMPARE(lot.mid(1, 8), QByteArray("05000003"));
        QCOMPARE(lot.mid(40 + 14 + 10, 4), QByteArray("8000"));
        QCOMPARE(lot.back() == ETX, false);
        const QByteArray again = exchange("\x1B---\r");
        QCOMPARE(again.back(), ETX);
        port.setPortOpen(false);
        tool.terminate();
        QVERIFY(tool.waitForFinished(10000));
        setPortLookup({});
    }
};

QTEST_GUILESS_MAIN(TestKtxyzPortableSim)
#include "tst_ktxyzportablesim.moc"
