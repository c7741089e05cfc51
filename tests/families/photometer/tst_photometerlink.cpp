// The photometer link: the family x kind table of the readers, the clean-up
// helpers, the classifiers, the clock decoders and the exchange frame on the
// virtual clock against the simulated meter.
#include "PhotometerBench.h"

#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "families/photometer/PhotometerLink.h"
#include "logs/GetLogCommands.h"
#include "core/PhotometerGlobals.h"

#include <QtTest>

using namespace Modulo1;

// Lets a sim::Faults travel through QVariant, which the faults column of eachRequestItsOwnAnswer
// needs. The macro specialises a Qt template, so it has to stay at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(sim::Faults)

namespace {
// Kept as QString so that Ack + "12X" joins text. With a plain char the same expression would be
// pointer arithmetic on the literal.
const QString Ack(QChar(6));
const QString Nak(QChar(21));
const QString Cr(QChar(13));

// Makes one character per byte code. The length comes from the list, so a zero byte such as the
// minutes in {0x24, 0x00} stays in the text, where a C string literal would end at it.
QString bytes(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(c);
    return s;
}
} // namespace

// The slots fall into two groups. The first calls the helpers directly with made-up text and needs
// no meter; the second builds a fresh PhotometerBench per row and sends real commands through
// Exchange. Results come back partly as return values and partly in globals such as YxxReply,
// YxxRecordCount and YxxReplyStatus, so a check has to read them before the next call overwrites
// them. QtTest pairs a slot X with X_data by name; renaming one without the other loses the rows.
class TestPhotometerLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A lone ACK leaves nothing in every reader and kind (the sender tries
    // again); every reply kind but the tag read.
    void loneAckGivesNothing()
    {
        // One family per reader row set: 0 stands for the families without their own rows, 644 and
        // 502 have theirs. The loop stops at 17 because 18 is the tag read.
        for (int family : {0, 644, 502})
            for (int kind = 1; kind <= 17; ++kind) {
                const auto r = CleanReply(ReaderRowOf(family, kind), Ack, false);
                // A refused reply and an accepted but empty one both count as nothing. The test
                // for no value comes first, as dereferencing an empty optional is undefined.
                QVERIFY2(!r || r->isEmpty(), qPrintable(QStringLiteral("family %1 kind %2").arg(family).arg(kind)));
            }
    }

    // The accepted column says whether CleanReply returns a value at all, and reply what is left
    // of it. Text kinds keep their ACK or NAK, which StripReplyFraming takes off later; the count,
    // date and erase rows lose the lead here, because their text is cut from the second character.
    void cleanReply_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("reply");
        // The last character is dropped without looking whether it is a CR: ACK "12X" becomes ACK
        // "12". A reply whose CR got lost therefore loses a character of its value.
        QTest::newRow("ACK without CR: the last character goes") << 644 << 5 << Ack + "12X" << true << Ack + "12";
        QTest::newRow("other family, ACK without CR") << 0 << 17 << Ack + "0123 0010 mZ" << true << Ack + "0123 0010 m";
        QTest::newRow("CR without ACK") << 0 << 2 << "Y944   52" + Cr << true << "Y944   52";
        QTest::newRow("NAK and CR pass test A") << 644 << 4 << Nak + "?1" + Cr << true << Nak + "?1";
        // The reply column has no meaning in a refused row and is not compared.
        QTest::newRow("neither ACK nor CR") << 644 << 5 << "12" << false << "";
        QTest::newRow("502 text kinds need the CR") << 502 << 5 << Ack + "12X" << false << "";
        QTest::newRow("502 text kind with CR") << 502 << 5 << Ack + "12" + Cr << true << Ack + "12";
        QTest::newRow("502 battery takes test A") << 502 << 6 << Ack + "87X" << true << Ack + "87";
        QTest::newRow("644 record count from the 2nd") << 644 << 9 << Ack + "0012" + Cr << true << "0012";
        // The four bytes left are packed digits, 20 24 05 17, in the form DecodeDateTimeY644 takes
        // for 2024-05-17.
        QTest::newRow("644 date: 4 bytes from the 2nd") << 644 << 12 << Ack + bytes({0x20, 0x24, 5, 0x17}) + Cr << true
                                                        << bytes({0x20, 0x24, 5, 0x17});
        QTest::newRow("502 date needs the CR") << 502 << 12 << bytes({0x24, 5, 0x17, 0x10, 0x30}) << false << "";
        // Eight characters come in, seven clock bytes and the CR, and exactly the seven are handed
        // on. This is the length DecodeDateTimeRQ50277 is given in dateAndTime.
        QTest::newRow("502 date: the first 7") << 502 << 12 << bytes({0x24, 5, 0x17, 0x10, 0x30, 0x20, 0x20, 13}) << true
                                               << bytes({0x24, 5, 0x17, 0x10, 0x30, 0x20, 0x20});
        QTest::newRow("erase: 4 from the 2nd") << 502 << 11 << Ack + "DONE" + Cr << true << "DONE";
    }
    void cleanReply()
    {
        QFETCH(int, family);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, reply);
        const auto r = CleanReply(ReaderRowOf(family, kind), text, false);
        QCOMPARE(r.has_value(), accepted);
        if (accepted)
            QCOMPARE(*r, reply);
    }

    // The windows of the readers and which waits let events through.
    void readerWindows()
    {
        // The timing tests further down build their delays from these windows, so a changed window
        // here means changed gaps there.
        for (int kind = 1; kind <= 18; ++kind) {
            QCOMPARE(ReaderRowOf(0, kind).windowMs, 3000);
            // Family 644 waits 3000 ms for kind 6 and kinds 8 to 16. The others, among them 5 for
            // "?PR#" and 17 for "?CNQ", get 1000 ms.
            const bool long644 = kind == 6 || (kind >= 8 && kind <= 16);
            QCOMPARE(ReaderRowOf(644, kind).windowMs, long644 ? 3000 : 1000);
            const int w502 = kind == 10 ? 10000 : kind == 11 ? 25000 : kind == 18 ? 20000 : 3000;
            QCOMPARE(ReaderRowOf(502, kind).windowMs, w502);
            // Only the erase (11) and the tag read (18) let events through while they wait. Kind
            // 10 does not, although its window is 10000 ms.
            QCOMPARE(ReaderRowOf(502, kind).yields, kind == 11 || kind == 18);
            QVERIFY(!ReaderRowOf(644, kind).yields && !ReaderRowOf(0, kind).yields);
        }
    }

    // The cut takes the five characters ahead of the marker with it. In "ABCDEFghijkend" the
    // marker starts at character 12, so 12 - 6 = 6 characters stay. With the marker at character 3
    // there is nothing left to keep, and the result is empty rather than an error.
    void cutAtEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        QTest::newRow("14 characters, end at 12") << "ABCDEFghijkend" << "ABCDEF";
        QTest::newRow("8 characters stay") << "AB12 end" << "AB12 end";
        QTest::newRow("end before the 6th") << "12endXXXXX" << "";
        QTest::newRow("no end") << "ABCDEFGHIJ" << "ABCDEFGHIJ";
        QTest::newRow("upper-case END is no marker") << "ABCDEFghijkEND" << "ABCDEFghijkEND";
    }
    void cutAtEnd()
    {
        QFETCH(QString, text);
        QFETCH(QString, cut);
        QCOMPARE(CutAtEnd(text), cut);
    }

    // A NAK takes the character after it along, an ACK goes alone: NAK "AB" leaves "B", while ACK
    // "12" leaves "12". A NAK with fewer than two characters behind it gives an empty text.
    void stripReplyFraming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("NAK alone") << Nak << "";
        QTest::newRow("NAK and one") << Nak + "A" << "";
        QTest::newRow("NAK and two") << Nak + "AB" << "B";
        QTest::newRow("ACK and text") << Ack + "12" << "12";
        QTest::newRow("empty") << QString() << "";
        QTest::newRow("plain") << "12" << "12";
    }
    void stripReplyFraming()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(StripReplyFraming(text), stripped);
    }

    // The code sits one character further right in family 644 than in 944 and 502, but the program
    // number is read from characters 9 and 10 in the three of them: "ABCDEFGH12xx" gives 12 for
    // 644 and 944 alike. Text that is no number there, or a reply too short to reach it, gives 0.
    void extractModelCode_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("program");
        QTest::newRow("644: characters 3-6") << 644 << "ABCDEFGH12xx" << "CDEF" << 12;
        QTest::newRow("944: characters 2-5") << 944 << "ABCDEFGH12xx" << "BCDE" << 12;
        QTest::newRow("502: characters 2-5") << 502 << Ack + "Y502   11" << "Y502" << 11;
        QTest::newRow("no program number") << 944 << "ABCDEFGHxy" << "BCDE" << 0;
        QTest::newRow("short reply") << 944 << Ack + "Y9" << "Y9" << 0;
    }
    void extractModelCode()
    {
        QFETCH(int, family);
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(int, program);
        // ExtractModelCode takes only the text; the family that decides the character positions
        // comes from this global, so it must be set before the call.
        Globals::PhotometerFamily = int16_t(family);
        // A value none of the rows expects, so a 0 afterwards proves that the call wrote it and
        // did not just leave the old number.
        YxxProgramNumber = 99;
        QCOMPARE(ExtractModelCode(text), code);
        QCOMPARE(YxxProgramNumber, program);
    }

    void classifiers()
    {
        // 200 stands for no reply, 201 and 202 for the refused date and time. Otherwise the result
        // is the code of the lead, 6 or 21.
        QCOMPARE(ClassifyY644(QString()), 200);
        QCOMPARE(ClassifyY644(Ack + "Invalid Date"), 201);
        QCOMPARE(ClassifyY644(Ack + "Invalide Time"), 202);
        QCOMPARE(ClassifyY644(Ack + "x"), 6);
        QCOMPARE(ClassifyY644(Nak + "x"), 21);
        // Without a lead the Y644 classifier does not recognise the message and gives 0; the RQ
        // 50277 one below gives 201 for the same text.
        QCOMPARE(ClassifyY644("Invalid Date"), 0);
        // The result is optional because some replies get no code at all. ClassifyReplyRQ50277
        // then leaves the status element untouched, so a caller that needs a fresh status has to
        // clear it first.
        QCOMPARE(ClassifyRQ50277(QString()), std::optional<int>(200));
        QCOMPARE(ClassifyRQ50277("Invalid Date"), std::optional<int>(201));
        QCOMPARE(ClassifyRQ50277("x5"), std::optional<int>(6));
        QCOMPARE(ClassifyRQ50277("END"), std::optional<int>(6));
        QCOMPARE(ClassifyRQ50277("abc" + Cr + "def"), std::optional<int>(6));
        // "ABC": no listed character, no CR: the element keeps its code.
        YxxReplyStatus[10] = 77;
        ClassifyReplyRQ50277(10, QStringLiteral("ABC"));
        QCOMPARE(YxxReplyStatus[10], 77);
        // The same element again, now with a reply that can be classified: the planted 77 gives
        // way to 6.
        ClassifyReplyRQ50277(10, Ack + "0" + Cr);
        QCOMPARE(YxxReplyStatus[10], 6);
    }

    void dateAndTime()
    {
        // The calls below write to this one element, so what an earlier call stored is still there
        // for the later checks. The order of the blocks matters.
        YxxDateTime& e = YxxDateTimes[1];
        // The first argument picks the part: 1 decodes the date, 2 the time. A return of 0 means
        // only that the bytes were there; whether they make a usable date is told by DateValid.
        QCOMPARE(DecodeDateTimeY644(1, bytes({0x20, 0x24, 0x05, 0x17})), 0);
        QVERIFY(e.DateValid);
        QCOMPARE(e.Year, QStringLiteral("2024"));
        QCOMPARE(e.Month, QStringLiteral("05"));
        QCOMPARE(e.Day, QStringLiteral("17"));
        // 1999 is decoded without error but refused as a date, and the fields are set to zeros so
        // that the 2024 date of the call before does not remain.
        QCOMPARE(DecodeDateTimeY644(1, bytes({0x19, 0x99, 0x01, 0x01})), 0);
        QVERIFY(!e.DateValid);
        QCOMPARE(e.Year, QStringLiteral("0000"));
        QCOMPARE(e.Month, QStringLiteral("00"));
        QCOMPARE(e.Day, QStringLiteral("00"));

        QCOMPARE(DecodeDateTimeY644(2, bytes({0x12, 0x34})), 0);
        QVERIFY(e.TimeValid);
        // Hour 24 is refused. Unlike a refused date, a refused time leaves Hour and Minute as they
        // were, still 12 and 34 from the call before, so TimeValid has to be looked at before they
        // are used.
        QCOMPARE(DecodeDateTimeY644(2, bytes({0x24, 0x00})), 0);
        QVERIFY(!e.TimeValid);
        QCOMPARE(e.Hour, QStringLiteral("12"));
        QCOMPARE(e.Minute, QStringLiteral("34"));
        // A byte missing stops the decoding.
        QCOMPARE(DecodeDateTimeY644(1, bytes({0x20, 0x24})), 1);
        QVERIFY(!e.DateValid);

        // One call fills date and time here. The year comes as a single byte, 0x24, and gets its
        // century added to become "2024".
        QCOMPARE(DecodeDateTimeRQ50277(1, bytes({0x24, 0x12, 0x31, 0x23, 0x59, 0x20, 0x20})), 0);
        QCOMPARE(e.Year, QStringLiteral("2024"));
        QCOMPARE(e.Day, QStringLiteral("31"));
        QCOMPARE(e.Hour, QStringLiteral("23"));
        QVERIFY(e.DateValid && e.TimeValid);
    }

    // A reply in two pieces: a pause shorter than the window is one reply;
    // a start heard alone waits one window more for its rest; past that the
    // try fails and the start stays open: the next read joins the rest to it,
    // never reads the rest alone.
    void pieces_data()
    {
        // The gap is measured against the window of the model: on the Y644 1500 ms lies between
        // one window (1000) and two (2000), while 2500 ms is past both. For the Y944 the limits
        // are 3000 and 6000 ms.
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("joinedInTheTry");
        QTest::newRow("644, 800 ms < 1000") << "Y644" << 800 << true;
        QTest::newRow("644, 1500 ms: one window more") << "Y644" << 1500 << true;
        QTest::newRow("644, 2500 ms: past two windows") << "Y644" << 2500 << false;
        QTest::newRow("944, 2500 ms < 3000") << "Y944" << 2500 << true;
        QTest::newRow("944, 3500 ms: one window more") << "Y944" << 3500 << true;
        QTest::newRow("944, 6500 ms: past two windows") << "Y944" << 6500 << false;
    }
    void pieces()
    {
        QFETCH(QString, model);
        QFETCH(int, gap);
        QFETCH(bool, joinedInTheTry);
        PhotometerBench b(model);
        b.meter.method = 12;
        b.meter.pieceGapMs = gap;
        b.meter.lead = sim::PhotometerMeter::Lead::Ack;
        b.open();
        // Held to a single attempt, so no retry can hide a rest that came too late.
        const int got = Exchange(b.port, Kind::Program, QStringLiteral("?PR#"), {0, 1});
        QCOMPARE(got > 0, joinedInTheTry);
        if (!joinedInTheTry) {
            // The start stays with the port and is not thrown away. The literal is written in two
            // parts because "\x061" would be read as one long hex escape.
            QCOMPARE(b.port.owedAnswers().open(), QByteArray("\x06" "1"));
            // Three characters: the kept ACK and "1" joined with the "2" that came late; the CR is
            // not counted.
            QCOMPARE(ReadReply(b.port), 3);
        }
        QCOMPARE(StripReplyFraming(CutAtEnd(YxxReply)), QStringLiteral("12"));
        // Once the late rest is joined, the port must expect nothing more, or the next request
        // would wait for an answer that never comes.
        QCOMPARE(b.port.owedAnswers().owed(), 0);
    }

    // Where an answer ends, by family and command: the lead, a number for
    // "?PR#", the index byte of "?R", the records of the log; foreign when
    // it cannot be this command's answer.
    void answerEnd_data()
    {
        // The end column is the number of bytes that belong to the answer, its CR included. 0
        // means that it may still become an answer and reading goes on; -1 means that the bytes
        // can never be one for this command.
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("end");
        const QByteArray ack(1, 6);
        const QByteArray nak(1, 21);
        const QString r = QStringLiteral("?R") + QChar(0) + QChar(1);
        QTest::newRow("start") << 644 << 5 << "?PR#" << ack + "1" << 0;
        QTest::newRow("number") << 644 << 5 << "?PR#" << ack + "12\r" << 4;
        // Only the first answer is measured, 4 bytes of the 8, so the second stays apart.
        QTest::newRow("two numbers") << 644 << 5 << "?PR#" << ack + "12\r" + ack + "12\r" << 4;
        // Two digits, five blanks, "end" and the CR make 11 bytes. CutAtEnd later brings such a
        // reply back to "12".
        QTest::newRow("number and end marker") << 944 << 5 << "?PR#" << QByteArray("12     end\r") << 11;
        QTest::newRow("644 without its ACK") << 644 << 5 << "?PR#" << QByteArray("12\r") << -1;
        QTest::newRow("a reading for ?PR#") << 944 << 5 << "?PR#" << QByteArray("0123 0010 m\r") << -1;
        QTest::newRow("a reading's tail for ?PR#") << 502 << 5 << "?PR#" << QByteArray("m\r") << -1;
        // Foreign already without its CR: no number begins with a letter, so there is nothing to
        // wait for.
        QTest::newRow("a tail's start for ?PR#") << 944 << 5 << "?PR#" << QByteArray("m") << -1;
        QTest::newRow("a negative number") << 944 << 5 << "?PR#" << QByteArray("-1\r") << 3;
        QTest::newRow("letters for ?PR#") << 644 << 5 << "?PR#" << QByteArray("\x06" "AB\r") << -1;
        QTest::newRow("refusal") << 644 << 5 << "?PR#" << nak + "?\r" << 3;
        QTest::newRow("reading") << 944 << 17 << "?CNQ" << QByteArray("0123 0010 m\r") << 12;
        QTest::newRow("644 tail of a reading") << 644 << 17 << "?CNQ" << QByteArray("10 m\r") << -1;
        // A second ACK inside a reading shows that two replies have run together. Joined, they
        // would give a wrong value, so the whole is refused.
        QTest::newRow("644 a cut reading ahead of the next") << 644 << 17 << "?CNQ" << ack + "0123 0" + ack + "0123 0010 m\r"
                                                             << -1;
        // In a date the value 6 is data, not a lead. The end therefore has to come from the fixed
        // length, 1 + 4 + 1 = 6 bytes, and not from a search for control characters.
        QTest::newRow("644 BCD date holding ACK") << 644 << 12 << "?DAT" << ack + "\x20\x06\x06\x15\r" << 6;
        // The index byte 13 is the same as a CR. Stopping at the first CR would give 2 and leave
        // the real CR for the next command.
        QTest::newRow("?R index 13") << 644 << 2 << r << ack + "\r\r" << 3;
        QTest::newRow("?R without lead") << 502 << 2 << r << QByteArray("\x0b\r") << 2;
        QTest::newRow("?R too long") << 944 << 2 << r << QByteArray("12\r") << -1;
        // The records are filled with CRs on purpose: inside the expected 32 bytes a CR does not
        // end the log. With 20 of them the answer is still open.
        QTest::newRow("log start") << 644 << 8 << "?LOG" << ack + QByteArray(20, '\r') << 0;
        // ACK and 32 record bytes are enough, 33 in all. A CR that has already arrived is counted
        // too, which makes 34 in the next row.
        QTest::newRow("log whole") << 644 << 8 << "?LOG" << ack + QByteArray(32, '\r') << 33;
        QTest::newRow("log and its CR") << 644 << 8 << "?LOG" << ack + QByteArray(33, '\r') << 34;
        QTest::newRow("log refused") << 502 << 8 << "?LOG" << nak + "\r" << 2;
        QTest::newRow("502 log") << 502 << 8 << "?LOG" << QByteArray(32, 'r') + "\r" + ack << 33;
    }
    void answerEnd()
    {
        QFETCH(int, family);
        QFETCH(int, kind);
        QFETCH(QString, command);
        QFETCH(QByteArray, bytes);
        QFETCH(int, end);
        // The 32 is the expected length of the log records and decides the "?LOG" rows.
        QCOMPARE(PhotometerAnswerEnd(family, kind, command, 32, bytes), qsizetype(end));
    }

    // Late, paused and cut answers of one command, then the next command:
    // each request gets its own command's answer, whatever the first one
    // left, through the family's own reader.
    void eachRequestItsOwnAnswer_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<sim::Faults>("faults");
        // Takes the faults by value, so a row gets its own copy bound to one command while f can
        // be changed for the next row.
        auto on = [](const QByteArray& command, sim::Faults f) {
            f.onCommand = command;
            return f;
        };
        for (const char* m : {"Y644", "Y944", "RQ 50277"}) {
            const QString model = QString::fromLatin1(m);
            // The reader window for kinds 5 and 17, as readerWindows checks it. The delays below
            // are multiples of it, so the rows mean the same for a 1000 ms and a 3000 ms family.
            const int w = model == u"Y644" ? 1000 : 3000;
            for (const QByteArray& command : {QByteArray("?PR#"), QByteArray("?CNQ")}) {
                const QByteArray row = QByteArray(m) + ' ' + command + ' ';
                sim::Faults f;
                // Five delays cover the five attempts of one exchange. At 2.5 windows an answer to
                // the first try arrives while a later one is waiting.
                f.delay.times = 5;
                f.delayMs = w * 5 / 2;
                QTest::newRow(row + "every try 2.5 windows late") << model << on(command, f);
                f.delayMs = w * 4;
                QTest::newRow(row + "every try 4 windows late") << model << on(command, f);
                f = {};
                f.silence.times = 1;
                QTest::newRow(row + "unanswered once") << model << on(command, f);
                f = {};
                f.delay.times = 1;
                f.after = 1;
                f.delayMs = w * 3 / 2;
                QTest::newRow(row + "the retry late") << model << on(command, f);
                f = {};
                // More than the ten tries that two rounds of five attempts could send, so no reply
                // escapes the pause.
                f.pause.times = 40;
                for (int at : {1, 3, 11}) {
                    // Byte 11 lies at the end of the reading "0123 0010 m"; the method number is
                    // too short for it.
                    if (command == "?PR#" && at > 3)
                        continue;
                    f.pauseAfterBytes = at;
                    f.pauseMs = w * 3 / 2;
                    QTest::newRow(row + "every reply paused 1.5 windows at byte " + QByteArray::number(at))
                        << model << on(command, f);
                    f.pauseMs = w * 5 / 2;
                    QTest::newRow(row + "every reply paused 2.5 windows at byte " + QByteArray::number(at))
                        << model << on(command, f);
                }
            }
        }
    }
    void eachRequestItsOwnAnswer()
    {
        QFETCH(QString, model);
        QFETCH(sim::Faults, faults);
        PhotometerBench b(model);
        const bool rq50277 = model == u"RQ 50277";
        b.meter.method = 12;
        b.meter.reading = rq50277 ? QStringLiteral("0123 0010 M") : QStringLiteral("0123 0010 m");
        b.open();
        b.meter.faults = faults;
        ExchangeOptions options;
        if (rq50277)
            options.reader = &ReadReplyRQ50277;
        // A failed exchange gives an empty text, which no comparison below expects, so it shows up
        // as a failure and not as the reply of the request before.
        auto ask = [&](int kind, const QString& c) {
            return Exchange(b.port, kind, c, options) > 0 ? StripReplyFraming(CutAtEnd(YxxReply)) : QString();
        };
        // The two commands alternate and have answers that cannot be mixed up, "12" and a reading.
        // The second round finds whatever the first one left behind.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(ask(Kind::Program, QStringLiteral("?PR#")), QStringLiteral("12"));
            QCOMPARE(ask(Kind::Reading, QStringLiteral("?CNQ")), b.meter.reading);
        }
    }

    // A silent meter is asked again at once after each window and told
    // within its tries and one window more; a meter that never stops is
    // told within that time too; once the meter answers again the next
    // request gets its own answer.
    void silentOrEndlessMeterTold_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("endless");
        for (const char* model : {"Y644", "Y944", "RQ 50277"}) {
            QTest::addRow("%s silent", model) << QString::fromLatin1(model) << false;
            QTest::addRow("%s endless", model) << QString::fromLatin1(model) << true;
        }
    }
    void silentOrEndlessMeterTold()
    {
        QFETCH(QString, model);
        QFETCH(bool, endless);
        PhotometerBench b(model);
        const bool rq50277 = model == u"RQ 50277";
        b.meter.method = 12;
        b.open();
        ExchangeOptions options;
        if (rq50277)
            options.reader = &ReadReplyRQ50277;
        // The RQ 50277 uses its own reader, so its window is looked up under 502; the other models
        // go through ReplyFamily.
        const int family = rq50277 ? 502 : ReplyFamily(Globals::PhotometerFamily);
        const qint64 window = ReaderRowOf(family, Kind::Program).windowMs;
        if (endless) {
            b.meter.endlessLimit = 1 << 20;
            b.meter.script(QStringLiteral("?PR#"), QStringLiteral("0123456789"), 1, sim::Meter::Scripted::Endless);
        } else {
            b.meter.faults.silence.times = -1;
        }
        const qint64 t0 = b.elapsed();
        QCOMPARE(Exchange(b.port, Kind::Program, QStringLiteral("?PR#"), options), 0);
        const qint64 told = b.elapsed() - t0;
        // Five tries and one window more: 6000 ms on the Y644, 18000 ms on the two others.
        QVERIFY2(told <= 5 * window + window, qPrintable(QString::number(told)));
        // A meter that is still sending is not asked again, so the endless case has one command
        // instead of five.
        QCOMPARE(b.meter.commands.count(QStringLiteral("?PR#")), endless ? 1 : 5);
        // Exchange returns 0 in both cases; this flag is what tells a meter that never stops from
        // one that is silent.
        QCOMPARE(YxxReplyEndless, endless);
        if (endless)
            return;
        b.meter.faults.silence.times = 0;
        QVERIFY(Exchange(b.port, Kind::Program, QStringLiteral("?PR#"), options) > 0);
        QCOMPARE(StripReplyFraming(CutAtEnd(YxxReply)), QStringLiteral("12"));
    }

    // A reply that pauses past its window is waited for one window more and
    // joined; one that comes whole but late is taken while the retry waits;
    // the retry's own answer, late in turn, is never the next command's.
    void lateReplyJoinedOrTaken_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("pauseAfter");   // bytes before the pause; -1: the whole reply late
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<QString>("reply");
        // A pause inside the reply costs no second command, because a start was heard and its rest
        // is waited for. A reply that is late as a whole leaves the first window empty, so the
        // command goes out twice.
        QTest::addColumn<int>("tries");
        // Window 1000 ms on the Y644, 3000 ms on the others.
        QTest::newRow("Y644 ?PR# paused after its ACK") << "Y644" << int(Kind::Program) << "?PR#" << 1 << 1300 << Ack + "12" << 1;
        QTest::newRow("Y644 ?PR# late") << "Y644" << int(Kind::Program) << "?PR#" << -1 << 1300 << Ack + "12" << 2;
        QTest::newRow("Y944 ?CNQ paused in its value") << "Y944" << int(Kind::Reading) << "?CNQ" << 4 << 3500
                                                       << "0123 0010 m" << 1;
        // ACK, "1" and "2" have come and only the CR is late. 3500 ms is past the 3000 ms window
        // but inside the second one.
        QTest::newRow("RQ 50277 ?PR# paused before its CR") << "RQ 50277" << int(Kind::Program) << "?PR#" << 3 << 3500
                                                            << Ack + "12" << 1;
        QTest::newRow("RQ 50277 ?PR# late") << "RQ 50277" << int(Kind::Program) << "?PR#" << -1 << 3500 << Ack + "12" << 2;
    }
    void lateReplyJoinedOrTaken()
    {
        QFETCH(QString, model);
        QFETCH(int, kind);
        QFETCH(QString, command);
        QFETCH(int, pauseAfter);
        QFETCH(int, lateMs);
        QFETCH(QString, reply);
        QFETCH(int, tries);
        PhotometerBench b(model);
        b.meter.method = 12;
        b.meter.reading = QStringLiteral("0123 0010 m");
        b.open();
        sim::Faults& f = b.meter.faults;
        f.onCommand = command.toLatin1();
        if (pauseAfter >= 0) {
            f.pause.times = 1;
            f.pauseAfterBytes = pauseAfter;
            f.pauseMs = lateMs;
        } else {
            f.delay.times = 1;
            f.delayMs = lateMs;
        }
        ExchangeOptions options;
        if (model == u"RQ 50277")
            options.reader = &ReadReplyRQ50277;
        // The length counts the lead but not the CR: 3 for ACK "12".
        QCOMPARE(Exchange(b.port, kind, command, options), int(reply.size()));
        QCOMPARE(YxxReply, reply);
        QCOMPARE(b.meter.commands.count(command), tries);
        // After a retry the meter still owes a second "12". The battery answer is "87", so a
        // leftover taken for it would be noticed.
        QVERIFY(Exchange(b.port, Kind::Battery, QStringLiteral("?BAT"), options) > 0);
        QCOMPARE(StripReplyFraming(CutAtEnd(YxxReply)), QStringLiteral("87"));
    }

    // Five attempts on a silent meter, each with its pause and window.
    void fiveAttempts()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        b.open();
        b.meter.faults.silence.times = -1;
        const qint64 t0 = b.elapsed();
        QCOMPARE(Exchange(b.port, Kind::Program, QStringLiteral("?PR#")), 0);
        QCOMPARE(Globals::YxxRetryCount, 5);
        QCOMPARE(b.meter.commands.count(QStringLiteral("?PR#")), 5);
        // An attempt takes at least its 100 ms pause and the 1000 ms window, 5500 ms for the five.
        QVERIFY(b.elapsed() - t0 >= 5 * (100 + 1000));
        b.meter.faults.silence.times = 0;
        QVERIFY(Exchange(b.port, Kind::Program, QStringLiteral("?PR#")) > 0);
        // A successful exchange clears the count, so it never carries over from the failed one
        // before.
        QCOMPARE(Globals::YxxRetryCount, 0);
    }

    // Family 502, kind 9, model "RQ 50277": "0012" CR gives 12 records and
    // 264 characters to expect.
    void recordCountRQ50277()
    {
        PhotometerBench b(QStringLiteral("RQ 50277"));
        b.open();
        b.meter.script(QStringLiteral("?LUR"), QStringLiteral("0012\r"), 1, sim::Meter::Scripted::Raw);
        // The reader must be given here, as Exchange is not left to its default one for the RQ
        // 50277. The result 4 is the length of "0012".
        QCOMPARE(Exchange(b.port, Kind::LogCount, QStringLiteral("?LUR"), {0, 5, &ReadReplyRQ50277}), 4);
        QCOMPARE(YxxReply, QStringLiteral("0012"));
        QCOMPARE(Globals::YxxRecordCount, int16_t(12));
        // 12 records of 22 characters.
        QCOMPARE(YxxExpectedLength, 264);
    }

    void logReplyWhole_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("whole");
        // Two records each: 2 x 16 = 32 characters for family 644 and 2 x 22 = 44 for 502. Family
        // 644 leads them with an ACK, 502 does not.
        const QString two644 = QString(32, QLatin1Char('r'));
        const QString two502 = QString(44, QLatin1Char('r'));
        QTest::newRow("644 whole") << 644 << Ack + two644 + Cr << 32 << true;
        QTest::newRow("644 whole without its end") << 644 << Ack + two644 << 32 << true;
        QTest::newRow("644 led by another character") << 644 << Nak + two644 << 32 << false;
        QTest::newRow("644 one byte past its CR") << 644 << Ack + two644 + Cr + "r" << 32 << false;
        // Nine characters of an older record ahead of a complete log. Taking the last 32 would
        // look right, but a log counts as whole only when it starts at its first record.
        QTest::newRow("644 a record's end ahead of the whole") << 644 << two644.left(9) + Ack + two644 + Cr << 32
                                                               << false;
        QTest::newRow("644 one byte short") << 644 << Ack + two644.left(31) << 32 << false;
        QTest::newRow("644 NAK CR") << 644 << Nak + Cr << 32 << false;
        QTest::newRow("502 whole") << 502 << two502 + Cr << 44 << true;
        QTest::newRow("502 whole without its end") << 502 << two502 << 44 << true;
        QTest::newRow("502 in record 2") << 502 << two502.left(30) << 44 << false;
        QTest::newRow("502 a record's end ahead of the whole") << 502 << two502.left(13) + two502 + Cr << 44 << false;
        // The character after the records may be missing, but if there is one it has to be the CR.
        QTest::newRow("502 one character more, no CR") << 502 << two502 + "r" << 44 << false;
        QTest::newRow("nothing came") << 502 << QString() << 44 << false;
        // With a negative expected length even 44 characters of records are not accepted, since
        // nothing tells how many there should be.
        QTest::newRow("no count to go by") << 502 << two502 << -22 << false;
    }
    void logReplyWhole()
    {
        QFETCH(int, family);
        QFETCH(QString, text);
        QFETCH(int, expected);
        QFETCH(bool, whole);
        QCOMPARE(LogReplyWhole(family, text, expected), whole);
    }

    // The Y644 log read: a reply that silence cuts inside its records is
    // none, its text kept as it came; a reply whose records are all there
    // keeps its last record whole when the end character is missing.
    void logRead_data()
    {
        // The result differs by one between the first two rows, 33 and 32, yet the record text is
        // the same: a missing CR must not cost the last record its last character. The cut row
        // returns 0 but keeps its 21 characters.
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("recordText");
        const QString two = QString(32, QLatin1Char('r'));
        QTest::newRow("whole") << Ack + two + Cr << 33 << Ack + two;
        QTest::newRow("whole without its end") << Ack + two << 32 << Ack + two;
        QTest::newRow("cut in record 2") << Ack + two.left(20) << 0 << Ack + two.left(20);
    }
    void logRead()
    {
        QFETCH(QString, log);
        QFETCH(int, result);
        QFETCH(QString, recordText);
        PhotometerBench b(QStringLiteral("Y644"));
        b.open();
        b.meter.script(QStringLiteral("?LUR"), QStringLiteral("\x06" "0002\r"), 1, sim::Meter::Scripted::Raw);
        b.meter.script(QStringLiteral("?LOG"), log, 1, sim::Meter::Scripted::Raw);
        // The count has to be read first. "0002" sets the expected length to 2 x 16 = 32, and the
        // log read is judged by it.
        QCOMPARE(Exchange(b.port, Kind::LogCount, QStringLiteral("?LUR")), 4);
        // One attempt, so the cut reply is the one reported and no retry replaces it.
        QCOMPARE(Exchange(b.port, Kind::LogData, QStringLiteral("?LOG"), {.attempts = 1}), result);
        QCOMPARE(YxxReplyCut, result == 0);
        QCOMPARE(Globals::YxxRecordText, recordText);
    }

    // A long Y644 log: 3000 records of 16 characters are expected whole
    // (beyond 16 bits); a count that is no number gives 0.
    void recordCountY644()
    {
        PhotometerBench b(QStringLiteral("Y644"));
        b.open();
        // The two scripted replies are used in turn, the first "?LUR" getting 3000 and the second
        // "ABCD".
        b.meter.script(QStringLiteral("?LUR"), QStringLiteral("\x06" "3000\r"), 1, sim::Meter::Scripted::Raw);
        b.meter.script(QStringLiteral("?LUR"), QStringLiteral("\x06" "ABCD\r"), 1, sim::Meter::Scripted::Raw);
        QCOMPARE(Exchange(b.port, Kind::LogCount, QStringLiteral("?LUR")), 4);
        QCOMPARE(Globals::YxxRecordCount, int16_t(3000));
        // 3000 x 16 = 48000, above the 32767 that a signed 16-bit number can hold.
        QCOMPARE(YxxExpectedLength, 48000);
        // Still 4: the exchange succeeds because a reply of four characters came. That it holds no
        // number shows only in the count and the expected length, which must drop to 0 and not
        // keep 3000 and 48000.
        QCOMPARE(Exchange(b.port, Kind::LogCount, QStringLiteral("?LUR")), 4);
        QCOMPARE(Globals::YxxRecordCount, int16_t(0));
        QCOMPARE(YxxExpectedLength, 0);
    }
};

// Supplies main(). The .moc file has to be included after the class because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestPhotometerLink)
#include "tst_photometerlink.moc"
