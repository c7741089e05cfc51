#pragma once
// The screen and image back end of the graph canvas: draws with QPainter
// onto an image, without antialiasing, one pixel per logical unit; or onto
// a painter already begun on any device (a printed page), where a logical
// unit is whatever the painter's transformation makes it and lines are one
// unit wide instead of one device pixel.
//
// Rectangle and Ellipse cover the columns left to right - 1 and the rows
// top to bottom - 1 and are filled white. Connected LineTo calls in one pen
// are drawn as one polyline, so a dashed curve keeps its pattern from
// segment to segment and a long curve costs one call; the points of a run
// within one pixel column are kept as the run's first point, its lowest and
// highest (the nearer to the first one first) and its last point, which
// covers the same pixels. Small shapes (the markers) are
// drawn once per shape, size and pen and then copied pixel by pixel.
#include "graph/GraphCanvas.h"

#include <QFont>
#include <QPainter>
#include <QImage>
#include <QPolygon>

#include <map>
#include <tuple>


namespace graph {

class PainterCanvas : public GraphCanvas {
public:
    explicit PainterCanvas(QImage& image);
    // Draws with `painter`, which stays the caller's (its state is kept).
    explicit PainterCanvas(QPainter& painter);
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
    // Draws a small shape from its cached picture; false when it is too big.
    bool stamp(bool ellipse, int32_t left, int32_t top, int32_t right, int32_t bottom);

    QImage* m_image = nullptr;   // the image drawn on; none on another device
    QPainter m_own;
    QPainter& m_painter;
    bool m_restored = false;     // the caller's painter has its state back
    QPolygon m_path;
    int m_runStart = -1;      // index of the first point of the column run
    int m_runMin = 0, m_runMax = 0;
    // Shapes drawn once per shape, size and pen colour; fonts and their
    // ascent per face, height and weight; for the time of one paint.
    std::map<std::tuple<bool, int, int, QRgb>, QImage> m_sprites;
    struct CachedFont {
        QFont font;
        int ascent;
    };
    std::map<std::tuple<QString, int, bool>, CachedFont> m_fonts;
};

// The QPen of a canvas pen: cosmetic, with dash patterns of the usual
// device lengths (dash 18/6, dot 3/3, dash-dot 9/6/3/6).
QPen ToQPen(const Pen& pen);

} // namespace graph
