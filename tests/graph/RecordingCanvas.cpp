/*
 * Drawing calls become list entries, with pen, font height or line start taken from the base
 * canvas's state, and the queries scan those lists in drawing order.
 */
#include "RecordingCanvas.h"

void RecordingCanvas::LineTo(int32_t x, int32_t y)
{
    // Recorded before the base call, which may move the current position that gives the line's
    // start.
    lines.append({QLine(currentX(), currentY(), x, y), currentPen()});
    GraphCanvas::LineTo(x, y);
}

void RecordingCanvas::Rectangle(int32_t l, int32_t t, int32_t r, int32_t b)
{
    shapes.append({false, QRect(QPoint(l, t), QPoint(r, b)), currentPen()});
}

void RecordingCanvas::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b)
{
    shapes.append({true, QRect(QPoint(l, t), QPoint(r, b)), currentPen()});
}

void RecordingCanvas::SetPixel(int32_t x, int32_t y, QRgb)
{
    pixels.append(QPoint(x, y));
}

void RecordingCanvas::TextOut(int32_t x, int32_t y, const QString& text)
{
    // A negative lfHeight is an em height, so -8 is stored as 8.
    texts.append({x, y, -currentFont().lfHeight, text});
}

graph::GraphCanvas::Handle RecordingCanvas::CreatePen(int style, int width, QRgb color)
{
    ++pensCreated;
    return GraphCanvas::CreatePen(style, width, color);
}

void RecordingCanvas::DeleteObject(Handle object)
{
    // Counts objects of every kind, so mono() takes off one per text.
    ++pensDeleted;
    GraphCanvas::DeleteObject(object);
}

QStringList RecordingCanvas::textsAt(int x) const
{
    QStringList out;
    for (const RecordedText& t : texts)
        if (t.x == x)
            out << t.text;
    return out;
}

QList<QLine> RecordingCanvas::linesIn(QRgb color) const
{
    QList<QLine> out;
    for (const RecordedLine& l : lines)
        if (l.pen.color == color)
            out << l.line;
    return out;
}

// Returns the first match or null; the pointer holds only until texts changes.
const RecordedText* RecordingCanvas::text(const QString& s) const
{
    for (const RecordedText& t : texts)
        if (t.text == s)
            return &t;
    return nullptr;
}
