/*
 * Turns text into numbers and numbers into text, and narrows doubles to smaller types with range
 * checks. Both readers copy the characters they accept into a plain ASCII string that readCNumber
 * converts; Val stops at the first character that does not fit, while ParseRegional wants the
 * whole text to match and underlies IsNumeric and the text forms of CDbl, CInt and CLng. In the
 * other direction toDigits breaks a value into decimal digits and an exponent, which NumberText
 * and fixedParts lay out. The strict conversions report failure by throwing through raise, and
 * separators are fetched from regional() on each call.
 */
#include "platform/basic/Number.h"

#include "platform/basic/DecimalDigits.h"
#include "platform/basic/Regional.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace basic {

namespace {

// The number texts built here always have '.' as their decimal point, while
// the process runs under the user's LC_NUMERIC (QApplication sets it): they
// are read in the C locale, not by the locale-dependent strtod.
double readCNumber(const std::string& number)
{
    // Created on the first call and kept for the life of the process, so later reads reuse it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.c_str(), nullptr, c);
}

} // namespace

namespace detail {

// Lets the "%e" conversion do the rounding to the wanted number of digits. The result reads as
// first digit, point, remaining digits, times ten to exp: 1234.5 with 15 digits gives
// "123450000000000" and exp 3. The caller passes an absolute value and keeps the sign itself; zero
// and non-finite values come back as the single digit "0".
DecimalDigits toDigits(double absValue, int significant)
{
    DecimalDigits d;
    if (absValue == 0 || !std::isfinite(absValue)) {
        d.digits = "0";
        return d;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, absValue);
    // buf: d.ddddde[+-]xx
    const char* p = buf;
    // Only digits are copied, so the decimal mark is skipped whatever character the current locale
    // makes snprintf write.
    while (*p && *p != 'e') {
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
        ++p;
    }
    d.exp = (*p == 'e') ? std::atoi(p + 1) : 0;
    return d;
}

// Keeps the first "keep" digits and rounds on the decimal digit that follows, a 5 going up. keep
// may be zero or negative when the rounding place lies in front of the first digit.
void roundHalfUp(DecimalDigits& d, int keep)
{
    const int len = static_cast<int>(d.digits.size());
    if (keep >= len)
        return;
    if (keep < 0 || (keep == 0 && d.digits[0] < '5')) {
        d.digits = "0";
        d.exp = 0;
        return;
    }
    // The rounding place is just before the first digit, which is 5 or more here, so the value
    // becomes a single 1 one place higher: 0.5 to no decimals has exp -1 and turns into "1" with
    // exp 0.
    if (keep == 0) {
        d.digits = "1";
        d.exp += 1;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up)
        return;
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') {
        d.digits[i] = '0';
        --i;
    }
    // A carry that runs through all kept digits adds a 1 in front; the last zero is dropped to
    // keep the length and exp grows instead. "999" with exp 0 and keep 2 becomes "10" with exp 1,
    // so 9.99 gives 10.
    if (i >= 0) {
        d.digits[i] += 1;
    } else {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        d.exp += 1;
    }
}

// Leaves exp alone, since it belongs to the first digit, and keeps at least one digit so that
// digits[0] stays valid.
void stripTrailingZeros(DecimalDigits& d)
{
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
}

bool isZero(const DecimalDigits& d)
{
    return d.digits.find_first_not_of('0') == std::string::npos;
}

// Rounds the 15-digit decimal form, not the binary value: 1.005 to two decimals gives "1" and
// "01", although the stored double lies slightly below 1.005. intPart stays empty for a result
// below 1, and fracPart has exactly "decimals" characters.
void fixedParts(double absValue, int decimals, std::string& intPart, std::string& fracPart)
{
    intPart.clear();
    fracPart.assign(decimals, '0');
    DecimalDigits d = toDigits(absValue, 15);
    if (isZero(d))
        return;
    roundHalfUp(d, d.exp + decimals + 1);
    if (isZero(d))
        return;
    const int len = static_cast<int>(d.digits.size());
    for (int i = 0; i <= d.exp; ++i)
        intPart.push_back(i < len ? d.digits[i] : '0');
    // Place k after the point is digit exp + k; a negative index is a zero in front of the first
    // digit. 0.05 has exp -2, so with two decimals k = 1 keeps '0' and k = 2 takes the '5'.
    for (int k = 1; k <= decimals; ++k) {
        const int i = d.exp + k;
        if (i >= 0 && i < len)
            fracPart[k - 1] = d.digits[i];
    }
}

} // namespace detail

