/*
 * Turns a BookData into the bytes of an Excel 4 workbook or an Excel 5 compound file and writes
 * them to a path. writeFile picks the encoder by file type; each encoder runs checkBook first,
 * then appends records to one growing QByteArray. Cells store XF numbers that are positions in the
 * table written by putFormatsAndXfs, so cells and table must come from the same StyleTable. Excel
 * 5 shares one such table among all sheets, while Excel 4 builds one per sheet. Encoding finishes
 * before the target is touched, and failures are thrown as exceptions.
 */
#include "platform/basic/RuntimeError.h"
#include "platform/cells/BookData.h"
#include "platform/cells/CellRef.h"
#include "platform/book/xls/Biff.h"
#include "platform/book/xls/CompoundWrite.h"
#include "platform/book/xls/Xls.h"
#include "platform/os/AtomicFile.h"
#include "platform/basic/CodePage.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include <sys/mman.h>


namespace platform::book::xls {

using basic::RuntimeError;

// The position of a colour here plus 8 is its index in the file, so the order is part of the
// format for both functions below.
const uint32_t kPalette[16] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
};

// Picks the entry with the smallest squared RGB distance and returns its position plus 8. For
// example 0x0000FE is at distance 1 from entry 4 (0x0000FF), so the result is 12.
int paletteIndex(uint32_t rgb)
{
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < 16; ++i) {
        const long dr = long((rgb >> 16) & 0xFF) - long((kPalette[i] >> 16) & 0xFF);
        const long dg = long((rgb >> 8) & 0xFF) - long((kPalette[i] >> 8) & 0xFF);
        const long db = long(rgb & 0xFF) - long(kPalette[i] & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry on a tie; the negative start value lets
        // entry 0 in.
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return 8 + best;
}

// Reverse of paletteIndex for 8 to 23. Indices 0 to 7 name the same colours as 8 to 15, so 2 and
// 10 both give 0xFF0000; other indices give black.
uint32_t paletteColor(int index)
{
    if (index >= 8 && index < 24)
        return kPalette[index - 8];
    if (index >= 0 && index < 8)
        return kPalette[index];
    return 0;
}

// An empty result stands for General (0) and also for numbers without an entry, such as 23 or 41,
// so a caller cannot tell the two apart. StyleTable::formatIndex maps the empty string back to 0.
QString builtinFormat(int index)
{
    switch (index) {
    case 0: return QString();
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: return QStringLiteral("\"$\"#,##0_);(\"$\"#,##0)");
    case 6: return QStringLiteral("\"$\"#,##0_);[Red](\"$\"#,##0)");
    case 7: return QStringLiteral("\"$\"#,##0.00_);(\"$\"#,##0.00)");
    case 8: return QStringLiteral("\"$\"#,##0.00_);[Red](\"$\"#,##0.00)");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    // The backslashes keep the compiler from reading two question marks and a slash as a trigraph;
    // the string itself holds plain question marks.
    case 13: return QStringLiteral("# ?\?/?\?");
    case 14: return QStringLiteral("m/d/yy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("m/d/yy h:mm");
    case 37: return QStringLiteral("#,##0_);(#,##0)");
    case 38: return QStringLiteral("#,##0_);[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00_);(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00_);[Red](#,##0.00)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QString();
    }
}

namespace {

[[noreturn]] void fail(int number, const QString& text)
{
    throw RuntimeError(number, text);
}

enum class Biff { V4, V5 };

QByteArray ansi(const QString& s, int codePage)
{
    return platform::os::encodeAnsi(s, codePage);
}

// Gives one length byte followed by the encoded text. The limit applies to the encoded bytes,
// because that is what the length byte counts; longer text throws instead of being cut.
QByteArray shortString(const QString& s, int codePage, const QString& what)
{
    const QByteArray b = ansi(s, codePage);
    if (b.size() > 255)
        fail(BookErr::TooLarge, QStringLiteral("%1 is longer than 255 characters: \"%2\"").arg(what, s.left(40)));
    Body body;
    body.u8(unsigned(b.size())).bytes(b);
    return body.data();
}

QString sheetFileName(const BookData& book, size_t i)
{
    const QString& n = book.sheets[i].name;
    return n.isEmpty() ? QStringLiteral("Sheet%1").arg(i + 1) : n;
}

// The fonts, formats and cell XFs of a set of sheets.
struct StyleTable {
    Biff biff;
    std::vector<QString> formats;                 // user formats in order
    std::vector<CellStyle> xfs;                   // cell XFs in order
    // Only these four values tell XFs apart: styles that agree in all of them share one XF,
    // whatever their StyleId.
    std::map<std::tuple<QString, int, bool, bool>, int> xfLookup;
    std::vector<int> xfOfStyle;                   // StyleId -> XF (-1 = not used)
    // Number of style XFs that putFormatsAndXfs writes ahead of the cell XFs: 15 for V5, 1 for V4.
    // Changing one side without the other shifts the XF of every cell.
    int firstCellXf = 0;

    // V5 formats carry an explicit number from 164 up, while V4 formats are known by their
    // position, where 0 is the General record. The third user format is therefore 166 in V5 and 3
    // in V4.
    int formatIndex(const QString& f) const
    {
        if (f.isEmpty())
            return 0;
        for (size_t i = 0; i < formats.size(); ++i)
            if (formats[i] == f)
                return biff == Biff::V5 ? 164 + int(i) : 1 + int(i);
        return 0;
    }
    // Registers a style once. Formats and XFs are only ever appended, so a number handed out
    // earlier stays valid.
    void add(const CellStyle& s)
    {
        const auto key = std::make_tuple(s.format, s.font, s.locked, s.hidden);
        if (xfLookup.count(key))
            return;
        if (!s.format.isEmpty() && std::find(formats.begin(), formats.end(), s.format) == formats.end())
            formats.push_back(s.format);
        // The number is taken before the push, so it equals the position the new entry is about to
        // get. In V5 the first entry gets 15 and the second 16.
        xfLookup[key] = firstCellXf + int(xfs.size());
        xfs.push_back(s);
    }
    int xf(const CellStyle& s) const
    {
        auto it = xfLookup.find(std::make_tuple(s.format, s.font, s.locked, s.hidden));
        return it == xfLookup.end() ? firstCellXf : it->second;
    }
    // The lookup used for each cell: a plain vector access instead of a map search. An id that is
    // out of range or was not seen in the chosen sheets falls back to the default XF.
    unsigned xf(StyleId id) const
    {
        return unsigned(id < xfOfStyle.size() && xfOfStyle[id] >= 0 ? xfOfStyle[id] : firstCellXf);
    }
};

// Collects the styles used by the given sheets only, so an Excel 4 sheet does not carry the styles
// of its neighbours. Throws when the result exceeds what the file can number.
StyleTable buildStyles(const BookData& book, Biff biff, const std::vector<size_t>& sheets)
{
    StyleTable t;
    t.biff = biff;
    t.firstCellXf = biff == Biff::V5 ? 15 : 1;
    t.add(CellStyle{}); // the default cell XF comes first
    // the styles in the order the cells first use them
    t.xfOfStyle.assign(book.styleCount(), -1);
    // Style 0 is tied to the default XF up front, so the loop below never looks it up.
    t.xfOfStyle[0] = t.firstCellXf;
    for (size_t i : sheets)
        for (const auto [row, cells] : book.sheets[i].cells)
            for (const Cell& cell : cells)
                if (cell.style < t.xfOfStyle.size() && t.xfOfStyle[cell.style] < 0) {
                    const CellStyle& s = book.style(cell.style);
                    t.add(s);
                    t.xfOfStyle[cell.style] = t.xf(s);
                }
    // In V4 the XF holds the format index in one byte; 254 user formats plus General use 0 to 254.
    // In V5 the highest index is 164 + 65370 = 65534, which fits its 16-bit field.
    const size_t maxFormats = biff == Biff::V5 ? 65535 - 164 : 254;
    if (t.formats.size() > maxFormats || t.xfs.size() > 4000)
        fail(BookErr::TooLarge, QStringLiteral("Too many different cell formats for the file"));
    return t;
}

// Model font 1 is the fifth record written, after four copies of font 0, and has file index 5
// because 4 is skipped. Font 0 and numbers outside the book's list give 0.
int fileFontIndex(int modelFont, const BookData& book)
{
    if (modelFont <= 0 || modelFont >= int(book.fonts.size()))
        return 0;
    return modelFont + 4; // records 0..3 are the default font, index 4 is never used
}

// Needs at least one font in the book, as font 0 fills the first four records. The limit of 250
// keeps the highest file index at 249 + 4 = 253, which still fits the single byte of a V4 XF.
void putFonts(QByteArray& out, const BookData& book, Biff biff)
{
    if (book.fonts.size() > 250)
        fail(BookErr::TooLarge, QStringLiteral("Too many different fonts for the file"));
    auto putFont = [&](const CellFont& f) {
        Body b;
        // Heights are stored in twentieths of a point: 8.25 points becomes 165.
        const unsigned height = unsigned(std::lround(f.size * 20));
        // Black skips the palette search and is written as 0x7FFF; any other colour goes to its
        // nearest palette entry.
        const unsigned color = f.color == 0 ? 0x7FFF : unsigned(paletteIndex(f.color));
        if (biff == Biff::V5) {
            unsigned opt = (f.italic ? 0x02 : 0) | (f.strikeout ? 0x08 : 0) | (f.outline ? 0x10 : 0)
                | (f.shadow ? 0x20 : 0) | (f.bold ? 0x01 : 0);
            b.u16(height).u16(opt).u16(color).u16(f.bold ? 700 : 400).u16(0);
            // V5 has a separate underline byte, where V4 uses option bit 0x04. 161 is the Windows
            // character set number for Greek, which belongs to code page 1253.
            b.u8(f.underline ? 1 : 0).u8(0).u8(book.codePage == 1253 ? 161 : 0).u8(0);
            b.bytes(shortString(f.name, book.codePage, QStringLiteral("A font name")));
            putRecord(out, rec::Font5, b.data());
        } else {
            unsigned opt = (f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0) | (f.underline ? 0x04 : 0)
                | (f.strikeout ? 0x08 : 0) | (f.outline ? 0x10 : 0) | (f.shadow ? 0x20 : 0);
            b.u16(height).u16(opt).u16(color);
            b.bytes(shortString(f.name, book.codePage, QStringLiteral("A font name")));
            putRecord(out, rec::Font4, b.data());
        }
    };
    for (int i = 0; i < 4; ++i)
        putFont(book.fonts[0]);
    for (size_t i = 1; i < book.fonts.size(); ++i)
        putFont(book.fonts[i]);
}

// Writes formats, then XFs, then the Normal style. XF records carry no number of their own: their
// place in the stream is the number cells refer to, so t.xfs must be written in order and without
// gaps.
void putFormatsAndXfs(QByteArray& out, const BookData& book, const StyleTable& t)
{
    if (t.biff == Biff::V5) {
        for (size_t i = 0; i < t.formats.size(); ++i) {
            Body b;
            b.u16(unsigned(164 + i)).bytes(shortString(t.formats[i], book.codePage, QStringLiteral("A number format")));
            putRecord(out, rec::Format, b.data());
        }
        // 15 style XFs
        for (int i = 0; i < 15; ++i) {
            Body b;
            b.u16(0).u16(0).u16(0xFFF5).u8(0x20).u8(i == 0 ? 0x00 : 0xF4).u32(0x000020C0).u32(0);
            putRecord(out, rec::Xf5, b.data());
        }
        // These follow the 15 style XFs, so the first one, the default, is number 15 as
        // firstCellXf says.
        for (const CellStyle& s : t.xfs) {
            Body b;
            b.u16(unsigned(fileFontIndex(s.font, book))).u16(unsigned(t.formatIndex(s.format)));
            b.u16((s.locked ? 0x01 : 0) | (s.hidden ? 0x02 : 0));
            b.u8(0x20).u8(0xF8).u32(0x000020C0).u32(0);
            putRecord(out, rec::Xf5, b.data());
        }
    } else {
        {
            // General takes position 0, which is why formatIndex starts user formats at 1 for V4.
            Body b;
            b.u16(0).bytes(shortString(QStringLiteral("General"), book.codePage, QString()));
            putRecord(out, rec::Format, b.data());
        }
        for (const QString& f : t.formats) {
            Body b;
            b.u16(0).bytes(shortString(f, book.codePage, QStringLiteral("A number format")));
            putRecord(out, rec::Format, b.data());
        }
        {
            Body b; // the Normal style XF
            b.u8(0).u8(0).u16(0xFFF5).u8(0x20).u8(0x00).u16(0).u32(0);
            putRecord(out, rec::Xf4, b.data());
        }
        for (const CellStyle& s : t.xfs) {
            Body b;
            // Font and format are single bytes here, against 16 bits in V5; the limits in putFonts
            // and buildStyles keep both in range.
            b.u8(unsigned(fileFontIndex(s.font, book))).u8(unsigned(t.formatIndex(s.format)));
            b.u16((s.locked ? 0x01 : 0) | (s.hidden ? 0x02 : 0));
            b.u8(0x20).u8(0xF8).u16(0).u32(0);
            putRecord(out, rec::Xf4, b.data());
        }
    }
    Body st; // STYLE: built-in Normal on XF 0
    st.u16(0x8000).u8(0).u8(0xFF);
    putRecord(out, rec::Style, st.data());
}

// Writes cell records straight onto the end of the stream, without a buffer
// per record or per sheet: each record's room is made first, then its bytes
// are stored in place.
class CellRecords {
public:
    CellRecords(QByteArray& out, const StyleTable& styles) : m_out(out), m_styles(styles) {}

    // Makes room for about this many more bytes, so the stream is not moved
    // as it grows. The stream of a large sheet is written once from start to
    // end, and its first touch of each 4 KB page cost a third of writing it:
    // its room (with a huge page to spare) is marked for huge pages.
    void reserve(size_t bytes)
    {
        // Below 2 MB a plain reserve is enough, since the room could not fill a huge page.
        constexpr size_t huge = size_t(2) << 20;
        if (bytes < huge) {
            m_out.reserve(m_out.size() + qsizetype(bytes));
            return;
        }
        m_out.reserve(m_out.size() + qsizetype(bytes + huge));
        const auto from = reinterpret_cast<uintptr_t>(m_out.data() + m_out.size());
        const auto to = reinterpret_cast<uintptr_t>(m_out.data() + m_out.capacity());
        // Rounds the start up and the end down to 2 MB, so only whole huge pages inside the spare
        // room are marked. With room from 3 MB to 9 MB the marked range is 4 MB to 8 MB.
        const uintptr_t first = (from + huge - 1) & ~uintptr_t(huge - 1), last = to & ~uintptr_t(huge - 1);
#ifdef MADV_HUGEPAGE
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE); // advice only
#endif
    }
    // Ends the records written so far (the stream holds them already).
    void flush() { m_at = nullptr; }

    // The record header and the (row, column, XF) that every cell record starts with.
    void begin(uint16_t id, unsigned bodySize, int row, int col, unsigned xf)
    {
        // bodySize covers the six bytes of row, column and XF as well as the value. The caller
        // must then store exactly the rest, because the writers below do not check bounds and
        // resize leaves the new bytes unset.
        const qsizetype size = m_out.size(), wanted = size + 4 + qsizetype(bodySize);
        // Growing by half again keeps the number of moves small when the estimate given to reserve
        // was too low.
        if (wanted > m_out.capacity())
            m_out.reserve(std::max(wanted, m_out.capacity() + m_out.capacity() / 2));
        m_out.resize(wanted);
        // Taken after the resize, which may have moved the buffer. For the same reason nothing
        // else may append to the stream until the record is complete.
        m_at = m_out.data() + size;
        u16(id);
        u16(bodySize);
        // Rows and columns count from 1 in the model and from 0 in the file.
        u16(unsigned(row - 1));
        u16(unsigned(col - 1));
        u16(xf);
    }
    void u8(unsigned v) { *m_at++ = char(v & 0xFF); }
    void u16(unsigned v)
    {
        m_at[0] = char(v & 0xFF);
        m_at[1] = char((v >> 8) & 0xFF);
        m_at += 2;
    }
    // Stores the IEEE bits lowest byte first whatever the byte order of the machine: 1.0 becomes
    // six zero bytes, then F0 and 3F.
    void f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            m_at[i] = char((bits >> (8 * i)) & 0xFF);
        m_at += 8;
    }
    void bytes(const QByteArray& b)
    {
        std::memcpy(m_at, b.constData(), size_t(b.size()));
        m_at += b.size();
    }
    unsigned xf(StyleId style) const { return m_styles.xf(style); }

private:
    QByteArray& m_out;
    const StyleTable& m_styles;
    char* m_at = nullptr; // where the next byte of the current record goes
};

// Appends the records of one sheet, from its BOF to its EOF.
void appendSheetStream(QByteArray& out, const BookData& book, size_t index, const StyleTable& t, Biff biff, bool first)
{
    const Sheet& s = book.sheets[index];
    {
        Body b;
        if (biff == Biff::V5)
            b.u16(0x0500).u16(0x0010).u16(3218).u16(1993);
        else
            b.u16(0x0000).u16(0x0010).u16(0);
        putRecord(out, biff == Biff::V5 ? rec::Bof5 : rec::Bof4, b.data());
    }
    // An Excel 4 sheet stands on its own and carries its code page, fonts and XFs; in Excel 5
    // these sit once in the workbook globals.
    if (biff == Biff::V4) {
        Body cp;
        cp.u16(unsigned(book.codePage));
        putRecord(out, rec::CodePage, cp.data());
        putFonts(out, book, biff);
        putFormatsAndXfs(out, book, t);
    }
    if (s.protection) {
        Body b;
        b.u16(1);
        putRecord(out, rec::Protect, b.data());
    }
    if (!s.printHeader.isEmpty())
        putRecord(out, rec::Header, shortString(s.printHeader, book.codePage, QStringLiteral("The page header")));
    if (!s.printFooter.isEmpty())
        putRecord(out, rec::Footer, shortString(s.printFooter, book.codePage, QStringLiteral("The page footer")));
    {
        Body b;
        // The width is kept in 1/256 of a character and written in whole characters: 2340 / 256 =
        // 9.14 gives 9.
        b.u16(unsigned(std::clamp(int(std::lround(s.defaultColWidth / 256.0)), 0, 255)));
        putRecord(out, rec::DefColWidth, b.data());
    }
    // COLINFO for runs of equal custom widths
    for (auto it = s.colWidths.begin(); it != s.colWidths.end();) {
        const int first = it->first;
        const int width = it->second;
        int last = first;
        auto next = std::next(it);
        // A run ends at a gap in the columns or at another width. Columns 2, 3, 4 and 6 of equal
        // width give two records, 1 to 3 and 5 to 5 counted from 0.
        while (next != s.colWidths.end() && next->first == last + 1 && next->second == width) {
            last = next->first;
            ++next;
        }
        Body b;
        b.u16(unsigned(first - 1)).u16(unsigned(last - 1)).u16(unsigned(width)).u16(unsigned(t.firstCellXf));
        // Width 0 means a hidden column and sets the flag for it.
        b.u16(width == 0 ? 0x0001 : 0x0000).u16(0);
        putRecord(out, rec::ColInfo, b.data());
        it = next;
    }
    // extent of the stored cells
    int rMin = -1, rMax = -1, cMin = -1, cMax = -1;
    // Relies on rows coming in ascending order and on cells sorted by column within a row: the
    // first row is the minimum, the latest the maximum, and only the end cells of each row need
    // checking.
    for (const auto [row, cells] : s.cells) {
        if (rMin < 0)
            rMin = row;
        rMax = row;
        cMin = cMin < 0 ? cells.front().col() : std::min(cMin, cells.front().col());
        cMax = std::max(cMax, cells.back().col());
    }
    {
        Body b;
        // The first row and column count from 0 and the last ones are one past the end. Cells in
        // B2:D5 give rows 1 to 5 and columns 1 to 4; a sheet without cells gives zeros.
        if (rMin < 0)
            b.u16(0).u16(0).u16(0).u16(0).u16(0);
        else
            b.u16(unsigned(rMin - 1)).u16(unsigned(std::min(rMax, 0xFFFF))).u16(unsigned(cMin - 1)).u16(unsigned(cMax)).u16(0);
        putRecord(out, rec::Dimensions, b.data());
    }
    for (const auto& [row, h] : s.rowHeights) {
        // checkBook limits only the rows that hold cells, so a height may still be set beyond the
        // last row of the file; it is dropped.
        if (row > kFileMaxRows)
            continue;
        const auto cells = s.cells.row(row);
        // First column from 0 and one past the last, as in DIMENSIONS; a row that has a height but
        // no cells gives 0 and 0.
        const int c0 = cells.empty() ? 0 : cells.front().col() - 1;
        const int c1 = cells.empty() ? 0 : cells.back().col();
        Body b;
        b.u16(unsigned(row - 1)).u16(unsigned(c0)).u16(unsigned(c1)).u16(unsigned(h & 0x7FFF));
        b.u16(0).u16(0).u16(0x0140).u16(unsigned(t.firstCellXf));
        putRecord(out, rec::Row, b.data());
    }
    // The cells, straight into the stream: BLANK, NUMBER, LABEL or BOOLERR
    // (row, column, XF, value). Neighbouring cells often share a style, so the
    // XFs of the last few styles are kept at hand.
    CellRecords records(out, t);
    // From 116,509 cells on the estimate reaches 2 MB and reserve asks for huge pages.
    records.reserve(s.cells.cellCount() * 18); // a NUMBER record; a BLANK is shorter, most LABELs not much longer
    for (const auto [row, cells] : s.cells) {
        for (const Cell& cell : cells) {
            const int col = cell.col();
            const unsigned xf = records.xf(cell.style);
            switch (cell.type) {
            case TypeEmpty:
                records.begin(rec::Blank, 6, row, col, xf);
                break;
            case TypeNumber:
                records.begin(rec::Number, 14, row, col, xf);
                records.f64(cell.number);
                break;
            case TypeText: {
                const QStringView view = book.text(cell);
                const QString text = QString::fromRawData(view.data(), view.size()); // no copy
                const QByteArray bytes = ansi(text, book.codePage);
                // The 8 bytes are row, column, XF and text length. The encoded size is compared,
                // and the text is refused rather than cut; the exception carries the sheet number,
                // counted from 1, and the cell.
                if (bytes.size() > kMaxRecordBody - 8)
                    throw TextTooLong(int(index) + 1, row, col, text.size(), kMaxRecordBody - 8,
                                      QStringLiteral("The text of cell %1 on sheet \"%2\" is too long for the file (%3 characters)")
                                          .arg(CellRef(row, col), sheetFileName(book, index))
                                          .arg(text.size()));
                records.begin(rec::Label, 8 + unsigned(bytes.size()), row, col, xf);
                records.u16(unsigned(bytes.size()));
                records.bytes(bytes);
                break;
            }
            case TypeLogical:
                records.begin(rec::BoolErr, 8, row, col, xf);
                // The value comes first, then a byte that tells a logical (0) from an error code
                // (1).
                records.u8(cell.number != 0 ? 1 : 0);
                records.u8(0);
                break;
            case TypeError:
                records.begin(rec::BoolErr, 8, row, col, xf);
                records.u8(unsigned(cell.number));
                records.u8(1);
                break;
            }
        }
    }
    records.flush();
    if (biff == Biff::V5) {
        // picture objects: OBJ (picture) followed by IMDATA holding the metafile
        int count = 0;
        // Only V5 sheets get here; pictures are not written to an Excel 4 file. The running count
        // doubles as the object's id, starting at 1 on each sheet.
        for (const Picture& pic : s.pictures) {
            ++count;
            // Splits a position counted from 1 into a cell from 0 and an offset within it, in
            // 1024ths of a column or 256ths of a row. 3.5 across gives column 2, offset 512;
            // positions below 1 are moved to 1.
            auto anchor = [](float pos, int parts) {
                const float p = std::max(1.0f, pos);
                const int whole = int(std::floor(p));
                return std::make_pair(unsigned(whole - 1), unsigned(std::lround((p - whole) * parts)) % unsigned(parts));
            };
            const auto [colL, dxL] = anchor(pic.x1, 1024);
            const auto [rwT, dyT] = anchor(pic.y1, 256);
            const auto [colR, dxR] = anchor(pic.x2, 1024);
            const auto [rwB, dyB] = anchor(pic.y2, 256);
            Body o;
            o.u32(uint32_t(count)).u16(8).u16(unsigned(count)).u16(0x0011);
            o.u16(std::min(colL, 255u)).u16(dxL).u16(std::min(rwT, 0xFFFFu)).u16(dyT);
            o.u16(std::min(colR, 255u)).u16(dxR).u16(std::min(rwB, 0xFFFFu)).u16(dyB);
            o.u16(0).u16(0).u16(0).u16(0);          // no macro; not used
            o.u8(9).u8(8).u8(0).u8(1).u8(8).u8(5).u8(0).u8(1); // no fill, no border
            o.u16(0).u16(2).u32(0);                 // frame style; clipboard format: metafile
            o.u16(0).u16(0).u16(0).u32(0);          // no picture formula
            putRecord(out, rec::Obj, o.data());
            Body im;
            // The length counts the metafile alone, without these 8 leading bytes, even when the
            // data runs on into CONTINUE records.
            im.u16(2).u16(1).u32(uint32_t(pic.metafile.size())).bytes(pic.metafile);
            const QByteArray& all = im.data();
            putRecord(out, rec::ImData, all.left(kMaxRecordBody));
            // Whatever exceeds one record body follows in pieces that must come directly after
            // IMDATA. Data of two and a half bodies gives IMDATA and two CONTINUE records.
            for (int at = kMaxRecordBody; at < all.size(); at += kMaxRecordBody)
                putRecord(out, rec::Continue, all.mid(at, kMaxRecordBody));
        }
    }
    {
        Body b;
        // Only the first sheet gets the extra 0x0600 bits. An unset top row or left column (0) is
        // treated like 1, so the view starts at the first cell.
        b.u16(0x00B6 | (first ? 0x0600 : 0)).u16(unsigned(std::max(0, s.topRow - 1) & 0xFFFF))
            .u16(unsigned(std::max(0, s.leftCol - 1) & 0xFF)).u32(0);
        putRecord(out, rec::Window2, b.data());
    }
    putRecord(out, rec::Eof, QByteArray());
}

// Both encoders call this before building anything, so these limits are reported before the costly
// work begins.
void checkBook(const BookData& book)
{
    if (book.sheets.empty() || book.sheets.size() > 256)
        fail(BookErr::InvalidArgument, QStringLiteral("A workbook holds 1 to 256 sheets"));
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const auto& cells = book.sheets[i].cells;
        if (cells.lastRow() > kFileMaxRows)
            fail(BookErr::TooLarge,
                 QStringLiteral("Sheet \"%1\" has %2 rows; an Excel 4 or Excel 5 file holds %3. Nothing was written.")
                     .arg(sheetFileName(book, i))
                     .arg(cells.lastRow())
                     .arg(kFileMaxRows));
        // Encoded only for the length check; the result is dropped, and the record writers encode
        // the name again.
        shortString(sheetFileName(book, i), book.codePage, QStringLiteral("A sheet name"));
    }
}

} // namespace

