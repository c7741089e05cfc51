/*
 * Stores a drawing as a Windows metafile and plays such bytes back onto a canvas. MetafileCanvas
 * appends one record of 16-bit words for each call, and bytes() wraps the records in a header and
 * an end record. PlayMetafile checks and replays them, and RenderMetafile runs it twice, first to
 * find the picture's size and then to paint. Create records carry no object number, so writer and
 * player must both give a new object the lowest free slot; if either changed that rule, later
 * select and delete records would hit the wrong objects.
 */
#include "graph/Metafile.h"

#include "graph/PainterCanvas.h"
#include "platform/basic/CodePage.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace graph {

namespace {

// Record functions of the subset.
enum Function : uint16_t {
    EndOfFile = 0x0000,
    SetBkModeRec = 0x0102,
    SetMapMode = 0x0103,
    SelectObjectRec = 0x012D,
    DeleteObjectRec = 0x01F0,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirectRec = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    LineToRec = 0x0213,
    MoveToRec = 0x0214,
    EllipseRec = 0x0418,
    RectangleRec = 0x041B,
    SetPixelRec = 0x041F,
    TextOutRec = 0x0521,
};

constexpr int MM_ANISOTROPIC = 8;

// Bounds of a metafile that is played: the graph writes a record or three
// for each point (some 770,000 at its limit of 64,000 points in each of
// four series, with markers), a handful of objects, pens of one to three
// units and fonts of a few pixels, and its picture is a window's size. A metafile past the records
// or the objects is not drawn at all; a wider pen is drawn at the widest
// width, a taller font at the tallest height; an image larger than a screen
// is cut to it (nothing beyond it is ever shown).
constexpr size_t MaxRecords = size_t(1) << 20;
// Counts the objects alive at one time, the brush's placeholder included, not all those created
// during the play.
constexpr size_t MaxObjects = 256;
constexpr int MaxPenWidth = 64;
constexpr int MaxImageSide = 2048;
constexpr int MaxFontHeight = 512;
// What the drawing paints inside the largest picture (rectangles and
// ellipses filled, lines as long as they run times their pen's width, texts
// as their characters' squares of the font's height), summed, may cover it
// 16 times over: a graph's frame, legend, markers, curves and labels cover
// it once or twice. Past that the metafile is not drawn. A line that stays
// in its pixel column counts one pixel: the painter draws such a column's
// lines as one run (a dense curve draws many of them).
constexpr long long MaxPaintedArea = 16LL * MaxImageSide * MaxImageSide;
// These three numbers must match the order of the create records in the MetafileCanvas
// constructor.
constexpr int DefaultPenSlot = 0;
constexpr int DefaultFontSlot = 1;
constexpr int BrushSlot = 2;
constexpr int FaceBytes = 32;
constexpr int GreekCharset = 161;

// Clamps instead of wrapping, then keeps the two's complement bits: 40000 becomes 32767 and -13
// becomes 0xFFF3.
uint16_t s16(int32_t v)
{
    return uint16_t(int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)));
}

void putColour(std::vector<uint16_t>& p, QRgb c)
{
    // COLORREF: red, green, blue, 0.
    p.push_back(uint16_t(qRed(c) | (qGreen(c) << 8)));
    p.push_back(uint16_t(qBlue(c)));
}

QRgb colourAt(const uint16_t* p)
{
    return qRgb(p[0] & 0xFF, p[0] >> 8, p[1] & 0xFF);
}

// Bytes to little-endian words, padded with a zero byte to an even length.
void putBytes(std::vector<uint16_t>& p, const QByteArray& bytes)
{
    // The first byte goes into the low half: "ABC" becomes 0x4241, 0x0043. The padding is not
    // marked, so a reader needs the byte count from elsewhere.
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const uint8_t lo = uint8_t(bytes[i]);
        const uint8_t hi = i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) : 0;
        p.push_back(uint16_t(lo | (hi << 8)));
    }
}

QByteArray bytesAt(const uint16_t* p, int count)
{
    QByteArray b;
    b.reserve(count);
    for (int i = 0; i < count; ++i)
        b.append(char(i % 2 == 0 ? p[i / 2] & 0xFF : p[i / 2] >> 8));
    return b;
}

