// The bench frame's reply rules: completeness and the judgements of the
// transactions and of the live sampler, per model group.
#include "core/link/BenchFrame.h"
#include "core/link/ReplyShape.h"

#include <QTest>

using namespace benchlink;

// Checks the rules that cut incoming bytes into replies and judge each reply, by calling the rule
// functions directly with made-up input, so no port, meter or clock takes part. The tables follow
// a reply's path: where it ends on the line, whether a buffer holds exactly one, what verdict it
// earns, and whether its shape fits an earlier answer. Test rows share nothing but the constant
// control characters below. The metatype declarations let the enums travel through QVariant, which
// QFETCH reads table columns from.
Q_DECLARE_METATYPE(benchlink::SampleGroup)
Q_DECLARE_METATYPE(benchlink::Verdict)
Q_DECLARE_METATYPE(benchlink::Mark)
Q_DECLARE_METATYPE(benchlink::Framing)

namespace {
// ASCII control codes STX, ETX, CR, ACK, NAK and CAN, held as one-character strings so that a
// plain literal joined with + gives a QString.
const QString S = QString(QChar(2));
const QString E = QString(QChar(3));
const QString R = QString(QChar(13));
const QString Ack = QString(QChar(6));
const QString Nak = QString(QChar(21));
const QString Can = QString(QChar(24));
} // namespace

