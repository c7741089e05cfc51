/*
 * Draws the basic parts of the graph, boxed text and the framed grid, on whichever canvas it is
 * given. Each drawing method creates its own pen or font, selects it, draws, puts the earlier
 * object back and deletes its own. The shared font keeps the last text's height and angle, and the
 * grid leaves its frame in the Zoom globals.
 */
#include "graph/GraphDrawing.h"

#include "platform/basic/Number.h"

#include <cmath>
#include <limits>

namespace {

double nearest(double v)
{
    return basic::RoundHalfEven(v);
}

bool fits16(double v)
{
    return v >= -32768 && v <= 32767;
}

} // namespace

namespace Modulo3 {

void InitGraphFont()
{
    Globals::GraphLogFont = graph::LogFont{};
}

int32_t DrawTextInBox(graph::Canvas& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      const QString& text, int16_t angle, int16_t alignment)
{
    using Globals::GraphLogFont;
    dc.SetBkMode(graph::Transparent);
    GraphLogFont.lfEscapement = angle;
    const double h = angle == 0 ? nearest((double(bottom) - top) / 2.0) : nearest((double(right) - left) / 2.0);
    // A negative lfHeight asks for the height of the characters themselves, not of the line: a box
    // 22 units high gives -11.
    GraphLogFont.lfHeight = int32_t(-h);
    const auto font = dc.CreateFontIndirect(GraphLogFont);
    const auto before = dc.SelectObject(font);
    double x = left;
    double y = nearest(top + (double(bottom) - top) / 2.0);
    if (angle == 0) {
        if (alignment == 2)
            x = right;
        else if (alignment == 0)
            x = nearest(left + (double(right) - left) / 2.0);
    } else if (angle == 900 || angle == 2700) {
        x = nearest(left + (double(right) - left) / 2.0);
    }
    // The start and the height are 16-bit values: a box beyond them draws nothing.
    if (fits16(x) && fits16(y) && fits16(h))
        dc.TextOut(int32_t(x), int32_t(y), text);
    // The earlier font must be back before the delete, since a canvas may keep an object that is
    // still selected.
    dc.SelectObject(before);
    dc.DeleteObject(font);
    // The mode becomes opaque whatever it was before the call.
    dc.SetBkMode(graph::Opaque);
    return 1;
}

void SetZoomFrame(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Globals::ZoomLeft = left;
    Globals::ZoomTop = top;
    Globals::ZoomRight = right;
    Globals::ZoomBottom = bottom;
}

void DrawFramedGrid(graph::Canvas& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int16_t columns, int16_t rows, int16_t color)
{
    const auto pen = dc.CreatePen(graph::PenStyle::Solid, 0, graph::PaletteColor(color));
    const auto before = dc.SelectObject(pen);
    SetZoomFrame(left, top, right, bottom);
    dc.Rectangle(left, top, right, bottom);
    for (int i = 1; i <= columns; ++i) {
        // Lines run from the first division to the far edge: left 100, right 700 and 6 columns
        // give 200, 300 and so on to 700. The left edge comes from the rectangle alone.
        const auto x = int32_t(nearest(left + std::abs(double(left) - right) / columns * i));
        ArkiFunz::MoveTo(dc, x, top);
        dc.LineTo(x, bottom);
    }
    for (int i = 1; i <= rows; ++i) {
        const auto y = int32_t(nearest(top + std::abs(double(top) - bottom) / rows * i));
        ArkiFunz::MoveTo(dc, left, y);
        dc.LineTo(right, y);
    }
    dc.SelectObject(before);
    dc.DeleteObject(pen);
}

} // namespace Modulo3

namespace ArkiFunz {

bool MoveTo(graph::Canvas& dc, int32_t x, int32_t y)
{
    return dc.MoveTo(x, y);
}

} // namespace ArkiFunz
