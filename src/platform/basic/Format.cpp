/*
 * Writes numbers and date serials as text by a mask, and reads dates back by a regional date
 * picture. Format tries the named formats, then the empty mask, and then lets IsDateMask choose
 * between the number and the date path; FormatDate stays on the date path. Both paths cut the mask
 * into tokens before writing anything, because later tokens affect earlier output: the number of
 * places decides the rounding, and an AM/PM mark changes the hours. FormatDatePicture and
 * ParseDatePicture work on a simpler picture language that knows dates only and quotes its
 * literals with apostrophes. Separators and designators come from regional() while a text is being
 * made.
 */
#include "platform/basic/Format.h"

#include "platform/basic/DateTime.h"
#include "platform/basic/DecimalDigits.h"
#include "platform/basic/Number.h"
#include "platform/basic/Regional.h"

#include <cmath>
#include <vector>

namespace basic {

namespace {

using detail::DecimalDigits;

// English under any regional settings; ParseDatePicture matches against the same tables.
const char* const kMonthAbbr[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthName[] = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};
// Sunday comes first so that Qt's dayOfWeek() % 7 is the index, Sunday being 7 in Qt.
const char* const kDayAbbr[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayName[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// ---- number masks -----------------------------------------------------------

enum class NumKind { Zero, Hash, Point, Exp, Literal };

struct NumToken {
    NumKind kind;
    QString text;          // literal text; for Exp: "E+" / "E-" as written
};

// A character without a meaning in number masks becomes a literal, so "0.0 mV" ends in three
// literal tokens for the blank, "m" and "V".
std::vector<NumToken> tokenizeNumber(const QString& mask)
{
    std::vector<NumToken> tokens;
    bool seenPoint = false;
    bool seenExp = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'\\' && i + 1 < mask.size()) {
            tokens.push_back({NumKind::Literal, QString(mask.at(++i))});
        } else if (c == u'"') {
            const qsizetype end = mask.indexOf(u'"', i + 1);
            // A quote that is never closed runs to the end of the mask. Leaving i on the closing
            // quote lets the loop's own step pass it.
            const qsizetype stop = end < 0 ? mask.size() : end;
            tokens.push_back({NumKind::Literal, mask.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'0') {
            tokens.push_back({NumKind::Zero, {}});
        } else if (c == u'#') {
            tokens.push_back({NumKind::Hash, {}});
        } else if (c == u'.' && !seenPoint && !seenExp) {
            // Only the first point before any exponent is the decimal point; a later one is
            // literal text.
            seenPoint = true;
            tokens.push_back({NumKind::Point, {}});
        } else if ((c == u'E' || c == u'e') && !seenExp && i + 1 < mask.size()
                   && (mask.at(i + 1) == u'+' || mask.at(i + 1) == u'-')) {
            // An E counts as the exponent only with a sign after it. The sign is kept in the
            // token, where formatNumber reads it.
            seenExp = true;
            tokens.push_back({NumKind::Exp, mask.mid(i, 2)});
            ++i;
        } else {
            tokens.push_back({NumKind::Literal, QString(c)});
        }
    }
    return tokens;
}

bool isPlace(const NumToken& t) { return t.kind == NumKind::Zero || t.kind == NumKind::Hash; }

// Writes `digits` into the integer places [begin, end) of the mask, right-aligned;
// digits beyond the places go in front of the first place.
void emitInteger(const std::vector<NumToken>& tokens, size_t begin, size_t end,
                 std::string digits, QString& out)
{
    std::vector<size_t> places;
    for (size_t i = begin; i < end; ++i)
        if (isPlace(tokens[i]))
            places.push_back(i);
    const int n = static_cast<int>(places.size());
    // Zero-fill from the first "0" place on.
    int minDigits = 0;
    // From the leftmost "0" on every place is filled, "#" places too: in "#0##" that makes three
    // digits, so 5 is written as "005".
    for (int k = 0; k < n; ++k)
        if (tokens[places[k]].kind == NumKind::Zero) {
            minDigits = n - k;
            break;
        }
    // The digits are empty for a value below 1, so it is this fill that writes the 0 of "0.5".
    // Under a "#" place nothing is written.
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, minDigits - digits.size(), '0');
    const int len = static_cast<int>(digits.size());
    int placeIndex = 0;
    for (size_t i = begin; i < end; ++i) {
        if (!isPlace(tokens[i])) {
            out += tokens[i].text;
            continue;
        }
        const int k = placeIndex++;
        // The first place takes all surplus digits and its own: 1234 under "00" writes "123" at
        // the first place and "4" at the second.
        if (k == 0 && len > n) {
            out += QString::fromLatin1(digits.data(), len - n + 1);
            continue;
        }
        // With fewer digits than places the index is negative on the left, and those places stay
        // empty: 7 under "##" skips the first and writes at the second.
        const int di = k - (n - len);
        if (di >= 0)
            out += QChar(digits[di]);
    }
    // A mask such as ".00" has no integer place; the digits still appear, after any literals: 12.5
    // gives "12.50" with a point as decimal separator.
    if (n == 0 && len > 0)
        out += QString::fromLatin1(digits.data(), len);
}

// Writes the fraction digits into the places [begin, end); trailing "#"
// places drop their zeros.
void emitFraction(const std::vector<NumToken>& tokens, size_t begin, size_t end,
                  const std::string& frac, QString& out)
{
    // frac must hold no more digits than there are places, since it is used to index them.
    // formatNumber makes sure of it by asking for exactly as many decimals as countPlaces found.
    std::vector<size_t> places;
    for (size_t i = begin; i < end; ++i)
        if (isPlace(tokens[i]))
            places.push_back(i);
    int shown = static_cast<int>(frac.size());
    // Goes from the right and stops at a "0" place or a digit other than 0: 1.5 under "0.0##" has
    // the digits "500" and keeps only "5".
    while (shown > 0 && tokens[places[shown - 1]].kind == NumKind::Hash && frac[shown - 1] == '0')
        --shown;
    int k = 0;
    for (size_t i = begin; i < end; ++i) {
        if (!isPlace(tokens[i])) {
            out += tokens[i].text;
            continue;
        }
        // Dropped places write nothing, but literals after them still appear.
        if (k < shown)
            out += QChar(frac[k]);
        ++k;
    }
}

int countPlaces(const std::vector<NumToken>& tokens, size_t begin, size_t end)
{
    int n = 0;
    for (size_t i = begin; i < end; ++i)
        n += isPlace(tokens[i]) ? 1 : 0;
    return n;
}

QString formatNumber(double value, const QString& mask)
{
    const std::vector<NumToken> tokens = tokenizeNumber(mask);
    // The index tokens.size() stands for "not in the mask", for the point as well as the exponent.
    size_t point = tokens.size(), exp = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == NumKind::Point && point == tokens.size())
            point = i;
        if (tokens[i].kind == NumKind::Exp)
            exp = i;
    }
    // For "0.00E+00" the integer places are token 0, the fraction tokens 2 and 3, and the exponent
    // places follow the E token at 4.
    const size_t intEnd = std::min(point, exp);
    // The tokenizer takes no point after an exponent, so point < exp simply means that there is a
    // point.
    const size_t fracBegin = point < exp ? point + 1 : intEnd;
    const size_t fracEnd = exp;
    const int intPlaces = countPlaces(tokens, 0, intEnd);
    const int decimals = countPlaces(tokens, fracBegin, fracEnd);
    const double a = std::fabs(value);

