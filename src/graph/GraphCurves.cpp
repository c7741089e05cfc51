/*
 * Draws the data series as clipped curves and point markers, and the legend that explains them.
 * Data values are scaled linearly to canvas units, measured up from the bottom edge, and rounded
 * to whole numbers before they reach the canvas. The series arrays are read from index 1 to n.
 * Each drawing function selects its own pen and puts the caller's back before deleting it, since
 * the canvas ignores the deletion of a selected pen.
 */
#include "graph/GraphDrawing.h"

#include "core/ModelText.h"
#include "graph/GraphData.h"
#include "platform/basic/Number.h"

#include <cmath>

namespace {

using graph::Canvas;

// To the nearest whole number, a half to the even neighbour: adding and
// taking away 1.5 x 2^52 leaves no fraction and rounds as the processor
// does (to nearest, ties to even), with no call for the many points of a
// curve; larger values take the general routine.
inline double nearest(double v)
{
    // Below 2^51 in size, the sum stays between 2^52 and 2^53, where neighbouring doubles are
    // exactly 1 apart, so the addition itself rounds: 2.5 gives 2 and 3.5 gives 4. Compiler
    // options that let floating-point sums be regrouped would cancel the shift and lose the
    // rounding.
    constexpr double shift = 6755399441055744.0;
    if (std::abs(v) < 2251799813685248.0)
        return (v + shift) - shift;
    return basic::RoundHalfEven(v);
}

bool fits32(double v)
{
    // NaN fails both comparisons and is refused too; converting it or an out-of-range value to
    // int32_t would be undefined.
    return v >= -2147483648.0 && v <= 2147483647.0;
}

// Drawing calls with computed coordinates: a coordinate that does not fit
// the device's integers leaves the step out.
void moveTo(Canvas& dc, double x, double y)
{
    if (fits32(x) && fits32(y))
        dc.MoveTo(int32_t(x), int32_t(y));
}

void lineTo(Canvas& dc, double x, double y)
{
    if (fits32(x) && fits32(y))
        dc.LineTo(int32_t(x), int32_t(y));
}

// Scale from data to canvas. With left 100, xMin 0 and kx 2, t = 10 gives x = 120; with bottom
// 500, yMin 0 and ky 4, v = 25 gives y = 400, as larger values lie higher up.
struct Mapping {
    double left, bottom, xMin, yMin, kx, ky;
    double x(double t) const { return nearest((t - xMin) * kx + left); }
    double y(double v) const { return nearest(bottom - (v - yMin) * ky); }
};

// One marker of the kind centred on (x, y); the pen is selected by the caller.
void marker(Canvas& dc, double x, double y, int kind)
{
    // The margin of 2 is the largest half size, so the corners computed below cannot overflow once
    // this test passes.
    if (kind < 1 || kind > 4 || !fits32(x - 2) || !fits32(x + 2) || !fits32(y - 2) || !fits32(y + 2))
        return;
    const auto cx = int32_t(x);
    const auto cy = int32_t(y);
    // Kinds 1 and 2 are boxes, 3 and 4 ellipses; the odd kinds are the larger ones, and the even
    // kinds get a centre dot.
    const int h = (kind == 1 || kind == 3) ? 2 : 1;
    if (kind <= 2)
        dc.Rectangle(cx - h, cy - h, cx + h, cy + h);
    else
        dc.Ellipse(cx - h, cy - h, cx + h, cy + h);
    // The dot comes after the shape, whose white filling would otherwise cover it. It is black
    // whatever the series colour.
    if (kind == 2 || kind == 4)
        dc.SetPixel(cx, cy, qRgb(0, 0, 0));
}

int markerPenWidth(int kind)
{
    return (kind == 2 || kind == 4) ? 1 : 0;
}

} // namespace

