// The pure side of a lot download: lot selection limits, the family routine
// of a model, and the generic text lot packet.
#include "core/Conversions.h"
#include "core/ModelText.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "portable/LotDownload.h"

#include <algorithm>
#include <cmath>

namespace portable {

namespace {

using app::IsOneOf;

// Decimal digits of the header; anything else counts as 0.
int digits(const QString& payload, int pos, int len)
{
    // Positions count from 1, as in the header layout, hence the step back for mid. A field beyond
    // the end of a short payload comes out empty, fails to convert and also gives 0.
    bool ok = false;
    const int v = payload.mid(pos - 1, len).toInt(&ok);
    return ok ? v : 0;
}

// "#0.0##" as the sheet keeps it: at most three decimals.
double threeDecimals(double v)
{
    // Rounding goes through text: 7.12345 is formatted as "7.123" and read back as a number.
    return basic::CDbl(basic::Format(v, QStringLiteral("#0.0##")));
}

} // namespace

bool HasLotZero(const QString& model)
{
    return IsOneOf(model, {"RQ 53347", "RQ 53341", "RQ 53714", "PH 984", "KT 640", "RQ 53604", "RQ 53704",
                           "RQ 53784", "RQ 55711", "RQ 53377", "RQ 53374", "RQ 53394", "RQ 53314", "RQ 53964",
                           "PH 614", "RQ 53914"});
}

// Rounds before clamping, with halves going to the even number: 2.5 gives lot 2 and 120 gives 99.
// A cell of 0.4 rounds to 0, which stays 0 only for the models of HasLotZero and becomes 1 for the
// others.
int16_t ClipLotNumber(const QString& model, double cell)
{
    double n = basic::RoundHalfEven(cell);
    const double lowest = HasLotZero(model) ? 0 : 1;
    n = std::clamp(n, lowest, 99.0);
    return int16_t(n);
}

int32_t ClipSampleCount(double cell)
{
    // A cell of 0.5 rounds to 0 and so still asks for one sample. The upper limit is applied to
    // the double, before the cast, so a huge cell cannot overflow the integer.
    double n = basic::RoundHalfEven(cell);
    if (n <= 0)
        return 1;
    return int32_t(std::min(n, 19999.0));
}

// A model in none of the lists falls to Generic. That includes PH 647, RQ 501144, RQ 9144 and RQ
// 566644, which the packet functions below treat specially.
LotRoutine LotRoutineOf(const QString& model)
{
    if (IsOneOf(model, {"RQ 56246-77", "Y 791"}))
        return LotRoutine::Turbidity;
    if (IsOneOf(model, {"RQ 53914", "PH 614", "RQ 53964"}))
        return LotRoutine::RQ53914;
    if (IsOneOf(model, {"RQ 53314", "RQ 53394", "RQ 53374"}))
        return LotRoutine::RQ53314;
    if (IsOneOf(model, {"RQ 53377"}))
        return LotRoutine::RQ53377;
    if (IsOneOf(model, {"RQ 53341", "RQ 53347"}))
        return LotRoutine::RQ53341;
    if (IsOneOf(model, {"RQ 55711", "RQ 53784", "PH 984", "RQ 53714"}))
        return LotRoutine::RQ55711;
    if (IsOneOf(model, {"RQ 53704"}))
        return LotRoutine::RQ53704;
    if (IsOneOf(model, {"RQ 53604", "KT 640"}))
        return LotRoutine::RQ53604;
    if (IsOneOf(model, {"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"}))
        return LotRoutine::KTXYZ;
    if (IsOneOf(model, {"RQ 1977", "RQ 1979"}))
        return LotRoutine::RQ197X;
    return LotRoutine::Generic;
}

int LotTries(LotRoutine routine)
{
    // KTXYZ gets a single try here; GetLotRQ79X repeats cancelled transfers in a loop of its own.
    switch (routine) {
    case LotRoutine::RQ53914:
    case LotRoutine::RQ53314:
    case LotRoutine::RQ53377:
    case LotRoutine::RQ53341:
        return 3;
    default:
        return 1;
    }
}

bool UsesHeaderS(const QString& model)
{
    return IsOneOf(model, {"PH 647", "RQ 501144", "RQ 9144"});
}

int LotHeaderLength(const QString& model)
{
    // Must agree with the last field DecodeLotHeader reads: the sample count at 18 to 21 in the S
    // header, the interval at 21 to 23 in the other.
    return UsesHeaderS(model) ? 21 : 23;
}

int IntervalCodeSeconds(const QString& model, int code)
{
    // The tables part at code 4, which is 300 seconds for the PH 647 and 120 for the others.
    static constexpr std::array<int, 10> ph647{1, 15, 30, 60, 300, 900, 1800, 3600, 7200, 10800};
    static constexpr std::array<int, 10> others{1, 15, 30, 60, 120, 300, 900, 1800, 3600, 7200};
    if (code < 0 || code > 9)
        return 0;
    return IsOneOf(model, {"PH 647"}) ? ph647[size_t(code)] : others[size_t(code)];
}

// Positions from 1 in the S header: channel flags 3 to 6, start time 7 to 16, interval code 17,
// sample count 18 to 21. In the other: count 3 to 6, flags 7 to 10, time 11 to 20, interval 21 to
// 23. The time runs minute, hour, day, month, year, two digits each.
void DecodeLotHeader(const QString& model, const QString& payload, LotSelection& lot)
{
    const bool s = UsesHeaderS(model);
    const int flags = s ? 3 : 7;
    const int minute = s ? 7 : 11;
    lot.SampleCount = s ? digits(payload, 18, 4) : digits(payload, 3, 4);
    const int mi = digits(payload, minute, 2);
    const int hh = digits(payload, minute + 2, 2);
    const int dd = digits(payload, minute + 4, 2);
    const int mo = digits(payload, minute + 6, 2);
    const int yy = digits(payload, minute + 8, 2);
    // These meters write 1995 to 1999 as 95 to 99.
    lot.FirstSampleTime = basic::DateSerial(Util::TwoDigitYear(yy, 95), mo, dd) + basic::TimeSerial(hh, mi, 0);
    // The interval is held in days, like the date value. The S header's digit is looked up as
    // seconds; the other header gives minutes, so 015 becomes 900 / 86400.
    if (s)
        lot.SampleInterval = IntervalCodeSeconds(model, digits(payload, 17, 1)) / 86400.0;
    else
        lot.SampleInterval = digits(payload, 21, 3) * 60 / 86400.0;
    for (int k = 1; k <= 4; ++k)
        lot.ChannelOn[size_t(k)] = payload.mid(flags - 1 + k - 1, 1) == QLatin1String("1");
}

int LotSampleWidth(const QString& model, const PrinterCommandSet& row, const LotSelection& lot)
{
    if (IsOneOf(model, {"RQ 566644"}))
        return 8;
    // Four characters for each marked channel the model has; with no channel marked the width is
    // 0, which SamplesInPayload must catch before dividing.
    int width = 0;
    for (int i = 1; i <= std::min<int>(row.nch, 4); ++i)
        if (lot.ChannelOn[size_t(i)])
            width += 4;
    return width;
}

int32_t LotPacketLength(const QString& model, int32_t sampleCount, int channelsMarked)
{
    const int channels = IsOneOf(model, {"RQ 566644"}) ? std::max(channelsMarked, 2) : channelsMarked;
    // 100 samples of 2 channels give 100 * 4 * 2 + 35 = 835 characters.
    return sampleCount * 4 * channels + 35;
}

int32_t SamplesInPayload(const QString& model, const PrinterCommandSet& row, const LotSelection& lot,
                         const QString& payload)
{
    const int width = LotSampleWidth(model, row, lot);
    const int32_t wanted = std::max<int32_t>(lot.SampleCount, 0);
    if (width == 0)
        return wanted;
    // Only whole samples count: 60 characters less a header of 23 leave 37, which at width 8 is 4
    // samples, the last 5 characters being ignored.
    const qsizetype room = std::max<qsizetype>(0, payload.size() - LotHeaderLength(model));
    return int32_t(std::min<qsizetype>(wanted, room / width));
}

std::optional<uint16_t> FieldWord(const QString& field)
{
    if (field.size() != 4)
        return std::nullopt;
    bool ok = false;
    const uint w = field.toUInt(&ok, 16);
    // The number conversion may accept a leading sign, so a field such as "+12F" is refused here.
    if (!ok || field.startsWith(QLatin1Char('+')) || field.startsWith(QLatin1Char('-')))
        return std::nullopt;
    return uint16_t(w);
}

double SignedMagnitude(uint16_t w)
{
    // Bit 15 is only the sign, not two's complement: 0x8005 is -5.
    const double magnitude = w & 0x7FFF;
    return (w & 0x8000) ? -magnitude : magnitude;
}

double PpmValue(uint16_t w)
{
    // The top two bits choose the scale of the lower 14: 0x0064 is 200, 0x4064 is 10, 0x8064 is 1
    // and 0xC064 is 0.1.
    const int e = w >> 14;
    const double n = w & 0x3FFF;
    if (e == 0)
        return 2 * n;
    return n / std::pow(10.0, e);
}

double ScaledReading(uint16_t w)
{
    // Same split of the word as in PpmValue but with other factors, so the two are not
    // interchangeable: 0xC07B is 12.3 here.
    const double n = w & 0x3FFF;
    switch (w >> 14) {
    case 0:
        return n * 100;
    case 1:
        return n;
    case 2:
        return n * 10;
    default:
        return n / 10;
    }
}

LotCell ChannelCell(const QString& model, const PrinterCommandSet& row, int channel, const QString& field)
{
    const QString none = QStringLiteral("----");
    if (field == none)
        return {LotCell::Kind::Text, none};
    const std::optional<uint16_t> word = FieldWord(field);
    // A field that is no word is kept as the meter sent it.
    if (!word)
        return {LotCell::Kind::Text, field};
    const uint16_t w = *word;
    // Keeps the index inside the limit table and the channel's m, q and descr, whose entries are
    // used from 1.
    const size_t i = size_t(std::clamp(channel, 1, 4));
    if (IsOneOf(model, {"RQ 9144"})) {
        static constexpr std::array<int, 5> limit{0, 4500, 3000, 0, 500};
        // The limit applies to the raw word, before m and q. Channel 3 has limit 0, so any word
        // but 0 shows dashes.
        if ((w & 0x8000) || w > limit[i])
            return {LotCell::Kind::Text, none, 0, true};
        const double v = w * row.m[i] + row.q[i];
        return {LotCell::Kind::Text,
                basic::Format(v, channel == 1 ? QStringLiteral("#0.00#") : QStringLiteral("#0.0##"))};
    }
    if (IsOneOf(model, {"PH 647"}) && row.descr[i] == QLatin1String("ppm"))
        return {LotCell::Kind::Number, QString(), threeDecimals(PpmValue(w))};
    // Every other channel (the PH 647's other channels as well) is a
    // signed-magnitude word scaled by the channel's m and q.
    return {LotCell::Kind::Number, QString(), threeDecimals(SignedMagnitude(w) * row.m[i] + row.q[i])};
}

std::array<LotCell, 2> RQ566644Cells(const PrinterCommandSet& row, const QString& reading, const QString& second)
{
    const QString none = QStringLiteral("----");
    std::array<LotCell, 2> cells;
    if (reading == none)
        cells[0] = {LotCell::Kind::Text, none};
    else if (const auto w = FieldWord(reading))
        cells[0] = {LotCell::Kind::Number, QString(), ScaledReading(*w)};
    else
        cells[0] = {LotCell::Kind::Text, reading};
    // Unlike the first reading, which carries its own scale, the second is scaled by channel 2's m
    // and q and kept to one decimal.
    if (second == none)
        cells[1] = {LotCell::Kind::Text, none};
    else if (const auto w = FieldWord(second))
        cells[1] = {LotCell::Kind::Number, QString(),
                    basic::CDbl(basic::Format(SignedMagnitude(*w) * row.m[2] + row.q[2], QStringLiteral("#0.0")))};
    else
        cells[1] = {LotCell::Kind::Text, second};
    return cells;
}

} // namespace portable
