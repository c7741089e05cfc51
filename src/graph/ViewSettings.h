#pragma once
// The view settings every graph is drawn with (which part of the time axis
// is visible, points and lines, decimals of each series' labels), the list of
// time spans the visible window is chosen from, and the [Graph] settings.
#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

// Markers at the points ([Graph] CheckPoint) and lines between them
// ([Graph] CheckLine), 1 when drawn.
inline int16_t DrawPoints = 0;
inline int16_t DrawLines = 0;
// Decimals of the labels and readouts: GraphDecimals[k] is the value of
// [Graph] NDecK and serves series 5 - k (series 1 uses GraphDecimals[4]).
inline std::array<int16_t, 5> GraphDecimals{0, 0, 0, 0, 0};
// The visible time window, seconds since GraphStartTime; TimeAxisMax is
// TimeAxisMin + TimeSpan after every change.
inline double TimeSpan = 0;
inline double TimeAxisMin = 0;
inline double TimeAxisMax = 0;
// The picture scale of the print sheet ([Graph] Scale).
inline int16_t GraphPrintScale = 0;

// The decimals of series n (1 to 4).
inline int16_t SeriesDecimals(int n)
{
    return (n >= 1 && n <= 4) ? GraphDecimals[5 - n] : int16_t(0);
}

// The shortest span of TimeScaleList not shorter than `span` (index 1 at
// least; 17, one past the list, above its last entry).
int16_t TimeScaleIndex(double span);

} // namespace Globals

namespace graph {

constexpr int TimeScaleCount = 17;
// Seconds of entry i of the time-scale list.
double TimeScaleSeconds(int index);
// The caption of entry i ("1 '", "3 h", "6 " + dictionary 48 ...).
QString TimeScaleEntry(int index);
// The index of the shortest entry not shorter than `width`; a width of 0 or
// less, or above the longest entry but one, gives the last entry.
int ZoomScaleIndex(double width);

// The numeric value of a [Graph] text: the number at its start (0 for a
// missing key or a text that does not begin with one), rounded half to even.
int16_t GraphIniNumber(const QString& text);

// [Graph] Scale: the text as a whole number when it is numeric and within
// 1 to 15951; otherwise (missing, empty, not a number, out of range) the
// default for the screen's vertical resolution, dpi * 304 / 96.
int16_t GraphScaleSetting(const QString& text, double dpiY);

// Reads CheckPoint, CheckLine and NDec1 to NDec4 of [Graph] into the view
// settings, and Scale into GraphPrintScale.
void ReadGraphSettings(const QString& iniFile, double dpiY);

} // namespace graph
