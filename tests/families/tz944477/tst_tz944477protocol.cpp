// The turbidity meter's frames, records, panel text, row numbering and
// autolog grid, as pure functions.
#include "core/Conversions.h"
#include "families/tz944477/TZ944477Protocol.h"

#include "core/Globals.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "core/link/PortableFrame.h"

#include <QTest>

using namespace TZ944477;

namespace {

// Puts STX before the payload and ETX and the check byte after it, so a frame is three bytes
// longer than its payload: the five digits 00005 make 8 bytes.
QByteArray frame(const QByteArray& payload)
{
    return StxEtxCheckFrame::Frame(payload);
}

// A record of 15 March 2026, 10:20 with the value field given.
QByteArray record(const QByteArray& value, const QByteArray& day = "15")
{
    // The field order is year, day, month, hour, minute, value: the day stands before the month.
    // With a five-character value the payload is 17 bytes and the frame 20, which is the length
    // the answer-end tests count with.
    return frame("2026" + day + "031020" + value);
}

// The point as the regional decimal separator.
QString regional(QString text)
{
    // The text is taken by value, so the replacement works on a copy. Expected texts then hold
    // whatever decimal separator the regional settings give.
    return text.replace(QLatin1Char('.'), basic::regional().sDecimal);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row and reads its columns with QFETCH.
class TestTurbidityProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. Every dictionary text from index 1 on becomes its own number in
    // angle brackets, so the panel text can be checked by entry number, such as <136>, whatever
    // the language.
    void initTestCase()
    {
        for (int n = 1; n < Globals::DictTexts.size(); ++n)
            Globals::DictTexts[n] = QStringLiteral("<%1>").arg(n);
    }

    void requestFrame()
    {
        // The check byte brings the sum of the payload bytes to a multiple of 256, with STX and
        // ETX left out: 0x30 + 0x32 = 0x62, and 0x100 - 0x62 = 0x9E.
        QCOMPARE(StxEtxCheckFrame::CheckByte("02"), uint8_t(0x9E));
        // The request is the letters SBT and a carriage return, followed by the framed payload 02.
        // The length 9 is given so that the array is built from a byte count and not up to a
        // terminator.
        QCOMPARE(SbtRequestFrame, QByteArray("\x53\x42\x54\x0D\x02\x30\x32\x03\x9E", 9));
    }

    // ReadTurbidityReply once the reply is in: result and payload.
    void unframe_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // For the framed counts here the result equals the payload length. A lone byte gives 1, 2
        // or 3 depending on which byte it is, and 0 means that nothing usable came.
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("count with check byte") << frame("0042") << 4 << QByteArray("0042");
        // The literal is split after \x02 because a hex escape takes in every hex digit that
        // follows, so the digits of the count would become part of it.
        QTest::newRow("count without check byte") << QByteArray("\x02" "0042\x03") << 4 << QByteArray("0042");
        // 00346 sums to 253: the check byte is 0x03 itself; only the frame goes.
        QTest::newRow("check byte 0x03") << frame("00346") << 5 << QByteArray("00346");
        QTest::newRow("noise before the frame") << QByteArray("zz") + frame("0007") << 4 << QByteArray("0007");
        QTest::newRow("lone CAN") << QByteArray("\x18") << 2 << QByteArray("\x18");
        QTest::newRow("lone 0x0F") << QByteArray("\x0F") << 3 << QByteArray("\x0F");
        QTest::newRow("one other character") << QByteArray("A") << 1 << QByteArray("A");
        QTest::newRow("empty") << QByteArray() << 0 << QByteArray();
        QTest::newRow("no STX") << QByteArray("0042\x03") << 0 << QByteArray();
        QTest::newRow("too short without ETX") << QByteArray("\x02" "12") << 0 << QByteArray();
    }
    void unframe()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QByteArray, text);
        const Unframed u = UnframeReply(reply);
        QCOMPARE(u.result, result);
        // With result 0 the text is not compared; the rows for it promise nothing about the
        // payload.
        if (result != 0)
            QCOMPARE(u.text, text);
        // Only the row with check byte 0x03 gives 5. Had the check byte or the ETX stayed in the
        // text, it would not be the plain number 346; the leading zeros drop out in the
        // conversion.
        if (result == 5)
            QCOMPARE(basic::CLng(QString::fromLatin1(u.text)), 346);
    }

    // The record's cells: 1001 without a point is over range.
    // A log-count answer is whole only as one frame and nothing besides: the
    // head of an answer paused half-way, its rest, and a late answer run
    // into the next one give no count. Where each answer ends, for the
    // answers the meter still owes: at the check byte after the ETX.
    void countAnswers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("whole");
        // Three kinds of end: a positive offset just past the answer, 0 while the answer may still
        // be arriving, and -1 when no end is to be expected any more.
        QTest::addColumn<qsizetype>("end");
        const QByteArray count = frame("00005");
        QTest::newRow("one frame") << count << true << qsizetype(8);
        // The end is the first ETX plus one byte. Taking the second 0x03 for the ETX would leave
        // the reader waiting for a ninth byte.
        QTest::newRow("check byte 0x03") << frame("00346") << true << qsizetype(8);
        QTest::newRow("noise before the frame") << QByteArray("zz") + count << true << qsizetype(10);
        QTest::newRow("nothing") << QByteArray() << false << qsizetype(0);
        QTest::newRow("the head, paused after 1 byte") << count.left(1) << false << qsizetype(0);
        QTest::newRow("the head, paused half-way") << count.left(4) << false << qsizetype(0);
        // The frame stops at its ETX here. UnframeReply accepts a count without its check byte,
        // but the whole-answer test does not, since the byte may still be on its way.
        QTest::newRow("one byte short") << count.chopped(1) << false << qsizetype(0);
        QTest::newRow("the rest alone") << count.mid(4) << false << qsizetype(0);
        // The end is 8, not 16: the first answer can be cut off and the second one kept.
        QTest::newRow("a late answer and the next") << count + count << false << qsizetype(8);
        // The head is STX and three zeros, 4 bytes, and the frame after it has 8. The first ETX
        // belongs to that second frame, so the end is 12 and both are dropped together.
        QTest::newRow("a head run into a whole answer") << count.left(4) + count << false << qsizetype(12);
        // One STX and 255 digits make 256 bytes without an ETX, at which point waiting is given
        // up.
        QTest::newRow("no end in 256 bytes") << QByteArray(1, '\x02') + QByteArray(255, '0') << false << qsizetype(-1);
    }
    void countAnswers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, whole);
        QFETCH(qsizetype, end);
        QCOMPARE(CountReplyWhole(reply), whole);
        QCOMPARE(CountAnswerEnd(reply), end);
    }

    // Each kind of answer has its own end rule: the identity ends with its line, the calibration
    // after three records, the log after the byte count passed in.
    void answerEnds()
    {
        QCOMPARE(IdentityAnswerEnd("TZ 9444-77 V1.0\r\nxx"), qsizetype(17));
        QCOMPARE(IdentityAnswerEnd("TZ 9444-77\n"), qsizetype(11));
        // A carriage return as the last byte leaves the end open, because a line feed may follow
        // and belongs to the same answer. Once another character follows, as in the next check,
        // the line ends right after the carriage return.
        QCOMPARE(IdentityAnswerEnd("TZ 9444-77\r"), qsizetype(0));
        QCOMPARE(IdentityAnswerEnd("TZ 9444-77\rTZ"), qsizetype(11));
        QCOMPARE(IdentityAnswerEnd("TZ 9444"), qsizetype(0));
        // Three records of 20 bytes make the 60 bytes expected below.
        const QByteArray calibration = record("00500") + record("010.0") + record("0.000");
        QCOMPARE(CalibrationAnswerEnd(calibration + "x"), qsizetype(60));
        QCOMPARE(CalibrationAnswerEnd(calibration.left(59)), qsizetype(0));
        // Byte 30 lies inside the second record, so what is left starts in the middle of a frame.
        // That gives -1 and not 0: more bytes would not complete it.
        QCOMPARE(CalibrationAnswerEnd(calibration.mid(30)), qsizetype(-1));
        QCOMPARE(LogAnswerEnd(calibration, 40), qsizetype(40));
        // 100 bytes are asked for and 60 are there, so the answer is still incomplete.
        QCOMPARE(LogAnswerEnd(calibration, 100), qsizetype(0));
    }

    void records_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("lcd");
        QTest::addColumn<bool>("overRange");
        // The decimal point in the field, not the size of the number, picks the format. 01001 has
        // none and becomes 1000 with the over-range mark, while 1001. in the next row stays an
        // ordinary reading with two decimals.
        QTest::newRow("over range") << QByteArray("01001") << "1000" << "#####" << "Ovr " << true;
        QTest::newRow("1001 with a point") << QByteArray("1001.") << regional("1001.00") << "0.00" << regional("1001.00")
                                           << false;
        QTest::newRow("decimals") << QByteArray("0.500") << regional("0.50") << "0.00" << regional("0.50") << false;
        QTest::newRow("whole number") << QByteArray("00050") << "50" << "#####" << "50" << false;
    }
    void records()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, entry);
        QFETCH(QString, format);
        QFETCH(QString, lcd);
        QFETCH(bool, overRange);
        const std::optional<QByteArray> payload = RecordPayload(record(value));
        // QVERIFY leaves the function when it fails, so the payload is not dereferenced when it is
        // empty.
        QVERIFY(payload);
        const RecordCells c = CellsOf(ReadRecord(*payload));
        QCOMPARE(c.entry, entry);
        QCOMPARE(c.format, format);
        QCOMPARE(c.lcd, lcd);
        QCOMPARE(c.overRange, overRange);
        // Day 15 cannot be a month, so exchanging the day and month fields would show up here.
        QCOMPARE(c.date, Util::DateEntry(basic::DateSerial(2026, 3, 15)));
        // The expected time goes through the same formatter, since its look depends on the
        // regional settings.
        QCOMPARE(c.time, basic::FormatDate(basic::TimeSerial(10, 20, 0), QStringLiteral("Short Time")));
    }

    // Which answers are records, "CAP" or the error frame.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("cap");
        QTest::addColumn<bool>("error");
        QTest::newRow("record") << record("00012") << true << false << false;
        QTest::newRow("CAP") << frame("00001103080000000") << true << true << false;
        // The error frame has a correct check byte and also counts as a CAP record. A caller that
        // must tell the two apart has to ask IsErrorFrame first.
        QTest::newRow("error frame") << frame("00000000000400000") << true << true << true;
        QTest::newRow("bad check byte") << record("00012").chopped(1) + '\x01' << false << false << false;
        QTest::newRow("one byte short") << record("00012").chopped(1) << false << false << false;
        // A record must fill the reply exactly; even one trailing carriage return makes it
        // invalid, unlike a count, which may have noise before its frame.
        QTest::newRow("one byte long") << record("00012") + '\r' << false << false << false;
    }
    void answers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(bool, cap);
        QFETCH(bool, error);
        QCOMPARE(IsErrorFrame(reply), error);
        const std::optional<QByteArray> payload = RecordPayload(reply);
        QCOMPARE(bool(payload), valid);
        if (payload)
            QCOMPARE(IsCapRecord(*payload), cap);
    }

    void fieldThatIsNoNumber()
    {
        // The payload has the full 17 characters and is passed in without a frame, so the x in the
        // year is what fails. The reader throws and does not go on with part of a number.
        QVERIFY_THROWS_EXCEPTION(basic::RuntimeError, ReadRecord("20x615031020 0.50"));
    }

    // The instrument-information text: three points from the end of the
    // reply (0 NTU first), unset points, a damaged record, a short reply.
    void instrumentText_data()
    {
        // The meter's order is 500, 10, 0 NTU, and the panel shows them the other way round. The
        // points are dated 12, 11 and 10 February, so a mix-up of records changes the text.
        const QByteArray p500 = frame("20261202093000500"), p10 = frame("202611020930010.0"),
                         p0 = frame("2026100209300.000");
        // Day 00 marks a point that was not set; the other fields are still filled.
        const QByteArray unset500 = frame("20260002093000500");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("points");   // the point lines shown, in order
        QTest::addColumn<bool>("notCalibrated");
        QTest::newRow("all set") << p500 + p10 + p0 << QStringList{"    0 NTU", "    10 NTU", "    500 NTU"} << false;
        // A missing 500 NTU point is just left out. A missing 10 or 0 NTU point, in the rows
        // below, removes all points and brings the not-calibrated text instead.
        QTest::newRow("500 unset") << unset500 + p10 + p0 << QStringList{"    0 NTU", "    10 NTU"} << false;
        QTest::newRow("10 unset") << p500 + frame("202600020930010.0") + p0 << QStringList{} << true;
        QTest::newRow("0 unset") << p500 + p10 + frame("2026000209300.000") << QStringList{} << true;
        // A damaged record is not the same as an unset one: no points are shown, but text <140>
        // stays away as well.
        QTest::newRow("bad check in the 0 NTU point")
            << p500 + p10 + p0.chopped(1) + '\x01' << QStringList{} << false;
        // Shorter than three records: the text ends where the records end.
        QTest::newRow("two records only") << p10 + p0 << QStringList{"    0 NTU", "    10 NTU"} << false;
    }
    void instrumentText()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, points);
        QFETCH(bool, notCalibrated);
        const InstrumentText info = InstrumentInformation(reply, 25);
        QVERIFY(info.shown);
        QVERIFY(info.text.startsWith(QStringLiteral("\r\n<136>25\r\n")));
        QCOMPARE(info.text.contains(QStringLiteral("<140>")), notCalibrated);
        QStringList shown;
        // Picks out the point headings by their ending; the date, time and value lines do not end
        // in NTU.
        for (const QString& line : info.text.split(QStringLiteral("\r\n")))
            if (line.endsWith(QStringLiteral(" NTU")))
                shown << line;
        QCOMPARE(shown, points);
        // Only the row with all points set has three, so its first block and its last line are
        // checked in full.
        if (points.size() == 3) {
            // One arg call fills all three places in a single pass, so a percent sign in an
            // inserted text could not be taken for a place marker.
            const QString block = QStringLiteral("\r\n<132>1: \r\n    0 NTU\r\n    <192>: %1\r\n    <193>: %2\r\n    <133>: %3\r\n")
                                      .arg(basic::FormatDate(basic::DateSerial(2026, 2, 10), QStringLiteral("Short Date")),
                                           basic::FormatDate(basic::TimeSerial(9, 30, 0), QStringLiteral("Short Time")),
                                           regional("0.00"));
            QVERIFY2(info.text.contains(block), qPrintable(info.text));
            QVERIFY(info.text.endsWith(QStringLiteral("    <133>: 500\r\n")));
        }
    }

    void emptyCalibrationReplyShowsNothing()
    {
        QVERIFY(!InstrumentInformation(QByteArray(), 3).shown);
    }

    // The row of the next received record.
    void nextRow_data()
    {
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<bool>("getLot");
        QTest::addColumn<int>("logCount");
        QTest::addColumn<bool>("sheetEmpty");
        QTest::addColumn<int>("row");
        // The log count of 7 has no effect here: without a download, an empty sheet starts at row
        // 1.
        QTest::newRow("first after connect") << 0 << false << 7 << true << 1;
        QTest::newRow("the next") << 1 << false << 1 << false << 2;
        // The downloaded records fill rows 1 to 25, so the next one goes to 26 although the last
        // row is still 0.
        QTest::newRow("after a download of 25") << 0 << true << 25 << false << 26;
        QTest::newRow("after the download and a sample") << 26 << true << 26 << false << 27;
        QTest::newRow("after a clear") << 12 << false << 0 << true << 1;
        // The download flag is still set, but the sheet is empty, so numbering starts again at 1
        // and not at 31.
        QTest::newRow("after a clear following a download") << 30 << true << 0 << true << 1;
    }
    void nextRow()
    {
        QFETCH(int, lastRow);
        QFETCH(bool, getLot);
        QFETCH(int, logCount);
        QFETCH(bool, sheetEmpty);
        QFETCH(int, row);
        QCOMPARE(NextRecordRow(lastRow, getLot, logCount, sheetEmpty), row);
    }

    // The 20-second grid: the steps (from 1) at which a request is made.
    void autologGrid_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("20000") << 20000 << QList<int>{1, 2, 3, 4, 5, 6, 7};
        // Steps fall at 0, 20, 40, 60, 80, 100 and 120 s. A 30 s period is due at 0, 30, 60, 90
        // and 120 s, and each request waits for the next step: 1, 3, 4, 6, 7. The remainder is
        // carried over; restarting the period at each request would give 1, 3, 5, 7.
        QTest::newRow("30000") << 30000 << QList<int>{1, 3, 4, 6, 7};
        QTest::newRow("60000") << 60000 << QList<int>{1, 4, 7};
        // A period shorter than a step gives one request per step and no more.
        QTest::newRow("2000") << 2000 << QList<int>{1, 2, 3, 4, 5, 6, 7};
    }
    void autologGrid()
    {
        QFETCH(int, period);
        QFETCH(QList<int>, steps);
        // Armed: the first tick is a step. Ticks every 60 ms for 7 steps.
        qint64 now = 1000000;
        // Setting the last tick one full step back makes the very first call a step.
        qint64 lastTick = now - AutologStepMs;
        int32_t countdown = 0;
        QList<int> requests;
        int step = 0;
        for (; step < 7; now += 60) {
            const qint64 before = lastTick;
            const bool due = AutologStep(now, lastTick, true, period, countdown);
            // AutologStep returns only whether a request is due, so a step without a request is
            // recognised by the moved tick.
            if (lastTick != before)
                ++step;
            if (due)
                requests << step;
        }
        QCOMPARE(requests, steps);
        // The grid keeps whole steps from the arming.
        QCOMPARE((lastTick - (1000000 - AutologStepMs)) % AutologStepMs, qint64(0));
    }

    // Autolog switched on some time after the clock was (its first steps
    // never taken, or taken): the first request falls on the next step of
    // the grid, never at the click.
    void autologOnWaitsForTheGrid_data()
    {
        QTest::addColumn<qint64>("clickAt");   // ms after the clock was switched on
        QTest::addColumn<bool>("firstTaken");  // the step at the switch-on was taken
        QTest::addColumn<qint64>("firstRequest");
        QTest::newRow("at once, first step not taken") << qint64(100) << false << qint64(20000);
        QTest::newRow("7.3 s later, first step not taken") << qint64(7300) << false << qint64(20000);
        QTest::newRow("7.3 s later, first step taken") << qint64(7300) << true << qint64(20000);
        // The steps at 0 and 20 s are both past at the click, so the first request comes at 40 s.
        QTest::newRow("27.3 s later, two steps held back") << qint64(27300) << false << qint64(40000);
    }
    void autologOnWaitsForTheGrid()
    {
        QFETCH(qint64, clickAt);
        QFETCH(bool, firstTaken);
        QFETCH(qint64, firstRequest);
        const qint64 armed = 1000000;
        qint64 lastTick = armed - AutologStepMs;
        int32_t countdown = 0;
        // A call with autolog off takes the step, moving the tick, but asks for nothing.
        if (firstTaken)
            QVERIFY(!AutologStep(armed, lastTick, false, 20000, countdown));
        qint64 now = armed + clickAt;
        // Has to come before the first call with autolog on. Otherwise a step still held back
        // would be due at once and the request would fall at the click.
        SkipPassedSteps(now, lastTick);
        // The limit of 100 s ends the test with a failure if no request ever comes.
        for (; !AutologStep(now, lastTick, true, 20000, countdown); now += 60)
            QVERIFY(now < armed + 100000);
        // Ticks are 60 ms apart, so the request may be up to 59 ms late: from 7300 ms the first
        // tick past the step is at 20020.
        QVERIFY2(now - armed >= firstRequest && now - armed < firstRequest + 60, qPrintable(QString::number(now - armed)));
    }

    void autologOffMakesNoRequest()
    {
        qint64 lastTick = 0;
        int32_t countdown = 0;
        QVERIFY(!AutologStep(20000, lastTick, false, 20000, countdown));
        // The grid runs on while autolog is off, so switching it on later finds no old step
        // waiting. At 39999 the next step is still 1 ms away.
        QCOMPARE(lastTick, qint64(20000));
        QVERIFY(!AutologStep(39999, lastTick, true, 20000, countdown));
    }
};

// The class is declared in this source file, so the moc output has to be included here for its
// meta-object code to be compiled.
QTEST_MAIN(TestTurbidityProtocol)
#include "tst_tz944477protocol.moc"
