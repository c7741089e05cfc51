// The portable frames, answer check, packet readers, check frame and the
// protocol row lookup as pure functions over bytes and the shipped database.
#include "core/InstrumentDatabase.h"
#include "platform/comm/TtyLink.h"
#include "platform/db/Database.h"
#include "portable/DebugWindow.h"
#include "core/link/PortableFrame.h"
#include "core/link/PrinterCommands.h"

#include <QTest>

using namespace portable;

namespace {

// "bytes|pause" per step, bytes with control characters as <n>.
QString render(const QList<FrameStep>& steps)
{
    QStringList out;
    for (const FrameStep& s : steps) {
        QString b;
        for (const char c : s.bytes) {
            // The cast to unsigned comes before the range test because a plain char may be signed:
            // 0xFF would then compare as -1 and be printed as such. With it, 0xFF renders as <255>
            // and CR as <13>.
            const auto u = uint8_t(c);
            b += (u < 32 || u > 126) ? QStringLiteral("<%1>").arg(u) : QString(QLatin1Char(c));
        }
        // A step without bytes still shows its pause, so a frame that begins with a bare 50 ms
        // wait renders as "|50;MOD<13>|0".
        out << b + QLatin1Char('|') + QString::number(s.pauseMs);
    }
    return out.join(QLatin1Char(';'));
}

// Codes given as integers can include 0, where a C string literal would end, and values above 127
// such as 0xFF.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray b;
    for (int c : codes)
        b.append(char(c));
    return b;
}

// Opens the shipped database anew for each call and returns the row by value, so a test may change
// its copy without touching the table. An unknown model yields a default-constructed set instead
// of an error, which is why frames() looks at TimeOut before it compares.
PrinterCommandSet shippedRow(const QString& model)
{
    platform::db::Database db = platform::db::Database::open(Globals::InstrumentDatabasePath(QStringLiteral(APP_BIN_DIR "/")));
    platform::db::Recordset rs = db.openTable(QStringLiteral("Printer"));
    const auto row = LookupPrinterRow(rs, model);
    return row ? *row : PrinterCommandSet{};
}

} // namespace

