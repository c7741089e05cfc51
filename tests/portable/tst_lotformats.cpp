// The binary lot replies of the portable loggers as byte fixtures: packet
// checks (balancing byte in the body, check byte after ETX), the temperature
// and pH loggers' timed and lot-0 records with their scaling and ranges, the
// 17-byte records of the single-lot meters with their flag texts and the
// kind/range decoding of the RQ 53604 / KT 640. The bytes come from the same
// builders the simulated meter sends.
#include "core/Conversions.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "portable/LotFormats.h"
#include "sim/LoggerLots.h"

#include <QTest>

using namespace portable::lots;
using namespace sim::lotbytes;

namespace {

// Stands in for the text lookup that the decoders take as a callback. It echoes the number, so
// dict(124) gives "<124>" and a test shows which entry the decoder asked for without needing the
// real texts.
QString dict(int n)
{
    return QStringLiteral("<%1>").arg(n);
}

// Takes ints so that values above 127, such as 0xFF, can be listed without a narrowing error; each
// is cut to one byte here.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// The cell at row/col, or an empty cell with row 0 when none was written.
LotCell cellAt(const DecodedLot& lot, int row, int col)
{
    // The first match wins, so a cell written twice would show its earlier text. Tests that care
    // about extra cells count them or check that row is 0.
    for (const LotCell& c : lot.cells)
        if (c.row == row && c.col == col)
            return c;
    return {};
}

// Builds a directory entry for a timed lot. The samples carry no time of their own, so the decoder
// derives each one from start and interval.
Globals::PortableLot timedEntry(int samples, std::initializer_list<int> channels)
{
    Globals::PortableLot e;
    e.LotNumber = 3;
    e.SampleCount = samples;
    e.StartTime = basic::DateSerial(2026, 12, 13) + basic::TimeSerial(10, 0, 0);
    // Five minutes as a fraction of a day: sample 1 is at 10:00 and sample 2 at 10:05. The tests
    // that check the time column rely on this.
    e.Interval = 5.0 / 1440;
    for (int c : channels)
        e.Channel[c] = true;
    return e;
}

// An entry for lot 0, whose records each carry their own time stamp. Start, interval and channel
// flags therefore stay at their defaults, and only the record count is set.
Globals::PortableLot lodEntry(int records)
{
    Globals::PortableLot e;
    e.SampleCount = records;
    return e;
}

// Scale factors indexed by channel number. Channels count from 1, so index 0 is a filler; a raw
// 700 on any channel becomes 70.0.
const std::array<double, 5> tenths{0, 0.1, 0.1, 0.1, 0.1};

} // namespace

