/*
 * Holds the drawing state behind the canvas and paints nothing itself. Handles are keys into one
 * object table, handed out in rising order and not reused. Selecting one copies its pen or font
 * into the current slot, which back ends read. A selected object cannot be deleted, so callers
 * select the earlier handle again before deleting their own.
 */
#include "graph/GraphCanvas.h"

namespace graph {

QRgb PaletteColor(int index)
{
    static constexpr QRgb palette[16] = {
        qRgb(0, 0, 0),     qRgb(0, 0, 128),   qRgb(0, 128, 0),     qRgb(0, 128, 128),
        qRgb(128, 0, 0),   qRgb(128, 0, 128), qRgb(128, 128, 0),   qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255), qRgb(0, 255, 0),     qRgb(0, 255, 255),
        qRgb(255, 0, 0),   qRgb(255, 0, 255), qRgb(255, 255, 0),   qRgb(255, 255, 255)};
    // An index outside 0 to 15 gives black instead of reading past the table.
    return (index >= 0 && index < 16) ? palette[index] : palette[0];
}

GraphCanvas::GraphCanvas()
{
    // The stock objects take handles 1 and 2; created ones start at 3, so they cannot collide.
    m_objects[StockPen] = Object{true, Pen{}, LogFont{}};
    m_objects[StockFont] = Object{false, Pen{}, LogFont{}};
}

GraphCanvas::~GraphCanvas() = default;

GraphCanvas::Handle GraphCanvas::CreatePen(int style, int width, QRgb color)
{
    const Handle h = m_next++;
    m_objects[h] = Object{true, Pen{style, width, color}, LogFont{}};
    return h;
}

GraphCanvas::Handle GraphCanvas::CreateFontIndirect(const LogFont& font)
{
    const Handle h = m_next++;
    m_objects[h] = Object{false, Pen{}, font};
    return h;
}

GraphCanvas::Handle GraphCanvas::SelectObject(Handle object)
{
    const auto it = m_objects.find(object);
    // An unknown handle leaves the selection as it was; 0 is no object's handle.
    if (it == m_objects.end())
        return 0;
    if (it->second.isPen) {
        const Handle before = m_selectedPen;
        m_selectedPen = object;
        m_pen = it->second.pen;
        return before;
    }
    const Handle before = m_selectedFont;
    m_selectedFont = object;
    m_font = it->second.font;
    return before;
}

void GraphCanvas::DeleteObject(Handle object)
{
    // Stock objects and selected objects stay, as with a device context.
    if (object == StockPen || object == StockFont || object == m_selectedPen || object == m_selectedFont)
        return;
    m_objects.erase(object);
}

int GraphCanvas::SetBkMode(int mode)
{
    const int before = m_bkMode;
    m_bkMode = mode;
    return before;
}

bool GraphCanvas::MoveTo(int32_t x, int32_t y)
{
    m_x = x;
    m_y = y;
    return true;
}

void GraphCanvas::LineTo(int32_t x, int32_t y)
{
    // The start point is overwritten here, so an override that draws must read currentX and
    // currentY before calling this version.
    m_x = x;
    m_y = y;
}

void GraphCanvas::Rectangle(int32_t, int32_t, int32_t, int32_t) {}
void GraphCanvas::Ellipse(int32_t, int32_t, int32_t, int32_t) {}
void GraphCanvas::SetPixel(int32_t, int32_t, QRgb) {}
void GraphCanvas::TextOut(int32_t, int32_t, const QString&) {}

} // namespace graph