QByteArray encodeBiff5Stream(const BookData& book)
{
    checkBook(book);
    std::vector<size_t> all;
    for (size_t i = 0; i < book.sheets.size(); ++i)
        all.push_back(i);
    // One table over all sheets, because the globals hold the only fonts and XFs in the stream and
    // every sheet refers to them.
    const StyleTable t = buildStyles(book, Biff::V5, all);

    // Called twice: first with no offsets, which writes zeros, then with the real ones. Everything
    // else must come out byte for byte the same, or the second copy would not fit over the first.
    auto globals = [&](const std::vector<uint32_t>& offsets) {
        QByteArray g;
        Body bof;
        bof.u16(0x0500).u16(0x0005).u16(3218).u16(1993);
        putRecord(g, rec::Bof5, bof.data());
        Body cp;
        cp.u16(unsigned(book.codePage));
        putRecord(g, rec::CodePage, cp.data());
        Body w1;
        w1.u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258);
        putRecord(g, rec::Window1, w1.data());
        Body dm;
        dm.u16(0);
        putRecord(g, rec::DateMode, dm.data());
        putFonts(g, book, Biff::V5);
        putFormatsAndXfs(g, book, t);
        for (size_t i = 0; i < book.sheets.size(); ++i) {
            Body b;
            b.u32(offsets.empty() ? 0 : offsets[i]).u8(0).u8(0);
            b.bytes(shortString(sheetFileName(book, i), book.codePage, QStringLiteral("A sheet name")));
            putRecord(g, rec::BoundSheet, b.data());
        }
        putRecord(g, rec::Eof, QByteArray());
        return g;
    };
    // The sheets follow the globals in one buffer; the globals, whose size
    // does not depend on the offsets they hold, are written again over their
    // first copy once the offsets are known.
    QByteArray out = globals({});
    const qsizetype globalsSize = out.size();
    std::vector<uint32_t> offsets;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        // Position of the sheet's BOF from the start of this stream, not of the compound file
        // around it.
        offsets.push_back(uint32_t(out.size()));
        appendSheetStream(out, book, i, t, Biff::V5, i == 0);
    }
    const QByteArray withOffsets = globals(offsets);
    Q_ASSERT(withOffsets.size() == globalsSize);
    std::memcpy(out.data(), withOffsets.constData(), size_t(globalsSize));
    return out;
}

