/*
 * Turns meter codes and raw numbers into what the sheets show: channel counts, unit and source
 * names, dates, times and temperatures. The functions don't call each other; they share the
 * globals for model, temperature unit and operation mode, so these must be set before a lookup.
 * Input outside a table gives empty text instead of an error.
 */
#include "families/rq197x/RQ197XShared.h"

#include "families/rq197x/RQ197XRecords.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/Temperature.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"

#include <QDateTime>

namespace RQ197X {

namespace {

QDateTime plusSeconds(const QDateTime& base, double seconds)
{
    // A negative count is taken as 0 and a fraction is cut off, so 59.9 adds 59 seconds.
    return base.addSecs(static_cast<qint64>(seconds < 0 ? 0 : seconds));
}

// This base lies eight hours before 1970-01-01 00:00, so a stamp of 28800 gives exactly that
// midnight; reading stamps start there directly.
const QDateTime kMeterBase{QDate(1969, 12, 31), QTime(16, 0, 0)};
const QDateTime kReadingBase{QDate(1970, 1, 1), QTime(0, 0, 0)};

} // namespace

void SetChannelCount(const QString& modelName)
{
    const QString m = modelName.toUpper().trimmed();
    if (m == QLatin1String("RQ 1977"))
        RQ197XChannelCount = 1;
    else if (m == QLatin1String("RQ 1979"))
        RQ197XChannelCount = 2;
}

void InitIonUnitNames()
{
    // Names go to entries 1 to 7; entry 0 is left as it is.
    static const char* const names[] = {"ppt", "ppm", "ppb", "mg/mL", "mol/L", "mmol/L", "%w/v"};
    for (int i = 0; i < 7; ++i)
        IonUnitNames[size_t(i + 1)] = QString::fromLatin1(names[i]);
}

QString TemperatureSourceText(int code, int mode)
{
    struct Row {
        const char* model;
        std::initializer_list<int> modes;
        const char* names[3];
    };
    // The code indexes names: on an RQ 1979, code 1 gives "ATC2" in mode 0 but "ATC" in mode 100.
    static const Row rows[] = {
        {"RQ 1977", {0, 3, 100}, {"ATC", "", "MTC"}},
        {"RQ 1977", {1, 2}, {"TEMP", "", "NO PROBE"}},
        {"RQ 1979", {0, 3}, {"ATC1", "ATC2", "MTC"}},
        {"RQ 1979", {1, 2}, {"TEMP1", "TEMP2", "NO PROBE"}},
        {"RQ 1979", {100, 102}, {"", "ATC", "MTC"}},
    };
    if (code < 0 || code > 2)
        return QString();
    const QString m = app::model();
    for (const Row& r : rows)
        if (m == QLatin1String(r.model) && std::find(r.modes.begin(), r.modes.end(), mode) != r.modes.end())
            return QString::fromLatin1(r.names[code]);
    return QString();
}

QDate TimeStampDate(double seconds)
{
    return plusSeconds(kMeterBase, seconds).date();
}

QTime TimeStampTime(double seconds)
{
    return plusSeconds(kMeterBase, seconds).time();
}

QDate ReadingStampDate(double seconds)
{
    return plusSeconds(kReadingBase, seconds).date();
}

QTime ReadingStampTime(double seconds)
{
    return plusSeconds(kReadingBase, seconds).time();
}

QString FormatTemperature(const QString& celsiusText)
{
    try {
        switch (Globals::TemperatureUnit) {
        case 0: return Globals::CelsiusTextToFahrenheit(celsiusText);
        case 1: return Globals::RoundToOneDecimalText(celsiusText);
        case 2: {
            const QString t = celsiusText.trimmed();
            // Val stops at a comma, so text with one goes through CDbl, whose failure ends in
            // empty text. 25.25 gives 298.4.
            const double c = t.contains(QLatin1Char(',')) ? basic::CDbl(t) : basic::Val(t);
            return basic::Format(c + 273.15, QStringLiteral("####0.0"));
        }
        default: return QString();
        }
    } catch (const basic::RuntimeError&) {
        return QString();
    }
}

QString TemperatureUnitText()
{
    static const int bench[] = {441, 181, 499};
    static const int portable[] = {277, 276, 290};
    const int u = Globals::TemperatureUnit;
    if (u < 0 || u > 2)
        return QString();
    return app::D(Globals::PortableMode == 0 ? bench[u] : portable[u]);
}

} // namespace RQ197X
