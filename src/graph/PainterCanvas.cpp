/*
 * Draws the graph's lines, shapes, pixels and texts with QPainter, on an image or through a
 * painter the caller has begun. Line points gather in a pending path, which is stroked once a
 * shape, pixel or text follows, the position jumps, an object is selected or the drawing ends.
 * Flushing first keeps the drawing order: a shape or text covers the lines drawn before it. A null
 * m_image stands for the caller's painter and rules out direct pixel access and the small-shape
 * cache.
 */
#include "graph/PainterCanvas.h"

#include <QFontMetrics>
#include <QImage>

#include <cstdlib>
#include <map>
#include <tuple>

namespace graph {

// Qt counts dash lengths in pen widths, and width 0 as 1: the dash of 18 and 6 is that many pixels
// at width 1, but 36 and 12 at width 2. Flat caps keep the dashes from growing into the gaps. A
// style without a case is drawn solid.
QPen ToQPen(const Pen& pen)
{
    QPen p(QColor::fromRgb(pen.color));
    p.setWidth(pen.width <= 1 ? 0 : pen.width);
    p.setCosmetic(true);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    switch (pen.style) {
    case PenStyle::Dash:
        p.setDashPattern({18, 6});
        break;
    case PenStyle::Dot:
        p.setDashPattern({3, 3});
        break;
    case PenStyle::DashDot:
        p.setDashPattern({9, 6, 3, 6});
        break;
    default:
        p.setStyle(Qt::SolidLine);
        break;
    }
    return p;
}

namespace {
// The rectangle whose one-pixel outline covers the columns left to
// right - 1 and the rows top to bottom - 1: an outline stroked without
// antialiasing covers its rectangle's width and height plus one.
QRect outline(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Left 10 and right 17 give a width of 6, whose outline covers the seven columns 10 to 16. An
    // empty or reversed rectangle is held at size 0 instead of going negative.
    return QRect(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1));
}
} // namespace

PainterCanvas::PainterCanvas(QImage& image)
    : m_image(&image)
    , m_own(&image)
    , m_painter(m_own)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setBrush(Qt::white);
}

PainterCanvas::PainterCanvas(QPainter& painter)
    : m_painter(painter)
{
    // Paired with the single restore() in finish(), so the painter must be active now and outlive
    // this canvas.
    m_painter.save();
    m_painter.setBrush(Qt::white);
}

PainterCanvas::~PainterCanvas()
{
    finish();
}

void PainterCanvas::finish()
{
    // Once ended, the image's own painter is inactive and a second call stops here. The caller's
    // painter stays active, so m_restored keeps its state from being restored twice.
    if (!m_painter.isActive())
        return;
    flush();
    if (m_image) {
        m_painter.end();
    } else if (!m_restored) {
        m_painter.restore();
        m_restored = true;
    }
}

QPen PainterCanvas::qtPen() const
{
    QPen pen = ToQPen(currentPen());
    if (!m_image) {
        // On a page a device pixel is a hair: lines are as wide as a unit,
        // as the window shows them, and their dashes as long.
        pen.setCosmetic(false);
        // Qt draws a pen of width 0 one device pixel wide even when it is not cosmetic, hence at
        // least 1.
        pen.setWidthF(std::max(1, currentPen().width));
    }
    return pen;
}

void PainterCanvas::flush()
{
    if (m_path.size() >= 2) {
        m_painter.setPen(qtPen());
        m_painter.drawPolyline(m_path);
    }
    m_path.clear();
    m_runStart = -1;
}

GraphCanvas::Handle PainterCanvas::SelectObject(Handle object)
{
    // The pending path takes the pen that is current when it is flushed, so it has to be drawn
    // before the selection changes.
    flush();
    return GraphCanvas::SelectObject(object);
}

bool PainterCanvas::MoveTo(int32_t x, int32_t y)
{
    // A move to the present position leaves the path open, so a dash pattern runs on across it.
    if (x != currentX() || y != currentY())
        flush();
    return GraphCanvas::MoveTo(x, y);
}