QByteArray encodeBiff4W(const BookData& book)
{
    checkBook(book);
    QByteArray out;
    Body bof;
    bof.u16(0x0000).u16(0x0100).u16(0);
    putRecord(out, rec::Bof4, bof.data());
    Body cp;
    cp.u16(unsigned(book.codePage));
    putRecord(out, rec::CodePage, cp.data());
    // SHEETSOFFSET (position of the first SHEETHDR) comes before the sheet names
    QByteArray names;
    for (size_t i = 0; i < book.sheets.size(); ++i)
        putRecord(names, rec::BoundSheet, shortString(sheetFileName(book, i), book.codePage, QStringLiteral("A sheet name")));
    Body so;
    // The two fours are the header and body of this record itself. For one sheet named Sheet1: 16
    // bytes so far, plus 8, plus 11 for its name record, gives 35.
    so.u32(uint32_t(out.size() + 4 + 4 + names.size()));
    putRecord(out, rec::SheetsOffset, so.data());
    out.append(names);
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        // The braces make a list with the single index i, so the table holds only what this sheet
        // uses.
        const StyleTable t = buildStyles(book, Biff::V4, {i});
        // SHEETHDR holds the length of the sheet that follows it: written
        // with 0, set once the sheet is in the buffer.
        Body hdr;
        hdr.u32(0);
        hdr.bytes(shortString(sheetFileName(book, i), book.codePage, QStringLiteral("A sheet name")));
        // Skips the 4-byte record header, so it points at the length field that starts the body.
        // An index is kept, not a pointer, since the buffer may move while the sheet is appended.
        const qsizetype lengthAt = out.size() + 4;
        putRecord(out, rec::SheetHdr, hdr.data());
        const qsizetype start = out.size();
        appendSheetStream(out, book, i, t, Biff::V4, i == 0);
        const uint32_t length = uint32_t(out.size() - start);
        for (int k = 0; k < 4; ++k)
            out[lengthAt + k] = char((length >> (8 * k)) & 0xFF);
    }
    putRecord(out, rec::Eof, QByteArray());
    return out;
}

