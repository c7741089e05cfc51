#include "graph/PainterCanvas.h"

#include <QFontMetrics>
#include <QImage>

#include <cstdlib>

namespace graph {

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

PainterCanvas::PainterCanvas(QImage& image)
    : m_painter(&image)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setBrush(Qt::white);
}

PainterCanvas::~PainterCanvas()
{
    finish();
}

void PainterCanvas::finish()
{
    if (!m_painter.isActive())
        return;
    flush();
    m_painter.end();
}

QPen PainterCanvas::qtPen() const
{
    return ToQPen(currentPen());
}

void PainterCanvas::flush()
{
    if (m_path.size() >= 2) {
        m_painter.setPen(qtPen());
        m_painter.drawPolyline(m_path);
    }
    m_path.clear();
}

GraphCanvas::Handle PainterCanvas::SelectObject(Handle object)
{
    flush();
    return GraphCanvas::SelectObject(object);
}

bool PainterCanvas::MoveTo(int32_t x, int32_t y)
{
    if (x != currentX() || y != currentY())
        flush();
    return GraphCanvas::MoveTo(x, y);
}

void PainterCanvas::LineTo(int32_t x, int32_t y)
{
    if (m_path.isEmpty())
        m_path.append(QPoint(currentX(), currentY()));
    m_path.append(QPoint(x, y));
    GraphCanvas::LineTo(x, y);
}

void PainterCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    flush();
    m_painter.setPen(qtPen());
    m_painter.setBrush(Qt::white);
    m_painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void PainterCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    flush();
    m_painter.setPen(qtPen());
    m_painter.setBrush(Qt::white);
    m_painter.drawEllipse(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void PainterCanvas::SetPixel(int32_t x, int32_t y, QRgb color)
{
    flush();
    m_painter.setPen(QPen(QColor::fromRgb(color), 0));
    m_painter.drawPoint(x, y);
}

void PainterCanvas::TextOut(int32_t x, int32_t y, const QString& text)
{
    flush();
    const LogFont& lf = currentFont();
    QFont font(lf.lfFaceName);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, std::abs(lf.lfHeight)));
    font.setWeight(lf.lfWeight >= 700 ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::NoAntialias);
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    const int ascent = QFontMetrics(font).ascent();
    if (lf.lfEscapement == 0) {
        m_painter.drawText(x, y + ascent, text);
        return;
    }
    // A turned text: its cell turns about the start point.
    m_painter.save();
    m_painter.translate(x, y);
    m_painter.rotate(-lf.lfEscapement / 10.0);
    m_painter.drawText(0, ascent, text);
    m_painter.restore();
}

} // namespace graph