void PainterCanvas::LineTo(int32_t x, int32_t y)
{
    if (m_path.isEmpty())
        m_path.append(QPoint(currentX(), currentY()));
    const QPoint last = m_path.last();
    if (x != last.x()) {
        m_runStart = -1;
        m_path.append(QPoint(x, y));
    } else {
        // Within one pixel column: first, lowest, highest and last point.
        if (m_runStart < 0) {
            m_runStart = int(m_path.size()) - 1;
            m_runMin = m_runMax = last.y();
        }
        m_runMin = std::min(m_runMin, y);
        m_runMax = std::max(m_runMax, y);
        // Each call rebuilds the run behind its first point, so it holds at most four points. From
        // y 10, lines to 14, 7 and 12 give lowest 7 and highest 14; 7 is nearer to 10 (3 against
        // 4), so the run becomes 10, 7, 14, 12.
        m_path.resize(m_runStart + 1);
        // The nearer extreme first: the run's pixels are gone over as few
        // times as the path allows.
        const int first = m_path.last().y();
        const bool minFirst = first - m_runMin <= m_runMax - first;
        for (int v : {minFirst ? m_runMin : m_runMax, minFirst ? m_runMax : m_runMin, y})
            if (m_path.last() != QPoint(x, v))
                m_path.append(QPoint(x, v));
    }
    GraphCanvas::LineTo(x, y);
}

bool PainterCanvas::stamp(bool ellipse, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int w = right - left, h = bottom - top;
    const Pen& pen = currentPen();
    if (!m_image || w < 1 || h < 1 || w > 8 || h > 8 || pen.style != PenStyle::Solid)
        return false;
    // The shape drawn once on a transparent picture, kept per shape, size
    // and pen colour.
    const auto key = std::make_tuple(ellipse, w, h, pen.color);
    auto it = m_sprites.find(key);
    if (it == m_sprites.end()) {
        QImage sprite(w, h, QImage::Format_ARGB32);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setPen(ToQPen(pen));
        p.setBrush(Qt::white);
        const QRect box = outline(0, 0, w, h);
        if (ellipse)
            p.drawEllipse(box);
        else
            p.drawRect(box);
        p.end();
        it = m_sprites.emplace(key, sprite).first;
    }
    const QImage& sprite = it->second;
    for (int r = 0; r < h; ++r) {
        const int y = top + r;
        if (y < 0 || y >= m_image->height())
            continue;
        // These writes bypass the painter and treat each pixel as a QRgb, so the image needs a
        // 32-bit format.
        auto* dst = reinterpret_cast<QRgb*>(m_image->scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(sprite.constScanLine(r));
        for (int c = 0; c < w; ++c) {
            const int x = left + c;
            // Pixels the shape did not paint have alpha 0 and are skipped, which leaves the
            // picture visible around an ellipse's corners.
            if (x >= 0 && x < m_image->width() && qAlpha(src[c]) == 255)
                dst[x] = src[c];
        }
    }
    return true;
}

void PainterCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    flush();
    if (stamp(false, left, top, right, bottom))
        return;
    m_painter.setPen(qtPen());
    m_painter.setBrush(Qt::white);
    m_painter.drawRect(outline(left, top, right, bottom));
}

void PainterCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    flush();
    if (stamp(true, left, top, right, bottom))
        return;
    m_painter.setPen(qtPen());
    m_painter.setBrush(Qt::white);
    m_painter.drawEllipse(outline(left, top, right, bottom));
}

void PainterCanvas::SetPixel(int32_t x, int32_t y, QRgb color)
{
    flush();
    if (!m_image) {
        m_painter.fillRect(QRectF(x, y, 1, 1), QColor::fromRgb(0xFF000000u | color));
        return;
    }
    if (x >= 0 && y >= 0 && x < m_image->width() && y < m_image->height())
        reinterpret_cast<QRgb*>(m_image->scanLine(y))[x] = 0xFF000000u | color;
}

void PainterCanvas::TextOut(int32_t x, int32_t y, const QString& text)
{
    flush();
    const LogFont& lf = currentFont();
    const auto key = std::make_tuple(lf.lfFaceName, std::max(1, std::abs(lf.lfHeight)), lf.lfWeight >= 700);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        QFont font(lf.lfFaceName);
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(std::get<1>(key));
        font.setWeight(std::get<2>(key) ? QFont::Bold : QFont::Normal);
        if (m_image)
            font.setStyleStrategy(QFont::NoAntialias);
        it = m_fonts.emplace(key, CachedFont{font, QFontMetrics(font).ascent()}).first;
    }
    const QFont& font = it->second.font;
    const int ascent = it->second.ascent;
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    if (lf.lfEscapement == 0) {
        // Qt places a text by its baseline, the canvas by the top of its cell; the ascent is the
        // difference.
        m_painter.drawText(x, y + ascent, text);
        return;
    }
    // A turned text: its cell turns about the start point.
    m_painter.save();
    m_painter.translate(x, y);
    // Escapement counts tenths of a degree counterclockwise, Qt whole degrees clockwise: 900
    // becomes -90, a text reading upwards.
    m_painter.rotate(-lf.lfEscapement / 10.0);
    m_painter.drawText(0, ascent, text);
    m_painter.restore();
}

} // namespace graph