using namespace detail;

// Does not return on any path; callers such as CDbl rely on this when they use a value right after
// the check.
void raise(int number)
{
    QString text;
    switch (number) {
    case Err::InvalidCall: text = QStringLiteral("Invalid procedure call or argument"); break;
    case Err::Overflow: text = QStringLiteral("Overflow"); break;
    case Err::SubscriptOutOfRange: text = QStringLiteral("Subscript out of range"); break;
    case Err::TypeMismatch: text = QStringLiteral("Type mismatch"); break;
    default: text = QStringLiteral("Application-defined or object-defined error"); break;
    }
    throw RuntimeError(number, text);
}

namespace {

// Accepts ASCII digits only, unlike QChar::isDigit, so the readers can narrow an accepted
// character to char without loss.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads "&H..." / "&O..." (the text after the '&'); used by both readers.
// Returns the value and the number of characters consumed after '&'.
std::optional<double> radixNumber(const QString& s, qsizetype from, qsizetype& end, bool strict)
{
    if (from >= s.size())
        return std::nullopt;
    int base = 8;
    qsizetype i = from;
    const QChar kind = s.at(i).toUpper();
    if (kind == u'H') {
        base = 16;
        ++i;
    } else if (kind == u'O') {
        ++i;
    }
    unsigned long long v = 0;
    qsizetype start = i;
    for (; i < s.size(); ++i) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(s.at(i).toUpper());
        if (digit < 0 || digit >= base)
            break;
        // v never exceeds 32 bits before this test, so the product cannot overflow 64 bits.
        // Leniently, "&H123456789" stops at 12345678 hex, which is 305419896.
        if (v * base + digit > 0xFFFFFFFFull) {
            if (strict)
                raise(Err::Overflow);
            break;   // the lenient reading stops at the digits that fit
        }
        v = v * base + digit;
    }
    end = i;
    if (i == start)
        return 0.0;
    // The width of the result follows the value, as the original's literals.
    if (v <= 0xFFFF)
        return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(v)));
    // Values above FFFF hex wrap as 32-bit numbers and smaller ones as 16-bit: "&HFFFF" and
    // "&HFFFFFFFF" both give -1, while "&H10000" gives 65536.
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
}

double finiteOrOverflow(double v)
{
    if (!std::isfinite(v))
        raise(Err::Overflow);
    return v;
}

} // namespace

// Reads the longest numeric beginning and ignores the rest, with '.' as the point whatever the
// regional settings. "1 2 3abc" gives 123, and text without any leading digits gives 0.
double Val(const QString& text)
{
    // Blanks, tabs and line feeds are ignored wherever they stand.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s.append(c);

    if (s.startsWith(u'&')) {
        qsizetype end = 0;
        return radixNumber(s, 1, end, false).value_or(0.0);
    }

    std::string number;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        number.push_back(static_cast<char>(s.at(i++).unicode()));
    bool any = false;
    while (i < s.size() && isDigit(s.at(i))) {
        number.push_back(static_cast<char>(s.at(i++).unicode()));
        any = true;
    }
    if (i < s.size() && s.at(i) == u'.') {
        number.push_back('.');
        ++i;
        while (i < s.size() && isDigit(s.at(i))) {
            number.push_back(static_cast<char>(s.at(i++).unicode()));
            any = true;
        }
    }
    if (!any)
        return 0.0;
    if (i < s.size()) {
        const QChar e = s.at(i).toUpper();
        if (e == u'E' || e == u'D') {
            qsizetype j = i + 1;
            std::string exponent = "e";
            if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-'))
                exponent.push_back(static_cast<char>(s.at(j++).unicode()));
            bool expDigits = false;
            while (j < s.size() && isDigit(s.at(j))) {
                exponent.push_back(static_cast<char>(s.at(j++).unicode()));
                expDigits = true;
            }
            // The exponent is collected apart and added only when it has digits, so "12E" still
            // reads as 12.
            if (expDigits)
                number += exponent;
        }
    }
    // The lenient reading never fails: beyond the range it reads the largest number.
    const double v = readCNumber(number);
    if (std::isinf(v))
        return v < 0 ? -DBL_MAX : DBL_MAX;
    return v;
}

