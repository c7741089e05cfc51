/*
 * Picks time spans for the graph's axis from one fixed list and turns the [Graph] texts of the
 * settings file into numbers. TimeScaleIndex and ZoomScaleIndex search the list from opposite
 * ends; TimeScaleSeconds and TimeScaleEntry give the span and the caption for an index.
 * ReadGraphSettings fills the global view settings through two converters that replace a number
 * out of range.
 */
#include "graph/ViewSettings.h"

#include "core/IniFiles.h"
#include "core/IniSchema.h"
#include "core/ModelText.h"
#include "platform/basic/Number.h"

#include <cmath>

namespace {

struct ScaleEntry {
    const char* text; // the caption; an empty suffix gets dictionary 48 (days)
    bool days;
    double seconds;
};

// Has to stay in ascending order of seconds, as both index searches stop at the first match.
constexpr ScaleEntry TimeScaleList[graph::TimeScaleCount] = {
    {"1 '", false, 60},        {"3 '", false, 180},       {"6 '", false, 360},     {"12 '", false, 720},
    {"30 '", false, 1800},     {"48 '", false, 2880},     {"1 h", false, 3600},    {"3 h", false, 10800},
    {"6 h", false, 21600},     {"12 h", false, 43200},    {"18 h", false, 64800},  {"24 h", false, 86400},
    {"36 h", false, 129600},   {"48 h", false, 172800},   {"6 ", true, 518400},    {"14 ", true, 1209600},
    {"30 ", true, 2592000},
};

} // namespace

namespace Globals {

// 4000 s exceeds the 3600 of entry 6 and gives 7, the 3 h entry; exactly 3600 gives 6. A span of
// 180 s or less gives 1, so entry 0 is not chosen here.
int16_t TimeScaleIndex(double span)
{
    // The first threshold (longest first) that the span exceeds.
    for (int i = graph::TimeScaleCount - 1; i >= 1; --i)
        if (span > TimeScaleList[i].seconds)
            return int16_t(i + 1);
    return 1;
}

} // namespace Globals

namespace graph {

double TimeScaleSeconds(int index)
{
    return (index >= 0 && index < TimeScaleCount) ? TimeScaleList[index].seconds : 0.0;
}

QString TimeScaleEntry(int index)
{
    if (index < 0 || index >= TimeScaleCount)
        return {};
    const ScaleEntry& e = TimeScaleList[index];
    return QString::fromLatin1(e.text) + (e.days ? app::D(48) : QString());
}

int ZoomScaleIndex(double width)
{
    if (width <= 0)
        return TimeScaleCount - 1;
    // Unlike TimeScaleIndex this can answer 0, for a width of up to 60 s.
    for (int i = 0; i < TimeScaleCount - 1; ++i)
        if (width <= TimeScaleList[i].seconds)
            return i;
    return TimeScaleCount - 1;
}

int16_t GraphIniNumber(const QString& text)
{
    // Rounded before the range test: 2.5 gives 2 and 3.5 gives 4. A number that int16_t cannot
    // hold gives 0.
    const double v = basic::RoundHalfEven(basic::Val(text));
    if (v > 32767 || v < -32768)
        return 0;
    return int16_t(v);
}

int16_t GraphScaleSetting(const QString& text, double dpiY)
{
    // 0 would divide the preview's click zoom by zero and a value above 15951
    // overflows the exported picture's bounding box: both count as missing.
    if (!ArkiFunz::IsMissingIniValue(text) && basic::IsNumeric(text)) {
        const double v = basic::RoundHalfEven(basic::CDbl(text));
        if (v >= 1 && v <= 15951)
            return int16_t(v);
    }
    // 96 dpi gives 304, 120 dpi gives 380.
    return int16_t(basic::RoundHalfEven(dpiY * 304.0 / 96.0));
}

void ReadGraphSettings(const QString& iniFile, double dpiY)
{
    using namespace Globals;
    namespace G = IniSchema::Graph;
    DrawPoints = GraphIniNumber(ArkiFunz::ReadIni(G::Section, G::CheckPoint, iniFile));
    DrawLines = GraphIniNumber(ArkiFunz::ReadIni(G::Section, G::CheckLine, iniFile));
    // The empty entry 0 lets k address both arrays.
    const QString keys[5] = {QString(), G::NDec1, G::NDec2, G::NDec3, G::NDec4};
    for (int k = 1; k <= 4; ++k)
        GraphDecimals[k] = GraphIniNumber(ArkiFunz::ReadIni(G::Section, keys[k], iniFile));
    GraphPrintScale = GraphScaleSetting(ArkiFunz::ReadIni(G::Section, G::Scale, iniFile), dpiY);
}

} // namespace graph