    QString out;
    // The sign goes in front of everything in the mask, literals included; the digits below come
    // from the magnitude.
    if (value < 0)
        out += u'-';
    // A mask without any digit place writes only its own text, after the sign of a negative value.
    if (intPlaces + decimals == 0 && exp == tokens.size()) {
        for (const NumToken& t : tokens)
            out += t.kind == NumKind::Point ? regional().sDecimal : t.text;
        return out;
    }

    std::string intDigits, fracDigits;
    int exponent = 0;
    if (exp == tokens.size()) {
        detail::fixedParts(a, decimals, intDigits, fracDigits);
    } else {
        // The mantissa has at least one integer digit, even when the mask has no place for it.
        // With two integer places and one decimal, 12345 becomes 12.3 with exponent 3.
        const int mantInt = std::max(1, intPlaces);
        DecimalDigits d = detail::toDigits(a, 15);
        if (!detail::isZero(d)) {
            detail::roundHalfUp(d, mantInt + decimals);
            // Has to follow the rounding, whose carry can raise the power of ten: 9.996 kept to
            // three digits becomes 1.00 with exponent 1.
            exponent = d.exp - (mantInt - 1);
        }
        // Brings the digits to the exact length the two substr calls need, filling with zeros or
        // cutting a digit that the carry added.
        d.digits.resize(mantInt + decimals, '0');
        // Zero keeps the exponent 0 and gets a full row of zeros, so "0.00E+00" writes it as
        // "0.00E+00" with a point as decimal separator.
        if (detail::isZero(d))
            d.digits.assign(mantInt + decimals, '0');
        intDigits = d.digits.substr(0, mantInt);
        fracDigits = d.digits.substr(mantInt);
        // Leading zeros of the mantissa only where the mask has "0" places.
        while (!intDigits.empty() && intDigits.front() == '0')
            intDigits.erase(0, 1);
    }

