// The RQ 1977 / RQ 1979 frame: checksums, acceptance of a reply, the hex
// decoding, the judgement of one try of each transaction and the extra reply
// time by baud rate.
#include "families/rq197x/RQ197XFrame.h"

#include "core/Conversions.h"

#include <QTest>

using namespace RQ197X;

namespace {
// Closes every reply that reply() builds. The test rows chop it off or add text after it to get
// unfinished and overrun replies.
const QString CR = QStringLiteral("\r");

// A reply as the meter frames it: lead, payload, checksum, CR.
QString reply(const QString& payload, const QString& lead = QStringLiteral("#"))
{
    // The lead character counts in the checksum. For reply("O") the XOR is 0x23 ^ 0x4F = 0x6C and
    // 0x100 - 0x6C = 0x94, so the result is "#O94\r".
    const QString body = lead + payload;
    int x = 0;
    for (QChar c : body)
        x ^= c.unicode();
    // The remainder turns 256 into 0 when the XOR is 0, which keeps the field at two digits.
    // Replies are padded with a zero and written in upper case, while a command's checksum may go
    // out as one digit.
    return body + QStringLiteral("%1").arg((256 - x) % 256, 2, 16, QLatin1Char('0')).toUpper() + CR;
}
} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the slot that has the same
// name plus "_data". The slots share no state: they pass literal texts to the frame functions and
// compare the results, so rows can be added or moved freely.
class TestRQ197XFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandFrame_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("frame");
        // The XOR of the six characters, colon included, is 0x66, and 0x100 - 0x66 = 0x9A.
        QTest::newRow("INFOR 9A") << ":INFOR" << ":INFOR9A\r";
        QTest::newRow("FACTR") << ":FACTR" << ":FACTR88\r";
        QTest::newRow("MES1R") << ":MES1R" << ":MES1RFE\r";
        QTest::newRow("IGL2R") << ":IGL2R" << ":IGL2RE8\r";
        // A checksum below 16 goes out with one digit.
        // (":LOGGR" has XOR 6B; one more character makes it FB, checksum 5.)
        const QString lot = QStringLiteral(":LOGGR") + QChar(0x6B ^ 0xFB);
        // The added character is 0x6B ^ 0xFB = 0x90, which brings the XOR to 0xFB and the checksum
        // to 0x100 - 0xFB = 5. A frame padded to "05" would fail here.
        QTest::newRow("one digit") << lot << lot + "5\r";
    }
    void commandFrame()
    {
        QFETCH(QString, command);
        QFETCH(QString, frame);
        QCOMPARE(CommandFrame(command), frame);
    }

    void acceptance_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("data") << reply("0102") << 4 << true;
        QTest::newRow("status O") << reply("O") << 4 << true;
        // An empty payload frames as "#DD\r", four characters. The same text passes with a minimum
        // of 4 and fails with 5, so the minimum counts the whole frame and not the payload.
        QTest::newRow("empty payload, bench") << reply("") << 4 << true;
        QTest::newRow("empty payload, portable") << reply("") << 5 << false;
        QTest::newRow("status, portable") << reply("O") << 5 << true;
        // Three characters cannot hold a lead, two checksum digits and the CR, so a minimum of 3
        // does not get them accepted.
        QTest::newRow("three characters") << QStringLiteral("DD\r") << 3 << false;
        // The right checksum for this payload is E0, as reply("0102") would write it.
        QTest::newRow("wrong checksum") << QStringLiteral("#0102FF\r") << 4 << false;
        // Lowering both letters flips the same bit twice, so the XOR stays 0x20 and the checksum
        // is still E0 in value. Only the spelling "e0" differs, which shows that the digits must
        // be in upper case.
        QTest::newRow("lower-case checksum") << reply("AB").toLower() << 4 << false;
        QTest::newRow("no CR yet") << reply("0102").chopped(1) << 4 << false;
        QTest::newRow("something after CR") << reply("0102") + "x" << 4 << false;
    }
    void acceptance()
    {
        QFETCH(QString, received);
        QFETCH(int, minLength);
        QFETCH(bool, accepted);
        QCOMPARE(ReplyAccepted(received, minLength), accepted);
    }

    // A checksum value below 16 is written with its leading zero.
    void smallChecksumAccepted()
    {
        // "#" (0x23) XOR x = 256 - 5 => x = 0xFB ^ 0x23
        const QString lead = QStringLiteral("#") + QChar(0xFB ^ 0x23);
        // The second character is 0xFB ^ 0x23 = 0xD8. With "#" it gives the XOR 0xFB, hence the
        // checksum 5, written "05" in a reply.
        QVERIFY(ReplyAccepted(lead + QStringLiteral("05\r"), 4));
    }

    void decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("pairs") << "4F4B" << "OK";
        // A digit left without a partner is taken as the high half of a byte: "4F" gives "O" and
        // the lone "4" gives 0x40.
        QTest::newRow("odd last digit counts x16") << "4F4" << QStringLiteral("O") + QChar(0x40);
        QTest::newRow("lower case passes unchanged") << "4f4b" << "4f4b";
        // "O" is no hex digit, so the text comes back whole, its "7C" undecoded. A status reply
        // can therefore go through the decoder without harm to its letter.
        QTest::newRow("status with checksum") << "O7C" << "O7C";
        QTest::newRow("empty") << "" << "";
        // Each pair becomes one character with that code, 0xFF and 0x80 here; the bytes are not
        // read as a multi-byte encoding.
        QTest::newRow("bytes above 127") << "FF80" << QStringLiteral("\xFF") + QChar(0x80);
    }
    void decode()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(DecodeHexReply(text), decoded);
    }

    void baudExtraTime_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("extra");
        QTest::newRow("1200") << "1200,n,8,1" << 10000;
        QTest::newRow("2400") << "2400,n,8,1" << 7000;
        QTest::newRow("4800") << "4800,n,8,1" << 5000;
        QTest::newRow("9600") << "9600,n,8,1" << 1000;
        QTest::newRow("19200") << "19200,n,8,1" << 0;
        // No 16-bit overflow: the rate is read in full.
        QTest::newRow("38400") << "38400,n,8,1" << 0;
        QTest::newRow("115200") << "115200,n,8,1" << 0;
        // Text without a readable rate gives no extra time, the same result as for the fast rates.
        QTest::newRow("garbage") << "fast" << 0;
    }
    void baudExtraTime()
    {
        QFETCH(QString, settings);
        QFETCH(int, extra);
        QCOMPARE(BaudExtraTimeFor(settings), extra);
    }

    // One try of the bench and of the portable transaction.
    void transactionTries_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("benchVerdict");
        QTest::addColumn<int>("benchState");
        QTest::addColumn<int>("portableVerdict");
        QTest::addColumn<int>("portableState");
        // An expected state of -1 stands for a try that names no error. Verdicts travel through
        // the table as int, and the test casts the judge's enum values in the same way.
        const int done = int(TryVerdict::Done), retry = int(TryVerdict::Retry);
        QTest::newRow("data") << reply("0102") << done << -1 << done << -1;
        QTest::newRow("O") << reply("O") << done << -1 << done << -1;
        QTest::newRow("W busy") << reply("W") << retry << 9 << retry << 9;
        QTest::newRow("w in either case") << reply("w") << retry << 9 << retry << 9;
        // "N" asks for the command again: a failed try on both ports.
        QTest::newRow("N") << reply("N") << retry << 11 << retry << 11;
        // Both marks are present and the state is 9, not 11, so W takes precedence over N.
        QTest::newRow("W and N is W") << reply("WN") << retry << 9 << retry << 9;
        // Both ports retry, but only the portable judgement names the failure, with state 31.
        QTest::newRow("bad checksum") << QStringLiteral("#0102FF\r") << retry << -1 << retry << 31;
        // At four characters this is under the portable minimum of five, so the portable side
        // gives no state 31 although the checksum is wrong here too.
        QTest::newRow("short, bad") << QStringLiteral("#00\r") << retry << -1 << retry << -1;
        QTest::newRow("nothing") << QString() << retry << -1 << retry << 10;
    }
    void transactionTries()
    {
        QFETCH(QString, received);
        QFETCH(int, benchVerdict);
        QFETCH(int, benchState);
        QFETCH(int, portableVerdict);
        QFETCH(int, portableState);
        const TryJudgement b = JudgeBenchTry(received);
        QCOMPARE(int(b.verdict), benchVerdict);
        QCOMPARE(int(b.errorState), benchState);
        const TryJudgement p = JudgePortableTry(received);
        QCOMPARE(int(p.verdict), portableVerdict);
        QCOMPARE(int(p.errorState), portableState);
    }

    void pollTries_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("state");
        const int done = int(TryVerdict::Done), retry = int(TryVerdict::Retry), stop = int(TryVerdict::Stop);
        // With lead, two checksum digits and CR, a record of 64 digits makes a reply of 68
        // characters. The poll rows take it as the one length of a reading.
        const QString record = QString(64, QLatin1Char('0'));
        QTest::newRow("whole record") << reply(record) << done << -1;
        // Err7 and Err8 are the rows that end the polling; Err6 also reports its digit as the
        // state but is tried again.
        QTest::newRow("Err7 stops") << reply("Err7") << stop << 7;
        QTest::newRow("Err8 stops") << reply("Err8") << stop << 8;
        QTest::newRow("Err6 retried") << reply("Err6") << retry << 6;
        // This form is recognised without a checksum, straight from the text between lead and CR.
        QTest::newRow("Er6 exactly") << QStringLiteral("#Er6\r") << retry << 6;
        // A busy poll names no state, unlike a busy transaction, which gives 9.
        QTest::newRow("W busy") << reply("W") << retry << -1;
        QTest::newRow("lower-case w is no busy mark") << reply(record + "w") << retry << -1;
        QTest::newRow("ACK") << QStringLiteral("#\x06\r") << retry << -1;
        QTest::newRow("NAK") << QStringLiteral("#\x15") + "xx\r" << retry << -1;
        QTest::newRow("CAN") << QStringLiteral("#\x18\r") << retry << -1;
        QTest::newRow("no CR") << reply(record).chopped(1) << retry << -1;
        QTest::newRow("single CR") << CR << retry << -1;
        // Mended: a cut, garbled or lower-case record is never a reading.
        QTest::newRow("cut record") << reply(record.left(62)) << retry << -1;
        QTest::newRow("longer than a record") << reply(record + "00") << retry << -1;
        // The 64 equal digits cancel out in the XOR and leave the lead's 0x23, so the right
        // checksum would be DD. The length is correct, so the checksum alone spoils this reading.
        QTest::newRow("bad checksum") << QStringLiteral("#") + record + "00\r" << retry << -1;
        QTest::newRow("lower-case hex") << reply(QString(64, QLatin1Char('a'))) << retry << -1;
        QTest::newRow("err6 lower case") << reply("err6") << retry << -1;
    }
    void pollTries()
    {
        QFETCH(QString, received);
        QFETCH(int, verdict);
        QFETCH(int, state);
        const TryJudgement j = JudgePollTry(received);
        QCOMPARE(int(j.verdict), verdict);
        QCOMPARE(int(j.errorState), state);
    }

    // Where a reply ends, for the exchanges that keep late answers apart:
    // at its CR, the leading character never looked at; a reading that runs
    // longer than a whole one before its end is none.
    void replyEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("reply");
        QTest::addColumn<qsizetype>("reading");
        const QByteArray record = reply(QString(64, QLatin1Char('0'))).toLatin1();
        // A positive result is the number of bytes up to and including the CR, 0 means that more
        // bytes may still complete the reply, and -1 means that these bytes can no longer become
        // one.
        QTest::newRow("nothing") << QByteArray() << qsizetype(0) << qsizetype(0);
        QTest::newRow("a start") << record.left(10) << qsizetype(0) << qsizetype(0);
        QTest::newRow("one byte short") << record.chopped(1) << qsizetype(0) << qsizetype(0);
        QTest::newRow("whole reading") << record << qsizetype(68) << qsizetype(68);
        QTest::newRow("two readings") << record + record << qsizetype(68) << qsizetype(68);
        QTest::newRow("a status reply, then a start") << QByteArray("#W00\r#01") << qsizetype(5) << qsizetype(5);
        // The search for the end starts after the first byte, so the end is the CR at the fifth
        // byte and not the one at the start.
        QTest::newRow("CR as the leading character") << QByteArray("\rO00\r") << qsizetype(5) << qsizetype(5);
        QTest::newRow("a lone CR") << QByteArray("\r") << qsizetype(0) << qsizetype(0);
        // The first CR comes at byte 20 + 68 = 88. That still ends a reply, but a reading must end
        // by byte 68.
        QTest::newRow("a start run into a whole reading") << record.left(20) + record << qsizetype(88) << qsizetype(-1);
        // 68 bytes without a CR: a general reply may still go on, while a reading should have
        // ended with this byte.
        QTest::newRow("a reading's length without its end") << record.left(30) + record.left(38) << qsizetype(0)
                                                            << qsizetype(-1);
        // A stray byte of the line: no reply, nor part of one.
        const QByteArray garbage("\xFF\x00\x13#%\x80\xFE", 7);
        QTest::newRow("garbage") << garbage << qsizetype(-1) << qsizetype(-1);
        QTest::newRow("garbage run into a reading") << record.left(10) + garbage + record.mid(10)
                                                    << qsizetype(-1) << qsizetype(-1);
        // The byte stands in the leading place, which is not examined, so the answer is to wait.
        // In the next row the same byte lies further in and rules the reply out.
        QTest::newRow("a stray ACK") << QByteArray("\x06") << qsizetype(0) << qsizetype(0);
        QTest::newRow("an ACK inside a reading") << record.left(10) + '\x06' + record.mid(10) << qsizetype(-1)
                                                 << qsizetype(-1);
    }
    void replyEnds()
    {
        QFETCH(QByteArray, bytes);
        // This local variable hides the helper reply() for the rest of the function.
        QFETCH(qsizetype, reply);
        QFETCH(qsizetype, reading);
        QCOMPARE(ReplyEnd(bytes), reply);
        QCOMPARE(ReadingReplyEnd(bytes), reading);
    }

    void transferCommands()
    {
        // The command is recognised by its name in either case, and data after the name does not
        // matter.
        for (const char* c : {":LOGGR616263", ":LISTR", ":LASTR", ":NEXTR", ":nextr"})
            QVERIFY2(IsTransferCommand(QString::fromLatin1(c)), c);
        // ":LSALR" has the same letters as ":LASTR" but for one and must not pass for it.
        for (const char* c : {":INFOR", ":DELTS61", ":LSALR"})
            QVERIFY2(!IsTransferCommand(QString::fromLatin1(c)), c);
    }
};

// The test needs no windows, so a core application is enough. The moc include has to follow the
// class, because Q_OBJECT is used in a source file and the generated code needs the full
// definition.
QTEST_GUILESS_MAIN(TestRQ197XFrame)
#include "tst_rq197xframe.moc"
