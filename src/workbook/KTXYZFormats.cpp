// Number masks, number reading, range-limit texts and column titles of the
// KTXYZ family.
#include "workbook/KTXYZFormats.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"

#include <cmath>
#include <optional>

namespace KTXYZCode {

namespace {

using app::D;

QString sep()
{
    return Globals::DecimalSep;
}

// "#"s, "0", then sep and `decimals` zeros; `width` characters before the
// separator in all.
QString mask(int width, int decimals)
{
    // With a "," separator, width 6 and no decimals give "#####0", and width 4 with three decimals
    // gives "###0,000". The width counts the final "0" but neither the separator nor the decimals.
    QString m = QString(width - 1, u'#') + u'0';
    if (decimals > 0)
        m += sep() + QString(decimals, u'0');
    return m;
}

// A comma: the regional reading; else a point: the point reading; else none.
std::optional<double> readBySeparator(const QString& value)
{
    // The comma is tested first, so a text holding both signs, such as "1.234,5", takes the
    // regional reading. An error 13 raised there passes through to the caller of the mask
    // function.
    if (value.contains(u','))
        return basic::CDbl(value);
    if (value.contains(u'.'))
        return basic::Val(value);
    return std::nullopt;
}

// The one reading rule of a FormatValueText call, fixed by its raw text.
struct ReadingRule {
    bool point;
    double read(const QString& text) const { return point ? basic::Val(text) : basic::CDbl(text); }
};

QString formatValueText(const QString& raw, QString scaled, double divisor, int16_t mode)
{
    const ReadingRule rule{raw.contains(u'.')};
    if (divisor == 1) {
        // The number is thrown away; the call is made for its failure. A raw text that is no
        // number under the regional reading ends here, and FormatValueText answers with its
        // one-decimal mask.
        rule.read(raw);
    } else {
        // Floating-point division would quietly give infinity, so the error is raised by hand to
        // reach the catch in FormatValueText.
        if (divisor == 0)
            basic::raise(11);   // division by zero
        // From here on the caller's scaled text is replaced; it counts only when the divisor is 1.
        scaled = basic::CStr(rule.read(raw) / divisor);
    }
    if (mode == 6 || mode == 7) {
        const double w = rule.read(scaled);
        if (w == 0)
            return QStringLiteral("#####0.00");
        // Both limits are exclusive: in mode 6 a value of 300 keeps its decimals and 301 loses
        // them.
        if ((mode == 6 && w > 300) || (mode == 7 && w > 150))
            return mask(6, 0);
    }
    QChar c;
    if (raw.contains(u','))
        c = u',';
    else if (raw.contains(u'.'))
        c = u'.';
    else
        return mask(6, 0);
    // With divisor 1 the decimals are counted in the raw text as written, trailing zeros included:
    // "12.50" has k = 2 and gets four places before the separator and two after it.
    const QString subject = divisor == 1 ? raw : basic::CStr(basic::CDbl(raw) / divisor);
    const QString tail = basic::Right(subject, 7);
    const qsizetype at = tail.lastIndexOf(c);
    // "0.12345678" ends in "2345678", which no longer holds the separator, so the mask is empty. A
    // quotient written without the separator ends here too.
    if (at < 0)
        return QString();
    const int k = static_cast<int>(tail.size() - at - 1);
    switch (k) {
    case 0: return mask(6, 0);
    case 1: return mask(5, 1);
    default: return mask(4, k);   // 2 to 6: seven characters hold at most six after c
    }
}

} // namespace

QString GetKTRangeLimit(int16_t unit, int16_t selector)
{
    const QString m = Globals::CurrentModel.trimmed();
    // The Fahrenheit texts are the Celsius limits converted (120 gives 248, -5 gives 23), so a
    // changed limit must be changed in both. They are whole numbers because the separator and one
    // zero are appended below: KT 754, unit 0, selector 1 gives "23,0" with a comma.
    struct Limits {
        const char* lowC;
        const char* highC;
        const char* lowF;
        const char* highF;
    };
    std::optional<Limits> limits;
    if (m == u"KT 704" || m == u"KT 724" || m == u"KT 734")
        limits = Limits{"-20", "120", "-4", "248"};
    else if (m == u"KT 754")
        limits = Limits{"-5", "55", "23", "131"};
    if (!limits || (unit != 0 && unit != 1))
        return QString();
    const bool low = selector == 1;
    const char* limit = unit == 1 ? (low ? limits->lowC : limits->highC) : (low ? limits->lowF : limits->highF);
    return QLatin1String(limit) + sep() + u'0';
}

QString GetValueFormatMask(const QString& value)
{
    const std::optional<double> v = readBySeparator(value);
    if (!v)
        return mask(6, 0);
    // The comparison is signed, so a negative value takes three decimals whatever its magnitude. A
    // value equal to a bound falls in the next step: "10.0" gets two decimals.
    if (*v < 10)
        return mask(4, 3);
    if (*v < 100)
        return mask(4, 2);
    if (*v < 1000)
        return mask(5, 1);
    return mask(6, 0);
}

QString GetWideValueMask(const QString& value)
{
    const std::optional<double> v = readBySeparator(value);
    if (!v)
        return mask(6, 0);
    // The magnitude counts here, unlike in GetValueFormatMask: "-750.5" gets one decimal, and
    // "-800.0" gets none.
    return std::fabs(*v) < 800 ? mask(5, 1) : mask(6, 0);
}

QString GetDecimalsMask(const QString& value)
{
    // "7.010" ends in ".010" and gets three decimals; "12.45" ends in "2.45" and gets two. Only a
    // point counts, so "7,010" gets two.
    return basic::Left(basic::Right(value, 4), 1) == u"." ? mask(5, 3) : mask(5, 2);
}

double TextToNumberBySeparator(const QString& text)
{
    // The setting is checked before the text is looked at, so with another separator even a text
    // that is no number gives 0 and raises nothing.
    const QString s = basic::Trim(Globals::DecimalSep);
    if (s != u"," && s != u".")
        return 0;
    if (text.contains(u','))
        return basic::CDbl(text);
    return basic::Val(text);
}

QString FormatValueText(const QString& raw, const QString& scaled, double divisor, int16_t mode)
{
    try {
        return formatValueText(raw, scaled, divisor, mode);
    } catch (const basic::RuntimeError&) {
        return mask(5, 1);
    }
}

void SetECHeading(const QString& sheet, int16_t unit, int16_t column)
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return;
    platform::book::Workbook& book = w->F1Book1();
    // A sheet text that is no number fails inside this step and is passed over, so the title then
    // goes to the sheet already current. The switch comes before the unit test and therefore
    // happens for an unknown unit too.
    basic::PassOver([&] { book.SetSheet(basic::CInt(sheet)); });
    QString heading;
    if (unit == 0)
        heading = QStringLiteral("EC ( mS )");
    else if (unit == 1)
        heading = QStringLiteral("EC ( ") + D(304) + QStringLiteral(" )");
    else
        return;
    basic::PassOver([&] { book.SetColText(column, heading); });
}

void SetTDSHeading(int16_t sheet, int16_t unit)
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return;
    platform::book::Workbook& book = w->F1Book1();
    basic::PassOver([&] { book.SetSheet(sheet); });
    QString heading;
    if (unit == 0)
        heading = QStringLiteral("TDS ") + QStringLiteral("( g/L )");
    else if (unit == 1)
        heading = QStringLiteral("TDS ( ppm )");
    else
        return;
    // Column 3 is the value column of the TDS sheet in both the live and the log layout tables;
    // moving it there means changing it here.
    basic::PassOver([&] { book.SetColText(3, heading); });
}

QString GetECUnitText(const QString& standard)
{
    static const QStringList microSiemens = {QStringLiteral("0"),    QStringLiteral("0.0"),
                                             QStringLiteral("0.00"), QStringLiteral("84.0"),
                                             QStringLiteral("1413"), QStringLiteral("1413.0")};
    // The match is on text, not on value: "84.0" is found, while "84" and "1413.00" are not and
    // give mS.
    if (microSiemens.contains(basic::Trim(standard)))
        return QStringLiteral("( ") + D(304) + QStringLiteral(" )");
    return QStringLiteral("( mS )");
}

} // namespace KTXYZCode