std::vector<uint16_t> logFontParams(const LogFont& f, int codePage)
{
    // Five number words, four words of paired bytes and 16 words of face name make 25, the count
    // the player requires of a font record.
    std::vector<uint16_t> p{s16(f.lfHeight), s16(f.lfWidth), s16(f.lfEscapement), s16(f.lfOrientation),
                            s16(f.lfWeight)};
    // The file has no field for its code page. Greek text is marked by the font's charset instead,
    // from which the player switches to 1253.
    const int charset = codePage == 1253 ? GreekCharset : f.lfCharSet;
    p.push_back(uint16_t(f.lfItalic | (f.lfUnderline << 8)));
    p.push_back(uint16_t(f.lfStrikeOut | (charset << 8)));
    p.push_back(uint16_t(f.lfOutPrecision | (f.lfClipPrecision << 8)));
    p.push_back(uint16_t(f.lfQuality | (f.lfPitchAndFamily << 8)));
    // Cutting at 31 bytes leaves room for at least one closing zero in the 32-byte field.
    QByteArray face = platform::os::encodeAnsi(f.lfFaceName, codePage).left(FaceBytes - 1);
    face.append(QByteArray(FaceBytes - face.size(), '\0'));
    putBytes(p, face);
    return p;
}

} // namespace

// ---- the writer ------------------------------------------------------------------------

MetafileCanvas::MetafileCanvas(int codePage) : m_codePage(codePage)
{
    // Pen, font and brush are created in this order to land in slots 0, 1 and 2. The white brush
    // is the only one the writer records, so it stays selected for the whole drawing.
    record(SetMapMode, {MM_ANISOTROPIC});
    // The stock pen and font of the canvas, and the white brush that fills
    // the plot frame and the markers.
    std::vector<uint16_t> pen{uint16_t(PenStyle::Solid), 0, 0};
    putColour(pen, qRgb(0, 0, 0));
    record(CreatePenIndirect, pen);
    record(CreateFontIndirectRec, logFontParams(LogFont{}, m_codePage));
    std::vector<uint16_t> brush{0};
    putColour(brush, qRgb(255, 255, 255));
    brush.push_back(0);
    record(CreateBrushIndirect, brush);
    m_slots = {true, true, true};
    m_slotOf[StockPen] = DefaultPenSlot;
    m_slotOf[StockFont] = DefaultFontSlot;
    record(SelectObjectRec, {uint16_t(DefaultPenSlot)});
    record(SelectObjectRec, {uint16_t(DefaultFontSlot)});
    record(SelectObjectRec, {uint16_t(BrushSlot)});
}

MetafileCanvas::~MetafileCanvas() = default;

void MetafileCanvas::record(uint16_t function, const std::vector<uint16_t>& params)
{
    // The size counts words and includes the three of the record head: a line with two parameters
    // has size 5. The largest size is kept for the file header.
    const uint32_t size = uint32_t(3 + params.size());
    m_words.push_back(uint16_t(size & 0xFFFF));
    m_words.push_back(uint16_t(size >> 16));
    m_words.push_back(function);
    m_words.insert(m_words.end(), params.begin(), params.end());
    m_maxRecord = std::max(m_maxRecord, size);
}

int MetafileCanvas::takeSlot()
{
    // Reusing the lowest free slot keeps the table small: with 0 to 2 taken, a text's font gets 3,
    // and once it is deleted the next pen gets 3 again.
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i]) {
            m_slots[i] = true;
            return int(i);
        }
    m_slots.push_back(true);
    return int(m_slots.size() - 1);
}

GraphCanvas::Handle MetafileCanvas::CreatePen(int style, int width, QRgb color)
{
    const Handle h = GraphCanvas::CreatePen(style, width, color);
    std::vector<uint16_t> p{uint16_t(style), s16(width), 0};
    putColour(p, color);
    record(CreatePenIndirect, p);
    m_slotOf[h] = takeSlot();
    return h;
}

GraphCanvas::Handle MetafileCanvas::CreateFontIndirect(const LogFont& font)
{
    const Handle h = GraphCanvas::CreateFontIndirect(font);
    record(CreateFontIndirectRec, logFontParams(font, m_codePage));
    m_slotOf[h] = takeSlot();
    return h;
}

GraphCanvas::Handle MetafileCanvas::SelectObject(Handle object)
{
    const Handle before = GraphCanvas::SelectObject(object);
    const auto it = m_slotOf.find(object);
    // A selection is recorded only if the base canvas reported a previous object and this one has
    // a slot, so the file never names an unknown slot.
    if (before == 0 || it == m_slotOf.end())
        return before;
    record(SelectObjectRec, {uint16_t(it->second)});
    // The object now selected of its kind is the one that replaced `before`.
    if (before == m_selectedPen)
        m_selectedPen = object;
    else if (before == m_selectedFont)
        m_selectedFont = object;
    return before;
}

