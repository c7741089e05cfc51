#include "core/Temperature.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/IniSchema.h"
#include "platform/basic/Basic.h"

#include <cmath>

using namespace basic;

namespace {

double celsiusValue(const QString& text)
{
    if (text.contains(u','))
        return ParseRegional(text).value_or(0.0);
    return Val(text);
}

// f brought to three decimals and cut to two; secondDecimalIsFive tells
// whether the second decimal of that value is 5.
double cutToHundredths(double f, bool& secondDecimalIsFive)
{
    // "0.000" always writes every digit; the regional separator sits before
    // the last three.
    const QString rounded = Format(std::fabs(f), QStringLiteral("0.000"));
    const QString whole = rounded.left(rounded.size() - 3 - regional().sDecimal.size());
    const QString frac = rounded.right(3);
    secondDecimalIsFive = frac.at(1) == u'5';
    const double g = whole.toDouble() + frac.left(2).toDouble() / 100.0;
    return f < 0 ? -g : g;
}

QString toFahrenheit(const QString& text, bool alwaysUp)
{
    const double c = celsiusValue(text);
    double f = c * 9 / 5 + 32;
    bool five = false;
    const double g = cutToHundredths(f, five);
    if (five)
        f = (alwaysUp || f > 0) ? g + 0.01 : g - 0.01;
    return Format(f, QStringLiteral("####0.0"));
}

} // namespace

namespace Globals {

QString CelsiusTextToFahrenheit(const QString& text)
{
    return toFahrenheit(text, false);
}

QString CelsiusTextToFahrenheitPos(const QString& text)
{
    return toFahrenheit(text, true);
}

QString RoundToOneDecimalText(const QString& text)
{
    double t = celsiusValue(text);
    const QString trimmed = Trim(text);
    const QString sep = trimmed.contains(u',') ? QStringLiteral(",") : QStringLiteral(".");
    const qsizetype p = InStr(trimmed, sep);
    if (p > 0 && Mid(trimmed, p + 2, 1) == u"5")
        t += 0.01;
    return Format(t, QStringLiteral("####0.0"));
}

void LoadTempDegree()
{
    const QString text = ArkiFunz::ReadIni(IniSchema::General::Section, IniSchema::General::UserTempDegree, IniPath);
    // A fresh installation has no such key: nothing to take, and no error
    // raised at every start to say so.
    if (ArkiFunz::IsMissingIniValue(text))
        return;
    SetTempDegreeFromText(text);
}

void SaveTempDegree()
{
    ArkiFunz::WriteIni(IniSchema::General::Section, IniSchema::General::UserTempDegree,
                       TempDegreeText(), IniPath);
}

void SetTempDegreeFromText(const QString& text)
{
    TemperatureUnit = CInt(Trim(text));
}

QString TempDegreeText()
{
    return QString::number(TemperatureUnit);
}

} // namespace Globals
