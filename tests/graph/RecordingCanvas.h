#pragma once
// A graph canvas that records what is drawn, for tests: the lines with their
// pens, the rectangles, ellipses and pixels, and the texts with their start
// and font height.
#include "graph/GraphCanvas.h"

#include <QLine>
#include <QList>
#include <QRect>
#include <QString>

struct RecordedLine {
    QLine line;
    graph::Pen pen;
};
struct RecordedShape {
    bool ellipse = false;
    QRect box;          // left, top, right, bottom as given (QRect's right() = right)
    graph::Pen pen;
};
struct RecordedText {
    int x = 0, y = 0;
    int height = 0;     // em height in units
    QString text;
};

class RecordingCanvas : public graph::GraphCanvas {
public:
    void LineTo(int32_t x, int32_t y) override;
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void SetPixel(int32_t x, int32_t y, QRgb color) override;
    void TextOut(int32_t x, int32_t y, const QString& text) override;
    Handle CreatePen(int style, int width, QRgb color) override;
    void DeleteObject(Handle object) override;

    QList<RecordedLine> lines;
    QList<RecordedShape> shapes;
    QList<QPoint> pixels;
    QList<RecordedText> texts;
    int pensCreated = 0;
    int pensDeleted = 0;

    // The texts at one x, bottom to top order as drawn.
    QStringList textsAt(int x) const;
    // The lines drawn in one colour.
    QList<QLine> linesIn(QRgb color) const;
    const RecordedText* text(const QString& s) const;
};
