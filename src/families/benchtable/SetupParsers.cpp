/*
 * Cuts the setup replies of a connected model into texts for the numbered rows of a settings
 * frame. Frame1Layout gives the titles of the rows and the parsers fill the same row numbers, so a
 * row moved in one must be moved in the other. The QSB models answer command by command, through
 * QsbCommands and QsbValueText; the others send one long answer, cut at fixed character positions.
 * ParseCalStatus50984 puts a default or dashes in place of an unreadable field, whereas
 * ParseFaAnswer gives up the whole answer.
 */
#include "families/benchtable/SetupParsers.h"

#include "core/Conversions.h"
#include "platform/basic/Basic.h"

#include <cmath>
#include <vector>

namespace benchlink {

namespace {

// Mid$ of the original: 1-based, short texts give what there is.
QString mid(const QString& s, int start, int length)
{
    if (start - 1 >= s.size())
        return QString();
    // QString counts from 0, hence the minus 1: mid("12345", 4, 5) starts at index 3 and gives
    // "45".
    return s.mid(start - 1, length);
}

QString single(double value)
{
    // The value is narrowed to single precision before it is written, so 701 / 100 is not spelt
    // out with digits that only a double holds.
    return basic::CStrSingle(basic::CSng(value));
}

} // namespace

FrameLayout Frame1Layout(const QString& model)
{
    FrameLayout f;
    const QString m = model.trimmed();
    // Numbers the entries from row 1 in list order. rowEntries has 11 places and place 0 is
    // unused, so a list may hold at most 10 entries; the QSB list uses them all.
    auto rows = [&f](std::initializer_list<int> entries) {
        int n = 1;
        for (int e : entries)
            f.rowEntries[n++] = e;
    };
    f.visible = true;
    if (m == QLatin1String("QSB 644") || m == QLatin1String("QSB 647")) {
        f.captionEntry = 91;
        rows({92, 93, 94, 95, 96, 97, 98, 99, 100, 101});
    } else if (m == QLatin1String("RQ 50914") || m == QLatin1String("RQ 50984")) {
        f.captionEntry = 82;
        // Entry 84 titles row 1, the date, and entry 83 row 2, the time, as ParseCalStatus50984
        // fills them.
        rows({84, 83, 85, 86, 87, 88, 89, 90});
    } else if (m == QLatin1String("PH 647")) {
        f.captionEntry = 82;
        rows({84, 83, 85, 86, 87, 88, 89, 90, 102});
    } else if (m == QLatin1String("PH 649")) {
        f.captionEntry = 82;
        rows({84, 83, 85, 86, 87, 88});
    } else if (m == QLatin1String("PH 644")) {
        f.captionEntry = 82;
        // Entry 83 is left out because the PH 644 answer has no time: its row 2 already holds a
        // measured value.
        rows({84, 85, 86, 87, 88, 102});
    } else {
        f.visible = false;
    }
    return f;
}

const std::array<QsbCommand, 11>& QsbCommands()
{
    // The table order is not the row order: TIM stands fourth but fills row 1. MDL fills no row,
    // and the others take rows 1 to 10 once each.
    static const std::array<QsbCommand, 11> commands = {{
        {"MDL", 0, QsbCommand::Arrival},
        {"MIN", 4, QsbCommand::Hundredths},
        {"MAX", 5, QsbCommand::Hundredths},
        {"TIM", 1, QsbCommand::Hundredths},
        {"RCL", 6, QsbCommand::Hundredths},
        {"RCH", 7, QsbCommand::Hundredths},
        {"ALL", 2, QsbCommand::Hundredths},
        {"SET", 3, QsbCommand::Hundredths},
        {"DLT", 8, QsbCommand::Delta},
        {"ERR", 9, QsbCommand::ErrorCode},
        {"CTR", 10, QsbCommand::Counter},
    }};
    return commands;
}

QString QsbValueText(QsbCommand::Kind kind, const QString& reply)
{
    static const QString none = QStringLiteral("----");
    switch (kind) {
    case QsbCommand::Arrival:
        return QString();
    case QsbCommand::Hundredths:
    case QsbCommand::Counter: {
        if (!basic::IsNumeric(reply))
            return none;
        // Rounding comes before the range test, so 32767.4 passes as 32767. A Hundredths reply is
        // then divided, "1234" showing 12.34, while a Counter reply shows 1234.
        const double v = basic::RoundHalfEven(basic::Val(reply));
        // A value beyond the 16-bit field of the original cannot be shown.
        if (v < -32768 || v > 32767)
            return none;
        return kind == QsbCommand::Counter ? basic::CStr(v) : basic::CStr(v / 100.0);
    }
    case QsbCommand::Delta:
    case QsbCommand::ErrorCode: {
        static const float deltas[12] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f,
                                         0.7f, 0.8f, 0.9f, 1.0f, 1.5f, 2.0f};
        if (reply.isEmpty())
            return none;
        // Only the first character counts, as its distance from '0' in the character table: '3' is
        // 3, and ':' and ';' follow '9' as 10 and 11. So ':' shows 1.5 for Delta and 10 for
        // ErrorCode.
        const int code = reply.at(0).unicode() - 48;
        // Keeps the index within the 12 deltas; error codes are held to the same range.
        if (code < 0 || code > 11)
            return none;
        return kind == QsbCommand::Delta ? basic::CStrSingle(deltas[code]) : QString::number(code);
    }
    }
    return none;
}