void MetafileCanvas::DeleteObject(Handle object)
{
    // Stock and selected objects stay, as on the canvas.
    if (object == StockPen || object == StockFont || object == m_selectedPen || object == m_selectedFont)
        return;
    // A handle that was already deleted has no slot any more, so a second delete writes no record.
    const auto it = m_slotOf.find(object);
    if (it == m_slotOf.end())
        return;
    GraphCanvas::DeleteObject(object);
    record(DeleteObjectRec, {uint16_t(it->second)});
    m_slots[size_t(it->second)] = false;
    m_slotOf.erase(it);
}

int MetafileCanvas::SetBkMode(int mode)
{
    record(SetBkModeRec, {uint16_t(mode)});
    return GraphCanvas::SetBkMode(mode);
}

bool MetafileCanvas::MoveTo(int32_t x, int32_t y)
{
    // Parameters are stored in reverse of the call's order, y before x, and for boxes bottom,
    // right, top, left. The player's indexes rely on this.
    record(MoveToRec, {s16(y), s16(x)});
    return GraphCanvas::MoveTo(x, y);
}

void MetafileCanvas::LineTo(int32_t x, int32_t y)
{
    record(LineToRec, {s16(y), s16(x)});
    GraphCanvas::LineTo(x, y);
}

void MetafileCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    record(RectangleRec, {s16(bottom), s16(right), s16(top), s16(left)});
}

void MetafileCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    record(EllipseRec, {s16(bottom), s16(right), s16(top), s16(left)});
}

void MetafileCanvas::SetPixel(int32_t x, int32_t y, QRgb color)
{
    std::vector<uint16_t> p;
    putColour(p, color);
    p.push_back(s16(y));
    p.push_back(s16(x));
    record(SetPixelRec, p);
}

void MetafileCanvas::TextOut(int32_t x, int32_t y, const QString& text)
{
    // The count word holds bytes without the padding: "ABC" gives 3, then two words of text, then
    // y and x. The cut keeps the count within a signed 16-bit value.
    const QByteArray bytes = platform::os::encodeAnsi(text, m_codePage).left(INT16_MAX);
    std::vector<uint16_t> p{uint16_t(bytes.size())};
    putBytes(p, bytes);
    p.push_back(s16(y));
    p.push_back(s16(x));
    record(TextOutRec, p);
}

QByteArray MetafileCanvas::bytes() const
{
    std::vector<uint16_t> words;
    // Sizes in the header are in words: 9 for the header, the records, and 3 for the end record.
    // With 100 words of records the total is 112, or 224 bytes. The object count is the length of
    // the slot table, which never shrinks, so it is the most objects alive at once.
    const uint32_t total = uint32_t(9 + m_words.size() + 3);
    words = {1, 9, 0x0300, uint16_t(total & 0xFFFF), uint16_t(total >> 16), uint16_t(m_slots.size()),
             uint16_t(m_maxRecord & 0xFFFF), uint16_t(m_maxRecord >> 16), 0};
    words.insert(words.end(), m_words.begin(), m_words.end());
    words.insert(words.end(), {3, 0, EndOfFile});
    QByteArray out(qsizetype(words.size() * 2), '\0');
    for (size_t i = 0; i < words.size(); ++i)
        qToLittleEndian(words[i], out.data() + 2 * i);
    return out;
}

// ---- the player ------------------------------------------------------------------------

