#pragma once
// The graph as a Windows metafile: a canvas back end that records the
// drawing calls as metafile records (the file the print sheet and the
// picture export use), a player that draws such a metafile again onto any
// canvas, and the placeable header that other programs need to size it.
//
// The metafile holds: the standard 18-byte header; the mapping mode
// (anisotropic, no extents: logical units are the graph picture's pixels);
// a black pen, the default font and a solid white brush, selected; then the
// graph's own records, and the end record. Object indexes are the lowest
// free slots, as a device context hands them out.
#include "graph/GraphCanvas.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace graph {

class MetafileCanvas : public GraphCanvas {
public:
    // codePage: 1252, or 1253 for Greek texts.
    explicit MetafileCanvas(int codePage = 1252);
    ~MetafileCanvas() override;

    Handle CreatePen(int style, int width, QRgb color) override;
    Handle CreateFontIndirect(const LogFont& font) override;
    Handle SelectObject(Handle object) override;
    void DeleteObject(Handle object) override;
    int SetBkMode(int mode) override;
    bool MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void SetPixel(int32_t x, int32_t y, QRgb color) override;
    void TextOut(int32_t x, int32_t y, const QString& text) override;

    // The whole metafile: header, records and the end record.
    QByteArray bytes() const;

private:
    void record(uint16_t function, const std::vector<uint16_t>& params);
    int takeSlot();

    int m_codePage;
    std::vector<uint16_t> m_words;   // the records so far
    uint32_t m_maxRecord = 0;
    std::vector<bool> m_slots;       // object table: taken slots
    std::map<Handle, int> m_slotOf;  // canvas object to its slot
    Handle m_selectedPen = StockPen;
    Handle m_selectedFont = StockFont;
};

// Draws the metafile's records onto the canvas. False (and nothing more
// drawn) at the first record that is damaged or outside the subset the
// graph writes, and past 1,048,576 records, 256 objects alive or a drawing that
// would paint the largest picture (2048 x 2048) 16 times over (rectangles
// and ellipses filled, lines times their pen's width, texts times their
// font's height squared); pens wider than 64 units are drawn 64 wide, fonts
// taller than 512 units 512 tall; a placeable header in front is skipped.
bool PlayMetafile(const QByteArray& metafile, GraphCanvas& canvas);
// The metafile drawn on a white image the size of the graph picture it was
// recorded from (its plot frame's right + 20 by bottom + 60), at most 2048
// pixels each way (the drawing cut there); a null image for a damaged
// metafile or one past the player's bounds.
QImage RenderMetafile(const QByteArray& metafile);

// The 22-byte placeable header for a print scale (1 to 15951): bounding box
// 0, 0, scale x 780 / 380 (a half to even), scale; 575 units per inch.
QByteArray PlaceableHeader(int16_t scale);

} // namespace graph