FrameRows ParseCalStatus50984(const QString& a)
{
    FrameRows rows;
    // An unreadable part falls back to 0 for the time and to 1 for day, month and year, so that a
    // date and a time can still be built.
    auto part = [&a](int start, int fallback) {
        const QString f = mid(a, start, 2);
        return basic::IsNumeric(f) ? int(basic::Val(f)) : fallback;
    };
    const int minutes = part(1, 0), hours = part(3, 0);
    const int day = part(5, 1), month = part(7, 1), year = part(9, 1);
    rows[2] = basic::Format(basic::TimeSerial(hours, minutes, 0), QStringLiteral("short time"));
    // The backslashes keep the slashes literal; a bare slash in a date mask stands for the
    // system's date separator.
    rows[1] = basic::Format(basic::DateSerial(Util::MeterYear(year), month, day), QStringLiteral("mm\\/dd\\/yy"));
    // A field that is not numeric shows dashes in its own row and leaves the other rows alone.
    auto value = [&a](int start, int length, bool isSingle) -> QString {
        const QString f = mid(a, start, length);
        if (!basic::IsNumeric(f))
            return isSingle ? QStringLiteral("--.--") : QStringLiteral("----");
        return isSingle ? single(basic::Val(f)) : basic::CStr(basic::Val(f));
    };
    // The fields adjoin: characters 11-15, 16-20, 21-25, 26-29, 30-34 and 35-38. A changed length
    // shifts the starts after it.
    rows[3] = value(11, 5, true);
    rows[4] = value(16, 5, true);
    rows[5] = value(21, 5, true);
    rows[6] = value(26, 4, false);
    rows[7] = value(30, 5, true);
    rows[8] = value(35, 4, false);
    return rows;
}

