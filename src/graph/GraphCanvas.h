#pragma once
// The one drawing interface of the graph: the device-context vocabulary the
// graph code is written in (pens and fonts created, selected and deleted,
// MoveTo/LineTo, Rectangle, Ellipse, SetPixel, TextOut, the background mode),
// with logical coordinates in whole units, x to the right and y downwards.
//
// The base class keeps the object table, the selected pen and font, the
// current position and the background mode; a back end draws (QPainter on an
// image), records (tests) or writes the calls out (a metafile) by overriding
// the calls it needs. Every call that draws goes through a virtual function,
// so a back end that writes the calls sees them in drawing order.
#include <QRgb>
#include <QString>
#include <cstdint>
#include <map>

namespace graph {

// Pen styles (the values of CreatePen).
namespace PenStyle {
constexpr int Solid = 0;
constexpr int Dash = 1;
constexpr int Dot = 2;
constexpr int DashDot = 3;
} // namespace PenStyle

// Background modes.
constexpr int Transparent = 1;
constexpr int Opaque = 2;

// The font description of every graph text (the fields the drawing reads).
struct LogFont {
    int32_t lfHeight = -13;       // minus the em height in units
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;     // angle in tenths of a degree
    int32_t lfOrientation = 0;
    int32_t lfWeight = 400;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 3;
    uint8_t lfClipPrecision = 3;
    uint8_t lfQuality = 1;
    uint8_t lfPitchAndFamily = 34;
    QString lfFaceName = QStringLiteral("Arial");
};

struct Pen {
    int style = PenStyle::Solid;
    int width = 0;                // 0: one device pixel
    QRgb color = qRgb(0, 0, 0);
};

// The 16-colour palette: index 0 to 15 to its RGB value.
QRgb PaletteColor(int index);

class GraphCanvas {
public:
    using Handle = int;
    GraphCanvas();
    virtual ~GraphCanvas();
    GraphCanvas(const GraphCanvas&) = delete;
    GraphCanvas& operator=(const GraphCanvas&) = delete;

    virtual Handle CreatePen(int style, int width, QRgb color);
    virtual Handle CreateFontIndirect(const LogFont& font);
    // Selects a pen or a font; returns the one of its kind selected before.
    virtual Handle SelectObject(Handle object);
    virtual void DeleteObject(Handle object);
    virtual int SetBkMode(int mode);            // returns the previous mode
    // Moves the current position; returns true (MoveToEx succeeded).
    virtual bool MoveTo(int32_t x, int32_t y);
    // Draws from the current position to (x, y), which becomes current.
    virtual void LineTo(int32_t x, int32_t y);
    // The box's outline with the selected pen, filled with the brush
    // (white): columns left to right - 1, rows top to bottom - 1.
    virtual void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual void SetPixel(int32_t x, int32_t y, QRgb color);
    // The text with its cell's top left corner at (x, y), in the selected font.
    virtual void TextOut(int32_t x, int32_t y, const QString& text);

    // State, for back ends.
    const Pen& currentPen() const { return m_pen; }
    const LogFont& currentFont() const { return m_font; }
    int32_t currentX() const { return m_x; }
    int32_t currentY() const { return m_y; }
    int bkMode() const { return m_bkMode; }

protected:
    // The stock objects selected at the start: a black one-pixel solid pen
    // and the default font.
    static constexpr Handle StockPen = 1;
    static constexpr Handle StockFont = 2;

private:
    struct Object {
        bool isPen = true;
        Pen pen;
        LogFont font;
    };
    std::map<Handle, Object> m_objects;
    Handle m_next = 3;
    Handle m_selectedPen = StockPen;
    Handle m_selectedFont = StockFont;
    Pen m_pen;
    LogFont m_font;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int m_bkMode = Opaque;
};

} // namespace graph