// Qt Test runs each private slot once per row of the slot with the same name plus _data, or once
// if there is none. The class holds no state: each run builds its own reader, row or recordset, so
// the order of the tests does not matter.
class PortableFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Request and set frames of the shipped rows, byte for byte with their
    // pauses.
    void frames_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("par");
        // Expected frames are in the notation of render(): steps parted by semicolons, each with
        // its bytes, a bar and the pause after them.
        QTest::addColumn<QString>("expected");
        QTest::newRow("request, identified logger, no request prefix")
            << "RQ 53377" << false << "MOD" << "" << "|50;MOD<13>|0";
        // Here the escape character, the command and the CR share one step, whereas the RQ 9144
        // row below gets the escape as a step of its own with a 50 ms pause.
        QTest::newRow("request, KTXYZ: one write, no pause") << "KT 704" << false << "LDR" << "" << "<27>LDR<13>|0";
        QTest::newRow("request, prefix-character model") << "RQ 9144" << false << "STS" << "" << "<27>|50;STS<13>|0";
        QTest::newRow("request, RQ197X: command and CR") << "RQ 1977" << false << "X" << "" << "X<13>|0";
        QTest::newRow("request, turbidity") << "RQ 56246-77" << false << "MOD" << "" << "|50;MOD<13>|0";
        // The full set frame has three steps: prefix and 50 ms, command and 20 ms, then the
        // parameter with the CR and no pause.
        QTest::newRow("set with parameter (baud change)")
            << "RQ 566644" << true << "BDR" << "5" << "#|50;BDR|20;5<13>|0";
        // With an empty parameter the CR moves up to the command, and the 20 ms step disappears
        // rather than being sent with nothing after it.
        QTest::newRow("set without parameter (end command): no data pause")
            << "RQ 53604" << true << "END" << "" << "#|50;END<13>|0";
        // The escape character and the "#" of the set prefix go out together in the first step,
        // before the 50 ms pause.
        QTest::newRow("set, prefix-character model") << "PH 647" << true << "SLT" << "07" << "<27>#|50;SLT|20;07<13>|0";
        // An empty set prefix leaves the escape character as a step of its own with pause 0. The
        // steps are therefore split differently from the KTXYZ request above, although neither
        // waits.
        QTest::newRow("set, KTXYZ: empty set prefix") << "RQ 794" << true << "END" << "" << "<27>|0;END<13>|0";
    }
    void frames()
    {
        QFETCH(QString, model);
        QFETCH(bool, set);
        QFETCH(QString, cmd);
        QFETCH(QString, par);
        QFETCH(QString, expected);
        const PrinterCommandSet row = shippedRow(model);
        // Stops at a model name the table does not hold, so that a failed lookup is not reported
        // as a wrong frame.
        QVERIFY(row.TimeOut > 0);
        // The parameter matters to set frames alone; the request rows leave it empty.
        QCOMPARE(render(set ? SetFrame(row, model, cmd, par) : RequestFrame(row, model, cmd)), expected);
    }

    // A request prefix other than "---" is sent; "---" is never sent by a
    // request but goes out as it stands in a set frame.
    void prefixes()
    {
        // The prefixes are changed in this local copy, so the cases do not depend on a shipped row
        // that happens to hold them.
        PrinterCommandSet row = shippedRow(QStringLiteral("RQ 566644"));
        row.requestprefix = QStringLiteral("@");
        QCOMPARE(render(RequestFrame(row, QStringLiteral("RQ 566644"), QStringLiteral("STS"))),
                 QStringLiteral("@|50;STS<13>|0"));
        // The request prefix is still "@" here, but the set frame is built from setprefix and does
        // not show it. The null parameter again leaves out the data step.
        row.setprefix = QStringLiteral("---");
        QCOMPARE(render(SetFrame(row, QStringLiteral("RQ 566644"), QStringLiteral("END"), QString())),
                 QStringLiteral("---|50;END<13>|0"));
    }

    void baudCodes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        // Index 0 gives an empty code instead of a digit, so a caller can tell that there is no
        // code to send.
        QTest::newRow("1200: nothing") << 0 << "";
        QTest::newRow("2400") << 1 << "3";
        QTest::newRow("4800") << 2 << "4";
        QTest::newRow("9600") << 3 << "5";
        QTest::newRow("19200") << 4 << "2";
        // Indexes outside the list, above or below, fall back to the code of 19200.
        QTest::newRow("any other index") << 7 << "2";
        QTest::newRow("negative index") << -1 << "2";
    }
    void baudCodes()
    {
        QFETCH(int, index);
        QFETCH(QString, code);
        QCOMPARE(BaudCode(index), code);
    }

    void tokens_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("rest");
        // The blank that ends the token is consumed with it: "0012 1 0203" splits into "0012" and
        // "1 0203".
        QTest::newRow("three tokens") << "0012 1 0203" << "0012" << "1 0203";
        // A leading blank is not skipped. It ends an empty token and is consumed, so the next call
        // would return "12".
        QTest::newRow("leading blank") << " 12 3" << "" << "12 3";
        QTest::newRow("single token") << "0012" << "0012" << "";
        // The trailing blank is consumed too, so the rest is empty just as it is without one.
        QTest::newRow("single token, trailing blank") << "0012 " << "0012" << "";
        // One call takes one blank. The second stays at the head of the rest, and the next call
        // returns an empty token, as in the leading blank case.
        QTest::newRow("two blanks: empty token next") << "a  b" << "a" << " b";
        QTest::newRow("empty") << "" << "" << "";
    }
    void tokens()
    {
        QFETCH(QString, input);
        QFETCH(QString, token);
        QFETCH(QString, rest);
        // get_token shortens its argument in place, so the call has to come before the comparison
        // of the rest.
        QCOMPARE(get_token(input), token);
        QCOMPARE(input, rest);
    }

    void answerCheck_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ktxyz");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("errorCode");
        QTest::newRow("ACK alone") << bytes({6}) << false << true << 0;
        // The acknowledge character counts wherever it stands in the answer, not just at its start
        // or end.
        QTest::newRow("ACK after noise") << QByteArray("xx\x06y") << false << true << 0;
        QTest::newRow("NAK is no acceptance") << bytes({21}) << false << false << 0;
        QTest::newRow("nothing") << QByteArray() << false << false << 0;
        // Acceptance and error code are found independently: the ACK makes this answer accepted
        // although it also reports error 7.
        QTest::newRow("ERR7 then ACK, KTXYZ") << QByteArray("ERR7\x06") << true << true << 7;
        QTest::newRow("err8 lower case, KTXYZ") << QByteArray("err8") << true << false << 8;
        // The order in the answer does not decide: ERR8 comes first here and 7 is still the code
        // returned.
        QTest::newRow("both: 7 wins") << QByteArray("ERR8ERR7") << true << false << 7;
        // Without the KTXYZ flag the error text is ignored, and the code stays 0.
        QTest::newRow("ERR7 from another family") << QByteArray("ERR7") << false << false << 0;
    }
    void answerCheck()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ktxyz);
        QFETCH(bool, accepted);
        QFETCH(int, errorCode);
        // The 6 is the ACK character, passed in as the character to look for.
        const AnswerCheck c = CheckAnswer(answer, 6, ktxyz);
        QCOMPARE(c.accepted, accepted);
        QCOMPARE(c.errorCode, errorCode);
    }

    // The text packet reader over received chunks.
    void textPacket_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<int>("numBytes");
        // The numbers are compared with the State enumerators cast to int, so reordering that enum
        // breaks these rows.
        QTest::addColumn<int>("state");   // 0 reading, 1 done, 2 too long
        QTest::addColumn<QByteArray>("payload");
        using L = QList<QByteArray>;
        // A packet of 2 characters is returned whole, end character included; the first and last
        // are cut off longer ones.
        QTest::newRow("2 characters ending with end: both kept") << L{"a\r"} << 0 << 1 << QByteArray("a\r");
        // Five characters arrive in two chunks, 02 1 2 3 CR. The first and last are dropped, which
        // leaves "123".
        QTest::newRow("5 characters: characters 2 to 4") << L{"\x02", "123\r"} << 0 << 1 << QByteArray("123");
        // Just the last character received is tested for the end, so a CR with "34" after it
        // leaves the reader reading. The literal is split because a hex escape would take the
        // digits "12" into itself.
        QTest::newRow("end inside a chunk does not end it") << L{"\x02" "12\r34"} << 0 << 0 << QByteArray();
        // 100 characters and the CR make 101, one over the announced 100. The length test wins
        // over the end character.
        QTest::newRow("100 expected, 101 received with end") << L{QByteArray(100, 'x') + '\r'} << 100 << 2
                                                             << QByteArray();
        // Exactly the announced length is still accepted: 99 characters and the CR make 100, and
        // without the first and last 98 remain.
        QTest::newRow("100 expected, 100 received") << L{QByteArray(99, 'x') + '\r'} << 100 << 1
                                                    << QByteArray(98, 'x');
        // 65534 characters and the CR make 65535, which is too long even though 100000 were
        // announced and the end character has come.
        QTest::newRow("65535 characters whatever numBytes says") << L{QByteArray(65534, 'x'), "\r"} << 100000 << 2
                                                                 << QByteArray();
        // A numBytes of 0 means no announced limit rather than a limit of zero, so the fixed bound
        // of 65535 is what stops this one.
        QTest::newRow("no length announced: 65535 characters without end") << L{QByteArray(65535, 'x')} << 0 << 2
                                                                            << QByteArray();
    }
    void textPacket()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, numBytes);
        QFETCH(int, state);
        QFETCH(QByteArray, payload);
        TextPacketReader reader(13, numBytes);
        TextPacketReader::State s = TextPacketReader::State::Reading;
        // The loop leaves early on TooLong but not on Done, so the state compared below is the one
        // after the last chunk fed.
        for (const QByteArray& c : chunks)
            if ((s = reader.feed(c)) == TextPacketReader::State::TooLong)
                break;
        QCOMPARE(int(s), state);
        // The payload is read after Done alone; the empty payload in the other rows is just a
        // filler.
        if (s == TextPacketReader::State::Done)
            QCOMPARE(reader.payload(), payload);
    }

    // The STX/ETX packet reader pass by pass.
    void stxEtxPacket_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<bool>("turbidity");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QByteArray>("buffer");
        using L = QList<QByteArray>;
        // The literals are split after the hex escape because "a" and "b" are hex digits and would
        // be read as part of it.
        QTest::newRow("STX, two characters, ETX") << L{"\x02" "ab\x03"} << false << true << QByteArray("ab");
        QTest::newRow("in pieces") << L{"\x02", "a", "b\x03"} << false << true << QByteArray("ab");
        // 0x3D is the check byte of "ab": 97 + 98 = 195, and 256 - 195 = 61. The reader strips it
        // and the ETX from the buffer yet does not report the end, so the caller has to decide
        // when to stop.
        QTest::newRow("turbidity: ETX and check byte dropped, goes on")
            << L{QByteArray("\x02" "ab\x03") + char(0x3D)} << true << false << QByteArray("ab");
        // The pass ends on the check byte, not on ETX, so the packet stays open and both bytes
        // remain in the buffer, 0x3D showing as "=".
        QTest::newRow("other model: check byte after ETX keeps it open")
            << L{QByteArray("\x02" "ab\x03") + char(0x3D)} << false << false << QByteArray("ab\x03=");
        QTest::newRow("ETX inside a chunk does not end it") << L{"\x02" "a\x03" "b"} << false << false
                                                            << QByteArray("a\x03" "b");
        // The second STX is kept as data, so the buffer is STX and "a" once the ETX has been
        // dropped.
        QTest::newRow("only one leading STX dropped per pass") << L{"\x02\x02" "a\x03"} << false << true
                                                               << QByteArray("\x02" "a");
    }
    void stxEtxPacket()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(bool, turbidity);
        QFETCH(bool, done);
        QFETCH(QByteArray, buffer);
        StxEtxReader reader(turbidity);
        bool ended = false;
        // Reading stops at the first pass that reports the end; a packet that stays open is fed
        // all its chunks.
        for (const QByteArray& c : chunks)
            if ((ended = reader.pass(c).done))
                break;
        QCOMPARE(ended, done);
        QCOMPARE(reader.buffer(), buffer);
    }

    // The binary packet reader's frame test: result code, what arrived and
    // the payload. A 2- or 3-character payload keeps its result code but is
    // no CAN or NAK.
    void packet3_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("cleaned");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("payload");
        using K = Packet3::Kind;
        QTest::newRow("nothing") << QByteArray() << false << 0 << int(K::Nothing) << QByteArray();
        QTest::newRow("lone CAN") << bytes({24}) << false << 2 << int(K::Can) << bytes({24});
        QTest::newRow("lone NAK") << bytes({21}) << false << 3 << int(K::Nak) << bytes({21});
        QTest::newRow("other lone character") << QByteArray("x") << false << 1 << int(K::Char) << QByteArray("x");
        // The result of a payload is its length, so 2 characters give the same number as a lone
        // CAN, and 3 the same as a lone NAK. Callers have to look at the kind to tell them apart.
        QTest::newRow("payload of 2 is no CAN") << QByteArray("\x02" "12\x03") << false << 2 << int(K::Payload)
                                                << QByteArray("12");
        QTest::newRow("payload of 3 is no NAK") << QByteArray("\x02" "123\x03") << false << 3 << int(K::Payload)
                                                << QByteArray("123");
        // An empty payload and no reply both give result 0; again the kind is what differs.
        QTest::newRow("STX ETX: empty payload") << QByteArray("\x02\x03") << false << 0 << int(K::Payload)
                                                << QByteArray();
        QTest::newRow("STX and one byte") << QByteArray("\x02" "a") << false << 0 << int(K::Invalid) << QByteArray();
        // 0x3A is the check byte of "ABC": 65 + 66 + 67 = 198, and 256 - 198 = 58. It is removed
        // together with the ETX, which leaves 3 characters.
        QTest::newRow("check byte, model of the four") << QByteArray("\x02" "ABC\x03") + char(0x3A) << true << 3
                                                       << int(K::Payload) << QByteArray("ABC");
        // Without cleaning, the reply does not end on ETX, so just the STX is taken off. "ABC",
        // the ETX and the check byte remain, and the result is 5.
        QTest::newRow("check byte, other model: kept") << QByteArray("\x02" "ABC\x03") + char(0x3A) << false << 5
                                                       << int(K::Payload) << QByteArray("ABC\x03") + char(0x3A);
        // An uncleaned reply has to begin with STX; the two bytes before it make the whole reply
        // invalid, and the result is 0.
        QTest::newRow("garbage before STX, other model") << QByteArray("zz\x02" "ABC\x03") << false << 0
                                                         << int(K::Invalid) << QByteArray();
        QTest::newRow("noise around the frame, model of the four")
            << QByteArray("zz\x02" "ABC\x03") + char(0x3A) + "q" << true << 3 << int(K::Payload) << QByteArray("ABC");
    }
    void packet3()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, cleaned);
        QFETCH(int, result);
        QFETCH(int, kind);
        QFETCH(QByteArray, payload);
        const Packet3 p = UnframePacket3(reply, cleaned);
        QCOMPARE(int(p.result), result);
        QCOMPARE(int(p.kind), kind);
        // The payload of an invalid reply is left unchecked, as no rule for its content is set
        // here.
        if (p.kind != Packet3::Kind::Invalid)
            QCOMPARE(p.payload, payload);
    }

    void checkFrame_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("test");
        QTest::newRow("payload 02, check 158") << QByteArray("\x02" "02\x03") + char(158) << int(StxEtxCheckFrame::Test::Ok);
        // The digits of "12" add up to 49 + 50 = 99, so the right check byte would be 256 - 99 =
        // 157, one less than the byte given.
        QTest::newRow("payload 12, check 158: wrong") << QByteArray("\x02" "12\x03") + char(158)
                                                      << int(StxEtxCheckFrame::Test::BadCheck);
        QTest::newRow("no STX") << QByteArray("x02\x03") + char(158) << int(StxEtxCheckFrame::Test::NoStx);
        QTest::newRow("no ETX before the check byte") << QByteArray("\x02" "02x") + char(158)
                                                      << int(StxEtxCheckFrame::Test::NoEtx);
    }
    void checkFrame()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, test);
        QCOMPARE(int(StxEtxCheckFrame::TestRecord(record)), test);
    }

    void checkByte()
    {
        // The check byte brings the sum of the payload to a multiple of 256: 48 + 50 = 98, and 256
        // - 98 = 158. STX and ETX are not counted.
        QCOMPARE(int(StxEtxCheckFrame::CheckByte("02")), 158);
        // An empty payload sums to 0, and the check byte wraps to 0 instead of 256.
        QCOMPARE(int(StxEtxCheckFrame::CheckByte("")), 0);
        QCOMPARE(int(StxEtxCheckFrame::CheckByte("5")), 203);
        QCOMPARE(StxEtxCheckFrame::Frame("02"), QByteArray("\x02" "02\x03") + char(158));
    }

    // The cleaner ends on every input, also where no ETX follows the first
    // STX or the reply is all STX bytes.
    void cleaner_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray frame5 = QByteArray("\x02" "5\x03") + char(203);
        QTest::newRow("noise around one frame") << "ab" + frame5 + "cd" << frame5;
        // Each frame is 17 digits plus STX, ETX and check byte, 20 bytes, so the three make 60.
        // The cleaner has to keep the frames in the middle and not stop after the first.
        const QByteArray three = StxEtxCheckFrame::Frame("11111111111111111") +
                                 StxEtxCheckFrame::Frame("22222222222222222") +
                                 StxEtxCheckFrame::Frame("33333333333333333");
        QTest::newRow("three frames with noise") << "x" + three + "yz" << three;
        // A reply whose last byte is ETX is returned untouched, and even the noise before its STX
        // stays.
        QTest::newRow("ends with ETX: unchanged") << QByteArray("ab\x02" "5\x03") << QByteArray("ab\x02" "5\x03");
        QTest::newRow("3 characters or fewer") << QByteArray("\x02" "5\x03") << QByteArray("\x02" "5\x03");
        QTest::newRow("no STX") << QByteArray("ab\x03" "cd") << QByteArray("ab\x03" "cd");
        QTest::newRow("no ETX") << QByteArray("ab\x02" "cd") << QByteArray("ab\x02" "cd");
        // The reply holds both marks, but the ETX stands before the STX, so there is no frame to
        // cut out.
        QTest::newRow("no ETX after the first STX") << QByteArray("a\x03" "b\x02" "cd")
                                                    << QByteArray("a\x03" "b\x02" "cd");
        QTest::newRow("only STX bytes") << QByteArray(8, '\x02') << QByteArray(8, '\x02');
        // Bytes are trimmed from the end until the last but one is ETX. Both "q" go, then the "z"
        // after the stray ETX looks like a check byte, and the trim stops there.
        QTest::newRow("noise holding ETX and one more byte ends the trim")
            << frame5 + "\x03z" + "qq" << frame5 + "\x03z";
    }
    void cleaner()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        // The cleaner changes its argument in place and also returns the text, so it gets a copy
        // and both results are checked.
        QByteArray arg = text;
        QCOMPARE(RQ56246::CleanTurbidityReply(arg), expected);
        QCOMPARE(arg, expected);
    }

    // Every row of the shipped table loads, and each listed name finds its
    // own row (the alias included).
    void shippedRows()
    {
        platform::db::Database db =
            platform::db::Database::open(Globals::InstrumentDatabasePath(QStringLiteral(APP_BIN_DIR "/")));
        platform::db::Recordset rs = db.openTable(QStringLiteral("Printer"));
        const QStringList names = Globals::ReadModelList(rs, true);
        // Without a lower bound an empty list would pass, as the loop below would check nothing.
        QVERIFY(names.size() > 30);
        QVERIFY(names.contains(QStringLiteral("RQ 56246-77")));
        for (const QString& name : names) {
            // A successful lookup leaves the recordset on the row it found; the Model comparison
            // below reads that row, so no other lookup may come between them.
            const auto row = LookupPrinterRow(rs, name);
            QVERIFY2(row, qPrintable(name));
            QVERIFY2(row->TimeOut > 0 && row->nch >= 1, qPrintable(name));
            QCOMPARE(Globals::PortableListName(rs.value(QStringLiteral("Model")).toString().trimmed()), name);
            // The text packet ends on a character the payload cannot hold.
            QVERIFY(row->end == 3 || row->end == 13);
        }
        // Blanks around a name are ignored by the lookup, while the next line shows that upper and
        // lower case are not.
        QCOMPARE(LookupPrinterRow(rs, QStringLiteral(" RQ 53377 "))->nch, int16_t(1));
        QVERIFY(!LookupPrinterRow(rs, QStringLiteral("rq 53377")));
        // The spelling without the hyphen finds a row as well as the listed "RQ 56246-77".
        QVERIFY(LookupPrinterRow(rs, QStringLiteral("RQ 5624677 ")));
        QVERIFY(!LookupPrinterRow(rs, QStringLiteral("RQ 99999")));
        // A failed lookup runs the recordset to its end. This has to follow the lookup of the
        // unknown model directly, since a successful one would leave it on a row.
        QVERIFY(rs.eof());
    }

    // Marks of a real UART in the input: doubled 0xFF data bytes, a break,
    // a framing error; a mark cut at the end of a read goes on in the next.
    void uartMarks_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<char>("parity");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<int>>("events");
        using L = QList<QByteArray>;
        QTest::newRow("plain bytes") << L{"\x02" "ab\x03"} << 'N' << QByteArray("\x02" "ab\x03") << QList<int>{};
        // The pair 0xFF 0xFF stands for one data byte 0xFF. The 0x00 after it is then plain data
        // and not part of a mark.
        QTest::newRow("doubled 0xFF") << L{bytes({0x02, 0xFF, 0xFF, 0x00, 0x03})} << 'N'
                                      << bytes({0x02, 0xFF, 0x00, 0x03}) << QList<int>{};
        // 0xFF 0x00 0x00 is the mark of a break: it adds an event but no byte, so "a" and "b"
        // close up.
        QTest::newRow("break") << L{bytes({'a', 0xFF, 0x00, 0x00, 'b'})} << 'N' << QByteArray("ab")
                               << QList<int>{1001};
        // 0xFF 0x00 before a byte other than 0 marks that byte as received with an error. The byte
        // stays in the data, and the mark is removed.
        QTest::newRow("framing error keeps its byte") << L{bytes({0xFF, 0x00, 'x'})} << 'N' << QByteArray("x")
                                                      << QList<int>{1004};
        // The same bytes as in the row above: the mark does not name the kind of error, so the
        // parity setting decides between 1004 and 1009.
        QTest::newRow("parity error") << L{bytes({0xFF, 0x00, 'x'})} << 'E' << QByteArray("x") << QList<int>{1009};
        // The break mark is spread over three reads, so each of its two cuts has to be carried
        // over.
        QTest::newRow("mark cut between reads") << L{bytes({'a', 0xFF}), bytes({0x00}), bytes({0x00, 'b'})} << 'N'
                                                << QByteArray("ab") << QList<int>{1001};
        QTest::newRow("doubled 0xFF cut between reads") << L{bytes({0xFF}), bytes({0xFF})} << 'N' << bytes({0xFF})
                                                        << QList<int>{};
    }
    void uartMarks()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(char, parity);
        QFETCH(QByteArray, data);
        QFETCH(QList<int>, events);
        // Carries an unfinished mark from one read to the next, so it is set once before the loop;
        // reset per read, the cut marks would be taken for data.
        int state = 0;
        QList<int> seen;
        QByteArray out;
        for (const QByteArray& r : reads)
            out += platform::comm::decodeMarkedInput(r, state, parity, seen);
        QCOMPARE(out, data);
        QCOMPARE(seen, events);
        // State 0 at the end means that no half-read mark is left over.
        QCOMPARE(state, 0);
    }

    // The codes a click on a trace line shows.
    void traceLineCodes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("received");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("hex");
        // Each code has a blank before it, and hex codes are not padded: CR shows as "D", not
        // "0D".
        QTest::newRow("sent MOD CR") << " S 10:15:02 AM e(0) 4 : MOD\r" << false << " 77 79 68 13" << " 4D 4F 44 D";
        // A received line gets the "-:-" mark even when it is too short for a second group of
        // codes.
        QTest::newRow("received, short") << " R 10:15:02 AM e(0) 2 : ab" << true << " 97 98 -:- " << " 61 62 -:- ";
        // Kept part "M e(0) 28 : " and 28 characters of text (40 in all):
        // codes of positions 13 to 30 (A to R), the mark, positions 35 to 39.
        QTest::newRow("received, 40 characters kept")
            << " R 10:15:02 AM e(0) 28 : ABCDEFGHIJKLMNOPQRSTUVWXYZ01" << true
            << " 65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81 82 -:-  87 88 89 90 48"
            << " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 -:-  57 58 59 5A 30";
    }
    void traceLineCodes()
    {
        QFETCH(QString, line);
        QFETCH(bool, received);
        QFETCH(QString, decimal);
        QFETCH(QString, hex);
        const DebugWindow::Codes codes = DebugWindow::LineCodes(line, received);
        QCOMPARE(codes.decimal, decimal);
        QCOMPARE(codes.hex, hex);
    }
};

QTEST_MAIN(PortableFrameTest)
#include "tst_portableframe.moc"