// Qt Test calls a slot ending in _data first, then runs the slot of the same name once per row.
// Renaming one of a pair without the other leaves the test without its rows.
class TestBenchFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Model names are matched after trimming blanks but with their case respected: " RQ 997 " is
    // found, "rq 997" falls through to Plain, the group for names that match no special one.
    void groups()
    {
        QCOMPARE(SampleGroupOf(QStringLiteral(" RQ 997 ")), SampleGroup::Stx);
        QCOMPARE(SampleGroupOf(QStringLiteral("RQ 988")), SampleGroup::RQ988);
        QCOMPARE(SampleGroupOf(QStringLiteral("RQ 9144")), SampleGroup::RQ9144);
        QCOMPARE(SampleGroupOf(QStringLiteral("PH 947")), SampleGroup::Plain);
        QCOMPARE(SampleGroupOf(QStringLiteral("rq 997")), SampleGroup::Plain);
        QCOMPARE(SampleTries(SampleGroup::RQ9144), 8);
        QCOMPARE(SampleTries(SampleGroup::Plain), 4);
        // The framing belongs to the command, not just the model: the RQ 988 ends its calibration
        // status with a CR, while its live samples below arrive between STX and ETX.
        QCOMPARE(CalStatusFraming(QStringLiteral("RQ 988")), Framing::CrEnded);
    }

    // ReplyComplete judges the whole buffer: true means exactly one reply with nothing before or
    // after it.
    void complete_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<bool>("complete");
        QTest::newRow("cr") << "7.01" + R << Framing::CrEnded << true;
        // A trailing LF spoils completeness here, whereas ReplyEnd counts the LF as part of the
        // reply. Whoever feeds this function has to have dealt with the LF already.
        QTest::newRow("cr then lf") << "7.01" + R + "\n" << Framing::CrEnded << false;
        QTest::newRow("no cr") << "7.01" << Framing::CrEnded << false;
        // The buffer does end in a CR, but an earlier CR shows that two replies ran together, so
        // testing the last character alone would pass a wrong answer.
        QTest::newRow("late tail, then an answer") << "02" + R + "7.02" + R << Framing::CrEnded << false;
        QTest::newRow("cr alone") << R << Framing::CrEnded << true;
        QTest::newRow("empty") << "" << Framing::CrEnded << false;
        QTest::newRow("stx etx") << S + "7.01" + E << Framing::StxEtx << true;
        QTest::newRow("empty frame") << S + E << Framing::StxEtx << true;
        QTest::newRow("after etx") << S + "7.01" + E + "x" << Framing::StxEtx << false;
        QTest::newRow("byte before stx") << "x" + S + "7.01" + E << Framing::StxEtx << false;
        QTest::newRow("stx alone") << S << Framing::StxEtx << false;
    }
    void complete()
    {
        QFETCH(QString, reply);
        QFETCH(Framing, framing);
        QFETCH(bool, complete);
        QCOMPARE(ReplyComplete(reply, framing), complete);
    }

    // Where the first reply on the line ends, replies following each other.
    void replyEnd_data()
    {
        // The end column has three meanings: a positive value is the length of the first reply
        // with its terminator, 0 means wait for more bytes, and -1 means these bytes cannot become
        // a reply.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<qsizetype>("end");
        QTest::newRow("cr") << QByteArray("7.01\r") << Framing::CrEnded << qsizetype(5);
        // Four characters, the CR and the LF make 6. Leaving the LF behind would put it at the
        // front of the next reply.
        QTest::newRow("cr lf") << QByteArray("7.01\r\n") << Framing::CrEnded << qsizetype(6);
        QTest::newRow("two replies") << QByteArray("7.01\r25.3\r") << Framing::CrEnded << qsizetype(5);
        QTest::newRow("start only") << QByteArray("7.0") << Framing::CrEnded << qsizetype(0);
        QTest::newRow("stx etx") << QByteArray("\x02" "7.01\x03") << Framing::StxEtx << qsizetype(6);
        // The literals are split because a hex escape takes in every hex digit after it: "\x027"
        // would be read as one escape, not as STX and a 7.
        QTest::newRow("two frames") << QByteArray("\x02" "7.01\x03\x02" "0012\x03") << Framing::StxEtx << qsizetype(6);
        QTest::newRow("frame start") << QByteArray("\x02" "7.0") << Framing::StxEtx << qsizetype(0);
        // A second STX before any ETX closes the cut frame. STX, 7, point and 0 are 4 bytes, so
        // the next search begins exactly at the good frame's STX.
        QTest::newRow("cut frame, then a frame") << QByteArray("\x02" "7.0\x02" "7.01\x03") << Framing::StxEtx
                                                  << qsizetype(4);
        QTest::newRow("no stx") << QByteArray("x\x02" "7.01\x03") << Framing::StxEtx << qsizetype(-1);
        QTest::newRow("tail of a frame") << QByteArray("01\x03") << Framing::StxEtx << qsizetype(-1);
        QTest::newRow("empty") << QByteArray() << Framing::StxEtx << qsizetype(0);
        // Three digits without a CR mean wait, but 300 mean give up, so a line that keeps sending
        // cannot hold the reader for ever. The next row shows that a CR arriving after too much
        // does not rescue it.
        QTest::newRow("a line that never stops") << QByteArray(300, '7') << Framing::CrEnded << qsizetype(-1);
        QTest::newRow("a CR after too much") << QByteArray(300, '7') + '\r' << Framing::CrEnded << qsizetype(-1);
        QTest::newRow("a frame that never ends") << '\x02' + QByteArray(1100, '7') << Framing::StxEtx << qsizetype(-1);
        // The explicit length of 12, seven garbage bytes and five of reading, is needed because
        // the zero byte would otherwise end the array after its first byte.
        QTest::newRow("garbage before a reading") << QByteArray("\xFF\x00\x13#%\x80\xFE" "2.11\r", 12) << Framing::CrEnded
                                                 << qsizetype(-1);
        // A control code is tolerated at the start, where it can be a refusal: CAN, four
        // characters and CR give 6. The NAK in the middle of a reading further down gives -1.
        QTest::newRow("CAN before a reading") << QByteArray("\x18" "7.01\r") << Framing::CrEnded << qsizetype(6);
        // The byte B0 is the Latin-1 degree sign and counts as text, so a filter that refused
        // everything above 7F would lose readings sent with their unit.
        QTest::newRow("a degree sign") << QByteArray("25.3\xB0" "C\r") << Framing::CrEnded << qsizetype(7);
        QTest::newRow("a micro sign, cut") << QByteArray("1413 \xB5") << Framing::CrEnded << qsizetype(0);
        QTest::newRow("DEL") << QByteArray("7.0\x7F\r") << Framing::CrEnded << qsizetype(-1);
        // A stray byte of the line run into a reply on its way: no reply.
        QTest::newRow("a NAK inside a reading") << QByteArray("7.0\x15" "1\r") << Framing::CrEnded << qsizetype(-1);
        QTest::newRow("a NAK and text") << QByteArray("\x15" "12\r") << Framing::CrEnded << qsizetype(4);
        QTest::newRow("a frame's refusal") << QByteArray("\x02\x06\x03") << Framing::StxEtx << qsizetype(3);
        QTest::newRow("a refusal's start") << QByteArray("\x02\x15") << Framing::StxEtx << qsizetype(0);
        // NAK followed by text is still a refusal, 6 bytes in all, but an ACK followed by a
        // reading in the next row is taken as line noise and gives -1.
        QTest::newRow("a refusal that says more") << QByteArray("\x02\x15" "Err\x03") << Framing::StxEtx
                                                 << qsizetype(6);
        QTest::newRow("an ACK run into a frame") << QByteArray("\x02\x06" "7.01\x03") << Framing::StxEtx
                                                << qsizetype(-1);
        QTest::newRow("an ACK inside a frame") << QByteArray("\x02" "7.0\x06" "1\x03") << Framing::StxEtx
                                              << qsizetype(-1);
        // The verdict comes before any ETX: once a bad byte is in the frame, waiting for the rest
        // cannot help. The length 6 again keeps the zero byte in.
        QTest::newRow("garbage run into a frame's start") << QByteArray("\x02" "7.0\xFF\x00", 6) << Framing::StxEtx
                                                         << qsizetype(-1);
        QTest::newRow("a degree sign in a frame") << QByteArray("\x02" "25.3\xB0" "C\x03") << Framing::StxEtx
                                                 << qsizetype(8);
    }
    void replyEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Framing, framing);
        QFETCH(qsizetype, end);
        QCOMPARE(ReplyEnd(framing, bytes), end);
    }

    void sample_data()
    {
        // A state of -1 means that the judgement carries no meter error number. The text column
        // counts only in rows whose verdict is Accept; elsewhere it is a blank filler.
        QTest::addColumn<SampleGroup>("group");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<Mark>("mark");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        using V = Verdict;
        using M = Mark;
        const auto st = SampleGroup::Stx, q = SampleGroup::RQ988, d = SampleGroup::RQ9144, p = SampleGroup::Plain;
        QTest::newRow("stx ok") << st << S + "7.01" + E << V::Accept << M::Keep << -1 << "7.01";
        QTest::newRow("stx incomplete") << st << S + "7.01" << V::Retry << M::Clear << -1 << "";
        QTest::newRow("stx ack") << st << S + Ack + E << V::Retry << M::Set << -1 << "";
        QTest::newRow("stx nak") << st << S + Nak + E << V::Retry << M::Set << -1 << "";
        // Er6 has to be the whole content, since Er6x passes as a reading, while Err6 is still
        // recognised with a blank after it.
        QTest::newRow("stx Er6 exactly") << st << S + "Er6" + E << V::Retry << M::Clear << 6 << "";
        QTest::newRow("stx Er6x is a reading") << st << S + "Er6x" + E << V::Accept << M::Keep << -1 << "Er6x";
        QTest::newRow("stx Err6") << st << S + "Err6 " + E << V::Retry << M::Clear << 6 << "";
        // Errors 7 and 8 end the sampling with Fail instead of another try, and their number is
        // handed on in the state.
        QTest::newRow("stx Err7") << st << S + "Err7" + E << V::Fail << M::Keep << 7 << "";
        QTest::newRow("stx Err 8") << st << S + "Err 8" + E << V::Fail << M::Keep << 8 << "";
        // The RQ 988 shares the STX framing but not the error rules: ACK and "Err 8" come back as
        // readings, so the two groups cannot be merged into one branch.
        QTest::newRow("988 ack is a reading") << q << S + Ack + E << V::Accept << M::Keep << -1 << Ack;
        QTest::newRow("988 Err 8 is a reading") << q << S + "Err 8" + E << V::Accept << M::Keep << -1 << "Err 8";
        QTest::newRow("988 can") << q << S + Can + "1" + E << V::Retry << M::Set << -1 << "";
        QTest::newRow("9144 ok") << d << "8.45" + R << V::Accept << M::Keep << -1 << "8.45";
        QTest::newRow("9144 nak") << d << Nak + R << V::Retry << M::Set << -1 << "";
        QTest::newRow("9144 contains Err 6") << d << "x Err 6" + R << V::Retry << M::Clear << 6 << "";
        QTest::newRow("9144 Err7") << d << "Err7" + R << V::Fail << M::Keep << 7 << "";
        QTest::newRow("9144 Err 8") << d << "Err 8" + R << V::Fail << M::Keep << 8 << "";
        QTest::newRow("9144 ERR 1 accepted") << d << "ERR 1" + R << V::Accept << M::Keep << -1 << "ERR 1";
        QTest::newRow("plain ok") << p << "25.0" + R << V::Accept << M::Keep << -1 << "25.0";
        // Plain meters are matched on "err 6" in any case but with the blank, so "ERR6" is
        // accepted as text. Unlike the other groups, the retry reports no error number and leaves
        // the mark alone.
        QTest::newRow("plain err 6 any case") << p << "err 6" + R << V::Retry << M::Keep << -1 << "";
        QTest::newRow("plain ERR 3 accepted") << p << "ERR 3" + R << V::Accept << M::Keep << -1 << "ERR 3";
        QTest::newRow("plain ERR6 accepted") << p << "ERR6" + R << V::Accept << M::Keep << -1 << "ERR6";
        QTest::newRow("plain can") << p << Can + "1" + R << V::Retry << M::Keep << -1 << "";
        QTest::newRow("plain nak accepted") << p << Nak + R << V::Accept << M::Keep << -1 << Nak;
        QTest::newRow("plain no cr") << p << "25.0" << V::Retry << M::Keep << -1 << "";
        // Two CRs make the buffer incomplete, so the sampler asks again and does not take 02 or
        // 7.02 from it.
        QTest::newRow("plain tail run into an answer") << p << "02" + R + "7.02" + R << V::Retry << M::Keep << -1 << "";
        QTest::newRow("9144 tail run into an answer") << d << "2" + R + "8.45" + R << V::Retry << M::Clear << -1 << "";
    }
    void sample()
    {
        QFETCH(SampleGroup, group);
        QFETCH(QString, reply);
        QFETCH(Verdict, verdict);
        QFETCH(Mark, mark);
        QFETCH(int, state);
        QFETCH(QString, text);
        const Judgement j = JudgeSample(reply, group);
        QCOMPARE(j.verdict, verdict);
        QCOMPARE(j.mark, mark);
        QCOMPARE(int(j.errorState), state);
        if (verdict == Verdict::Accept)
            QCOMPARE(j.text, text);
    }

    void transactions_data()
    {
        // calStatus picks the function under test. JudgeQsbParam takes no framing, so the framing
        // column has no effect in the qsb rows.
        QTest::addColumn<bool>("calStatus");
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("status29");
        using V = Verdict;
        const auto cr = Framing::CrEnded, stx = Framing::StxEtx;
        QTest::newRow("cal ERR any case") << true << cr << "eRr 1" + R << V::Retry << -1 << false;
        QTest::newRow("cal ER is accepted") << true << cr << "ER" + R << V::Accept << -1 << false;
        // Over CR framing a NAK or CAN also raises retryStatus; the NAK inside STX and ETX below
        // asks for a retry without it.
        QTest::newRow("cal nak") << true << cr << Nak + R << V::Retry << -1 << true;
        QTest::newRow("cal can") << true << cr << Can + R << V::Retry << -1 << true;
        QTest::newRow("cal stx Err3") << true << stx << S + "xErr3" + E << V::Retry << -1 << false;
        QTest::newRow("cal stx Err7") << true << stx << S + "Err7" + E << V::Fail << 7 << false;
        QTest::newRow("cal stx Err8") << true << stx << S + "aErr8" + E << V::Fail << 8 << false;
        QTest::newRow("cal stx nak") << true << stx << S + Nak + E << V::Retry << -1 << false;
        // Err6 is accepted here although the live sampler retries on it, so the error lists of the
        // two judges have to be kept apart.
        QTest::newRow("cal stx Err6 accepted") << true << stx << S + "Err6" + E << V::Accept << -1 << false;
        QTest::newRow("qsb nak accepted") << false << cr << Nak + "12" + R << V::Accept << -1 << false;
        QTest::newRow("qsb can") << false << cr << Can + R << V::Retry << -1 << true;
        QTest::newRow("qsb ERR") << false << cr << "Err" + R << V::Retry << -1 << false;
        QTest::newRow("qsb no cr") << false << cr << "12" << V::Retry << -1 << false;
    }
    void transactions()
    {
        QFETCH(bool, calStatus);
        QFETCH(Framing, framing);
        QFETCH(QString, reply);
        QFETCH(Verdict, verdict);
        QFETCH(int, state);
        QFETCH(bool, status29);
        const Judgement j = calStatus ? JudgeCalStatus(reply, framing) : JudgeQsbParam(reply);
        QCOMPARE(j.verdict, verdict);
        QCOMPARE(int(j.errorState), state);
        QCOMPARE(j.retryStatus, status29);
    }

    // The shape of a reading: a reply that does not look like the earlier
    // answer to its command may be two replies run together or a tail.
    void replyShape_data()
    {
        // Shapes are compared, not values: sign, width before the point, number of decimals and
        // the text after the number must agree, and a closing CR is ignored.
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("same");
        QTest::newRow("another reading") << "7.03\r" << "7.07\r" << true;
        QTest::newRow("CR left out") << "7.03" << "6.99\r" << true;
        // The 7 of a cut reply run into 6.99 gives 76.99, a believable number that only the extra
        // digit before the point betrays.
        QTest::newRow("cut start run into the next") << "7.03" << "76.99" << false;
        QTest::newRow("one digit more before the point") << "19.9" << "120.1" << false;
        QTest::newRow("two readings' digits") << "19.9" << "1920.0" << false;
        QTest::newRow("paused start and its rest") << "21.2" << "2122.1" << false;
        QTest::newRow("tail without its start") << "7.02" << "02" << false;
        QTest::newRow("more decimals") << "7.0" << "7.03" << false;
        QTest::newRow("sign") << "-12.3" << "12.3" << false;
        QTest::newRow("signed alike") << "-12.3" << "-15.0" << true;
        QTest::newRow("blank before the sign") << " -5.1" << "-15.1" << true;
        // Leading blanks count towards the width, so a padded 7.03 and 17.03 are alike at five
        // characters, while 19.9 and 120.1 differ.
        QTest::newRow("padded to its width") << " 7.03" << "17.03" << true;
        QTest::newRow("integers") << "1413" << "1420" << true;
        QTest::newRow("integer of another width") << "1413" << "141" << false;
        QTest::newRow("a unit after it") << "25.3\u00B0C" << "25.9\u00B0C" << true;
        QTest::newRow("another unit") << "25.3\u00B0C" << "25.3\u00B0F" << false;
        QTest::newRow("the unit lost") << "25.3\u00B0C" << "25.3" << false;
        QTest::newRow("error text") << "7.02" << "ERR 6" << false;
        QTest::newRow("texts alike") << "ERR 6" << "ERR 6\r" << true;
    }
    void replyShape()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, reply);
        QFETCH(bool, same);
        QCOMPARE(ShapeOf(reply) == ShapeOf(earlier), same);
    }

    void oneReading_data()
    {
        // This check needs no earlier answer, so it can judge a first reply. It asks for a single
        // number, with or without a unit: 24.024.0 fails on its second point, and "ERR 2" fails
        // although it holds a digit.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("one");
        QTest::newRow("reading") << "7.02\r" << true;
        QTest::newRow("signed, padded") << " -101.5" << true;
        QTest::newRow("integer") << "1015" << true;
        QTest::newRow("with its unit") << "25.3\u00B0C" << true;
        QTest::newRow("a cut reading run into the next") << "24.024.0\r" << false;
        QTest::newRow("a start cut after its point") << "8.48.49" << false;
        QTest::newRow("a number and text with digits") << "7.02 ERR 6" << false;
        QTest::newRow("error text") << "ERR 2" << false;
        QTest::newRow("empty") << "\r" << false;
    }
    void oneReading()
    {
        QFETCH(QString, reply);
        QFETCH(bool, one);
        QCOMPARE(ShapeOf(reply).oneReading(), one);
    }

    void rq9144SetAnswer()
    {
        QCOMPARE(JudgeRQ9144SetAnswer(QStringLiteral("OK") + R).verdict, Verdict::Accept);
        QCOMPARE(JudgeRQ9144SetAnswer("OK" + Nak).verdict, Verdict::Retry);
        const Judgement j = JudgeRQ9144SetAnswer(QStringLiteral("Err 7") + R);
        QCOMPARE(j.verdict, Verdict::Fail);
        QCOMPARE(int(j.errorState), 7);
        // The error is recognised without a closing CR and without the blank before its digit, so
        // a cut error reply still yields its number.
        QCOMPARE(int(JudgeRQ9144SetAnswer(QStringLiteral("Err8")).errorState), 8);
    }
};

// The guiless main creates a QCoreApplication, enough for rules without widgets. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestBenchFrame)
#include "tst_benchframe.moc"