    emitInteger(tokens, 0, intEnd, intDigits, out);
    if (point < exp) {
        // Written whenever the mask has a point, even if no decimals follow: 2 under "0.#" ends in
        // the separator.
        out += regional().sDecimal;
        emitFraction(tokens, fracBegin, fracEnd, fracDigits, out);
    }
    if (exp < tokens.size()) {
        // "E+" shows the sign of every exponent, "E-" only that of a negative one.
        const bool alwaysSign = tokens[exp].text.at(1) == u'+';
        out += tokens[exp].text.at(0);
        if (exponent < 0)
            out += u'-';
        else if (alwaysSign)
            out += u'+';
        const std::string expDigits = std::to_string(std::abs(exponent));
        // The exponent is laid out like an integer, so 3 under "00" gives "03". Literals behind
        // the exponent are written here as well.
        emitInteger(tokens, exp + 1, tokens.size(), expDigits, out);
    }
    return out;
}

// ---- date masks ---------------------------------------------------------------

enum class DKind {
    Literal, Day, Day2, DayAbbr, DayName, ShortDate, LongDate, Month, Month2, MonthAbbr,
    MonthName, Minute, Minute2, Year2, Year4, DayOfYear, Hour, Hour2, Second, Second2,
    AmPm, Weekday, Quarter, LongTimeTok, GeneralDate
};

struct DToken {
    DKind kind;
    QString text;     // literal text; for AmPm: "AM|PM" designators to use
};

// c must be lower case, because the characters of s are lowered before the comparison.
int runLength(const QString& s, qsizetype i, QChar c)
{
    int n = 0;
    while (i + n < s.size() && s.at(i + n).toLower() == c)
        ++n;
    return n;
}

// The order of the tests matters: the AM/PM forms are looked for as whole words, before their
// letters are looked at one by one. An "a" outside them is a literal.
std::vector<DToken> tokenizeDate(const QString& mask)
{
    const RegionalSettings& r = regional();
    std::vector<DToken> t;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask.at(i);
        const QChar lc = c.toLower();
        const QStringView rest = QStringView(mask).mid(i);
        if (c == u'\\' && i + 1 < mask.size()) {
            t.push_back({DKind::Literal, QString(mask.at(i + 1))});
            i += 2;
        } else if (c == u'"') {
            const qsizetype end = mask.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            t.push_back({DKind::Literal, mask.mid(i + 1, stop - i - 1)});
            i = stop + 1;
        } else if (c == u':') {
            // ":" and "/" stand for the regional separators; a fixed one has to be quoted or
            // follow a backslash.
            t.push_back({DKind::Literal, r.sTime});
            ++i;
        } else if (c == u'/') {
            t.push_back({DKind::Literal, r.sDate});
            ++i;
        } else if (rest.startsWith(u"AMPM", Qt::CaseInsensitive)) {
            // This form takes the regional designators. The two below use the letters of the mask
            // in the case they were typed, so "am/pm" writes "am" or "pm".
            t.push_back({DKind::AmPm, r.s1159 + u'|' + r.s2359});
            i += 4;
        } else if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive)) {
            const QString s = rest.left(5).toString();
            t.push_back({DKind::AmPm, s.left(2) + u'|' + s.right(2)});
            i += 5;
        } else if (rest.startsWith(u"A/P", Qt::CaseInsensitive)) {
            const QString s = rest.left(3).toString();
            t.push_back({DKind::AmPm, s.left(1) + u'|' + s.right(1)});
            i += 3;
        } else if (lc == u'd') {
            // Takes at most six letters; a seventh begins a new token. The other letters work the
            // same way with their own limits.
            const int n = runLength(mask, i, u'd');
            static const DKind kinds[] = {DKind::Day, DKind::Day2, DKind::DayAbbr, DKind::DayName,
                                          DKind::ShortDate, DKind::LongDate};
            t.push_back({kinds[std::min(n, 6) - 1], {}});
            i += std::min(n, 6);
        } else if (lc == u'm') {
            const int n = runLength(mask, i, u'm');
            static const DKind kinds[] = {DKind::Month, DKind::Month2, DKind::MonthAbbr, DKind::MonthName};
            t.push_back({kinds[std::min(n, 4) - 1], {}});
            i += std::min(n, 4);
        } else if (lc == u'n') {
            const int n = std::min(runLength(mask, i, u'n'), 2);
            t.push_back({n == 2 ? DKind::Minute2 : DKind::Minute, {}});
            i += n;
        } else if (lc == u'y') {
            const int n = runLength(mask, i, u'y');
            // Three letters already mean the full year; a single "y" is the day of the year.
            if (n >= 3) {
                t.push_back({DKind::Year4, {}});
                i += std::min(n, 4);
            } else {
                t.push_back({n == 2 ? DKind::Year2 : DKind::DayOfYear, {}});
                i += n;
            }
        } else if (lc == u'h') {
            const int n = std::min(runLength(mask, i, u'h'), 2);
            t.push_back({n == 2 ? DKind::Hour2 : DKind::Hour, {}});
            i += n;
        } else if (lc == u's') {
            const int n = std::min(runLength(mask, i, u's'), 2);
            t.push_back({n == 2 ? DKind::Second2 : DKind::Second, {}});
            i += n;
        } else if (lc == u'w' && runLength(mask, i, u'w') == 1) {
            t.push_back({DKind::Weekday, {}});
            ++i;
        } else if (lc == u'q') {
            t.push_back({DKind::Quarter, {}});
            ++i;
        } else if (lc == u'c') {
            t.push_back({DKind::GeneralDate, {}});
            ++i;
        } else if (lc == u't' && runLength(mask, i, u't') >= 5) {
            t.push_back({DKind::LongTimeTok, {}});
            i += 5;
        } else {
            t.push_back({DKind::Literal, QString(c)});
            ++i;
        }
    }
    // "m"/"mm" next to an hour or a second (separators between) is the minute.
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != DKind::Month && t[k].kind != DKind::Month2)
            continue;
        auto neighbour = [&](int step) -> DKind {
            // The index is signed so that the search to the left can step below 0 and end.
            for (long j = static_cast<long>(k) + step; j >= 0 && j < static_cast<long>(t.size()); j += step)
                if (t[j].kind != DKind::Literal)
                    return t[j].kind;
            return DKind::Literal;
        };
        // Only an hour before or a second after counts: in "hh:mm" the "mm" is the minute, while
        // in "dd/mm hh:nn" the hour comes after it and it stays the month.
        const DKind before = neighbour(-1), after = neighbour(1);
        if (before == DKind::Hour || before == DKind::Hour2 || after == DKind::Second
            || after == DKind::Second2)
            t[k].kind = t[k].kind == DKind::Month ? DKind::Minute : DKind::Minute2;
    }
    return t;
}

