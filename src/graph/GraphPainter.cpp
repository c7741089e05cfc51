/*
 * Turns the loaded graph model into drawing calls, reading points, bounds, time window and
 * settings from shared globals that must be set beforehand. The first half holds the rules for
 * colour, pen style and label form. DrawGraph then works out the layout and paints back to front:
 * legend, grid, for each enabled series its axis, curve and markers, and last the time axis.
 */
#include "graph/GraphDrawing.h"

#include "core/ModelText.h"
#include "graph/GraphData.h"
#include "graph/ViewSettings.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"

#include <cmath>

namespace graph {

namespace {

double nearest(double v)
{
    return basic::RoundHalfEven(v);
}

QString plainMask(int decimals)
{
    return decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

} // namespace

int SeriesColor(int series, int16_t colorFlag)
{
    static constexpr int colors[5] = {0, 1, 2, 12, 13};
    if (colorFlag == 0 || series < 1 || series > 4)
        return 0;
    return colors[series];
}

int SeriesPenStyle(int series)
{
    return (series >= 1 && series <= 4) ? series - 1 : PenStyle::Solid;
}

QString PlainLabel(double value, int decimals)
{
    return basic::Format(value, plainMask(decimals));
}

QString ScientificLabel(double value, int decimals)
{
    return basic::Format(value, plainMask(decimals) + QStringLiteral("E-0"));
}

bool IsScientificUnit(const QString& unit)
{
    static const QStringList units = {
        QStringLiteral("ppt"),  QStringLiteral("ppm"),   QStringLiteral("ppb"),    QStringLiteral("mg/mL"),
        QStringLiteral("mol/L"), QStringLiteral("mmol/L"), QStringLiteral("%w/v"), QStringLiteral("g/L"),
        QStringLiteral("mg/L"), QString::fromUtf8("µg/L"), QStringLiteral("M"),    QString::fromUtf8("µS"),
        QStringLiteral("Ohm"),  QStringLiteral("mS"),    QStringLiteral("KOhm"),   QStringLiteral("MOhm")};
    return units.contains(unit.trimmed());
}

bool ScientificSeries(const QString& model, int series, const QString& unit)
{
    // The comparison ignores outer blanks but not case, so "mS" matches and "MS" does not.
    const QString u = unit.trimmed();
    auto oneOf = [&](std::initializer_list<const char*> units) {
        for (const char* c : units)
            if (u == QString::fromUtf8(c))
                return true;
        return false;
    };
    static constexpr std::initializer_list<const char*> conductivityModels = {
        "RQ 53733", "RQ 53759", "RQ 53752", "RQ 53604-9445", "RQ 9644-9445", "RQ 9884"};
    if (series == 1) {
        // Series 1 follows three rules by model: this list needs a unit from IsScientificUnit, the
        // two models below need none, and conductivityModels accept a shorter list of units.
        if (app::IsOneOf(model, {"RQ 1977", "RQ 1979", "RQ 1997", "RQ 1999", "RQ 1697", "RQ 1897", "RQ 1899",
                                 "RQ 53731", "RQ 53738", "RQ 53757", "RQ 6994", "RQ 6997", "RQ 6999", "RQ 6879",
                                 "RQ 9971", "RQ 9978", "RQ 9970", "RQ 9144-9445", "RQ 9997", "RQ 9999", "RQ 9996"}))
            return IsScientificUnit(u);
        // The units that chose the form for these two models are not known:
        // they are labelled in scientific form whatever the unit.
        if (app::IsOneOf(model, {"RQ 53730", "RQ 53756"}))
            return true;
        if (app::IsOneOf(model, conductivityModels))
            return oneOf({"µS", "mS", "Ohm", "KOhm", "MOhm", "g/L", "ppm"});
        return false;
    }
    // RQ 6879 is in the series 1 list too, but here only µS and mS count. Series 3 and 4 fall
    // through to plain labels.
    if (series == 2)
        return (app::IsOneOf(model, conductivityModels) || app::IsOneOf(model, {"RQ 6879"})) && oneOf({"µS", "mS"});
    return false;
}

QString SeriesLabel(double value, int series)
{
    const int d = Globals::SeriesDecimals(series);
    if (ScientificSeries(app::model(), series, Globals::PlotUnits[series]))
        return ScientificLabel(value, d);
    return PlainLabel(value, d);
}

} // namespace graph

namespace Modulo3 {

namespace {

using graph::Canvas;

double nearest(double v)
{
    return basic::RoundHalfEven(v);
}

int32_t i32(double v)
{
    // Converting a double outside the int32_t range is undefined, so it is clamped first.
    return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

// `o` shifts the axis left of the plot edge L: its line stands at L - o - 5, with ticks 5 units to
// each side.
void drawYAxis(Canvas& dc, int n, int32_t L, int32_t T, int32_t B, int32_t o, int16_t colorFlag)
{
    using namespace Globals;
    const double lo = YMin[n], hi = YMax[n];
    const auto pen = dc.CreatePen(graph::PenStyle::Solid, 0, graph::PaletteColor(graph::SeriesColor(n, colorFlag)));
    const auto before = dc.SelectObject(pen);
    ArkiFunz::MoveTo(dc, L - o - 5, T);
    dc.LineTo(L - o - 5, B);
    for (int i = 0; i <= 5; ++i) {
        // Steps climb from the bottom: with T 100 and B 400, step 1 is 60, its tick is at 340 and
        // its label is one fifth of the way from lo to hi.
        const double step = double(int32_t(i * (B - T))) / 5.0;
        const auto y = i32(nearest(B - step));
        ArkiFunz::MoveTo(dc, L - o - 10, y);
        dc.LineTo(L - o, y);
        const QString text = graph::SeriesLabel(lo + (hi - lo) / 5 * i, n);
        DrawTextInBox(dc, L - o + 5, i32(nearest(B - 12 - step)), L - o + 40, i32(nearest(B + 4 - step)), text, 0, 1);
    }
    DrawTextInBox(dc, L - o + 5, T - 36, L - o + 45, T - 14, PlotUnits[n], 0, 1);
    dc.SelectObject(before);
    dc.DeleteObject(pen);
}

void drawTimeAxis(Canvas& dc, int32_t L, int32_t R, int32_t B)
{
    using namespace Globals;
    const QString caption = app::D(59);
    // Centres the caption by an estimate of 6 units a character. Alignment 1 draws from the box's
    // left edge, so the right edge passed below has no effect.
    const double w = 6.0 * caption.size();
    DrawTextInBox(dc, i32(nearest(L + (R - L - w) / 2)), B + 10, i32(nearest(L + (double(R) - L) * 7 / 10)), B + 35,
                  caption, 0, 1);
    QString previousDate;
    for (int i = 0; i <= 6; ++i) {
        // Seven labels split the window into six parts: 0 to 21600 seconds gives one every 3600.
        const double s = (TimeAxisMax - TimeAxisMin) / 6 * i + TimeAxisMin;
        const double t = GraphStartTime + s / 3600 / 24;
        const auto x0 = i32(nearest(L - 20 + i * (double(R) - L) / 6));
        const auto x1 = i32(nearest(L - 22 + (i + 1) * (double(R) - L) / 6));
        const QString date = basic::FormatDate(std::floor(t), QStringLiteral("Short Date"));
        // The date goes below the time, and only where it differs from the previous label's, so a
        // graph within one day shows it once.
        if (date != previousDate) {
            previousDate = date;
            DrawTextInBox(dc, x0, B + 2, x1, B + 20, date, 0, 1);
        }
        DrawTextInBox(dc, x0, B - 8, x1, B + 10, basic::FormatDate(t, QStringLiteral("hh:mm:ss")), 0, 1);
    }
}

} // namespace

void DrawGraph(Canvas& dc, int32_t& left, int32_t top, int32_t right, int32_t bottom, int16_t colorFlag)
{
    using namespace Globals;
    ArkiFunz::DrawLegend(dc, left, top, right, bottom, colorFlag);
    int32_t off[6] = {0, 0, 0, 0, 0, -10};
    off[5] = -10;
    // Offsets add up from series 4 down to 1, which puts series 1 furthest left: with all four on,
    // series 1 to 4 get 190, 140, 90 and 40. A series that is off takes no room.
    for (int n = 4; n >= 1; --n)
        off[n] = off[n + 1] + (SeriesEnabled[n] == 1 ? 50 : 0);
    // An axis that is not drawn gives its 50 units to the plot. The legend has already been drawn
    // with the edge as passed in.
    for (int n = 1; n <= 4; ++n)
        if (SeriesEnabled[n] == 0)
            left -= 50;
    const int32_t L = left, T = top, R = right, B = bottom;
    // The frame is a rectangle that may be filled, so it must precede the curves. Its 6 columns
    // and 5 rows match the seven time labels and six y labels.
    DrawFramedGrid(dc, L, T, R, B, 6, 5, 0);
    const double* times = GraphTimes.data();
    for (int n = 1; n <= 4; ++n) {
        if (SeriesEnabled[n] != 1)
            continue;
        drawYAxis(dc, n, L, T, B, off[n], colorFlag);
        const auto color = int16_t(graph::SeriesColor(n, colorFlag));
        if (DrawLines == 1)
            DrawSeriesCurve(dc, L, T, R, B, GraphPointCount, times, GraphValues[n].data(), TimeAxisMin, YMin[n],
                            TimeAxisMax, YMax[n], color, int16_t(graph::SeriesPenStyle(n)));
        if (DrawPoints == 1)
            ArkiFunz::DrawSeriesMarkers(dc, L, T, R, B, GraphPointCount, times, GraphValues[n].data(), TimeAxisMin,
                                        YMin[n], TimeAxisMax, YMax[n], color, int16_t(n));
    }
    drawTimeAxis(dc, L, R, B);
}

} // namespace Modulo3