QByteArray encodeExcel5File(const BookData& book)
{
    const QByteArray stream = encodeBiff5Stream(book);
    // Column headings have no BIFF record: they travel in a stream of their
    // own beside "Book" (one line per heading: sheet, column, text; UTF-8),
    // which other readers pass over.
    QByteArray headings;
    for (size_t i = 0; i < book.sheets.size(); ++i)
        for (const auto& [col, text] : book.sheets[i].colTexts) {
            QString t = text;
            // A line break ends an entry, so breaks inside a heading become spaces.
            t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
            // The text is filled in last, so a % and digit inside it are not taken for a
            // placeholder. Column 2 of the first sheet with the text Total gives 1, tab, 2, tab,
            // Total.
            headings += QStringLiteral("%1\t%2\t%3\n").arg(i + 1).arg(col).arg(t).toUtf8();
        }
    std::vector<CompoundWriteStream> streams{{QStringLiteral("Book"), stream}};
    // A book without headings gets no extra stream.
    if (!headings.isEmpty())
        streams.push_back({QString::fromLatin1(kHeadingsStream), headings});
    return buildCompoundFile(streams);
}

void writeFile(const BookData& book, const QString& path, int fileType)
{
    if (fileType != FileExcel4 && fileType != FileExcel5)
        fail(BookErr::InvalidArgument, QStringLiteral("Unsupported file type %1").arg(fileType));
    if (path.isEmpty())
        fail(basic::Err::BadFileName, QStringLiteral("No file name"));
    // Encode first: a workbook that does not fit the format never touches the disk.
    auto write = [&](const QByteArray& bytes) {
        // Only the disk write is inside the try. Encoding errors arise while the argument is
        // computed, before this runs, and reach the caller unchanged.
        try {
            platform::os::writeFileAtomically(path, bytes);
        } catch (const platform::os::WriteFailed& e) {
            // a read-only target keeps its own number (70); the file stays named
            throw platform::os::WriteFailed(
                e.number() == basic::Err::PermissionDenied ? e.number() : BookErr::FileAccess, e.description(),
                e.path(), e.reason());
        } catch (const basic::RuntimeError& e) {
            // Same mapping of numbers as above, for errors that carry no path or reason: all but
            // PermissionDenied become FileAccess.
            fail(e.number() == basic::Err::PermissionDenied ? e.number() : BookErr::FileAccess, e.description());
        }
    };
    if (fileType == FileExcel4)
        write(encodeBiff4W(book));
    else
        write(encodeExcel5File(book));
}

} // namespace platform::book::xls