bool PlayMetafile(const QByteArray& metafile, GraphCanvas& canvas)
{
    QByteArray data = metafile;
    // A placeable header, recognised by its key, is skipped without reading its box or checksum.
    // What follows must hold at least the 9 header words.
    if (data.size() >= 22 && qFromLittleEndian<uint32_t>(data.constData()) == 0x9AC6CDD7u)
        data = data.mid(22);
    if (data.size() < 18 || data.size() % 2 != 0)
        return false;
    std::vector<uint16_t> w(size_t(data.size() / 2));
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = qFromLittleEndian<uint16_t>(data.constData() + 2 * i);
    // Only the type and the header length are checked. The sizes and counts the header states are
    // not used; the limits below come from the records themselves.
    if (w[1] != 9 || (w[0] != 1 && w[0] != 2))
        return false;
    // Text is read as 1252 until a font with the Greek charset is created; from then on 1253 holds
    // for the rest of the file.
    int codePage = 1252;
    std::map<int, GraphCanvas::Handle> objects; // slot to canvas object
    const auto freeSlot = [&objects] {
        int s = 0;
        while (objects.count(s))
            ++s;
        return s;
    };
    size_t at = 9;
    size_t records = 0;
    long long painted = 0;
    // Both ends are cut to the largest picture, so parts outside cost nothing: -500 to 100 counts
    // as 100.
    const auto side = [](int32_t a, int32_t b) {
        return std::abs(std::clamp(b, 0, MaxImageSide) - std::clamp(a, 0, MaxImageSide));
    };
    const auto paints = [&painted](long long area) {
        painted += area;
        return painted <= MaxPaintedArea;
    };
    const auto fills = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        return paints((long long)side(l, r) * side(t, b));
    };
    // Estimates a line by its longer direction plus one, times the pen width: from (10,10) to
    // (110,60) with width 3 it is 101 * 3 = 303. It uses the canvas's current position, so it must
    // run before the LineTo it measures.
    const auto strokes = [&](int32_t x, int32_t y) {
        const long long length =
            x == canvas.currentX() ? 1 : std::max(side(canvas.currentX(), x), side(canvas.currentY(), y)) + 1;
        return paints(length * std::max(1, canvas.currentPen().width));
    };
    // Eight characters at height 11 count 8 * 121 = 968. A height of 0 counts as 1, so text always
    // costs something unless it is empty.
    const auto writes = [&](int count) {
        const long long height = std::max(1, std::abs(canvas.currentFont().lfHeight));
        return paints(count * height * height);
    };
    while (at + 3 <= w.size()) {
        if (++records > MaxRecords)
            return false;
        const uint32_t size = uint32_t(w[at]) | (uint32_t(w[at + 1]) << 16);
        const uint16_t function = w[at + 2];
        // A size below 3 would make the parameter count wrap around, and a size of 0 would never
        // move on. The second test keeps the whole record inside the data.
        if (size < 3 || at + size > w.size())
            return false;
        const uint16_t* p = w.data() + at + 3;
        const size_t n = size - 3;
        // Each case must call this before it reads p, because a record may be shorter than its
        // function requires.
        auto need = [n](size_t k) { return n >= k; };
        auto i16 = [p](size_t k) { return int32_t(int16_t(p[k])); };
        switch (function) {
        case EndOfFile:
            // The end record is the only way to succeed. Data that runs out without one, or an
            // unknown function, fails, and by then the canvas may already have been drawn on.
            return true;
        case SetMapMode:
            break;
        case SetBkModeRec:
            if (!need(1))
                return false;
            canvas.SetBkMode(p[0]);
            break;
        case CreatePenIndirect: {
            if (!need(5) || objects.size() >= MaxObjects)
                return false;
            // Word 2, the second half of the pen's width pair, is not read; the colour is in words
            // 3 and 4.
            const GraphCanvas::Handle h = canvas.CreatePen(p[0], std::clamp(i16(1), 0, MaxPenWidth), colourAt(p + 3));
            objects[freeSlot()] = h;
            break;
        }
        case CreateBrushIndirect:
            // The one brush: white, solid; a placeholder object takes its slot.
            if (objects.size() >= MaxObjects)
                return false;
            // Handle 0 marks the placeholder, and the select and delete cases below skip the
            // canvas for it. Without the entry, every later object would land one slot too low.
            objects[freeSlot()] = 0;
            break;
        case CreateFontIndirectRec: {
            if (!need(9 + FaceBytes / 2) || objects.size() >= MaxObjects)
                return false;
            LogFont f;
            f.lfHeight = std::clamp(i16(0), -MaxFontHeight, MaxFontHeight);
            f.lfWidth = i16(1);
            f.lfEscapement = i16(2);
            f.lfOrientation = i16(3);
            f.lfWeight = i16(4);
            f.lfItalic = uint8_t(p[5] & 0xFF);
            f.lfUnderline = uint8_t(p[5] >> 8);
            f.lfStrikeOut = uint8_t(p[6] & 0xFF);
            f.lfCharSet = uint8_t(p[6] >> 8);
            f.lfOutPrecision = uint8_t(p[7] & 0xFF);
            f.lfClipPrecision = uint8_t(p[7] >> 8);
            f.lfQuality = uint8_t(p[8] & 0xFF);
            f.lfPitchAndFamily = uint8_t(p[8] >> 8);
            // This comes before the face name is decoded, so a Greek font's own name is already
            // read with 1253.
            if (f.lfCharSet == GreekCharset)
                codePage = 1253;
            QByteArray face = bytesAt(p + 9, FaceBytes);
            face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
            f.lfFaceName = platform::os::decodeAnsi(face, codePage);
            objects[freeSlot()] = canvas.CreateFontIndirect(f);
            break;
        }
        case SelectObjectRec: {
            // The count test also keeps objects[...] from adding an empty entry for an unknown
            // slot, which would upset the numbering.
            if (!need(1) || !objects.count(p[0]))
                return false;
            const GraphCanvas::Handle h = objects[p[0]];
            if (h != 0)
                canvas.SelectObject(h);
            break;
        }
        case DeleteObjectRec:
            if (!need(1) || !objects.count(p[0]))
                return false;
            if (objects[p[0]] != 0)
                canvas.DeleteObject(objects[p[0]]);
            // The slot is freed here just as the writer frees it, so the next create record takes
            // the same number on both sides.
            objects.erase(p[0]);
            break;
        case MoveToRec:
            if (!need(2))
                return false;
            canvas.MoveTo(i16(1), i16(0));
            break;
        case LineToRec:
            if (!need(2) || !strokes(i16(1), i16(0)))
                return false;
            canvas.LineTo(i16(1), i16(0));
            break;
        case RectangleRec:
            if (!need(4) || !fills(i16(3), i16(2), i16(1), i16(0)))
                return false;
            canvas.Rectangle(i16(3), i16(2), i16(1), i16(0));
            break;
        case EllipseRec:
            if (!need(4) || !fills(i16(3), i16(2), i16(1), i16(0)))
                return false;
            canvas.Ellipse(i16(3), i16(2), i16(1), i16(0));
            break;
        case SetPixelRec:
            if (!need(4))
                return false;
            // Pixels are not added to the painted area; the limit on records bounds them.
            canvas.SetPixel(i16(3), i16(2), colourAt(p));
            break;
        case TextOutRec: {
            if (!need(1))
                return false;
            const int count = p[0];
            // An odd count is rounded up to whole words: 5 bytes take 3 words, so y is at word 4
            // and x at word 5.
            const size_t textWords = size_t((count + 1) / 2);
            if (!need(1 + textWords + 2) || !writes(count))
                return false;
            const QString text = platform::os::decodeAnsi(bytesAt(p + 1, count), codePage);
            canvas.TextOut(i16(1 + textWords + 1), i16(1 + textWords), text);
            break;
        }
        default:
            return false;
        }
        // Moves on by the stated size, so extra parameters after those read are ignored.
        at += size;
    }
    return false;
}