namespace Modulo3 {

void DrawSeriesCurve(Canvas& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t n,
                     const double* X, const double* Y, double xMin, double yMin, double xMax, double yMax,
                     int16_t color, int16_t style)
{
    using Globals::NoValue;
    const auto pen = dc.CreatePen(style, 0, graph::PaletteColor(color));
    const auto before = dc.SelectObject(pen);
    // An empty or reversed range keeps a scale of 1, which avoids a division by zero.
    double kx = 1, ky = 1;
    if (xMax > xMin)
        kx = (double(right) - left) / (xMax - xMin);
    if (yMax > yMin)
        ky = (double(bottom) - top) / (yMax - yMin);
    const Mapping m{double(left), double(bottom), xMin, yMin, kx, ky};
    // Both bounds count as inside, while the crossing cases below compare strictly.
    auto inside = [&](double v) { return yMin <= v && v <= yMax; };
    if (n >= 1) {
        const double v = Y[1];
        double y0 = inside(v) ? m.y(v) : (v < yMin ? double(bottom) : nearest(bottom - (yMax - yMin) * ky));
        moveTo(dc, left, y0);
    }
    // Each point is mapped once: the end of one segment is the start of
    // the next.
    int32_t mapped = 0;
    // No point has index 0, so the first segment maps its own start. After a skipped segment the
    // stored index no longer equals i, and the start is mapped afresh.
    double mx = 0, my = 0;
    for (int32_t i = 1; i <= n - 1; ++i) {
        // Only the segment's start is tested against the time range. Its end may lie past xMax,
        // which is why the branches compare with right before drawing. A missing value at point 3
        // drops both segments 2-3 and 3-4.
        if (X[i] < xMin || X[i] > xMax || Y[i] == NoValue || Y[i + 1] == NoValue)
            continue;
        const double x0 = mapped == i ? mx : m.x(X[i]), y0 = mapped == i ? my : m.y(Y[i]);
        const double x1 = m.x(X[i + 1]), y1 = m.y(Y[i + 1]);
        mapped = i + 1;
        mx = x1;
        my = y1;
        const double a = Y[i], b = Y[i + 1];
        // The x where the segment meets the horizontal edge e, interpolated between the mapped
        // ends. From (100, 300) to (200, 100) with e = 200, the fraction is -100 / -200 = 0.5,
        // giving x = 150.
        auto crossing = [&](double e) { return nearest(x0 + (e - y0) / (y1 - y0) * (x1 - x0)); };
        if (inside(a) && inside(b)) {
            moveTo(dc, x0, y0);
            if (x1 <= right)
                lineTo(dc, x1, y1);
        } else if ((a < yMin && b < yMin) || (a > yMax && b > yMax)) {
            // Both ends lie beyond the same bound, so no part is visible and only the position
            // moves.
            moveTo(dc, x0, y0);
        } else if (yMin < a && a < yMax && b > yMax) {
            // From the segment's own start: the pen may still stand where an
            // earlier, skipped part of the curve left it.
            moveTo(dc, x0, y0);
            const double xc = crossing(top);
            if (xc <= right)
                lineTo(dc, xc, top);
            moveTo(dc, x1, y1);
        } else if (a > yMax && yMin < b && b < yMax) {
            // The curve comes in from above: the part before the crossing is left out, and drawing
            // starts on the top edge.
            const double xc = crossing(top);
            moveTo(dc, xc, top);
            if (x1 <= right)
                lineTo(dc, x1, y1);
        } else if (yMin < a && a < yMax && b < yMin) {
            moveTo(dc, x0, y0);
            const double xc = crossing(bottom);
            if (xc <= right)
                lineTo(dc, xc, bottom);
            moveTo(dc, x1, y1);
        } else if (a < yMin && yMin < b && b < yMax) {
            const double xc = crossing(bottom);
            moveTo(dc, xc, bottom);
            if (x1 <= right)
                lineTo(dc, x1, y1);
        } else if (a > yMax && b < yMin) {
            // The segment passes through the whole value range, so only the stretch between its
            // two crossings is drawn. With top 100 and bottom 300, a segment from (100, 0) to
            // (180, 400) is drawn from x = 120 to x = 160.
            moveTo(dc, crossing(top), top);
            const double xb = crossing(bottom);
            if (xb <= right)
                lineTo(dc, xb, bottom);
            moveTo(dc, x1, y1);
        } else if (a < yMin && b > yMax) {
            moveTo(dc, crossing(bottom), bottom);
            const double xt = crossing(top);
            if (xt <= right)
                lineTo(dc, xt, top);
            moveTo(dc, x1, y1);
        }
        // One end exactly on a bound and the other outside: nothing.
    }
    // The loop tests only segment starts against the time range, so the last point is checked here
    // against both ranges.
    if (n >= 1 && xMin <= X[n] && X[n] <= xMax && Y[n] != NoValue && inside(Y[n]))
        lineTo(dc, m.x(X[n]), m.y(Y[n]));
    dc.SelectObject(before);
    dc.DeleteObject(pen);
}

} // namespace Modulo3