namespace {

// How the text of a field is used. Sign fills no row but sets the factor for a later SignedTenths.
// Date and time parts are only collected, and their rows are written after the last field.
enum class Fk { Month, Day, Year, Hour, Minute, Hundredths, Sign, SignedTenths, Tenths, UnsignedTenths };
struct FaField {
    int start;
    int length;
    Fk kind;
    int row;
};

const std::vector<FaField>* faFields(const QString& m)
{
    // Fields are read in table order, so Sign must stand before SignedTenths. Character 41, just
    // before the last field, is not read; nor are character 27 of the PH 644 and character 23 of
    // the PH 649.
    static const std::vector<FaField> ph647 = {
        {1, 2, Fk::Month, 1}, {3, 2, Fk::Day, 1}, {5, 2, Fk::Year, 1},
        {7, 2, Fk::Hour, 2}, {9, 2, Fk::Minute, 2}, {11, 4, Fk::Hundredths, 3},
        {15, 1, Fk::Sign, 0}, {16, 5, Fk::SignedTenths, 4}, {21, 4, Fk::Hundredths, 5},
        {25, 6, Fk::Tenths, 6}, {31, 4, Fk::Hundredths, 7}, {35, 6, Fk::Tenths, 8},
        {42, 5, Fk::UnsignedTenths, 9}};
    static const std::vector<FaField> ph644 = {
        {1, 2, Fk::Month, 1}, {3, 2, Fk::Day, 1}, {5, 2, Fk::Year, 1},
        {7, 4, Fk::Hundredths, 2}, {11, 1, Fk::Sign, 0}, {12, 5, Fk::SignedTenths, 3},
        {17, 4, Fk::Hundredths, 4}, {21, 6, Fk::Tenths, 5}, {28, 5, Fk::UnsignedTenths, 6}};
    // The PH 649's year (characters 28-29) is read right after the day, and
    // only from an answer of exactly 29 characters.
    static const std::vector<FaField> ph649 = {
        {1, 2, Fk::Month, 1}, {3, 2, Fk::Day, 1}, {28, 2, Fk::Year, 1},
        {5, 2, Fk::Hour, 2}, {7, 2, Fk::Minute, 2}, {9, 4, Fk::Hundredths, 3},
        {13, 1, Fk::Sign, 0}, {14, 5, Fk::SignedTenths, 4}, {19, 4, Fk::Hundredths, 5},
        {24, 4, Fk::UnsignedTenths, 6}};
    if (m == QLatin1String("PH 647"))
        return &ph647;
    if (m == QLatin1String("PH 644"))
        return &ph644;
    if (m == QLatin1String("PH 649"))
        return &ph649;
    return nullptr;
}

} // namespace

std::optional<FrameRows> ParseFaAnswer(const QString& model, const QString& a)
{
    const QString m = model.trimmed();
    const auto* fields = faFields(m);
    if (!fields)
        return std::nullopt;
    const bool ph649 = m == QLatin1String("PH 649");
    int month = 0, day = 0, year = 0, hour = 0, minute = 0;
    bool yearRead = false;
    double sign = 1;
    FrameRows rows;
    for (const FaField& f : *fields) {
        const QString text = mid(a, f.start, f.length);
        if (f.kind == Fk::Sign) {
            // Any text but "0" means minus: "1" followed by "00123" gives 12.3 * -1 = -12.3.
            sign = text == QLatin1String("0") ? 1 : -1;
            continue;
        }
        // This must precede the numeric test, or the year missing from a shorter answer would
        // reject the whole answer.
        if (f.kind == Fk::Year && ph649 && a.size() != 29)
            continue;
        if (!basic::IsNumeric(text))
            return std::nullopt;
        const double v = basic::Val(text);
        switch (f.kind) {
        case Fk::Month: month = int(v); break;
        case Fk::Day: day = int(v); break;
        case Fk::Year:
            year = int(v);
            yearRead = true;
            break;
        case Fk::Hour: hour = int(v); break;
        case Fk::Minute: minute = int(v); break;
        case Fk::Hundredths: rows[f.row] = single(v / 100.0); break;
        case Fk::SignedTenths: rows[f.row] = single(v / 10.0 * sign); break;
        case Fk::Tenths: rows[f.row] = single(v / 10.0); break;
        case Fk::UnsignedTenths: rows[f.row] = single(std::fabs(v) / 10.0); break;
        case Fk::Sign: break;
        }
    }
    if (ph649) {
        // The meter writes only 1999 as a year of the 1900s.
        if (yearRead)
            rows[1] = basic::Format(basic::DateSerial(Util::TwoDigitYear(year, 99), month, day),
                                    QStringLiteral("mmm dd, yyyy"));
        else
            rows[1] = basic::Format(basic::DateSerial(0, month, day), QStringLiteral("mmm dd"));
    } else {
        rows[1] = basic::Format(basic::DateSerial(Util::MeterYear(year), month, day), QStringLiteral("Short Date"));
    }
    // The PH 644 has its own value in row 2 from the loop, which a time would overwrite.
    if (m != QLatin1String("PH 644"))
        rows[2] = basic::Format(basic::TimeSerial(hour, minute, 0), QStringLiteral("short time"));
    return rows;
}

} // namespace benchlink
