// The record parsers of the KTXYZ log downloads: one interpreter for the
// fixed-column layouts (a layout per kind as data) and one hex parser with
// its per-model differences.
#include "logs/LogParsers.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/Temperature.h"
#include "logs/LogRecords.h"
#include "platform/basic/Basic.h"

#include <array>
#include <cmath>
#include <vector>

namespace logs {

namespace {

using app::D;

// Column c (from 1), width w of the record; empty beyond its end.
QString cut(const QString& record, int column, int width)
{
    return basic::Mid(record, column, width);
}

} // namespace

double SignedValue(const QString& record, int signColumn, int width)
{
    // The magnitude begins one column after the sign, so a field takes width + 1 columns: "-0253"
    // read with width 4 gives -253. Blank or missing columns come out as 0, since Val finds no
    // digits there.
    const double magnitude = basic::Val(cut(record, signColumn + 1, width));
    return cut(record, signColumn, 1) == QLatin1String("-") ? -magnitude : magnitude;
}

std::optional<QString> LogDateText(const QString& yy, const QString& mm, const QString& dd)
{
    // Val turns text without digits into 0, and DateSerial carries odd parts over into a real
    // date, so unreadable columns have to be refused here or they would show up as a plausible
    // date.
    if (!basic::IsNumeric(yy) || !basic::IsNumeric(mm) || !basic::IsNumeric(dd))
        return std::nullopt;
    std::optional<QString> text;
    basic::PassOver([&] {
        const double serial = basic::DateSerial(Util::MeterYear(int(basic::Val(yy))), int(basic::Val(mm)),
                                                int(basic::Val(dd)));
        text = basic::FormatDate(serial, QStringLiteral("mm/dd/yyyy"));
    });
    return text;
}

std::optional<QString> LogTimeText(const QString& hh, const QString& nn, const QString* ss)
{
    if (!basic::IsNumeric(hh) || !basic::IsNumeric(nn) || (ss && !basic::IsNumeric(*ss)))
        return std::nullopt;
    std::optional<QString> text;
    basic::PassOver([&] {
        // An hour of 24 or more carries into whole days; only the fraction of the day is kept, so
        // 25:10 becomes 01:10. Without seconds the part counts as 0 and the shorter format hides
        // it.
        double serial = basic::TimeSerial(int(basic::Val(hh)), int(basic::Val(nn)), ss ? int(basic::Val(*ss)) : 0);
        serial -= std::floor(serial);
        text = basic::FormatDate(serial, ss ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
    });
    return text;
}

void MarkUnreadableDate(QString& remark)
{
    // Appended, so that a range remark already set by a reading stays in front; the closing "; "
    // separates it from whatever follows.
    remark += D(UnreadableDateRemark) + QStringLiteral("; ");
}

// ---------------------------------------------------------------------------
// Fixed-column records

namespace {

using Globals::LogRecord;
using Field = QString LogRecord::*;

enum class Op {
    Status,       // a status letter into the field; the next Reading uses it
    Reading,      // sign and magnitude with its mask and range state
    Temperature,  // sign and magnitude in °C, converted to the shown unit
    TemperatureSentinel, // as Temperature; "-" with "100.001" means no sensor
    Date,         // year, month, day (two columns each)
    Time,         // hour, minute, second
    Signed,       // sign and magnitude with a mask
    Raw,          // the columns exactly as received
    UnitDigit,    // EC / TDS unit digit
    Mode,         // mode digit and its text
    Plain,        // sign and magnitude as a plain number text
    WholeText,    // a numeric text as a whole number by mask, else unchanged
    PlainText,    // the number read from the columns as plain text
};

// How a number becomes text: by a mask set in the step, by the reading's kind and size, or by
// where the meter put the decimal point. Verbatim is honoured by Reading steps only; elsewhere
// maskOf treats it like Fixed.
enum class Mask { Fixed, PH000, PH00, MilliVolt, Ise, ByPoint, Verbatim };
enum class Range { PH000, PH00, MilliVolt, Ise, Conductivity, NaCl, RawPH };

struct Step {
    Op op;
    int column;         // first column (the sign column of a signed field)
    int width = 0;      // magnitude width
    Field field = nullptr;
    Mask mask = Mask::Fixed;
    QString fixedMask = {};
    Range range = Range::PH000;
};

struct KindLayout {
    int kind;
    int array;
    // May differ from kind: a 03 record is stored as 4, so afterwards only its RawText tells it
    // from a 04 record.
    int16_t stored;
    std::array<int, 3> modeTexts;   // dictionary entries of mode digits 0, 1, 2 (0: none)
    std::vector<Step> steps;
};

const QString kAuxMask = QStringLiteral("####0.0#");

QString pointMask(const QString& magnitude, int width)
{
    // Counted from 1, so 0 means no point. In the listed places the mask keeps as many decimals as
    // the meter sent: "012.34" is six wide with the point in place 4, takes "##0.00" and shows
    // 12.34.
    const int at = int(magnitude.indexOf(QLatin1Char('.'))) + 1;
    switch (width) {
    case 6:
        switch (at) {
        case 3: return QStringLiteral("#0.000");
        case 4: return QStringLiteral("##0.00");
        case 5: return QStringLiteral("###0.0");
        case 6: return QStringLiteral("#####0");
        default: return QStringLiteral("###0.0");
        }
    case 5:
        switch (at) {
        case 2: return QStringLiteral("0.000");
        case 3: return QStringLiteral("#0.00");
        case 4: return QStringLiteral("##0.0");
        case 5: return QStringLiteral("####0");
        default: return QStringLiteral("##0.0");
        }
    default:
        switch (at) {
        case 2: return QStringLiteral("0.00");
        case 3: return QStringLiteral("#0.0");
        case 4: return QStringLiteral("###0");
        default: return QStringLiteral("#0.0");
        }
    }
}

QString iseMask(const QString& magnitude)
{
    switch (int(magnitude.indexOf(QLatin1Char('.'))) + 1) {
    case 3: return QStringLiteral("###0.000");
    case 4: return QStringLiteral("###0.00");
    case 5: return QStringLiteral("###0.0");
    case 6: return QStringLiteral("#####0");
    default: return QStringLiteral("####0.0");
    }
}

QString maskOf(const Step& s, const QString& magnitude, double value)
{
    switch (s.mask) {
    case Mask::PH000: return QStringLiteral("###0.000");
    case Mask::PH00: return QStringLiteral("###0.00");
    // The size is taken without the sign, so both ends lose their decimals alike: 999.9 stays
    // "999.9", while -1234.6 becomes "-1235".
    case Mask::MilliVolt: return std::fabs(value) >= 1000 ? QStringLiteral("####0") : QStringLiteral("####0.0##");
    case Mask::Ise: return iseMask(magnitude);
    case Mask::ByPoint: return pointMask(magnitude, s.width);
    case Mask::Fixed:
    case Mask::Verbatim: break;
    }
    return s.fixedMask;
}

// The remark of a reading under ('U') or over ('O') its range.
QString rangeRemark(Range range, bool under)
{
    const QString head = D(under ? 219 : 228);
    switch (range) {
    case Range::PH000:
        return head + QLatin1Char(' ') + basic::Format(under ? -2.0 : 16.0, QStringLiteral("###0.000")) +
               QStringLiteral(" pH; ");
    case Range::PH00:
        return head + QLatin1Char(' ') + basic::Format(under ? -2.0 : 16.0, QStringLiteral("###0.00")) +
               QStringLiteral(" pH; ");
    case Range::RawPH:
        return head + (under ? QStringLiteral(" -2 pH; ") : QStringLiteral(" 16 pH; "));
    case Range::MilliVolt:
        return head + (under ? QStringLiteral(" -2000 mV; ") : QStringLiteral(" 2000 mV; "));
    case Range::Ise:
        // Built by hand and not by Format, so the regional decimal separator has to be put in:
        // with a comma the text reads " 0,001 ppm; ".
        return head + (under ? QStringLiteral(" 0") + Globals::DecimalSep + QStringLiteral("001 ppm; ")
                             : QStringLiteral(" 19999 ppm; "));
    case Range::Conductivity:
        return head;
    case Range::NaCl:
        return head + QLatin1Char(' ') + basic::Format(under ? 0.0 : 400.0, QStringLiteral("##0.0")) +
               QStringLiteral(" %; ");
    }
    return head;
}

QString temperatureText(double celsius)
{
    // Both helpers take text, so the number goes through CStr first. Unit 0 is Fahrenheit: a
    // record's 25 °C comes out as 77. Any other unit stays in Celsius.
    const QString plain = basic::CStr(celsius);
    return Globals::TemperatureUnit == 0 ? Globals::CelsiusTextToFahrenheit(plain)
                                         : Globals::RoundToOneDecimalText(plain);
}

std::optional<int> digitAt(const QString& record, int column)
{
    const QString c = cut(record, column, 1);
    if (c.size() != 1 || !c[0].isDigit())
        return std::nullopt;
    return c[0].digitValue();
}

// Runs a layout on a record into entry e; false when a step failed.
bool runLayout(const KindLayout& layout, const QString& record, LogRecord& e)
{
    // Carried from step to step: a Status step has to stand before its Reading in the layout, as
    // the letter stays in force until the next Status step. With no letter yet, a Reading writes
    // "----".
    QString status;
    for (const Step& s : layout.steps) {
        switch (s.op) {
        case Op::Status:
            status = cut(record, s.column, 1);
            e.*s.field = status;
            break;
        case Op::Reading: {
            const QString magnitude = cut(record, s.column + 1, s.width);
            const double value = SignedValue(record, s.column, s.width);
            const QString letter = status.toUpper();
            if (letter == QLatin1String("R")) {
                // Verbatim takes the sign column as well, hence the extra one: a reading at column
                // 4 with width 6 copies columns 4 to 10 unchanged, leading zeros included.
                e.*s.field = s.mask == Mask::Verbatim ? cut(record, s.column, s.width + 1)
                                                      : basic::Format(value, maskOf(s, magnitude, value));
            } else {
                e.*s.field = QStringLiteral("----");
                if (letter == QLatin1String("U") || letter == QLatin1String("O"))
                    e.Remark = rangeRemark(s.range, letter == QLatin1String("U"));
            }
            break;
        }
        case Op::TemperatureSentinel:
            // Compared as text, because the exact characters are the signal. A temperature that is
            // not the sentinel falls through to the ordinary conversion, so this case must stay
            // directly above Temperature.
            if (cut(record, s.column, 1) == QLatin1String("-") &&
                cut(record, s.column + 1, s.width) == QLatin1String("100.001")) {
                e.*s.field = QStringLiteral("----");
                e.Remark = D(550);
                break;
            }
            [[fallthrough]];
        case Op::Temperature:
            e.*s.field = temperatureText(SignedValue(record, s.column, s.width));
            break;
        case Op::Date: {
            const auto date =
                LogDateText(cut(record, s.column, 2), cut(record, s.column + 2, 2), cut(record, s.column + 4, 2));
            // Leaving here skips the rest of the layout. In a kind 00 record the readings and the
            // temperature from columns 3 to 26 are kept, while time, Aux1, Aux2 and mode are not
            // written.
            if (!date)
                return false;
            e.LogDate = *date;
            break;
        }
        case Op::Time: {
            const QString seconds = cut(record, s.column + 4, 2);
            const auto time = LogTimeText(cut(record, s.column, 2), cut(record, s.column + 2, 2), &seconds);
            if (!time)
                return false;
            e.LogTime = *time;
            break;
        }
        case Op::Signed: {
            const QString magnitude = cut(record, s.column + 1, s.width);
            const double value = SignedValue(record, s.column, s.width);
            e.*s.field = basic::Format(value, maskOf(s, magnitude, value));
            break;
        }
        case Op::Raw:
            e.*s.field = cut(record, s.column, s.width);
            break;
        case Op::UnitDigit: {
            const auto digit = digitAt(record, s.column);
            if (!digit)
                return false;
            e.ModeDigit = int16_t(*digit);
            e.UnitScale = *digit == 0 ? 2 : 1;
            break;
        }
        case Op::Mode: {
            const auto digit = digitAt(record, s.column);
            if (!digit)
                return false;
            e.ModeDigit = int16_t(*digit);
            // The digit may be 0 to 9 but modeTexts has three places, so the bound guards the
            // index. Digits 3 to 9, and table entries of 0 such as digit 2 in kMvModes, store the
            // digit and leave ModeText alone.
            if (*digit <= 2 && layout.modeTexts[*digit] > 0)
                e.ModeText = D(layout.modeTexts[*digit]);
            break;
        }
        case Op::Plain:
            e.*s.field = basic::CStr(SignedValue(record, s.column, s.width));
            break;
        case Op::WholeText: {
            const QString text = cut(record, s.column, s.width);
            // Text that is no number is kept as it came; "05" with the mask "#0" becomes "5".
            e.*s.field = basic::IsNumeric(text) ? basic::Format(basic::Val(text), s.fixedMask) : text;
            break;
        }
        case Op::PlainText:
            // No numeric test here: columns without digits come out as "0", unlike WholeText,
            // which would keep them.
            e.*s.field = basic::CStr(basic::Val(cut(record, s.column, s.width)));
            break;
        }
    }
    return true;
}

// ---- the layouts ----------------------------------------------------------

Step status(int column, Field field) { return Step{Op::Status, column, 1, field}; }
Step reading(int column, int width, Field field, Mask mask, Range range)
{
    return Step{Op::Reading, column, width, field, mask, {}, range};
}
Step temperature(int column, Field field) { return Step{Op::Temperature, column, 7, field}; }
// The width must stay 7: the sentinel text "100.001" has seven characters and is compared with the
// whole magnitude.
Step sensorTemperature(int column, Field field) { return Step{Op::TemperatureSentinel, column, 7, field}; }
Step date(int column) { return Step{Op::Date, column}; }
Step time(int column) { return Step{Op::Time, column}; }
Step aux(int column, int width, Field field) { return Step{Op::Signed, column, width, field, Mask::Fixed, kAuxMask}; }
Step byPoint(int column, int width, Field field) { return Step{Op::Signed, column, width, field, Mask::ByPoint}; }
Step raw(int column, int width, Field field) { return Step{Op::Raw, column, width, field}; }
Step unitDigit(int column) { return Step{Op::UnitDigit, column}; }
Step mode(int column) { return Step{Op::Mode, column}; }

// Indexed by the mode digit. kPhModes and kEcPhModes hold the same three entries in another order,
// so digit 0 gives 295 in one and 294 in the other; they cannot be exchanged.
constexpr std::array<int, 3> kPhModes{295, 294, 296};
constexpr std::array<int, 3> kMvModes{535, 548, 0};
constexpr std::array<int, 3> kEcPhModes{294, 295, 296};
constexpr std::array<int, 3> kConductivityModes{296, 294, 295};
constexpr std::array<int, 3> kNoModes{0, 0, 0};

// pH kinds 00 and 01 (kind 00 of the conductivity meters has the kind 01
// columns and its reading as received).
std::vector<Step> phSteps(Mask valueMask, Range valueRange, int aux2Width, int modeColumn)
{
    // Fields follow without gaps, so the last two parameters depend on each other: the sign at 46
    // and aux2Width columns after it put the mode digit at 47 + aux2Width, which is 52 for width 5
    // and 53 for width 6.
    return {status(3, &LogRecord::ValueStatus),
            reading(4, 6, &LogRecord::Value, valueMask, valueRange),
            temperature(11, &LogRecord::Value3),
            status(19, &LogRecord::Value2Status),
            reading(20, 6, &LogRecord::Value2, Mask::MilliVolt, Range::MilliVolt),
            date(27),
            time(33),
            aux(39, 6, &LogRecord::Aux1),
            aux(46, aux2Width, &LogRecord::Aux2),
            mode(modeColumn)};
}

std::vector<Step> mvSteps()
{
    return {status(3, &LogRecord::ValueStatus),
            reading(4, 6, &LogRecord::Value, Mask::MilliVolt, Range::MilliVolt),
            temperature(11, &LogRecord::Value3),
            status(19, &LogRecord::Value2Status),
            reading(20, 6, &LogRecord::Value2, Mask::MilliVolt, Range::MilliVolt),
            date(27),
            time(33),
            aux(39, 6, &LogRecord::Aux1),
            mode(46)};
}

const std::vector<KindLayout>& phLayouts()
{
    // Built on the first call and never changed, because parseFixed keeps a pointer into the
    // vector while a record is read. Kind 05 has the columns of mvSteps, but its last signed field
    // goes to Aux2, which leaves the Aux1 text that the reset gives array 4.
    static const std::vector<KindLayout> layouts{
        {0, 1, 0, kPhModes, phSteps(Mask::PH000, Range::PH000, 5, 52)},
        {1, 1, 1, kPhModes, phSteps(Mask::PH00, Range::PH00, 6, 53)},
        {3, 3, 4, kMvModes, mvSteps()},
        {4, 3, 4, kMvModes, mvSteps()},
        {5, 4, 5, kMvModes,
         {status(3, &LogRecord::ValueStatus), reading(4, 6, &LogRecord::Value, Mask::Ise, Range::Ise),
          temperature(11, &LogRecord::Value3), status(19, &LogRecord::Value2Status),
          reading(20, 6, &LogRecord::Value2, Mask::MilliVolt, Range::MilliVolt), date(27), time(33),
          aux(39, 6, &LogRecord::Aux2), mode(46)}},
    };
    return layouts;
}

const std::vector<KindLayout>& ecLayouts()
{
    // Kinds 06 to 08 put the temperature in Value2, not in Value3 as the pH and mV kinds do. Their
    // columns also run without gaps: in kind 06 Aux5 covers 48 to 53, then come unit digit 54 and
    // mode digit 55, so widening one field shifts those after it.
    static const std::vector<KindLayout> layouts{
        {0, 1, 0, kEcPhModes, phSteps(Mask::Verbatim, Range::RawPH, 6, 53)},
        {1, 1, 1, kEcPhModes, phSteps(Mask::PH00, Range::PH00, 6, 53)},
        {3, 3, 4, kEcPhModes, mvSteps()},
        {4, 3, 4, kEcPhModes, mvSteps()},
        {6, 7, 6, kConductivityModes,
         {status(3, &LogRecord::ValueStatus),
          reading(4, 6, &LogRecord::Value, Mask::ByPoint, Range::Conductivity),
          sensorTemperature(11, &LogRecord::Value2), date(19), time(25), byPoint(31, 6, &LogRecord::Aux1),
          byPoint(38, 4, &LogRecord::Aux3), byPoint(43, 4, &LogRecord::Aux4), byPoint(48, 5, &LogRecord::Aux5),
          unitDigit(54), mode(55)}},
        {7, 8, 7, kConductivityModes,
         {status(3, &LogRecord::ValueStatus),
          reading(4, 6, &LogRecord::Value, Mask::ByPoint, Range::Conductivity),
          sensorTemperature(11, &LogRecord::Value2), byPoint(19, 6, &LogRecord::Value3), date(26), time(32),
          byPoint(38, 4, &LogRecord::Aux1), byPoint(43, 4, &LogRecord::Aux3), byPoint(48, 4, &LogRecord::Aux4),
          byPoint(53, 5, &LogRecord::Aux5), unitDigit(59), mode(60)}},
        {8, 9, 8, kConductivityModes,
         {status(3, &LogRecord::ValueStatus), reading(4, 6, &LogRecord::Value, Mask::ByPoint, Range::NaCl),
          sensorTemperature(11, &LogRecord::Value2), raw(19, 7, &LogRecord::Value3), date(26), time(32),
          byPoint(38, 5, &LogRecord::Aux1), byPoint(44, 4, &LogRecord::Aux3), byPoint(49, 5, &LogRecord::Aux5),
          mode(55)}},
    };
    return layouts;
}

std::vector<Step> doSteps(bool saturation)
{
    std::vector<Step> steps{Step{Op::Plain, 3, 6, &LogRecord::Value}, temperature(10, &LogRecord::Value2), date(18),
                            time(24)};
    if (saturation) {
        steps.push_back(Step{Op::WholeText, 30, 2, &LogRecord::Aux1, Mask::Fixed, QStringLiteral("#0")});
        steps.push_back(Step{Op::WholeText, 32, 4, &LogRecord::Aux2, Mask::Fixed, QStringLiteral("###0")});
    } else {
        steps.push_back(Step{Op::PlainText, 30, 2, &LogRecord::Aux1});
        steps.push_back(Step{Op::PlainText, 32, 4, &LogRecord::Aux2});
    }
    return steps;
}

const std::vector<KindLayout>& doLayouts()
{
    // Arrays 9 and 8 are shared with the NaCl and TDS kinds; the stored Kind tells them apart, 9
    // against 8 in array 9 and 10 against 7 in array 8.
    static const std::vector<KindLayout> layouts{
        {9, 9, 9, kNoModes, doSteps(true)},
        {10, 8, 10, kNoModes, doSteps(false)},
    };
    return layouts;
}

bool parseFixed(const std::vector<KindLayout>& layouts, const QString& record)
{
    const QString kindText = cut(record, 1, 2);
    // No kind number at all counts as not decoded (true), whereas a number missing from the table
    // is an ignored kind (false). Neither reaches the store, so neither is counted.
    if (!basic::IsNumeric(kindText))
        return true;
    const int kind = int(basic::Val(kindText));
    const KindLayout* layout = nullptr;
    // A point has to be refused, because Val and the cast to int would turn "1." or ".5" into the
    // valid kinds 1 and 0.
    for (const KindLayout& l : layouts)
        if (l.kind == kind && kindText.trimmed().indexOf(QLatin1Char('.')) < 0)
            layout = &l;
    if (!layout)
        return false;
    LogRecord* e = KTXYZCode::AppendLogRecord(layout->array);
    // A full array has already counted the record, so it shows up in LogRecordsLeftOut; true tells
    // the caller that it was not stored.
    if (!e)
        return true;
    e->RawText = record;
    e->Kind = layout->stored;
    bool complete = false;
    // complete turns true only when the layout ran to its end; a failed step or an error inside
    // PassOver leaves it false, and the entry stays in the store with the remark.
    basic::PassOver([&] { complete = runLayout(*layout, record, *e); });
    if (!complete)
        MarkUnreadableDate(e->Remark);
    return !complete;
}

} // namespace

} // namespace logs

// ---------------------------------------------------------------------------

namespace KTXYZCode {

bool ParsePhLogRecord(const QString& record)
{
    return logs::parseFixed(logs::phLayouts(), record);
}

bool ParseEcLogRecord(const QString& record)
{
    return logs::parseFixed(logs::ecLayouts(), record);
}

bool ParseDoLogRecord(const QString& record)
{
    return logs::parseFixed(logs::doLayouts(), record);
}

// ---------------------------------------------------------------------------
// Hex records

namespace {

using Globals::LogRecord;
using app::D;

enum class HexModel { RQ984, RQ987, RQ986 };

struct Quantity {
    int array;
    std::array<const char*, 4> masks;
    double below;
    double above;
    const char* unit;
    bool ise;
};

// By quantity code: pH, mV, Rel mV, ISE.
const std::array<Quantity, 4> kQuantities{{
    {1, {"####0", "#0.0", "#0.00", "#0.000"}, -2, 16, " pH; ", false},
    {2, {"####0", "#0.0", "#0.00", "#0.000"}, -2000, 2000, " Rel mV; ", false},
    {3, {"####0", "####0.0", "####0.00", "####0.000"}, -2000, 2000, " Rel mV; ", false},
    {4, {"####0", "#0.0", "#0.00", "#0.000"}, 0, 0, "", true},
}};

int hexDigit(const QString& record, int position)
{
    QString digit = basic::Mid(record, position, 1);
    return Util::HexPairToByte(digit);
}

const QString kHexAuxMask = QStringLiteral("####0.0#");

QString milliVoltText(double mv, QString& remark)
{
    // Both limits count as out of range, so exactly 2000 already gives "----". The remark is
    // appended, because the main reading may have left one of its own.
    if (mv <= -2000) {
        remark += D(219) + QStringLiteral(" -2000 mV; ");
        return QStringLiteral("----");
    }
    if (mv >= 2000) {
        remark += D(228) + QStringLiteral(" 2000 mV; ");
        return QStringLiteral("----");
    }
    // Fixing one decimal gives a text whose last two characters are the separator and the decimal.
    // From 700 in size they are cut off, not rounded: 1234.5 gives "1234", and -850.7 goes over
    // "-0850.7" and "-0850" to "-850". Below that the decimal stays, as in "69.9".
    const QString padded = basic::Format(mv, QStringLiteral("#0000.0"));
    if (mv > -700 && mv < 700)
        return basic::Format(padded, QStringLiteral("####0.0##"));
    return basic::Format(padded.left(padded.size() - 2), QStringLiteral("####0"));
}

bool parseHex(HexModel model, const QString& record)
{
    const int format = hexDigit(record, 1);
    // Example: digit 6 is binary 0110, so the low bits give 2 decimals and the high bits code 1.
    // For models that use the code this picks the second row of kQuantities, with divisor 100 and
    // mask "#0.00". The bit masks keep both indexes within 0 to 3.
    const int decimals = format & 3;
    const int code = (format & 12) / 4;
    const int status = hexDigit(record, 2) & 3;
    const Quantity& q = kQuantities[model == HexModel::RQ984 ? 0 : code];
    // Tested before the append, so an ignored quantity is neither counted nor stored.
    if (model == HexModel::RQ987 && code == 3)
        return false;
    LogRecord* e = AppendLogRecord(q.array);
    if (!e)
        return true;
    e->RawText = record;
    e->Kind = 0;
    bool complete = false;
    // Date and time are read first, so a bad one leaves the entry without readings; in the
    // fixed-column layouts the readings before the date are kept.
    basic::PassOver([&] {
        static const std::array<double, 4> divisors{1, 10, 100, 1000};
        const QString mask = QLatin1String(q.masks[decimals]);
        const auto date = logs::LogDateText(basic::Mid(record, 3, 2), basic::Mid(record, 5, 2), basic::Mid(record, 7, 2));
        if (!date)
            return;
        e->LogDate = *date;
        const auto time = logs::LogTimeText(basic::Mid(record, 9, 2), basic::Mid(record, 11, 2), nullptr);
        if (!time)
            return;
        e->LogTime = *time;
        // The magnitude comes without a point: "+01234" with 2 decimals is 1234 / 100 = 12.34, and
        // the mask of the same index shows exactly those decimals.
        const double value = logs::SignedValue(record, 13, 5) / divisors[decimals];
        switch (status) {
        case 0:
            e->Value = basic::Format(value, mask);
            break;
        case 1:
        case 2: {
            const bool under = status == 1;
            e->Value = QStringLiteral("----");
            // This has to come before milliVoltText, which adds to the remark; an assignment after
            // it would drop the mV note. The limit takes the reading's own mask, so pH with 2
            // decimals says 16.00.
            e->Remark = D(under ? 219 : 228) + QLatin1Char(' ');
            if (q.ise)
                e->Remark += under ? QStringLiteral("0.000 ppm; ") : QStringLiteral("19999 ppm; ");
            else
                e->Remark += basic::Format(under ? q.below : q.above, mask) + QLatin1String(q.unit);
            break;
        }
        default:
            e->Value = QStringLiteral("----");
            break;
        }
        const QString temperatureMask = QStringLiteral("##0.0");
        // The RQ984 record has no mV field: its temperature has the sign at 19 and goes to Value2.
        // The others have mV there, so their temperature moves to 25 and Value3. The fields from
        // 19 on are in tenths: "0253" is 25.3.
        if (model == HexModel::RQ984) {
            e->Value2 = basic::Format(logs::SignedValue(record, 19, 4) / 10, temperatureMask);
            e->Aux1 = basic::Format(logs::SignedValue(record, 24, 5) / 10, kHexAuxMask);
            e->Aux2 = basic::Format(logs::SignedValue(record, 30, 5) / 10, kHexAuxMask);
        } else {
            e->Value2 = milliVoltText(logs::SignedValue(record, 19, 5) / 10, e->Remark);
            e->Value3 = basic::Format(logs::SignedValue(record, 25, 4) / 10, temperatureMask);
            e->Aux1 = basic::Format(logs::SignedValue(record, 30, 5) / 10, kHexAuxMask);
            e->Aux2 = basic::Format(logs::SignedValue(record, 36, 5) / 10, kHexAuxMask);
        }
        // Has to be the last statement: an early return or an error above leaves it false, which
        // brings the unreadable-date remark and the result true.
        complete = true;
    });
    if (!complete)
        logs::MarkUnreadableDate(e->Remark);
    return !complete;
}

} // namespace

bool ParseLogRecordRQ984(const QString& record)
{
    return parseHex(HexModel::RQ984, record);
}

bool ParseLogRecordRQ987(const QString& record)
{
    return parseHex(HexModel::RQ987, record);
}

bool ParseLogRecordRQ986(const QString& record)
{
    return parseHex(HexModel::RQ986, record);
}

bool ParseRQ98XLogRecord(const QString& record)
{
    const QString model = Globals::CurrentModel.trimmed();
    if (model == QLatin1String("RQ 984"))
        return ParseLogRecordRQ984(record);
    // RQ 981 records are read in the RQ 987 form, so quantity code 3 is ignored for them too.
    if (model == QLatin1String("RQ 987") || model == QLatin1String("RQ 981"))
        return ParseLogRecordRQ987(record);
    if (model == QLatin1String("RQ 986"))
        return ParseLogRecordRQ986(record);
    return false;
}

} // namespace KTXYZCode