QString shortDate(double serial)
{
    return FormatDatePicture(serial, regional().sShortDate);
}

QString generalDate(double serial)
{
    // The time alone when the date part is zero, midnight of the zero date
    // included; else the date alone at midnight.
    const double whole = std::trunc(serial);
    const bool hasTime = serial != whole;
    // Serial 0.25 gives only the time 06:00:00, while 37330 gives only the date, 15 March 2002,
    // and 37330.25 gives both.
    if (whole == 0)
        return LongTime(serial);
    if (!hasTime)
        return shortDate(serial);
    return shortDate(serial) + u' ' + LongTime(serial);
}

QString formatDateMask(double serial, const QString& mask)
{
    const std::vector<DToken> tokens = tokenizeDate(mask);
    // Looked up before writing, since the designator usually stands behind the hour it changes.
    bool twelveHour = false;
    for (const DToken& t : tokens)
        twelveHour = twelveHour || t.kind == DKind::AmPm;
    const QDate date = SerialToDate(serial);
    const QTime time = SerialToTime(serial);
    int hour = time.hour();
    if (twelveHour) {
        // Hours 0 and 12 both leave 0 and are shown as 12.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    QString out;
    for (const DToken& t : tokens) {
        switch (t.kind) {
        case DKind::Literal: out += t.text; break;
        case DKind::Day: out += QString::number(date.day()); break;
        case DKind::Day2: out += two(date.day()); break;
        case DKind::DayAbbr: out += QLatin1String(kDayAbbr[date.dayOfWeek() % 7]); break;
        case DKind::DayName: out += QLatin1String(kDayName[date.dayOfWeek() % 7]); break;
        case DKind::ShortDate: out += shortDate(serial); break;
        case DKind::LongDate: out += FormatDatePicture(serial, regional().sLongDate); break;
        case DKind::Month: out += QString::number(date.month()); break;
        case DKind::Month2: out += two(date.month()); break;
        case DKind::MonthAbbr: out += QLatin1String(kMonthAbbr[date.month() - 1]); break;
        case DKind::MonthName: out += QLatin1String(kMonthName[date.month() - 1]); break;
        case DKind::Minute: out += QString::number(time.minute()); break;
        case DKind::Minute2: out += two(time.minute()); break;
        case DKind::Year2: out += two(date.year() % 100); break;
        case DKind::Year4: out += QString::number(date.year()); break;
        case DKind::DayOfYear: out += QString::number(date.dayOfYear()); break;
        case DKind::Hour: out += QString::number(hour); break;
        case DKind::Hour2: out += two(hour); break;
        case DKind::Second: out += QString::number(time.second()); break;
        case DKind::Second2: out += two(time.second()); break;
        case DKind::AmPm: {
            const qsizetype bar = t.text.indexOf(u'|');
            // Decided by the full 24-hour value, as the reduced hour no longer tells morning from
            // afternoon.
            out += time.hour() < 12 ? t.text.left(bar) : t.text.mid(bar + 1);
            break;
        }
        case DKind::Weekday: out += QString::number(date.dayOfWeek() % 7 + 1); break;
        // Whole-number division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3
        // + 1 = 2.
        case DKind::Quarter: out += QString::number((date.month() - 1) / 3 + 1); break;
        case DKind::LongTimeTok: out += LongTime(serial); break;
        case DKind::GeneralDate: out += generalDate(serial); break;
        }
    }
    return out;
}

// The named formats; empty when the mask is not one.
bool namedFormat(double value, const QString& mask, QString& out)
{
    // Case and outer blanks do not matter in a name. The function returns false without touching
    // out, so the callers can go on with the mask itself.
    const QString m = mask.trimmed().toLower();
    if (m == u"general date") {
        out = generalDate(value);
    } else if (m == u"long date") {
        out = FormatDatePicture(value, regional().sLongDate);
    } else if (m == u"medium date") {
        out = FormatDatePicture(value, QStringLiteral("dd-MMM-yy"));
    } else if (m == u"short date") {
        out = shortDate(value);
    } else if (m == u"long time" || m == u"medium time") {
        out = LongTime(value);
    } else if (m == u"short time") {
        out = formatDateMask(value, QStringLiteral("hh:nn"));
    } else if (m == u"general number") {
        out = CStr(value);
    } else {
        return false;
    }
    return true;
}

} // namespace

