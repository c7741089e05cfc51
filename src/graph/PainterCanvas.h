#pragma once
// The screen and image back end of the graph canvas: draws with QPainter
// onto an image, without antialiasing, one pixel per logical unit.
//
// Rectangle and Ellipse cover the columns left to right - 1 and the rows
// top to bottom - 1 and are filled white. Connected LineTo calls in one pen
// are drawn as one polyline, so a dashed curve keeps its pattern from
// segment to segment and a long curve costs one call.
#include "graph/GraphCanvas.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

class QImage;

namespace graph {

class PainterCanvas : public GraphCanvas {
public:
    explicit PainterCanvas(QImage& image);
    ~PainterCanvas() override;

    Handle SelectObject(Handle object) override;
    bool MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void SetPixel(int32_t x, int32_t y, QRgb color) override;
    void TextOut(int32_t x, int32_t y, const QString& text) override;

    // Ends the drawing (also done by the destructor).
    void finish();

private:
    void flush();
    QPen qtPen() const;

    QPainter m_painter;
    QPolygon m_path;
};

// The QPen of a canvas pen: cosmetic, with dash patterns of the usual
// device lengths (dash 18/6, dot 3/3, dash-dot 9/6/3/6).
QPen ToQPen(const Pen& pen);

} // namespace graph
