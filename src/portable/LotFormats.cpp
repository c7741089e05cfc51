/*
 * Turns the raw bytes that portable meters send for a stored lot into table cells or sample
 * records. The packet checks test the STX/ETX frame and the byte sum and hand on the body, which
 * the decoders walk in fixed-size steps, stopping with a truncated mark where a whole step no
 * longer fits. Lot 0 carries a time stamp in each record, while other lots carry bare samples
 * whose times are counted up from the lot's start. StreamedPhLot does this work while bytes still
 * arrive: take() is fed each chunk and finish() then judges the sum. The decoders that return
 * LogSample lists leave the table layout to SampleCells.
 */
#include "portable/LotFormats.h"

#include "core/Conversions.h"
#include "core/ModelText.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"

#include <cmath>

namespace portable::lots {

namespace {

constexpr char STX = 2;
constexpr char ETX = 3;
// Marks a value outside its range or a record without data. SetSecondsTimeStamp also searches
// SampleTime for this same text, so the decoders and that test have to share it.
const QString Dashes = QStringLiteral("----");

// The cast makes each byte count as 0 to 255, even where char is signed: 0xF0 adds 240, not -16.
int byteSum(const QByteArray& bytes)
{
    int sum = 0;
    for (char c : bytes)
        sum += uchar(c);
    return sum;
}

// A value formatted by its mask and read back as the number the cell holds.
LotCell numberCell(int row, int col, double value, const QString& mask)
{
    LotCell cell;
    cell.row = row;
    cell.col = col;
    cell.kind = LotCell::Kind::Number;
    cell.text = basic::Format(value, mask);
    // The number is taken from the rounded text, so the cell holds what it shows: 7.004 under
    // "#0.00" becomes 7.00. If the text can't be read back, the unrounded value is kept.
    cell.number = basic::ParseRegional(cell.text).value_or(value);
    return cell;
}

LotCell textCell(int row, int col, const QString& text, LotCell::Kind kind = LotCell::Kind::Text)
{
    LotCell cell;
    cell.row = row;
    cell.col = col;
    cell.kind = kind;
    cell.text = text;
    return cell;
}

// Fills columns 1 and 2 with date and time, which is why measured values start at column 3 in the
// decoders.
void addStamp(DecodedLot& lot, int row, double t)
{
    lot.cells << textCell(row, 1, Util::DateEntry(t), LotCell::Kind::Entry)
              << textCell(row, 2, basic::FormatDate(t, QStringLiteral("Short Time")), LotCell::Kind::Entry);
}

// The number of a digit pair: blanks skipped, reading stops at the first
// other character that is no digit.
int digitPair(const QByteArray& body, qsizetype pos)
{
    // Either side may be blank: " 7" and "7 " both give 7. A pair that starts with another
    // character gives 0, as does a position past the end of the body, so this never reads out of
    // bounds for a position of 0 or more.
    int value = 0;
    for (qsizetype i = pos; i < pos + 2 && i < body.size(); ++i) {
        const char c = body.at(i);
        if (c == ' ')
            continue;
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Words come high byte first and are signed: 0xFF, 0x38 gives 65336 as unsigned, which becomes
// -200.
int16_t word16(uchar high, uchar low)
{
    return int16_t(uint16_t(high << 8 | low));
}

} // namespace

// ---- packets ---------------------------------------------------------------

CheckedPacket CheckBalancedPacket(const QByteArray& received, qint64 minLength)
{
    CheckedPacket p;
    // Length is tested before the frame, so a reply that is too short is reported as Short even
    // when its STX or ETX is missing as well.
    if (received.size() < minLength) {
        p.check = PacketCheck::Short;
        return p;
    }
    if (received.isEmpty() || received.front() != STX) {
        p.check = PacketCheck::NoStx;
        return p;
    }
    if (received.size() < 2 || received.back() != ETX) {
        p.check = PacketCheck::NoEtx;
        return p;
    }
    p.body = received.mid(1, received.size() - 2);
    // The first body byte is the check byte: a body needs at least one.
    if (p.body.isEmpty())
        p.check = PacketCheck::EmptyBody;
    else
        p.check = byteSum(p.body) % 256 == 0 ? PacketCheck::Ok : PacketCheck::BadSum;
    return p;
}

// Here the check byte follows ETX, so ETX is the last but one byte and the shortest frame is STX,
// ETX, check. The body excludes all three, and the check byte is added back only for the sum. An
// empty body passes if the check byte is 0.
CheckedPacket CheckTrailedPacket(const QByteArray& received)
{
    CheckedPacket p;
    if (received.isEmpty() || received.front() != STX) {
        p.check = PacketCheck::NoStx;
        return p;
    }
    if (received.size() < 3 || received.at(received.size() - 2) != ETX) {
        p.check = PacketCheck::NoEtx;
        return p;
    }
    p.body = received.mid(1, received.size() - 3);
    const int sum = byteSum(p.body) + uchar(received.back());
    p.check = sum % 256 == 0 ? PacketCheck::Ok : PacketCheck::BadSum;
    return p;
}

// Gives the smallest reply that can hold the lot, where the 2 extra bytes are the room for STX and
// ETX. Lot 0 takes 18 bytes a record whatever the channels; other lots take one word for each
// channel in use. Ten samples on three channels need 10 * 2 * 3 + 2 = 62 bytes.
qint64 LeastLotLength(int lotNumber, const Globals::PortableLot& entry, int nch)
{
    if (lotNumber == 0)
        return qint64(entry.SampleCount) * 18 + 2;
    int k = 0;
    for (int i = 1; i <= std::min(nch, 4); ++i)
        if (entry.Channel[i])
            ++k;
    return qint64(entry.SampleCount) * 2 * k + 2;
}

// ---- shared pieces ------------------------------------------------------------

int16_t Word(const QByteArray& body, qsizetype pos)
{
    // There is no bounds check here: pos + 1 must lie inside the body, which the callers ensure by
    // testing the whole record or sample length first.
    return word16(uchar(body.at(pos)), uchar(body.at(pos + 1)));
}

// Reads ten characters in the order day, month, year, hour, minute: "0503241430" is day 5, month
// 3, year 24, 14:30. Seconds are always 0, so records within one minute get equal stamps.
double RecordTimeStamp(const QByteArray& body, qsizetype pos)
{
    const int day = digitPair(body, pos);
    const int month = digitPair(body, pos + 2);
    const int yy = digitPair(body, pos + 4);
    const int hour = digitPair(body, pos + 6);
    const int minute = digitPair(body, pos + 8);
    return basic::DateSerial(Util::MeterYear(yy), month, day) + basic::TimeSerial(hour, minute, 0);
}

// Rounds to a multiple of the channel's step m, so that the conversion shows no finer digits than
// the meter measured: 77.5 °F is 25.277… °C, which is 253 steps of 0.1, or 25.3. An m of 0 would
// divide by zero, so it rounds to whole degrees instead.
double CelsiusAtResolution(double fahrenheit, double m)
{
    if (m == 0)
        return basic::RoundHalfEven((fahrenheit - 32) * 5 / 9);
    return basic::RoundHalfEven((fahrenheit - 32) * 5 / 9 / m) * m;
}

// ---- temperature loggers -------------------------------------------------

namespace {

LotCell temperatureCell(int row, int col, int16_t raw, double m, bool celsius, TemperatureRange range)
{
    double v = raw * m;
    // The range is tested before the conversion, so its limits are in Fahrenheit even when the
    // cell shows Celsius. Both limits themselves still count as inside.
    if (v < range.low || v > range.high)
        return textCell(row, col, Dashes);
    if (celsius)
        v = CelsiusAtResolution(v, m);
    return numberCell(row, col, v, QStringLiteral("#0.0"));
}

} // namespace

// Channel i goes to column i + 2 in both branches, so an unused channel leaves its column empty
// and the others don't move up. The factors in m are indexed by channel number, from 1.
DecodedLot DecodeTemperatureLot(const QByteArray& body, int lotNumber, const Globals::PortableLot& entry,
                                int nch, const std::array<double, 5>& m, bool celsius,
                                TemperatureRange range)
{
    DecodedLot lot;
    lot.recordsExpected = std::max(0, entry.SampleCount);
    const int channels = std::clamp(nch, 0, 4);
    qsizetype pos = 0;
    if (lotNumber != 0) {
        // A numbered lot sends words only for the channels in use, so this list fixes both the
        // size of a sample and the channel each word belongs to. With channels 1 and 3 in use, a
        // sample is 4 bytes and fills columns 3 and 5.
        QList<int> inUse;
        for (int i = 1; i <= channels; ++i)
            if (entry.Channel[i])
                inUse << i;
        double t = entry.StartTime;
        for (int j = 1; j <= lot.recordsExpected; ++j) {
            // Tested before the stamp is written, so an incomplete sample leaves no half-filled
            // row and rows counts only whole ones.
            if (pos + 2 * inUse.size() > body.size()) {
                lot.truncated = true;
                break;
            }
            addStamp(lot, j, t);
            t += entry.Interval;
            for (int i : inUse) {
                lot.cells << temperatureCell(j, i + 2, Word(body, pos), m[i], celsius, range);
                pos += 2;
            }
            lot.rows = j;
        }
        return lot;
    }
    for (int j = 1; j <= lot.recordsExpected; ++j) {
        if (pos + 18 > body.size()) {
            lot.truncated = true;
            break;
        }
        addStamp(lot, j, RecordTimeStamp(body, pos));
        // A lot 0 record has ten stamp digits and then four words, at offsets 10, 12, 14 and 16.
        // They are there whatever the channel count, so pos moves on by 18 even when fewer are
        // shown.
        for (int c = 1; c <= 4; ++c)
            if (c <= channels)
                lot.cells << temperatureCell(j, c + 2, Word(body, pos + 10 + 2 * (c - 1)), m[c], celsius, range);
        pos += 18;
        lot.rows = j;
    }
    return lot;
}

// ---- pH loggers ------------------------------------------------------------

namespace {

// Both limits are inclusive. The defaults of -4 and 20 serve DecodePhLot; StreamedPhLot passes the
// narrower 0 to 14.
LotCell phCell(int row, int col, int16_t raw, double m, double low = -4, double high = 20)
{
    const double v = raw * m;
    if (v < low || v > high)
        return textCell(row, col, Dashes);
    return numberCell(row, col, v, QStringLiteral("#0.00"));
}

LotCell mvCell(int row, int col, int16_t raw, double m)
{
    const double v = raw * m;
    if (v < -2000 || v > 2000)
        return textCell(row, col, Dashes);
    // Up to 400 either way one decimal is shown, beyond that whole numbers: 399.5 stays 399.5,
    // while 1250.3 becomes 1250.
    return numberCell(row, col, v, (v >= -400 && v <= 400) ? QStringLiteral("#0.0") : QStringLiteral("#0"));
}

// The meter sends tenths of °F; the range is tested on the word itself.
LotCell phTemperatureCell(int row, int col, int16_t raw, double m3, bool rq53964, bool celsius)
{
    // The limits are 14.0 and 248.0 °F, which equal -10 and 120 °C. The test has to come before
    // the conversion, because the word is in Fahrenheit tenths only until then.
    if (raw < 140 || raw > 2480)
        return textCell(row, col, Dashes);
    double word = raw;
    // Converts in tenths, so 32 °F is 320 here and the rounding falls on the last digit shown: 770
    // gives 250, which is 25.0 °C.
    if (celsius)
        word = basic::RoundHalfEven((word - 320) * 5 / 9);
    const double v = rq53964 ? word / 10 : word * m3;
    return numberCell(row, col, v, QStringLiteral("#0.0"));
}

} // namespace

DecodedLot DecodePhLot(const QByteArray& body, int lotNumber, const Globals::PortableLot& entry,
                       const QString& model, int nch, const std::array<double, 5>& m, bool celsius,
                       const Dict& dict)
{
    DecodedLot lot;
    lot.recordsExpected = std::max(0, entry.SampleCount);
    const bool rq53964 = app::IsOneOf(model, {"RQ 53964"});
    // RQ 53964 has no mV column, so its temperature moves up to column 4. Its remark column
    // follows the channel count: with two channels it is column 5.
    const int tempCol = rq53964 ? 4 : 5;
    const int remarkCol = rq53964 ? nch + 3 : 6;
    qsizetype pos = 0;
    if (lotNumber != 0) {
        double t = entry.StartTime;
        for (int j = 1; j <= lot.recordsExpected; ++j) {
            if (pos + 4 > body.size()) {
                lot.truncated = true;
                break;
            }
            addStamp(lot, j, t);
            t += entry.Interval;
            // Temperature comes first, then one measured word that serves both pH and mV, each
            // with its own factor. Both words are sent whichever channels are in use, so pos
            // always moves on by 4.
            const int16_t T = Word(body, pos);
            const int16_t M = Word(body, pos + 2);
            pos += 4;
            if (entry.Channel[1])
                lot.cells << phCell(j, 3, M, m[1]);
            if (!rq53964) {
                if (entry.Channel[2])
                    lot.cells << mvCell(j, 4, M, m[2]);
                // Temperature is channel 3 here but channel 2 on RQ 53964, which is why the two
                // branches test different flags.
                if (entry.Channel[3])
                    lot.cells << phTemperatureCell(j, 5, T, m[3], false, celsius);
            } else if (entry.Channel[2]) {
                lot.cells << phTemperatureCell(j, 4, T, m[3], true, celsius);
            }
            lot.rows = j;
        }
        return lot;
    }
    for (int j = 1; j <= lot.recordsExpected; ++j) {
        if (pos + 18 > body.size()) {
            lot.truncated = true;
            break;
        }
        addStamp(lot, j, RecordTimeStamp(body, pos));
        lot.cells << phCell(j, 3, Word(body, pos + 10), m[1]);
        if (!rq53964)
            lot.cells << mvCell(j, 4, Word(body, pos + 12), m[2]);
        const int16_t T = Word(body, pos + 14);
        // 30000 is the word for a record without temperature. It is caught before the range test
        // because it also needs a remark; phTemperatureCell alone would only write the dashes.
        if (T == 30000) {
            lot.cells << textCell(j, tempCol, Dashes) << textCell(j, remarkCol, dict(124));
        } else {
            lot.cells << phTemperatureCell(j, tempCol, T, m[3], rq53964, celsius);
        }
        pos += 18;
        lot.rows = j;
    }
    return lot;
}

StreamedPhLot::StreamedPhLot(int lotNumber, const Globals::PortableLot& entry, int32_t count, const QString& model,
                             int nch, bool celsius, const Dict& dict)
    : m_lotNumber(lotNumber), m_entry(entry), m_count(std::max<int32_t>(count, 0)),
      m_rq53964(app::IsOneOf(model, {"RQ 53964"})), m_nch(std::clamp(nch, 0, 4)), m_celsius(celsius), m_dict(dict),
      m_time(entry.StartTime)
{
}

// An empty lot counts as finished, which also avoids dividing by zero.
int StreamedPhLot::percent() const
{
    if (m_count <= 0)
        return 100;
    return std::clamp(int(std::lround(double(m_decoded) * 100 / m_count)), 0, 100);
}

// Accepts chunks cut at any point: bytes that don't yet fill a sample or record wait in m_pending
// for the next call. Returns only the cells completed by this chunk, so the caller has to collect
// them.
QList<LotCell> StreamedPhLot::take(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    m_lastByte = bytes.back();
    m_pending += bytes;
    QList<LotCell> cells;
    if (m_lotNumber != 0) {
        // The first byte (STX) goes with the first sample.
        while (!complete() && m_pending.size() >= (m_first ? 4 : 5))
            cells << takeSample();
        return cells;
    }
    // Lot 0: every byte counts in the sum as it arrives.
    for (char c : bytes)
        m_sum += uchar(c);
    if (!m_first) {
        m_first = true;
        m_pending.remove(0, 1);
    }
    // Has to run before the records are cut off below, since it relies on m_pending still starting
    // right after STX. It repeats until two bytes are held, as the first chunk may bring STX
    // alone.
    if (m_afterFirst.size() < 2)
        m_afterFirst = m_pending.left(2);
    while (!complete() && m_pending.size() >= 18)
        cells << takeRecord();
    return cells;
}

// Expects take() to have checked that enough bytes are waiting. Unlike takeRecord, it adds its own
// bytes to m_sum, so for these lots the sum covers STX and the samples but not the closing check
// byte and ETX.
QList<LotCell> StreamedPhLot::takeSample()
{
    QList<LotCell> cells;
    if (!m_first) {
        m_first = true;
        m_sum += uchar(m_pending.at(0));
        m_pending.remove(0, 1);
    }
    for (int i = 0; i < 4; ++i)
        m_sum += uchar(m_pending.at(i));
    const int16_t T = Word(m_pending, 0);
    const int16_t M = Word(m_pending, 2);
    m_pending.remove(0, 4);
    const int j = ++m_decoded;
    // The lot's remarks are written once, in the row of the first sample, right of the channel
    // columns.
    if (j == 1) {
        const QString remarks = LotRemarkText(m_entry.FlagByte, m_entry.Channel[1], false, m_dict);
        cells << textCell(1, m_nch + 3, remarks);
    }
    DecodedLot lot;
    addStamp(lot, j, m_time);
    m_time += m_entry.Interval;
    cells << lot.cells;
    if (m_entry.Channel[1])
        cells << phCell(j, 3, M, 0.01, 0, 14);
    if (!m_rq53964) {
        if (m_entry.Channel[2])
            cells << mvCell(j, 4, M, 0.1);
        if (m_entry.Channel[3])
            cells << phTemperatureCell(j, 5, T, 0.1, false, m_celsius);
    } else if (m_entry.Channel[2]) {
        cells << phTemperatureCell(j, 4, T, 0.1, true, m_celsius);
    }
    return cells;
}

QList<LotCell> StreamedPhLot::takeRecord()
{
    // These bytes are already in m_sum, as take() adds whole chunks for lot 0; adding them here
    // would count them twice.
    const QByteArray record = m_pending.left(18);
    m_pending.remove(0, 18);
    const int j = ++m_decoded;
    DecodedLot lot;
    addStamp(lot, j, RecordTimeStamp(record, 0));
    QList<LotCell> cells = lot.cells;
    cells << phCell(j, 3, Word(record, 10), 0.01, 0, 14);
    if (!m_rq53964)
        cells << mvCell(j, 4, Word(record, 12), 0.1);
    // A record without temperature (30000) falls outside the range.
    cells << phTemperatureCell(j, m_rq53964 ? 4 : 5, Word(record, 14), 0.1, m_rq53964, m_celsius);
    return cells;
}

StreamedPhLot::Outcome StreamedPhLot::finish() const
{
    constexpr char CAN = 24;
    if (m_decoded == 0 && m_pending.startsWith(CAN))
        return Outcome::Cancelled;
    if (m_lotNumber == 0) {
        if (!m_first || m_lastByte != ETX)
            return Outcome::RefusedNoEtx;
        // The body between STX and ETX sums to a multiple of 256.
        if (m_afterFirst.isEmpty())
            return Outcome::Refused;
        // m_sum holds the whole reply, so ETX (3) and STX (2) are taken off, and c as well,
        // because it is compared against the rest. The test holds exactly when the body sums to a
        // multiple of 256. Unsigned wrap-around does no harm, since 2^32 is itself a multiple of
        // 256.
        const uint32_t c = uchar(m_afterFirst.at(0));
        const bool balanced = (uint32_t(0) - (m_sum - c - 3 - 2)) % 256 == c;
        return balanced && m_decoded > 0 ? Outcome::Accepted : Outcome::Refused;
    }
    // The check byte stands before the closing ETX; without ETX it is 0.
    const uint32_t check = !m_pending.isEmpty() && m_pending.back() == ETX ? uchar(m_pending.front()) : 0;
    // Only STX (2) has to come off, as the check byte was never added: samples that sum to 1000
    // need a check byte of 24.
    const bool balanced = (uint32_t(0) - (m_sum - 2)) % 256 == check;
    // A reply that brought no sample has filled no window.
    return balanced && m_decoded > 0 ? Outcome::Accepted : Outcome::Refused;
}

// Several texts can apply at once and are joined in this fixed order; with no flag set the result
// is empty. The 0x10 and 0x20 remarks are given only when channel 1 is in use.
QString LotRemarkText(uint8_t flags, bool channel1, bool noTemperature, const Dict& dict)
{
    QStringList texts;
    if (flags & 0x80)
        texts << dict(115);
    if (flags & 0x40)
        texts << dict(116);
    if ((flags & 0x10) && channel1)
        texts << dict(117);
    if ((flags & 0x20) && channel1)
        texts << dict(118);
    if (noTemperature)
        texts << dict(124);
    return texts.join(QStringLiteral(" - "));
}

// ---- 17-byte records with flag texts -------------------------------------------

QString SampleFlagText(uint8_t flags, const Dict& dict)
{
    // One text at most is returned, so order decides: 0x20 beats 0x08, and both beat the rest.
    // Among those, 0x10 overwrites whatever 0x80 or 0x40 chose, so flags 0x90 give text 129, not
    // 125.
    if (flags & 0x20)
        return dict(123);
    if (flags & 0x08)
        return dict(124);
    QString text;
    if (flags & 0x80)
        text = dict(125);
    else if (flags & 0x40)
        text = dict(126);
    if (flags & 0x10)
        text = dict(129);
    return text;
}

namespace {

QString phText(int16_t raw, double m)
{
    const double v = raw * m;
    // Here the limits are exclusive, unlike in phCell: a value of exactly 20 gives dashes.
    return (v > -4 && v < 20) ? basic::Format(v, QStringLiteral("#0.00")) : Dashes;
}

QString temperatureText(int16_t raw, double m)
{
    const double v = raw * m;
    return (v > -20 && v < 120) ? basic::Format(v, QStringLiteral("##0.0")) : Dashes;
}

} // namespace

// Each 17-byte record holds a flag byte, ten stamp digits and words at offsets 11 (mV), 13 (pH)
// and 15 (temperature). With twoValue the mV word is skipped, so temperature moves to column 4 and
// takes its factor from m[2] instead of m[3].
DecodedLot DecodeFlaggedRecords(const QByteArray& body, int count, bool twoValue,
                                const std::array<double, 5>& m, const Dict& dict)
{
    DecodedLot lot;
    lot.recordsExpected = std::max(0, count);
    const int flagCol = twoValue ? 5 : 6;
    const QString noPh = dict(124);
    for (int i = 0; i < lot.recordsExpected; ++i) {
        const qsizetype pos = qsizetype(i) * 17;
        if (pos + 17 > body.size()) {
            lot.truncated = true;
            break;
        }
        const int row = i + 1;
        lot.rows = row;
        const uint8_t flags = uchar(body.at(pos));
        // A flag byte of 0 means a record without data. It still takes up its row, so row numbers
        // keep matching record positions.
        if (flags == 0) {
            for (int c = 1; c <= (twoValue ? 4 : 5); ++c)
                lot.cells << textCell(row, c, Dashes);
            continue;
        }
        const QString flagText = SampleFlagText(flags, dict);
        if (!flagText.isEmpty())
            lot.cells << textCell(row, flagCol, flagText);
        const double t = RecordTimeStamp(body, pos + 1);
        lot.cells << textCell(row, 1, Util::DateEntry(basic::Int(t)), LotCell::Kind::Entry)
                  << textCell(row, 2, basic::FormatDate(t, QStringLiteral("Short Time")), LotCell::Kind::Entry);
        // The flag is recognised by its text, so the empty check matters: if text 124 were empty,
        // each record without a remark would match it and lose its pH.
        const QString ph = flagText == noPh && !flagText.isEmpty() ? Dashes : phText(Word(body, pos + 13), m[1]);
        if (!twoValue) {
            const double mv = Word(body, pos + 11) * m[2];
            lot.cells << textCell(row, 4, std::abs(mv) < 2000 ? basic::Format(mv, QStringLiteral("##0.0")) : Dashes,
                                  LotCell::Kind::Entry);
            lot.cells << textCell(row, 3, ph, LotCell::Kind::Entry);
            lot.cells << textCell(row, 5, temperatureText(Word(body, pos + 15), m[3]), LotCell::Kind::Entry);
        } else {
            lot.cells << textCell(row, 3, ph, LotCell::Kind::Entry);
            lot.cells << textCell(row, 4, temperatureText(Word(body, pos + 15), m[2]), LotCell::Kind::Entry);
        }
    }
    return lot;
}

std::vector<LogSample> DecodeRQ53704Records(const QByteArray& body, int count, const std::array<double, 5>& m,
                                            const Dict& dict, bool* truncated)
{
    std::vector<LogSample> samples;
    // The caller may pass null when it doesn't need to know whether records were cut off.
    if (truncated)
        *truncated = false;
    const QString noPh = dict(124);
    for (int i = 0; i < count; ++i) {
        const qsizetype pos = qsizetype(i) * 17;
        if (pos + 17 > body.size()) {
            if (truncated)
                *truncated = true;
            break;
        }
        LogSample s;
        const uint8_t flags = uchar(body.at(pos));
        if (flags == 0) {
            s.SampleDate = s.SampleTime = s.Value1 = s.Value2 = s.Value3 = Dashes;
            samples.push_back(s);
            continue;
        }
        s.Remarks = SampleFlagText(flags, dict);
        const double t = RecordTimeStamp(body, pos + 1);
        s.SampleDate = basic::FormatDate(basic::Int(t), QStringLiteral("Short Date"));
        s.SampleTime = basic::FormatDate(t, QStringLiteral("Short Time"));
        const double mv = Word(body, pos + 11) * m[2];
        // Three steps by size: 2000 and more gives dashes, 600 and more whole numbers, smaller
        // values one decimal. So -612.4 shows as -612 and 85.3 stays 85.3.
        if (std::abs(mv) >= 2000)
            s.Value2 = Dashes;
        else if (std::abs(mv) >= 600)
            s.Value2 = basic::Format(mv, QStringLiteral("####0"));
        else
            s.Value2 = basic::Format(mv, QStringLiteral("##0.0"));
        s.Value1 = (!s.Remarks.isEmpty() && s.Remarks == noPh) ? Dashes : phText(Word(body, pos + 13), m[1]);
        s.Value3 = temperatureText(Word(body, pos + 15), m[3]);
        samples.push_back(s);
    }
    return samples;
}

// ---- RQ 53604 / KT 640 ------------------------------------------------------

void RangeFormat::apply(uint8_t flags)
{
    // Changes only what the flags name, so kind and range carry over from earlier records when
    // their bits are clear. Flag 0x04 returns early and leaves range, mask and factor as they
    // were.
    if (flags & 0x01) {
        kind = QStringLiteral("1");
    } else if (flags & 0x02) {
        kind = QStringLiteral("2");
    } else if (flags & 0x04) {
        kind = QStringLiteral("3");
        return;
    }
    struct R {
        uint8_t bit;
        int range;
        const char* mask;
        int factor;
    };
    static constexpr R ranges[] = {{0x08, 1, "#0.00", 1},
                                   {0x10, 2, "##0.0", 1},
                                   {0x20, 3, "###0", 1},
                                   {0x40, 4, "####0", 1000},
                                   {0x80, 5, "#####0", 1000}};
    // The lowest set range bit wins. Flags 0x41 give kind "1" with range 4, mask "####0" and
    // factor 1000.
    for (const R& r : ranges) {
        if (flags & r.bit) {
            range = r.range;
            mask = QLatin1String(r.mask);
            factor = r.factor;
            return;
        }
    }
}

// Scales the raw count by range, tests it against the limit and formats it with the mask and
// factor that apply() chose. If the range is none of 1 to 5, the limit stays 0 and any raw value
// but 0 gives dashes.
QString ScaledRangeValue(uint32_t raw, const RangeFormat& format, const QString& kind)
{
    const double r = raw;
    double v = r;
    double limit = 0;
    auto readBack = [](double value, const char* mask) {
        return basic::ParseRegional(basic::Format(value, QLatin1String(mask))).value_or(value);
    };
    switch (format.range) {
    case 1:
        v = r / 100;
        limit = 99.99;
        break;
    case 2:
        // Cuts off the last digit instead of rounding it: 12345 becomes 1234, then 123.4.
        v = basic::Int(r / 10) / 10;
        limit = 999.9;
        break;
    case 3:
        v = r / 100;
        if (kind == QLatin1String("1"))
            v = readBack(v, "####0");
        limit = 9999;
        break;
    case 4:
        // Rounding before the factor is applied fixes the resolution shown: 1234567 gives
        // 12.34567, then 12.35, and with the factor 12350, so steps of ten. Range 5 keeps one
        // decimal and so shows steps of a hundred.
        v = readBack(r / 100000, "####0.00");
        limit = 99990;
        break;
    case 5:
        v = readBack(r / 100000, "####0.0");
        limit = 999900;
        break;
    default:
        break;
    }
    const bool within = kind == QLatin1String("1") ? std::abs(v) <= limit : v <= limit;
    if (!within)
        return Dashes;
    return basic::Format(v * format.factor, format.mask);
}

std::vector<LogSample> DecodeRQ53604Records(const QByteArray& body, int count, bool* truncated)
{
    std::vector<LogSample> samples;
    if (truncated)
        *truncated = false;
    // Declared outside the loop on purpose, because a record whose flags leave out kind or range
    // uses those of the records before it.
    RangeFormat format;
    for (int i = 0; i < count; ++i) {
        const qsizetype pos = qsizetype(i) * 17;
        if (pos + 17 > body.size()) {
            if (truncated)
                *truncated = true;
            break;
        }
        LogSample s;
        const uint8_t flags = uchar(body.at(pos));
        if (flags == 0) {
            s.SampleDate = s.SampleTime = s.Value1 = s.Value2 = s.Value3 = s.Temperature = Dashes;
            samples.push_back(s);
            continue;
        }
        format.apply(flags);
        const double t = RecordTimeStamp(body, pos + 1);
        s.SampleDate = basic::FormatDate(basic::Int(t), QStringLiteral("Short Date"));
        s.SampleTime = basic::FormatDate(t, QStringLiteral("Short Time"));
        // The value is four bytes, high byte first. Counts with the top bit set are replaced by 0
        // below.
        uint32_t raw = uint32_t(uchar(body.at(pos + 11))) << 24 | uint32_t(uchar(body.at(pos + 12))) << 16
                       | uint32_t(uchar(body.at(pos + 13))) << 8 | uint32_t(uchar(body.at(pos + 14)));
        if (raw > 2147483647u)
            raw = 0;
        // Only the field that belongs to the current kind is filled; the other two stay empty in
        // this sample.
        if (format.kind == QLatin1String("1"))
            s.Value1 = ScaledRangeValue(raw, format, format.kind);
        else if (format.kind == QLatin1String("2"))
            s.Value2 = ScaledRangeValue(raw, format, format.kind);
        else if (format.kind == QLatin1String("3")) {
            const double v = raw / 10.0;
            s.Value3 = v <= 400 ? basic::Format(v, QStringLiteral("##0.0")) : Dashes;
        }
        const double temp = Word(body, pos + 15) / 10.0;
        s.Temperature = (temp >= -20 && temp <= 120) ? basic::Format(temp, QStringLiteral("##0.0")) : Dashes;
        samples.push_back(s);
    }
    return samples;
}

// Spreads neighbouring samples with the same minute over that minute, as the stamps hold no
// seconds. It needs SampleTime already filled, with the hour in the first two characters and the
// minute in the fourth and fifth.
void SetSecondsTimeStamp(std::vector<LogSample>& samples)
{
    size_t start = 0;
    while (start < samples.size()) {
        size_t end = start + 1;
        while (end < samples.size() && samples[end].SampleTime == samples[start].SampleTime)
            ++end;
        const int runLength = int(end - start);
        // Four samples give 60 / 6 = 10, so seconds 00, 10, 20 and 30. The 2 added keeps the last
        // sample below 60. From 59 samples on, the integer division gives 0 and the whole run gets
        // second 00.
        const int step = 60 / (runLength + 2);
        for (size_t k = start; k < end; ++k) {
            LogSample& s = samples[k];
            if (s.SampleTime.contains(Dashes)) {
                s.SampleTimeSec = Dashes;
                continue;
            }
            const int hour = s.SampleTime.left(2).toInt();
            const int minute = s.SampleTime.mid(3, 2).toInt();
            s.SampleTimeSec = basic::FormatDate(basic::TimeSerial(hour, minute, int(k - start) * step),
                                                QStringLiteral("hh:mm:ss"));
        }
        start = end;
    }
}

// The order of columns decides the layout: the first field listed goes to column 1. A field that
// the decoder left empty still gets a cell, with empty text.
DecodedLot SampleCells(const std::vector<LogSample>& samples, const QList<SampleField>& columns)
{
    DecodedLot lot;
    lot.recordsExpected = int(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const LogSample& s = samples[i];
        const int row = int(i) + 1;
        for (int c = 0; c < columns.size(); ++c) {
            QString text;
            switch (columns[c]) {
            case SampleField::Date: text = s.SampleDate; break;
            case SampleField::Time: text = s.SampleTime; break;
            case SampleField::Value1: text = s.Value1; break;
            case SampleField::Value2: text = s.Value2; break;
            case SampleField::Value3: text = s.Value3; break;
            case SampleField::Temperature: text = s.Temperature; break;
            case SampleField::Remarks: text = s.Remarks; break;
            }
            lot.cells << textCell(row, c + 1, text);
        }
        lot.rows = row;
    }
    return lot;
}

} // namespace portable::lots