// A "0" or "#" outside quotes and not after a backslash settles for a number at once, whatever
// letters are there: "0.0 mV" is a number mask despite its "m". Without one, a single date letter
// is enough.
bool IsDateMask(const QString& mask)
{
    bool dateLetter = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'\\') {
            // Passes over the escaped character, so that it counts neither as a digit place nor as
            // a date letter.
            ++i;
        } else if (c == u'"') {
            const qsizetype end = mask.indexOf(u'"', i + 1);
            i = end < 0 ? mask.size() : end;
        } else if (c == u'0' || c == u'#') {
            return false;
        } else if (QStringLiteral("dmynhswqcta").contains(c.toLower())) {
            dateLetter = true;
        }
    }
    return dateLetter;
}

QString Format(double value, const QString& mask)
{
    QString named;
    // Names have to be tried first: "General Number" contains date letters and would otherwise be
    // taken as a date mask.
    if (namedFormat(value, mask, named))
        return named;
    if (mask.isEmpty())
        return CStr(value);
    if (IsDateMask(mask))
        return formatDateMask(value, mask);
    return formatNumber(value, mask);
}

QString Format(const QString& value, const QString& mask)
{
    // A text that is no finite number by the regional settings comes back as it is, without the
    // mask.
    if (const auto v = ParseRegional(value); v && std::isfinite(*v))
        return Format(*v, mask);
    return value;
}