namespace {
// Finds the plot frame, the largest rectangle of the drawing.
class FrameCanvas : public GraphCanvas {
public:
    int32_t right = 0, bottom = 0;
    // Starting at -1 lets even a rectangle without area count as the first find. Of equal areas
    // the earlier one is kept.
    long long area = -1;
    void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) override
    {
        const long long a = (long long)(r - l) * (b - t);
        if (a > area) {
            area = a;
            right = r;
            bottom = b;
        }
    }
};
} // namespace

QImage RenderMetafile(const QByteArray& metafile)
{
    // The first play draws nothing visible: it measures the frame and also tests the file, so a
    // metafile that fails gives a null image instead of a half-painted one.
    FrameCanvas frame;
    if (!PlayMetafile(metafile, frame))
        return {};
    // The graph picture leaves 20 units right of its plot frame and 60 below.
    const int w = std::clamp(frame.right + 20, 1, MaxImageSide);
    // Without any rectangle the frame stays 0 by 0 and the image is 20 by 60. The clamp keeps each
    // side from 1 to 2048.
    const int h = std::clamp(frame.bottom + 60, 1, MaxImageSide);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block destroys the painting canvas before the image is returned.
        PainterCanvas canvas(image);
        PlayMetafile(metafile, canvas);
    }
    return image;
}

QByteArray PlaceableHeader(int16_t scale)
{
    // Keeps the width to height ratio at 780 to 380: a scale of 380 gives a box 780 wide and 380
    // high, and 190 gives 390 by 190.
    const int right = int(std::nearbyint(double(scale) * 780.0 / 380.0));
    const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, uint16_t(right), uint16_t(scale), 575, 0, 0};
    // The checksum is the XOR of the ten words before it and fills the last two of the 22 bytes.
    uint16_t checksum = 0;
    for (uint16_t v : words)
        checksum ^= v;
    QByteArray out(22, '\0');
    for (int i = 0; i < 10; ++i)
        qToLittleEndian(words[i], out.data() + 2 * i);
    qToLittleEndian(checksum, out.data() + 20);
    return out;
}

} // namespace graph