namespace ArkiFunz {

void DrawSeriesMarkers(Canvas& dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t n,
                       const double* X, const double* Y, double xMin, double yMin, double xMax, double yMax,
                       int16_t color, int16_t kind)
{
    using Globals::NoValue;
    const auto pen = dc.CreatePen(graph::PenStyle::Solid, markerPenWidth(kind), graph::PaletteColor(color));
    const auto before = dc.SelectObject(pen);
    // An empty window or range draws no marker at all.
    if (xMax != xMin && yMax != yMin) {
        // Points outside either range are dropped, not moved to the edge. A marker on a bound can
        // still reach up to 2 units outside the plot.
        const Mapping m{double(left), double(bottom), xMin, yMin, (double(right) - left) / (xMax - xMin),
                        (double(bottom) - top) / (yMax - yMin)};
        for (int32_t i = 1; i <= n; ++i)
            if (xMin <= X[i] && X[i] <= xMax && Y[i] != NoValue && yMin <= Y[i] && Y[i] <= yMax)
                marker(dc, m.x(X[i]), m.y(Y[i]), kind);
    }
    dc.SelectObject(before);
    dc.DeleteObject(pen);
}

void DrawLegendMarker(Canvas& dc, int16_t x, int16_t y, int16_t color, int16_t kind)
{
    const auto pen = dc.CreatePen(graph::PenStyle::Solid, markerPenWidth(kind), graph::PaletteColor(color));
    const auto before = dc.SelectObject(pen);
    marker(dc, x, y, kind);
    dc.SelectObject(before);
    dc.DeleteObject(pen);
}

void DrawLegend(Canvas& dc, int32_t left, int32_t /*top*/, int32_t right, int32_t bottom, int16_t colorFlag)
{
    using namespace Globals;
    const int32_t yc = bottom + 50;
    auto pen = dc.CreatePen(graph::PenStyle::Solid, 0, graph::PaletteColor(0));
    const auto entry = dc.SelectObject(pen);
    // The box goes first because Rectangle fills its inside and would hide entries drawn before
    // it.
    dc.Rectangle(left - 200, bottom + 40, right, bottom + 60);
    int k = 0;
    // The series number selects the marker kind, 1 to 4, and the line style, 0 to 3, so the legend
    // stops at four series.
    const int count = std::min<int>(PlotUnitCount, 4);
    for (int i = 1; i <= count; ++i) {
        if (SeriesEnabled[i] <= 0)
            continue;
        // Counts only the enabled series, so the entries close up while i keeps each one's marker
        // and style. With left 500 and series 1 and 3 enabled, they stand at x = 400 and 520, and
        // the second uses marker 3 and line style 2.
        ++k;
        const int32_t xc = left - 100 + (k - 1) * 120;
        const auto color = int16_t(graph::SeriesColor(i, colorFlag));
        // DrawLegendMarker takes 16-bit coordinates; a position that does not fit loses its marker
        // but keeps its line and text.
        if (std::abs(xc) <= 32767 && std::abs(yc - 5) <= 32767)
            DrawLegendMarker(dc, int16_t(xc), int16_t(yc - 5), color, int16_t(i));
        // The new pen is selected before the old one is deleted, because deleting a selected pen
        // has no effect. One legend pen thus remains after the loop, to be released at the end.
        const auto linePen = dc.CreatePen(i - 1, 0, graph::PaletteColor(color));
        dc.SelectObject(linePen);
        dc.DeleteObject(pen);
        pen = linePen;
        MoveTo(dc, xc - 25, yc + 2);
        dc.LineTo(xc + 25, yc + 2);
        Modulo3::DrawTextInBox(dc, xc + 30, yc - 16, xc + 70, yc + 4, PlotUnits[i], 0, 1);
    }
    Modulo3::DrawTextInBox(dc, left - 195, yc - 20, left, yc + 6, app::D(66), 0, 1);
    dc.SelectObject(entry);
    dc.DeleteObject(pen);
}

} // namespace ArkiFunz