// Differs from Format in two ways: an empty mask gives the general date instead of the plain
// number, and the mask is not tested, so a "0" in it is a literal.
QString FormatDate(double serial, const QString& mask)
{
    QString named;
    if (namedFormat(serial, mask, named))
        return named;
    if (mask.isEmpty())
        return generalDate(serial);
    return formatDateMask(serial, mask);
}

QString FormatDate(const QDateTime& dateTime, const QString& mask)
{
    return FormatDate(ToSerial(dateTime), mask);
}

// Here "m" is the month in any position and a run of letters is used up whole: four or more "d"
// give one weekday name.
QString FormatDatePicture(double serial, const QString& picture)
{
    const QDate date = SerialToDate(serial);
    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i);
        const QChar lc = c.toLower();
        if (c == u'\'') {
            const qsizetype end = picture.indexOf(u'\'', i + 1);
            // Without a closing apostrophe the rest of the picture is literal, and stop + 1 ends
            // the loop.
            const qsizetype stop = end < 0 ? picture.size() : end;
            out += picture.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const int n = runLength(picture, i, lc);
        if (lc == u'd') {
            if (n == 1) out += QString::number(date.day());
            else if (n == 2) out += two(date.day());
            else if (n == 3) out += QLatin1String(kDayAbbr[date.dayOfWeek() % 7]);
            else out += QLatin1String(kDayName[date.dayOfWeek() % 7]);
            i += n;
        } else if (lc == u'm') {
            if (n == 1) out += QString::number(date.month());
            else if (n == 2) out += two(date.month());
            else if (n == 3) out += QLatin1String(kMonthAbbr[date.month() - 1]);
            else out += QLatin1String(kMonthName[date.month() - 1]);
            i += n;
        } else if (lc == u'y') {
            // For 2005, "y" writes 5, "yy" writes 05 and longer runs write 2005.
            if (n <= 2) out += n == 1 ? QString::number(date.year() % 100) : two(date.year() % 100);
            else out += QString::number(date.year());
            i += n;
        } else if (lc == u'g') {
            i += n;   // era: none in this calendar
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

namespace {

// Reads 1 to maxDigits ASCII digits at text[j]; -1 when there is none.
int takeNumber(QStringView text, qsizetype& j, int maxDigits)
{
    int value = 0, n = 0;
    // The digit limit lets fields stand without separators: "ddMMyyyy" splits "15032002" into 15,
    // 03 and 2002.
    while (j < text.size() && n < maxDigits && text[j] >= u'0' && text[j] <= u'9') {
        value = value * 10 + (text[j].unicode() - u'0');
        ++j;
        ++n;
    }
    return n == 0 ? -1 : value;
}

// Reads one of the names at text[j] (case-insensitive); its index or -1.
int takeName(QStringView text, qsizetype& j, const char* const* names, int count)
{
    for (int k = 0; k < count; ++k) {
        const QLatin1String name(names[k]);
        // j moves only when a name matches.
        if (text.mid(j).startsWith(name, Qt::CaseInsensitive)) {
            j += name.size();
            return k;
        }
    }
    return -1;
}

} // namespace

// Goes through picture and text side by side, i in the one and j in the other, and gives nullopt
// at the first difference. Blanks are not skipped; they have to match like other plain characters.
std::optional<double> ParseDatePicture(QStringView text, const QString& picture)
{
    // -1 marks a part not read yet; the check at the end refuses a picture that leaves one of the
    // three out.
    int day = -1, month = -1, year = -1;
    qsizetype j = 0;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i);
        const QChar lc = c.toLower();
        if (c == u'\'') {
            const qsizetype end = picture.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? picture.size() : end;
            const QStringView literal = QStringView(picture).mid(i + 1, stop - i - 1);
            // Quoted text may differ in case, while the plain characters handled in the last
            // branch must be equal.
            if (!text.mid(j).startsWith(literal, Qt::CaseInsensitive))
                return std::nullopt;
            j += literal.size();
            i = stop + 1;
            continue;
        }
        const int n = runLength(picture, i, lc);
        if (lc == u'd') {
            // A weekday name has to be one of the table, but it is not compared with the date and
            // does not count as the day.
            if (n <= 2)
                day = takeNumber(text, j, 2);
            else if (takeName(text, j, n == 3 ? kDayAbbr : kDayName, 7) < 0)
                return std::nullopt;
            if (n <= 2 && day < 0)
                return std::nullopt;
            i += n;
        } else if (lc == u'm') {
            // Adding 1 turns the "not found" of takeName into 0, so one test catches a missing
            // name, a missing number and month 0.
            month = n <= 2 ? takeNumber(text, j, 2) : takeName(text, j, n == 3 ? kMonthAbbr : kMonthName, 12) + 1;
            if (month <= 0)
                return std::nullopt;
            i += n;
        } else if (lc == u'y') {
            year = takeNumber(text, j, n <= 2 ? 2 : 4);
            if (year < 0)
                return std::nullopt;
            // Only short year fields go through the century window; a year read by a longer run is
            // used as written.
            if (n <= 2)
                year = WindowYear(year);
            i += n;
        } else if (lc == u'g') {
            i += n;
        } else {
            if (j >= text.size() || text[j] != c)
                return std::nullopt;
            ++j;
            ++i;
        }
    }
    // Text left over refuses the whole, and so does a day the month does not have: 30 February is
    // not rolled into March.
    if (j != text.size() || day < 0 || month < 0 || year < 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return ToSerial(QDate(year, month, day));
}

QString LongTime(double serial)
{
    const RegionalSettings& r = regional();
    const QTime time = SerialToTime(serial);
    int hour = time.hour();
    QString designator;
    if (r.iTime == 0) {
        // Chosen before the hour is reduced to 12. With the 24-hour setting the designator stays
        // empty, and no blank is added at the end.
        designator = hour < 12 ? r.s1159 : r.s2359;
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    // The setting affects only the hour; minutes and seconds have two digits in any case. 14:05:09
    // on the 12-hour clock without the leading zero begins with "2", then "05" and "09".
    QString out = r.iTLZero ? two(hour) : QString::number(hour);
    out += r.sTime + two(time.minute()) + r.sTime + two(time.second());
    if (!designator.isEmpty())
        out += u' ' + designator;
    return out;
}

} // namespace basic