// Each test runs once per row of its _data function, where it has one. The packets come from the
// sim builders, but some rows spell out raw bytes, which pins the word layout independently of
// Word(): 0x02 0xBC is 700, high byte first, and 0xFF 0x9C is -100 in two's complement.
class LotFormatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The body of a balanced packet, between STX and ETX, must sum to 0 modulo 256. Several rows
    // pass a least length of 0 so that a length failure can't hide the check they are about.
    void balancedPacket_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<qint64>("least");
        QTest::addColumn<int>("check");
        const QByteArray records = Word(700) + Word(-100);
        // Seven bytes: STX, two words, the balancing byte and ETX. The least length for two words
        // is 4 + 2 = 6, as the balancing byte isn't counted in it, so 6 passes and 8 reports
        // Short.
        const QByteArray good = Balanced(records);
        QTest::newRow("balancing byte last") << good << qint64(6) << int(PacketCheck::Ok);
        QTest::newRow("longer than least") << good << qint64(3) << int(PacketCheck::Ok);
        // Moves the balancing byte from just before ETX to just after STX. The body holds the same
        // bytes in another order, so the sum still comes to 0: the check must not depend on where
        // the balancing byte stands.
        QByteArray front = good;
        front.insert(1, good.at(good.size() - 2));
        front.remove(front.size() - 2, 1);
        QTest::newRow("balancing byte first") << front << qint64(6) << int(PacketCheck::Ok);
        QTest::newRow("short") << good << qint64(8) << int(PacketCheck::Short);
        QTest::newRow("nothing") << QByteArray() << qint64(0) << int(PacketCheck::NoStx);
        // The check doesn't hunt for STX further in. A leftover byte at the front refuses the
        // whole packet, even though a good one follows it.
        QTest::newRow("stale byte in front") << QByteArray(1, 'x') + good << qint64(6) << int(PacketCheck::NoStx);
        QTest::newRow("no ETX") << good.left(good.size() - 1) << qint64(0) << int(PacketCheck::NoEtx);
        QByteArray spoilt = good;
        // Index 2 is the low byte of the first word, so 0xBC becomes 0xBD while the length and
        // both framing bytes stay right. Nothing but the sum can refuse this packet.
        spoilt[2] = char(spoilt.at(2) + 1);
        QTest::newRow("sum off by one") << spoilt << qint64(6) << int(PacketCheck::BadSum);
        // A CAN has no result of its own here; it is reported as a missing STX like any other
        // wrong first byte.
        QTest::newRow("lone CAN") << QByteArray(1, '\x18') << qint64(0) << int(PacketCheck::NoStx);
        // STX and ETX alone meet the least length of 2 but are still refused, because even a lot
        // with no samples brings a balancing byte. The next row has that byte, a zero, and passes.
        QTest::newRow("empty body") << bytes({2, 3}) << qint64(2) << int(PacketCheck::EmptyBody);
        QTest::newRow("count 0, one zero byte") << bytes({2, 0, 3}) << qint64(2) << int(PacketCheck::Ok);
    }
    void balancedPacket()
    {
        QFETCH(QByteArray, received);
        QFETCH(qint64, least);
        QFETCH(int, check);
        const CheckedPacket p = CheckBalancedPacket(received, least);
        QCOMPARE(int(p.check), check);
        // The body is compared only for accepted packets. It still includes the balancing byte,
        // which is why the decoders below are given bodies with one byte more than their records.
        if (check == int(PacketCheck::Ok))
            QCOMPARE(p.body, received.mid(1, received.size() - 2));
    }

    // The single-lot meters put the check byte after ETX, so ETX is the last but one byte and the
    // body handed on is exactly the records, with nothing left over.
    void trailedPacket()
    {
        // One record of 17 bytes: flag byte, ten stamp characters, a four-byte value and a
        // two-byte temperature.
        const QByteArray records = Ranged(0x09, Stamp(1, 2, 3, 4, 5), 9999, 250);
        const QByteArray good = Trailed(records);
        CheckedPacket p = CheckTrailedPacket(good);
        QCOMPARE(int(p.check), int(PacketCheck::Ok));
        QCOMPARE(p.body, records);
        QByteArray wrong = good;
        // The last byte is the check byte itself, so this spoils the sum and leaves records and
        // framing intact.
        wrong[wrong.size() - 1] = char(wrong.back() + 1);
        QCOMPARE(int(CheckTrailedPacket(wrong).check), int(PacketCheck::BadSum));
        // A balancing byte inside the body is no check byte: ETX must stand
        // before the last byte.
        QCOMPARE(int(CheckTrailedPacket(Balanced(records)).check), int(PacketCheck::NoEtx));
        // STX, ETX and a zero check byte: an empty lot.
        p = CheckTrailedPacket(bytes({2, 3, 0}));
        // The zero check byte matches an empty body, so STX and ETX don't enter the sum. Unlike
        // the balanced form, an empty body is accepted here.
        QCOMPARE(int(p.check), int(PacketCheck::Ok));
        QVERIFY(p.body.isEmpty());
        // With two bytes the last but one is STX, so the check finds no ETX in its place.
        QCOMPARE(int(CheckTrailedPacket(bytes({2, 3})).check), int(PacketCheck::NoEtx));
    }

    // The least length is what the announced samples need plus STX and ETX; the balancing byte
    // isn't included.
    void leastLength()
    {
        // Two flagged channels of two bytes each give 10 × 4 + 2 = 42.
        QCOMPARE(LeastLotLength(5, timedEntry(10, {1, 3}), 4), qint64(10 * 4 + 2));
        // Flags above nch do not count.
        QCOMPARE(LeastLotLength(5, timedEntry(10, {1, 3}), 2), qint64(10 * 2 + 2));
        // A lot 0 record is a ten-byte stamp plus four words, 18 bytes, even with nch 1. The word
        // count is fixed and doesn't follow the channel count, so seven records need 128 bytes.
        QCOMPARE(LeastLotLength(0, lodEntry(7), 1), qint64(7 * 18 + 2));
    }

    // Words are tenths of a degree Fahrenheit. The range is judged on that value before any
    // conversion, with both limits included; a value outside shows "----".
    void temperatureValue_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<bool>("celsius");
        QTest::addColumn<bool>("wide");   // the RQ 53341 range
        QTest::addColumn<QString>("shown");
        QTest::newRow("FF 9C") << bytes({0xFF, 0x9C}) << false << false << "-10.0";
        // -100 is -10.0 °F, and (-10 - 32) / 1.8 = -23.33, shown as -23.3.
        QTest::newRow("FF 9C in C") << bytes({0xFF, 0x9C}) << true << false << "-23.3";
        QTest::newRow("08 48 in C") << bytes({0x08, 0x48}) << true << false << "100.0";
        QTest::newRow("80 00") << bytes({0x80, 0x00}) << false << false << "----";
        QTest::newRow("-58 kept") << Word(-580) << false << false << "-58.0";
        QTest::newRow("-58.1") << Word(-581) << false << false << "----";
        QTest::newRow("302 kept") << Word(3020) << false << false << "302.0";
        QTest::newRow("302.1") << Word(3021) << false << false << "----";
        // 302.1 °F would be about 150 °C, a number well inside 302. It is still refused, because
        // the limit applies to the Fahrenheit value.
        QTest::newRow("302.1 in C too") << Word(3021) << true << false << "----";
        // 0x61A8 is 25000, or 2500.0 °F, the upper limit of the wide range. In Celsius it is 2468
        // / 1.8 = 1371.1.
        QTest::newRow("wide 61 A8") << bytes({0x61, 0xA8}) << false << true << "2500.0";
        QTest::newRow("wide 61 A8 in C") << bytes({0x61, 0xA8}) << true << true << "1371.1";
        QTest::newRow("wide 2500.1") << Word(25001) << false << true << "----";
        QTest::newRow("wide -300") << Word(-3000) << false << true << "-300.0";
        QTest::newRow("wide -300.1") << Word(-3001) << false << true << "----";
        QTest::newRow("wide 302.1 kept") << Word(3021) << false << true << "302.1";
    }
    void temperatureValue()
    {
        QFETCH(QByteArray, word);
        QFETCH(bool, celsius);
        QFETCH(bool, wide);
        QFETCH(QString, shown);
        // One sample on channel 1 lands in row 1, column 3, since columns 1 and 2 hold date and
        // time. The body has no balancing byte here; the decoder doesn't need one.
        const DecodedLot lot = DecodeTemperatureLot(word, 1, timedEntry(1, {1}), 1, tenths, celsius,
                                                    wide ? Range53341 : Range53314);
        const LotCell c = cellAt(lot, 1, 3);
        QCOMPARE(c.text, shown);
        // Dashes must not be stored as a number, so a refused value has another cell kind.
        QCOMPARE(c.kind == LotCell::Kind::Number, shown != QLatin1String("----"));
        // The number must equal the text as shown: a converted -23.33 is stored as -23.3, rounded,
        // not with its further decimals.
        if (c.kind == LotCell::Kind::Number)
            QCOMPARE(c.number, shown.toDouble());
    }

    void temperatureTimedLot()
    {
        // nch 4, channels 1 and 3: two words per sample, columns 3 and 5.
        const Globals::PortableLot e = timedEntry(2, {1, 3});
        // Four bytes per sample for the two flagged channels. The closing zero stands where the
        // balancing byte would be and must not be read as the start of a third sample.
        const QByteArray body = Word(700) + Word(710) + Word(720) + Word(730) + QByteArray(1, 0);
        const DecodedLot lot = DecodeTemperatureLot(body, 3, e, 4, tenths, false, Range53314);
        QCOMPARE(lot.rows, 2);
        QVERIFY(!lot.truncated);
        QCOMPARE(cellAt(lot, 1, 3).text, QStringLiteral("70.0"));
        QCOMPARE(cellAt(lot, 1, 5).text, QStringLiteral("71.0"));
        QCOMPARE(cellAt(lot, 2, 3).text, QStringLiteral("72.0"));
        // Channels 2 and 4 aren't flagged. Their columns stay unwritten, and the values of channel
        // 3 keep to column 5 instead of closing up.
        QCOMPARE(cellAt(lot, 2, 4).row, 0);
        QCOMPARE(cellAt(lot, 2, 6).row, 0);
        // The date goes in as an entry, as if typed into the cell, in the form that
        // Util::DateEntry gives.
        QCOMPARE(cellAt(lot, 1, 1).kind, LotCell::Kind::Entry);
        QCOMPARE(cellAt(lot, 1, 1).text, Util::DateEntry(e.StartTime));
        QCOMPARE(cellAt(lot, 2, 2).text, QStringLiteral("10:05"));
        // A body shorter than the announced samples stops at the last whole one.
        const DecodedLot cut = DecodeTemperatureLot(body.left(6), 3, e, 4, tenths, false, Range53314);
        // Six bytes are one whole sample of four and half of the next. The half is dropped, not
        // shown in part, and truncated tells the caller that the lot is incomplete.
        QCOMPARE(cut.rows, 1);
        QVERIFY(cut.truncated);
    }

    // The stamp is ten characters: day, month, year, hour and minute, two each. Two-digit years
    // from 98 up belong to 1900 and those up to 97 to 2000.
    void lotZeroRecords_data()
    {
        QTest::addColumn<QByteArray>("stamp");
        QTest::addColumn<QString>("date");
        QTest::newRow("2004") << QByteArray("1501040930") << "2004-01-15 09:30";
        QTest::newRow("98 is 1998") << QByteArray("1501980930") << "1998-01-15 09:30";
        QTest::newRow("97 is 2097") << QByteArray("1501970930") << "2097-01-15 09:30";
        // Parts out of range carry over instead of failing: month 13 of 2005 is January 2006, and
        // 23:60 on the 1st is midnight on the 2nd.
        QTest::newRow("month 13 rolls") << QByteArray("0113052360") << "2006-01-02 00:00";
        // A blank is skipped and a pair without digits counts as 0, so " 1" is 1 and year "xx"
        // gives 2000. A damaged stamp still yields a date.
        QTest::newRow("blanks and no digits") << QByteArray(" 1 1xx0930") << "2000-01-01 09:30";
    }
    void lotZeroRecords()
    {
        QFETCH(QByteArray, stamp);
        QFETCH(QString, date);
        // nch 2: four values per record, the last two dropped.
        const QByteArray body = stamp + Word(700) + Word(-100) + Word(9999) + Word(9999) + QByteArray(1, 0);
        // A record has four values whatever nch is. With nch 2 only columns 3 and 4 are written,
        // and the 9999 fillers would show up in columns 5 and 6 if the decoder went on.
        const DecodedLot lot = DecodeTemperatureLot(body, 0, lodEntry(1), 2, tenths, false, Range53314);
        QCOMPARE(lot.rows, 1);
        QCOMPARE(basic::FormatDate(RecordTimeStamp(body, 0), QStringLiteral("yyyy-mm-dd hh:nn")), date);
        QCOMPARE(cellAt(lot, 1, 3).text, QStringLiteral("70.0"));
        QCOMPARE(cellAt(lot, 1, 4).text, QStringLiteral("-10.0"));
        QCOMPARE(cellAt(lot, 1, 5).row, 0);
        QCOMPARE(cellAt(lot, 1, 6).row, 0);
    }

    // The limits are inclusive: pH -4.00 to 20.00, mV up to 2000, temperature 14.0 to 248.0 °F. As
    // with the temperature loggers, the temperature is judged in Fahrenheit before it is
    // converted.
    void phValues_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channel");   // the lot's measured channel (1 pH, 2 mV) or 3 temperature
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<bool>("celsius");
        QTest::addColumn<QString>("shown");
        const QString rq = QStringLiteral("RQ 53914");
        QTest::newRow("pH 7.00") << rq << 1 << bytes({0x02, 0xBC}) << false << "7.00";
        QTest::newRow("pH -4.00") << rq << 1 << bytes({0xFE, 0x70}) << false << "-4.00";
        QTest::newRow("pH 20.00") << rq << 1 << bytes({0x07, 0xD0}) << false << "20.00";
        QTest::newRow("pH -4.01") << rq << 1 << bytes({0xFE, 0x6F}) << false << "----";
        QTest::newRow("pH 20.01") << rq << 1 << bytes({0x07, 0xD1}) << false << "----";
        QTest::newRow("mV 400.0") << rq << 2 << bytes({0x0F, 0xA0}) << false << "400.0";
        // Above 400.0 mV the tenths are dropped from the display: 4001 is 400.1 and shows as 400,
        // while 4000 still shows as 400.0.
        QTest::newRow("mV 400.1 whole") << rq << 2 << bytes({0x0F, 0xA1}) << false << "400";
        QTest::newRow("mV 2000") << rq << 2 << bytes({0x4E, 0x20}) << false << "2000";
        QTest::newRow("mV 2000.1") << rq << 2 << bytes({0x4E, 0x21}) << false << "----";
        QTest::newRow("T 212.0") << rq << 3 << bytes({0x08, 0x48}) << false << "212.0";
        QTest::newRow("T 100.0 C") << rq << 3 << bytes({0x08, 0x48}) << true << "100.0";
        QTest::newRow("PH 614 T") << QStringLiteral("PH 614") << 3 << bytes({0x08, 0x48}) << true << "100.0";
        QTest::newRow("53964 T") << QStringLiteral("RQ 53964") << 3 << bytes({0x08, 0x48}) << false << "212.0";
        // 0x008C is 140, or 14.0 °F, the lowest value kept: (14 - 32) / 1.8 = -10.0. One tenth
        // less is refused.
        QTest::newRow("T 14.0 F in C") << rq << 3 << bytes({0x00, 0x8C}) << true << "-10.0";
        QTest::newRow("T below 14.0") << rq << 3 << bytes({0x00, 0x8B}) << true << "----";
        QTest::newRow("T 248.0") << rq << 3 << bytes({0x09, 0xB0}) << false << "248.0";
        QTest::newRow("T 248.1") << rq << 3 << bytes({0x09, 0xB1}) << false << "----";
        // In a timed lot 30000 is just a value out of range. In lot 0 the same word also brings a
        // remark, as phLotZero shows.
        QTest::newRow("T 30000 timed") << rq << 3 << Word(30000) << false << "----";
    }
    void phValues()
    {
        QFETCH(QString, model);
        QFETCH(int, channel);
        QFETCH(QByteArray, word);
        QFETCH(bool, celsius);
        QFETCH(QString, shown);
        const bool rq53964 = model == QLatin1String("RQ 53964");
        // Factors by channel: pH in hundredths, mV and temperature in tenths.
        const std::array<double, 5> m{0, 0.01, 0.1, 0.1, 1};
        // Timed sample: temperature word, then the measured word.
        Globals::PortableLot e = timedEntry(1, {});
        QByteArray sample;
        int col = 0;
        if (channel == 3) {
            // The RQ 53964 has its temperature on channel 2 and in column 4; the other models have
            // it on channel 3 and in column 5.
            e.Channel[rq53964 ? 2 : 3] = true;
            // A sample has both words even when one channel is flagged. The 700 here must be
            // stepped over without writing a cell.
            sample = word + Word(700);
            col = rq53964 ? 4 : 5;
        } else {
            e.Channel[channel] = true;
            // The temperature word comes first although its channel isn't flagged. If the decoder
            // took the first word for the measurement, 770 would appear in place of the expected
            // value.
            sample = Word(770) + word;
            col = channel + 2;
        }
        const DecodedLot lot = DecodePhLot(sample, 1, e, model, rq53964 ? 2 : 3, m, celsius, dict);
        QCOMPARE(cellAt(lot, 1, col).text, shown);
        // Only the column of the flagged channel is written.
        int written = 0;
        // Columns 1 and 2 are date and time and are written in any case, so the count starts at
        // column 3.
        for (const LotCell& c : lot.cells)
            written += c.col > 2 ? 1 : 0;
        QCOMPARE(written, 1);
    }

    void phLotZero()
    {
        const std::array<double, 5> m{0, 0.01, 0.1, 0.1, 1};
        // In lot 0 the order differs from a timed sample: after the stamp come pH, mV, temperature
        // and a fourth word, which is not shown.
        const QByteArray rec1 = Stamp(15, 1, 4, 9, 30) + Word(700) + Word(-1234) + Word(770) + Word(0);
        const QByteArray rec2 = Stamp(15, 1, 4, 9, 31) + Word(701) + Word(50) + Word(30000) + Word(0);
        const QByteArray body = rec1 + rec2 + QByteArray(1, 0);
        DecodedLot lot = DecodePhLot(body, 0, lodEntry(2), QStringLiteral("PH 614"), 3, m, false, dict);
        QCOMPARE(lot.rows, 2);
        QCOMPARE(cellAt(lot, 1, 3).text, QStringLiteral("7.00"));
        QCOMPARE(cellAt(lot, 1, 4).text, QStringLiteral("-123.4"));
        QCOMPARE(cellAt(lot, 1, 5).text, QStringLiteral("77.0"));
        QCOMPARE(cellAt(lot, 1, 6).row, 0);
        // The temperature word 30000 marks a record without temperature. The cell gets dashes and
        // the remark goes in column nch + 3, here 6; the other values of the record are still
        // shown.
        QCOMPARE(cellAt(lot, 2, 5).text, QStringLiteral("----"));
        QCOMPARE(cellAt(lot, 2, 6).text, dict(124));
        QCOMPARE(cellAt(lot, 2, 2).text, QStringLiteral("09:31"));
        // RQ 53964 (nch 2): the mV word is dropped, the temperature in
        // column 4 (÷ 10), the remark in column nch + 3.
        lot = DecodePhLot(body, 0, lodEntry(2), QStringLiteral("RQ 53964"), 2, m, true, dict);
        // 77.0 °F in Celsius: (77 - 32) / 1.8 = 25.0. This call asks for Celsius, the one before
        // for Fahrenheit.
        QCOMPARE(cellAt(lot, 1, 4).text, QStringLiteral("25.0"));
        QCOMPARE(cellAt(lot, 2, 4).text, QStringLiteral("----"));
        QCOMPARE(cellAt(lot, 2, 5).text, dict(124));
        QCOMPARE(cellAt(lot, 1, 6).row, 0);
    }

    // A record gets one text, so the order of the tests matters when several bits are set. 0x08
    // goes first, with its own text when 0x20 is set too; then 0x10, then 0x80, then 0x40. The
    // three low bits bring no text.
    void flagTexts_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::newRow("0x28") << 0x28 << dict(123);
        QTest::newRow("0x08") << 0x08 << dict(124);
        QTest::newRow("0x80") << 0x80 << dict(125);
        QTest::newRow("0xC0") << 0xC0 << dict(125);
        QTest::newRow("0x40") << 0x40 << dict(126);
        // 0x90 has both 0x80 and 0x10, and 0x10 wins. Likewise 0xC0 takes the text of 0x80, and
        // 0x18 that of 0x08.
        QTest::newRow("0x90") << 0x90 << dict(129);
        QTest::newRow("0x10 alone") << 0x10 << dict(129);
        QTest::newRow("0x18") << 0x18 << dict(124);
        QTest::newRow("0x01") << 0x01 << QString();
        QTest::newRow("0x07") << 0x07 << QString();
    }
    void flagTexts()
    {
        QFETCH(int, flags);
        QFETCH(QString, text);
        QCOMPARE(SampleFlagText(uint8_t(flags), dict), text);
    }

    void flaggedRecords()
    {
        const std::array<double, 5> m{0, 0.01, 0.1, 0.1, 1};
        const QByteArray stamp = Stamp(15, 1, 4, 9, 30);
        // The values after the stamp are mV, pH and temperature, while the columns run pH, mV,
        // temperature. The temperature is already in Celsius tenths, so 250 shows as 25.0 without
        // conversion.
        QByteArray body = Flagged(0x01, stamp, -1234, 0x07CF, 250) + Flagged(0x08, stamp, 20000, 700, 1200)
                          + Flagged(0x28, stamp, 0, 0x07D0, -200) + Flagged(0, stamp, 1, 2, 3);
        // The extra byte after the fourth record must not count as the beginning of a fifth.
        body += char(0);
        DecodedLot lot = DecodeFlaggedRecords(body, 4, false, m, dict);
        QCOMPARE(lot.rows, 4);
        QCOMPARE(cellAt(lot, 1, 3).text, QStringLiteral("19.99"));
        QCOMPARE(cellAt(lot, 1, 4).text, QStringLiteral("-123.4"));
        QCOMPARE(cellAt(lot, 1, 5).text, QStringLiteral("25.0"));
        QCOMPARE(cellAt(lot, 1, 6).row, 0);
        QCOMPARE(cellAt(lot, 1, 2).text, QStringLiteral("09:30"));
        QCOMPARE(cellAt(lot, 2, 6).text, dict(124));
        // The raw pH is 700, well in range; flag 0x08 alone turns it into dashes.
        QCOMPARE(cellAt(lot, 2, 3).text, QStringLiteral("----"));
        QCOMPARE(cellAt(lot, 2, 4).text, QStringLiteral("----"));   // 2000 mV is out
        QCOMPARE(cellAt(lot, 2, 5).text, QStringLiteral("----"));   // 120 is out
        QCOMPARE(cellAt(lot, 3, 6).text, dict(123));
        QCOMPARE(cellAt(lot, 3, 3).text, QStringLiteral("----"));   // 20.00 is out
        QCOMPARE(cellAt(lot, 3, 5).text, QStringLiteral("----"));   // -20 is out
        // A flag byte of 0 voids the whole record: date and time are dashes too, and the small
        // values 1, 2 and 3 are not shown. The row itself is kept, so the later rows don't move
        // up.
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(cellAt(lot, 4, c).text, QStringLiteral("----"));
        QCOMPARE(cellAt(lot, 4, 6).row, 0);
        // RQ 53714: value A is not read, the temperature uses m2, flags in 5.
        lot = DecodeFlaggedRecords(body, 2, true, {0, 0.01, 0.1, 99, 99}, dict);
        // The factors of 99 make a wrong choice visible: with m3 or m4 the 250 would come out as
        // 24750 instead of 25.0.
        QCOMPARE(cellAt(lot, 1, 4).text, QStringLiteral("25.0"));
        QCOMPARE(cellAt(lot, 2, 5).text, dict(124));
        QCOMPARE(cellAt(lot, 2, 6).row, 0);
        // A body short of the announced records stops at the last whole one.
        lot = DecodeFlaggedRecords(body.left(20), 2, false, m, dict);
        // Twenty bytes hold one record of 17 and three bytes of the next, so one row comes out.
        QCOMPARE(lot.rows, 1);
        QVERIFY(lot.truncated);
    }

    void rq53704Records()
    {
        const std::array<double, 5> m{0, 0.01, 0.1, 0.1, 1};
        const QByteArray stamp = Stamp(15, 1, 4, 9, 30);
        QByteArray body;
        // The mV limits exclude 2000 itself, and the tenths are shown below 600. -19996 is
        // -1999.6: inside the limit when judged, and then rounded to -2000 for display. The limit
        // must therefore be applied before rounding.
        for (int mv : {5999, 6000, -19996, 20000, -20000})
            body += Flagged(0x01, stamp, mv, 700, 250);
        body += Flagged(0x08, stamp, 0, 700, 250);
        const std::vector<LogSample> s = DecodeRQ53704Records(body, 6, m, dict);
        QCOMPARE(int(s.size()), 6);
        QCOMPARE(s[0].Value2, QStringLiteral("599.9"));
        QCOMPARE(s[1].Value2, QStringLiteral("600"));
        QCOMPARE(s[2].Value2, QStringLiteral("-2000"));
        QCOMPARE(s[3].Value2, QStringLiteral("----"));
        QCOMPARE(s[4].Value2, QStringLiteral("----"));
        QCOMPARE(s[0].Value1, QStringLiteral("7.00"));
        QCOMPARE(s[5].Value1, QStringLiteral("----"));
        QCOMPARE(s[5].Remarks, dict(124));
        // The order of the list sets the columns: Date goes to column 1 and Remarks, sixth in the
        // list, to column 6. The values were formatted while decoding, so even numbers go in as
        // text cells.
        const DecodedLot cells = SampleCells(s, {SampleField::Date, SampleField::Time, SampleField::Value1,
                                                 SampleField::Value2, SampleField::Value3, SampleField::Remarks});
        QCOMPARE(cellAt(cells, 6, 6).text, dict(124));
        QCOMPARE(cellAt(cells, 1, 5).text, QStringLiteral("25.0"));
        QCOMPARE(cellAt(cells, 1, 5).kind, LotCell::Kind::Text);
    }

    // A lot larger than the meter's own sample table downloads whole.
    void largeSingleLots()
    {
        const QByteArray stamp = Stamp(15, 1, 4, 9, 30);
        QByteArray flagged;
        QByteArray ranged;
        for (int k = 0; k < 600; ++k) {
            flagged += Flagged(0x01, stamp, 0, 700 + k % 10, 250);
            // The record index is the raw value, so the last record, 599, must read 5.99. A record
            // skipped or read twice on the way would shift it.
            ranged += Ranged(0x09, stamp, uint32_t(k), 250);
        }
        QCOMPARE(int(DecodeRQ53704Records(flagged, 600, {0, 0.01, 0.1, 0.1, 0}, dict).size()), 600);
        const std::vector<LogSample> r = DecodeRQ53604Records(ranged, 600);
        QCOMPARE(int(r.size()), 600);
        QCOMPARE(r[599].Value1, QStringLiteral("5.99"));
    }

    // The three low bits of the flag byte choose the value field (0x01, 0x02, 0x04) and the five
    // upper bits the range. For fields 1 and 2 the raw value is in hundredths in every range; the
    // range sets the limit and the digits shown.
    void rangedValues_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<uint>("raw");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0x09 9999") << 0x09 << 9999u << "1" << "99.99";
        QTest::newRow("0x09 10000") << 0x09 << 10000u << "1" << "----";
        // 12349 is 123.49 and shows as 123.4: this range cuts the last digit off. Rounding would
        // give 123.5, and would turn 999.99 into 1000.0.
        QTest::newRow("0x12 12349") << 0x12 << 12349u << "2" << "123.4";
        QTest::newRow("0x12 99999") << 0x12 << 99999u << "2" << "999.9";
        QTest::newRow("0x12 100000 out") << 0x12 << 100000u << "2" << "----";
        // From range 3 on the value is rounded, in coarser steps as the range rises: 123.51 to
        // 124, then 12345.67 to 12350 in tens and to 12300 in hundreds.
        QTest::newRow("0x21 range 3 rounds") << 0x21 << 12351u << "1" << "124";
        QTest::newRow("0x22 range 3 kind 2") << 0x22 << 12351u << "2" << "124";
        QTest::newRow("0x41 1234567") << 0x41 << 1234567u << "1" << "12350";
        QTest::newRow("0x81 range 5") << 0x81 << 1234567u << "1" << "12300";
        // Field 3 is in tenths and needs no range bit; 400.0 is its highest value.
        QTest::newRow("0x04 4000") << 0x04 << 4000u << "3" << "400.0";
        QTest::newRow("0x04 4001") << 0x04 << 4001u << "3" << "----";
        // A raw value with the top bit set counts as 0 and shows as 0.00, not as out of range.
        QTest::newRow("0x09 raw above 31 bits") << 0x09 << 0x80000000u << "1" << "0.00";
    }
    void rangedValues()
    {
        QFETCH(int, flags);
        QFETCH(uint, raw);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        const std::vector<LogSample> s =
            DecodeRQ53604Records(Ranged(uint8_t(flags), Stamp(15, 1, 4, 9, 30), raw, 250), 1);
        QCOMPARE(int(s.size()), 1);
        const QString value = field == QLatin1String("1") ? s[0].Value1 : field == QLatin1String("2") ? s[0].Value2
                                                                                                     : s[0].Value3;
        QCOMPARE(value, shown);
        QCOMPARE(s[0].Temperature, QStringLiteral("25.0"));
    }

    // Kind and range carry over from record to record, so the records must be decoded in order and
    // from the first one on.
    void rangedState()
    {
        const QByteArray stamp = Stamp(15, 1, 4, 9, 30);
        // A record without a kind bit takes the kind of the record before; a
        // kind-3 record leaves the range alone.
        QByteArray body = Ranged(0x09, stamp, 1234, 250) + Ranged(0x04, stamp, 1000, -200) + Ranged(0x10, stamp, 1234, -201)
                          + Ranged(0x00, stamp, 0, 0) + Ranged(0x08, stamp, 1234, 1200);
        std::vector<LogSample> s = DecodeRQ53604Records(body, 5);
        QCOMPARE(s[0].Value1, QStringLiteral("12.34"));
        QCOMPARE(s[1].Value3, QStringLiteral("100.0"));
        QCOMPARE(s[1].Temperature, QStringLiteral("-20.0"));
        QCOMPARE(s[2].Value3, QStringLiteral("123.4"));   // still kind 3
        // -20.0 and 120.0 are kept here, while DecodeFlaggedRecords refuses both. The two record
        // types have their own temperature limits.
        QCOMPARE(s[2].Temperature, QStringLiteral("----"));
        QCOMPARE(s[3].SampleDate, QStringLiteral("----"));
        QCOMPARE(s[3].Temperature, QStringLiteral("----"));
        QVERIFY(s[3].Remarks.isEmpty());
        // The kind survives the void record in between: a flag byte of 0 shows dashes but doesn't
        // reset what the records before it set.
        QCOMPARE(s[4].Value3, QStringLiteral("123.4"));
        QCOMPARE(s[4].Temperature, QStringLiteral("120.0"));
        // The next download starts afresh: a record without kind bits writes
        // no value, whatever the download before left.
        s = DecodeRQ53604Records(Ranged(0x08, stamp, 1234, 250), 1);
        QVERIFY(s[0].Value1.isEmpty() && s[0].Value2.isEmpty() && s[0].Value3.isEmpty());
        s = DecodeRQ53604Records(Ranged(0x01, stamp, 1234, 250), 1);
        QCOMPARE(s[0].Value1, QStringLiteral("----"));   // no range seen: unscaled, limit 0
    }

    // The meter stamps to the minute, so samples sharing a minute are spread over it by their
    // number. Two in 10:00 come 15 s apart and three in 10:01 come 12 s apart, which fits 60 / (n
    // + 2). The first of each minute is at :00.
    void secondsTimeStamp()
    {
        std::vector<LogSample> s(6);
        const char* times[] = {"10:00", "10:00", "10:01", "10:01", "10:01", "----"};
        for (int i = 0; i < 6; ++i)
            s[i].SampleTime = QLatin1String(times[i]);
        SetSecondsTimeStamp(s);
        QCOMPARE(s[0].SampleTimeSec, QStringLiteral("10:00:00"));
        QCOMPARE(s[1].SampleTimeSec, QStringLiteral("10:00:15"));
        QCOMPARE(s[2].SampleTimeSec, QStringLiteral("10:01:00"));
        QCOMPARE(s[3].SampleTimeSec, QStringLiteral("10:01:12"));
        QCOMPARE(s[4].SampleTimeSec, QStringLiteral("10:01:24"));
        // A void record has no minute to spread over and keeps its dashes.
        QCOMPARE(s[5].SampleTimeSec, QStringLiteral("----"));
    }

    // The earlier pH logger download decodes while the bytes come: the same
    // cells whether the packet arrives whole or byte by byte, pH ÷ 100
    // within 0 to 14, the temperature word ÷ 10, the remarks of the flag
    // byte in row 1 (never the missing-temperature remark).
    void streamedTimedLot()
    {
        Globals::PortableLot e = timedEntry(3, {1, 3});
        e.FlagByte = 0x80;
        // Three samples, temperature word first. The pH words 1401 and -1 lie one step outside 0
        // to 14.00 and give dashes, whereas DecodePhLot, with its limits of -4 and 20, would show
        // both.
        const QByteArray packet =
            Balanced(Word(770) + Word(700) + Word(2120) + Word(1401) + Word(140) + Word(-1));
        const QString model = QStringLiteral("RQ 53914");
        StreamedPhLot whole(3, e, 3, model, 3, false, dict);
        const QList<LotCell> cells = whole.take(packet);
        StreamedPhLot pieces(3, e, 3, model, 3, false, dict);
        QList<LotCell> pieced;
        // One byte per call splits every word, so the decoder has to keep a half-read word between
        // calls and give out a cell only once its sample is complete.
        for (char c : packet) {
            pieced << pieces.take(QByteArray(1, c));
            // One sample of three is 33 percent, cut down to a whole number. The check repeats for
            // every byte that arrives before the second sample is complete.
            if (pieces.decoded() == 1)
                QCOMPARE(pieces.percent(), 33);
        }
        auto shown = [](const QList<LotCell>& list) {
            QStringList out;
            for (const LotCell& c : list)
                out << QStringLiteral("%1,%2:%3").arg(c.row).arg(c.col).arg(c.text);
            // Sorted so that the comparison covers which cells were written and their texts, but
            // not the order in which they came.
            out.sort();
            return out;
        };
        QCOMPARE(shown(pieced), shown(cells));
        DecodedLot lot;
        lot.cells = cells;
        // The remark belongs to the lot and comes from the flag byte 0x80 of its directory entry,
        // not from a sample.
        QCOMPARE(cellAt(lot, 1, 6).text, dict(115));
        QCOMPARE(cellAt(lot, 1, 3).text, QStringLiteral("7.00"));
        QCOMPARE(cellAt(lot, 1, 5).text, QStringLiteral("77.0"));
        QCOMPARE(cellAt(lot, 1, 4).row, 0);
        QCOMPARE(cellAt(lot, 2, 3).text, QStringLiteral("----"));
        QCOMPARE(cellAt(lot, 2, 5).text, QStringLiteral("212.0"));
        QCOMPARE(cellAt(lot, 2, 2).text, QStringLiteral("10:05"));
        QCOMPARE(cellAt(lot, 3, 3).text, QStringLiteral("----"));
        QCOMPARE(cellAt(lot, 3, 5).text, QStringLiteral("14.0"));
        QCOMPARE(whole.decoded(), 3);
        QCOMPARE(whole.percent(), 100);
        // finish() is called once the bytes have ended. It gives the verdict on the packet, while
        // the cells have already been handed out by take().
        QCOMPARE(whole.finish(), StreamedPhLot::Outcome::Accepted);
        QCOMPARE(pieces.finish(), StreamedPhLot::Outcome::Accepted);
    }

    // The earlier download's lot 0: the mV word ÷ 10, a record without
    // temperature only out of range, the RQ 53964's temperature in column 4.
    void streamedLotZero()
    {
        // The pH words 1400 and 0 are the two ends of the range and are both kept. 30000 is the
        // word for a missing temperature.
        const QByteArray records = Stamp(15, 1, 4, 9, 30) + Word(1400) + Word(-1234) + Word(770) + Word(0) +
                                   Stamp(15, 1, 4, 9, 31) + Word(0) + Word(50) + Word(30000) + Word(0);
        StreamedPhLot ph(0, lodEntry(2), 2, QStringLiteral("PH 614"), 3, true, dict);
        DecodedLot lot;
        lot.cells = ph.take(Balanced(records));
        QCOMPARE(ph.finish(), StreamedPhLot::Outcome::Accepted);
        QCOMPARE(cellAt(lot, 1, 3).text, QStringLiteral("14.00"));
        QCOMPARE(cellAt(lot, 1, 4).text, QStringLiteral("-123.4"));
        QCOMPARE(cellAt(lot, 1, 5).text, QStringLiteral("25.0"));
        QCOMPARE(cellAt(lot, 2, 3).text, QStringLiteral("0.00"));
        QCOMPARE(cellAt(lot, 2, 5).text, QStringLiteral("----"));
        // Here a missing temperature gives dashes and no remark, while DecodePhLot writes one for
        // the same word.
        QCOMPARE(cellAt(lot, 2, 6).row, 0);
        QCOMPARE(cellAt(lot, 2, 2).text, QStringLiteral("09:31"));
        StreamedPhLot rq53964(0, lodEntry(2), 2, QStringLiteral("RQ 53964"), 2, false, dict);
        // The cells are there before finish() is called. A caller that shows them as they come has
        // to take them back itself if the packet is refused afterwards.
        lot.cells = rq53964.take(Balanced(records));
        QCOMPARE(cellAt(lot, 1, 4).text, QStringLiteral("77.0"));
        QCOMPARE(cellAt(lot, 2, 4).text, QStringLiteral("----"));
        QCOMPARE(cellAt(lot, 1, 5).row, 0);
    }

    // What a reply of the earlier download comes to once the line is silent.
    void streamedOutcomes_data()
    {
        QTest::addColumn<int>("lotNumber");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("outcome");
        using O = StreamedPhLot::Outcome;
        const QByteArray samples = Word(770) + Word(700) + Word(780) + Word(701);
        const QByteArray records = Stamp(15, 1, 4, 9, 30) + Word(700) + Word(0) + Word(770) + Word(0) +
                                   Stamp(15, 1, 4, 9, 31) + Word(701) + Word(0) + Word(771) + Word(0);
        // Index 3 is the high byte of the first pH word. The reply keeps its length and framing,
        // and only the sum is wrong.
        QByteArray spoilt = Balanced(samples);
        spoilt[3] = char(spoilt.at(3) + 1);
        QTest::newRow("timed, balanced") << 3 << Balanced(samples) << int(O::Accepted);
        QTest::newRow("timed, wrong sum") << 3 << spoilt << int(O::Refused);
        // For a timed lot the sum decides: neither a missing ETX nor, in the next row, a missing
        // sample refuses the reply. Accepted therefore doesn't mean complete; decoded() tells how
        // many samples came.
        QTest::newRow("timed, no ETX, samples summing to 0")
            << 3 << QByteArray(1, 2) + Word(0) + Word(0) + Word(0) + Word(0) << int(O::Accepted);
        QTest::newRow("timed, one sample of two, balanced") << 3 << Balanced(samples.left(4)) << int(O::Accepted);
        // In a timed lot a CAN as the very first byte is recognised as a cancel. Lot 0 differs, as
        // its rows show.
        QTest::newRow("timed, lone CAN") << 3 << QByteArray(1, 24) << int(O::Cancelled);
        QTest::newRow("timed, nothing") << 3 << QByteArray() << int(O::Refused);
        QTest::newRow("timed, STX ETX") << 3 << QByteArray("\x02\x03") << int(O::Refused);
        QTest::newRow("lot 0, balanced") << 0 << Balanced(records) << int(O::Accepted);
        // Byte 20 is the second stamp character of the second record: STX, then 18 bytes of the
        // first record, then "1" and this "5".
        QTest::newRow("lot 0, wrong sum") << 0 << Balanced(records).replace(20, 1, "\x01") << int(O::Refused);
        QTest::newRow("lot 0, no ETX") << 0 << Balanced(records).chopped(1) << int(O::RefusedNoEtx);
        // Lot 0 takes the first byte for STX without looking at it, so a lone CAN ends as a reply
        // without ETX. A CAN counts as a cancel from the second byte on, as in the next row.
        QTest::newRow("lot 0, lone CAN taken for STX") << 0 << QByteArray(1, 24) << int(O::RefusedNoEtx);
        QTest::newRow("lot 0, CAN after STX") << 0 << QByteArray("\x02\x18") << int(O::Cancelled);
        QTest::newRow("lot 0, STX ETX") << 0 << QByteArray("\x02\x03") << int(O::Refused);
    }
    void streamedOutcomes()
    {
        QFETCH(int, lotNumber);
        QFETCH(QByteArray, reply);
        QFETCH(int, outcome);
        // Both entries announce two samples, so the reply with a single one is short by half.
        Globals::PortableLot e = lotNumber == 0 ? lodEntry(2) : timedEntry(2, {1, 3});
        StreamedPhLot lot(lotNumber, e, 2, QStringLiteral("RQ 53914"), 3, false, dict);
        lot.take(reply);
        QCOMPARE(int(lot.finish()), outcome);
    }
};

// The decoders need no windows, so the test runs on a core application without a display. The moc
// file is included because the class with Q_OBJECT stands in a source file, not in a header.
QTEST_GUILESS_MAIN(LotFormatsTest)
#include "tst_lotformats.moc"