// Returns nothing when any part of the text does not fit. A result may still be infinite, as for
// "1E999", so callers check for that; a radix number beyond 32 bits throws Overflow instead.
std::optional<double> ParseRegional(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    const RegionalSettings& r = regional();
    const QString dec = r.sDecimal.isEmpty() ? QStringLiteral(".") : r.sDecimal;
    // When both separators are the same, grouping is turned off; otherwise the integer loop would
    // swallow the decimal mark.
    const QString thousand = (r.sThousand == dec) ? QString() : r.sThousand;

    if (s.startsWith(u'&')) {
        qsizetype end = 0;
        auto v = radixNumber(s, 1, end, true);
        if (!v || end != s.size() || end <= 2)
            return std::nullopt;
        return v;
    }

    std::string number;
    qsizetype i = 0;
    if (s.at(i) == u'+' || s.at(i) == u'-')
        number.push_back(static_cast<char>(s.at(i++).unicode()));
    bool any = false;
    while (i < s.size()) {
        if (isDigit(s.at(i))) {
            number.push_back(static_cast<char>(s.at(i++).unicode()));
            // Grouping marks are skipped only after a first digit, and their spacing is not
            // checked: with "," as the mark, "1,2,3" reads as 123.
            any = true;
        } else if (any && !thousand.isEmpty() && QStringView(s).mid(i).startsWith(thousand)) {
            i += thousand.size();
        } else {
            break;
        }
    }
    if (QStringView(s).mid(i).startsWith(dec)) {
        i += dec.size();
        number.push_back('.');
        while (i < s.size() && isDigit(s.at(i))) {
            number.push_back(static_cast<char>(s.at(i++).unicode()));
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    if (i < s.size()) {
        const QChar e = s.at(i).toUpper();
        if (e != u'E' && e != u'D')
            return std::nullopt;
        ++i;
        number.push_back('e');
        if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
            number.push_back(static_cast<char>(s.at(i++).unicode()));
        bool expDigits = false;
        while (i < s.size() && isDigit(s.at(i))) {
            number.push_back(static_cast<char>(s.at(i++).unicode()));
            expDigits = true;
        }
        if (!expDigits || i != s.size())
            return std::nullopt;
    }
    return readCNumber(number);
}

bool IsNumeric(const QString& text)
{
    // ParseRegional can throw for an oversized radix number; here that counts as not numeric, like
    // an infinite result.
    try {
        auto v = ParseRegional(text);
        return v && std::isfinite(*v);
    } catch (const RuntimeError&) {
        return false;
    }
}

double CDbl(const QString& text)
{
    auto v = ParseRegional(text);
    if (!v)
        raise(Err::TypeMismatch);
    return finiteOrOverflow(*v);
}

double CDbl(double value) { return value; }

// Rounds to the nearest whole number, ties to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// Since floor goes downwards, -2.5 starts from -3, which is odd, and ends at -2.
double RoundHalfEven(double value)
{
    const double f = std::floor(value);
    const double diff = value - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

namespace {
template <class T>
T wholeNumber(double value)
{
    // NaN needs its own test because both range comparisons below are false for it; infinities are
    // caught by the range.
    if (std::isnan(value))
        raise(Err::Overflow);
    // The range applies to the rounded value: for int16_t 32767.4 passes, 32767.5 rounds to 32768
    // and raises Overflow, and -32768.5 passes as -32768.
    const double r = RoundHalfEven(value);
    if (r < static_cast<double>(std::numeric_limits<T>::min())
        || r > static_cast<double>(std::numeric_limits<T>::max()))
        raise(Err::Overflow);
    return static_cast<T>(r);
}
} // namespace

int16_t CInt(double value) { return wholeNumber<int16_t>(value); }
int16_t CInt(const QString& text) { return CInt(CDbl(text)); }
int32_t CLng(double value) { return wholeNumber<int32_t>(value); }
int32_t CLng(const QString& text) { return CLng(CDbl(text)); }

int16_t CIntChecked(long long value)
{
    if (value < -32768 || value > 32767)
        raise(Err::Overflow);
    return static_cast<int16_t>(value);
}

int32_t CLngChecked(long long value)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        raise(Err::Overflow);
    return static_cast<int32_t>(value);
}

float CSng(double value)
{
    if (std::isnan(value))
        raise(Err::Overflow);
    const float f = static_cast<float>(value);
    // Catches infinite input as well as finite doubles too large for a float.
    if (std::isinf(f))
        raise(Err::Overflow);
    return f;
}

// Fix cuts towards zero and Int goes downwards, so they differ for negative fractions: -2.5 gives
// -2 and -3.
double Fix(double value) { return std::trunc(value); }
double Int(double value) { return std::floor(value); }

QString NumberText(double value, int significant, int plainBelowExp,
                   bool leadingZero, const QString& decimalSep)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    // Also taken for negative zero, which therefore loses its sign; leadingZero has no effect
    // here.
    if (value == 0)
        return QStringLiteral("0");
    DecimalDigits d = toDigits(std::fabs(value), significant);
    stripTrailingZeros(d);
    QString out;
    if (value < 0)
        out += u'-';
    const int len = static_cast<int>(d.digits.size());
    // The choice uses the exponent after rounding. With a limit of 15, 1E14 is written in full and
    // 1E15 as "1E+15"; at the small end 0.0001 stays plain and 0.00001 becomes "1E-05".
    if (d.exp >= plainBelowExp || d.exp < -4) {
        out += QChar(d.digits[0]);
        if (len > 1) {
            out += decimalSep;
            out += QString::fromLatin1(d.digits.data() + 1, len - 1);
        }
        out += u'E';
        out += d.exp < 0 ? u'-' : u'+';
        out += QStringLiteral("%1").arg(std::abs(d.exp), 2, 10, QLatin1Char('0'));
        return out;
    }
    if (d.exp >= 0) {
        // Puts back integer zeros that stripTrailingZeros removed: 100 arrives as "1" with exp 2.
        for (int i = 0; i <= d.exp; ++i)
            out += QChar(i < len ? d.digits[i] : '0');
        if (len > d.exp + 1) {
            out += decimalSep;
            out += QString::fromLatin1(d.digits.data() + d.exp + 1, len - d.exp - 1);
        }
    } else {
        if (leadingZero)
            out += u'0';
        out += decimalSep;
        out += QString(-d.exp - 1, u'0');
        out += QString::fromLatin1(d.digits.data(), len);
    }
    return out;
}

QString CStr(double value)
{
    return NumberText(value, 15, 15, true, regional().sDecimal);
}

// Seven digits hide the noise of widening a float to double, so 0.1f is written as 0.1 with the
// regional separator.
QString CStrSingle(float value)
{
    return NumberText(static_cast<double>(value), 7, 7, true, regional().sDecimal);
}

// Non-negative values get a blank in the sign's place, and the zero before the point is left out:
// 0.5 gives " .5" and -0.5 gives "-.5". The point is fixed as '.', which is what Val reads.
QString Str(double value)
{
    const QString text = NumberText(value, 15, 15, false, QStringLiteral("."));
    return value < 0 ? text : u' ' + text;
}

QString PrintNumber(double value)
{
    const QString text = NumberText(value, 15, 15, false, regional().sDecimal);
    return (value < 0 ? text : u' ' + text) + u' ';
}

QString Hex(long long value)
{
    // Negative values are shown as 32-bit two's complement, so -1 gives "FFFFFFFF" rather than
    // sixteen digits.
    if (value < 0)
        value &= 0xFFFFFFFFll;
    return QString::number(value, 16).toUpper();
}

} // namespace basic
