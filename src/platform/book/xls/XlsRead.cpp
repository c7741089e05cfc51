#include "platform/basic/RuntimeError.h"
#include "platform/cells/BlockMemory.h"
#include "platform/cells/BookData.h"
#include "platform/book/xls/Biff.h"
#include "platform/book/xls/CompoundFile.h"
#include "platform/book/xls/Xls.h"
#include "platform/basic/CodePage.h"
#include "platform/os/FileRead.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <optional>


namespace platform::book::xls {

using basic::RuntimeError;

namespace {

[[noreturn]] void bad(const QString& text)
{
    throw RuntimeError(BookErr::BadFileFormat, text);
}

// Bounds-checked view of a record body.
class View {
public:
    View(const char* p, int n) : m_p(p), m_n(n) {}
    int size() const { return m_n; }
    unsigned u8(int at) const { need(at, 1); return uint8_t(m_p[at]); }
    unsigned u16(int at) const { need(at, 2); return uint8_t(m_p[at]) | (unsigned(uint8_t(m_p[at + 1])) << 8); }
    uint32_t u32(int at) const { return u16(at) | (uint32_t(u16(at + 2)) << 16); }
    double f64(int at) const
    {
        need(at, 8);
        const uint64_t bits = qFromLittleEndian<uint64_t>(m_p + at);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    QByteArray bytes(int at, int n) const { need(at, n); return QByteArray(m_p + at, n); }
    // The same without a copy: the bytes of the stream itself.
    QByteArrayView rawStr(int at, int lenBytes) const
    {
        const int n = int(lenBytes == 1 ? u8(at) : u16(at));
        need(at + lenBytes, n);
        return QByteArrayView(m_p + at + lenBytes, n);
    }
    // string with an 8-bit (lenBytes 1) or 16-bit (2) length
    QByteArray str(int at, int lenBytes) const
    {
        const int n = int(lenBytes == 1 ? u8(at) : u16(at));
        return bytes(at + lenBytes, n);
    }

private:
    void need(int at, int n) const
    {
        if (at < 0 || n < 0 || at + n > m_n)
            bad(QStringLiteral("The file is corrupt (a record is shorter than its contents)"));
    }
    const char* m_p;
    int m_n;
};

struct Record {
    uint16_t id = 0;
    int pos = 0; // position of the record header
    View body{nullptr, 0};
};

// The records of a stream whose bytes are all in memory (a file read whole,
// a stream of a compound file or a buffer). A record's body points into
// those bytes: nothing is copied.
class Stream {
public:
    Stream(const char* data, qint64 size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_size; }
    void seek(qint64 pos)
    {
        if (pos < 0 || pos > m_size)
            bad(QStringLiteral("The file is corrupt (a sheet lies outside the file)"));
        m_pos = pos;
    }
    Record next()
    {
        if (m_pos + 4 > m_size)
            bad(QStringLiteral("The file is truncated"));
        const char* h = m_data + m_pos;
        Record r;
        r.pos = int(m_pos);
        r.id = uint16_t(uint8_t(h[0]) | (uint8_t(h[1]) << 8));
        const int len = uint8_t(h[2]) | (uint8_t(h[3]) << 8);
        if (m_pos + 4 + len > m_size)
            bad(QStringLiteral("The file is truncated"));
        r.body = View(h + 4, len);
        m_pos += 4 + len;
        return r;
    }

private:
    const char* m_data;
    qint64 m_size;
    qint64 m_pos = 0;
};

// Formatting tables of the book (BIFF5) or of one sheet (BIFF4).
struct Formats {
    bool biff5 = false;
    std::vector<CellFont> fonts;        // in record order
    std::map<int, QString> formats;     // index -> mask
    int formatCount = 0;                // BIFF4 formats are numbered in order
    struct Xf {
        int font = 0, format = 0;
        bool locked = true, hidden = false;
    };
    std::vector<Xf> xfs;
};

QString decode(const QByteArray& b, int codePage)
{
    return platform::os::decodeAnsi(b, codePage);
}

void readFont(const View& v, bool biff5, int codePage, Formats& f)
{
    CellFont font;
    const unsigned height = v.u16(0);
    const unsigned opt = v.u16(2);
    const unsigned color = v.u16(4);
    font.size = height / 20.0;
    font.italic = opt & 0x02;
    font.strikeout = opt & 0x08;
    font.outline = opt & 0x10;
    font.shadow = opt & 0x20;
    if (biff5) {
        font.bold = v.u16(6) >= 600;
        font.underline = v.u8(10) != 0;
        font.name = decode(v.str(14, 1), codePage);
    } else {
        font.bold = opt & 0x01;
        font.underline = opt & 0x04;
        font.name = decode(v.str(6, 1), codePage);
    }
    font.color = color == 0x7FFF ? 0 : paletteColor(int(color));
    if (font.size <= 0)
        font.size = 10;
    f.fonts.push_back(font);
}

void readFormat(const View& v, bool biff5, int codePage, Formats& f)
{
    const QString mask = decode(v.str(2, 1), codePage);
    if (biff5) {
        f.formats[int(v.u16(0))] = mask;
    } else {
        f.formats[f.formatCount++] = mask;
    }
}

void readXf(const View& v, bool biff5, Formats& f)
{
    Formats::Xf xf;
    unsigned prot;
    if (biff5) {
        xf.font = int(v.u16(0));
        xf.format = int(v.u16(2));
        prot = v.u16(4);
    } else {
        xf.font = int(v.u8(0));
        xf.format = int(v.u8(1));
        prot = v.u16(2);
    }
    xf.locked = prot & 0x01;
    xf.hidden = prot & 0x02;
    f.xfs.push_back(xf);
}

// Turns an XF index into a model style; fonts are merged into the book table.
CellStyle styleOf(unsigned xfIndex, const Formats& f, BookData& book)
{
    CellStyle s;
    if (xfIndex >= f.xfs.size())
        return s;
    const Formats::Xf& xf = f.xfs[xfIndex];
    s.locked = xf.locked;
    s.hidden = xf.hidden;
    auto it = f.formats.find(xf.format);
    if (it != f.formats.end())
        s.format = it->second;
    else if (f.biff5)
        s.format = builtinFormat(xf.format);
    if (s.format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        s.format.clear();
    // font index 4 is never used: record k >= 4 is index k + 1
    int rec = xf.font >= 5 ? xf.font - 1 : xf.font == 4 ? 0 : xf.font;
    if (rec >= 0 && rec < int(f.fonts.size()) && rec != 0)
        s.font = book.fontIndex(f.fonts[size_t(rec)]);
    else
        s.font = 0;
    return s;
}

double rkValue(uint32_t rk)
{
    double d;
    if (rk & 0x02) {
        d = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, 8);
    }
    if (rk & 0x01)
        d /= 100;
    return d;
}

// The cells of a sheet as the records bring them. Files hold their cells row
// by row, left to right: the cells of the current row are gathered and then
// appended to the sheet's store at once, taking exactly their room. A cell
// that comes out of that order is put in its place all the same.
class SheetCells {
public:
    explicit SheetCells(Sheet& sheet) : m_sheet(sheet) {}
    ~SheetCells() = default;

    // The cell at (row, col), 1-based, emptied for new contents.
    Cell& put(int row, int col)
    {
        if (row != m_row) {
            flush();
            m_row = row;
        }
        const auto column = quint32(col - 1);
        if (m_cells.empty() || m_cells.back().column < column) {
            Cell& c = m_cells.emplace_back();
            c.column = column;
            return c;
        }
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), column,
                                   [](const Cell& c, quint32 key) { return c.column < key; });
        if (it == m_cells.end() || it->column != column)
            it = m_cells.insert(it, Cell{});
        *it = Cell{};
        it->column = column;
        return *it;
    }

    // Stores the gathered row in the sheet.
    void flush()
    {
        if (m_cells.empty())
            return;
        CellStore& cells = m_sheet.cells;
        if (cells.lastRow() < m_row)
            cells.appendRow(m_row, m_cells);
        else
            for (const Cell& c : m_cells)
                cells.put(m_row, c.col(), c);
        m_cells.clear();
    }

private:
    Sheet& m_sheet;
    int m_row = 0;
    std::vector<Cell> m_cells;
};

// Texts of cells: a text that comes again (dashes, remarks, units) is kept
// once in the book's text table and its cells share it. Gives the index of
// the text, 0 for an empty one. The texts seen are known by their bytes in
// the stream, which stay in place while the sheet is read, so remembering one
// copies nothing. The book's code page maps each byte to one character: the
// texts are decoded through a table of the 256 characters into one buffer,
// not into a string each.
class TextPool {
public:
    quint32 text(QByteArrayView bytes, BookData& book)
    {
        if (bytes.isEmpty())
            return 0;
        if (bytes.size() > kMaxKeptLength)
            return add(bytes, book);
        if (m_slots.empty())
            m_slots.resize(kSlots);
        const size_t mask = kSlots - 1;
        for (size_t i = qHash(bytes) & mask;; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (!s.bytes) {
                const quint32 id = add(bytes, book);
                if (m_kept < kMaxKept) {
                    s = Slot{bytes.data(), quint32(bytes.size()), id};
                    ++m_kept;
                }
                return id;
            }
            if (s.size == quint32(bytes.size()) && std::memcmp(s.bytes, bytes.data(), s.size) == 0)
                return s.id;
        }
    }

private:
    // Short texts only, and no more than half the slots: the table stays
    // small and every search ends at an empty slot.
    static constexpr qsizetype kMaxKeptLength = 32;
    static constexpr size_t kSlots = 8192;
    static constexpr size_t kMaxKept = kSlots / 2;
    struct Slot {
        const char* bytes = nullptr;
        quint32 size = 0;
        quint32 id = 0;
    };

    quint32 add(QByteArrayView bytes, BookData& book)
    {
        if (m_codePage != book.codePage) {
            m_codePage = book.codePage;
            QByteArray all(256, Qt::Uninitialized);
            for (int i = 0; i < 256; ++i)
                all[i] = char(i);
            const QString chars = decode(all, m_codePage);
            m_table.clear();
            if (chars.size() == 256)
                m_table.assign(chars.utf16(), chars.utf16() + 256);
        }
        if (m_table.empty())
            return book.addText(platform::os::decodeAnsi(bytes, book.codePage));
        m_buffer.resize(size_t(bytes.size()));
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        for (size_t i = 0; i < m_buffer.size(); ++i)
            m_buffer[i] = m_table[in[i]];
        return book.addText(QStringView(m_buffer.data(), qsizetype(m_buffer.size())));
    }

    std::vector<Slot> m_slots;
    size_t m_kept = 0;
    int m_codePage = -1;
    std::vector<char16_t> m_table;  // byte -> character
    std::vector<char16_t> m_buffer; // the text being decoded
};

// Reads one worksheet substream (after its BOF) up to its EOF.
void readSheet(Stream& st, Sheet& sheet, Formats& f, BookData& book, bool biff5)
{
    Cell* lastFormula = nullptr;
    std::optional<Picture> pendingPicture; // an OBJ waiting for its IMDATA
    QByteArray imData;
    qint64 imWanted = -1;
    auto finishPicture = [&]() {
        if (pendingPicture && imWanted >= 0 && imData.size() >= 8) {
            pendingPicture->metafile = imData.mid(8, int(std::min<qint64>(imWanted, imData.size() - 8)));
            pendingPicture->id = 0; // numbered by the workbook
            sheet.pictures.push_back(*pendingPicture);
        }
        pendingPicture.reset();
        imData.clear();
        imWanted = -1;
    };
    SheetCells cells(sheet);
    TextPool texts;
    // The style of each XF, made on its first use (the fonts it names join
    // the book's table in the order the cells first use them).
    std::vector<std::optional<StyleId>> styles;
    auto put = [&](unsigned row, unsigned col, unsigned xf) -> Cell& {
        if (row >= unsigned(kMaxRows) || col >= unsigned(kMaxCols))
            bad(QStringLiteral("The file is corrupt (a cell lies outside the sheet)"));
        Cell& c = cells.put(int(row) + 1, int(col) + 1);
        if (xf >= styles.size())
            styles.resize(std::max<size_t>(xf + 1, f.xfs.size()));
        if (!styles[xf])
            styles[xf] = book.styleId(styleOf(xf, f, book));
        c.style = *styles[xf];
        return c;
    };
    for (;;) {
        const Record r = st.next();
        const View& v = r.body;
        if (r.id != rec::String)
            lastFormula = nullptr;
        if (imWanted >= 0 && r.id != rec::Continue)
            finishPicture();
        switch (r.id) {
        case rec::Eof:
            finishPicture();
            cells.flush();
            return;
        case rec::Obj:
            pendingPicture.reset();
            if (biff5 && v.size() >= 46 && v.u16(4) == 8) {
                auto pos = [](unsigned whole, unsigned part, double parts) { return float(whole + 1 + part / parts); };
                Picture p;
                p.x1 = pos(v.u16(10), std::min(v.u16(12), 1023u), 1024);
                p.y1 = pos(v.u16(14), std::min(v.u16(16), 255u), 256);
                p.x2 = pos(v.u16(18), std::min(v.u16(20), 1023u), 1024);
                p.y2 = pos(v.u16(22), std::min(v.u16(24), 255u), 256);
                if (p.x2 >= p.x1 && p.y2 >= p.y1)
                    pendingPicture = p;
            }
            break;
        case rec::ImData:
            if (pendingPicture && v.size() >= 8) {
                imData = v.bytes(0, v.size());
                imWanted = qint64(v.u32(4));
                if (imWanted > 64LL * 1024 * 1024)
                    bad(QStringLiteral("The file is corrupt (a picture is too large)"));
            }
            break;
        case rec::Continue:
            if (imWanted >= 0)
                imData.append(v.bytes(0, v.size()));
            break;
        case rec::Bof2:
        case rec::Bof3:
        case rec::Bof4:
        case rec::Bof5:
            bad(QStringLiteral("The file is corrupt (a sheet has no end)"));
        case rec::Font5:
        case rec::Font4:
            if (!biff5) {
                readFont(v, false, book.codePage, f);
                styles.clear();
            }
            break;
        case rec::Format:
            if (!biff5) {
                readFormat(v, false, book.codePage, f);
                styles.clear();
            }
            break;
        case rec::Xf4:
            if (!biff5) {
                readXf(v, false, f);
                styles.clear();
            }
            break;
        case rec::CodePage:
            if (!biff5) {
                const unsigned cp = v.u16(0);
                book.codePage = cp == 1253 ? 1253 : 1252;
            }
            break;
        case rec::Number: {
            Cell& c = put(v.u16(0), v.u16(2), v.u16(4));
            c.type = TypeNumber;
            c.number = v.f64(6);
            break;
        }
        case rec::Label:
        case rec::RString: {
            const QByteArrayView b = v.rawStr(6, 2);
            Cell& c = put(v.u16(0), v.u16(2), v.u16(4));
            c.text = texts.text(b, book);
            c.type = c.text == 0 ? TypeEmpty : TypeText;
            break;
        }
        case rec::Rk: {
            Cell& c = put(v.u16(0), v.u16(2), v.u16(4));
            c.type = TypeNumber;
            c.number = rkValue(v.u32(6));
            break;
        }
        case rec::MulRk: {
            const unsigned row = v.u16(0);
            const unsigned first = v.u16(2);
            const int n = (v.size() - 6) / 6;
            for (int i = 0; i < n; ++i) {
                Cell& c = put(row, first + unsigned(i), v.u16(4 + 6 * i));
                c.type = TypeNumber;
                c.number = rkValue(v.u32(6 + 6 * i));
            }
            break;
        }
        case rec::Blank:
            put(v.u16(0), v.u16(2), v.u16(4));
            break;
        case rec::MulBlank: {
            const unsigned row = v.u16(0);
            const unsigned first = v.u16(2);
            const int n = (v.size() - 6) / 2;
            for (int i = 0; i < n; ++i)
                put(row, first + unsigned(i), v.u16(4 + 2 * i));
            break;
        }
        case rec::BoolErr: {
            Cell& c = put(v.u16(0), v.u16(2), v.u16(4));
            const unsigned value = v.u8(6);
            const bool isError = v.u8(7) != 0;
            c.type = isError ? TypeError : TypeLogical;
            c.number = isError ? double(value) : (value ? 1 : 0);
            break;
        }
        case rec::Formula5:
        case rec::Formula4: {
            // the cached result is kept as a value
            Cell& c = put(v.u16(0), v.u16(2), v.u16(4));
            if (v.u16(12) == 0xFFFF) {
                const unsigned kind = v.u8(6);
                if (kind == 0) {
                    lastFormula = &c;
                } else if (kind == 1) {
                    c.type = TypeLogical;
                    c.number = v.u8(8) ? 1 : 0;
                } else if (kind == 2) {
                    c.type = TypeError;
                    c.number = v.u8(8);
                }
            } else {
                c.type = TypeNumber;
                c.number = v.f64(6);
            }
            if (lastFormula)
                continue; // keep it for the STRING record
            break;
        }
        case rec::String:
            if (lastFormula) {
                const QString text = decode(v.str(0, 2), book.codePage);
                lastFormula->text = text.isEmpty() ? 0 : book.addText(text);
                lastFormula->type = text.isEmpty() ? TypeEmpty : TypeText;
                lastFormula = nullptr;
            }
            break;
        case rec::ColInfo: {
            const unsigned first = v.u16(0), last = v.u16(2), width = v.u16(4);
            const unsigned opt = v.size() >= 10 ? v.u16(8) : 0;
            for (unsigned c = first; c <= std::min(last, 255u); ++c)
                sheet.colWidths[int(c) + 1] = (opt & 1) ? 0 : int(width);
            break;
        }
        case rec::Dimensions:
            // The rows and cells to come, so the sheet's store is made once
            // (room for a million cells at most, and for no more than the
            // rest of the file can hold at two bytes a cell: a damaged record
            // may claim far more than the file holds).
            if (v.size() >= 8 && sheet.cells.empty() && v.u16(2) > v.u16(0)) {
                const size_t room = size_t(std::max<qint64>(st.size() - st.pos(), 0)) / 2;
                const size_t rows = std::min<size_t>({v.u16(2) - v.u16(0), size_t(kMaxRows), room});
                const size_t cols = v.u16(6) > v.u16(4) ? std::min<size_t>(v.u16(6) - v.u16(4), size_t(kMaxCols)) : 0;
                sheet.cells.reserve(rows, std::min<size_t>({rows * cols, size_t(1) << 20, room}));
            }
            break;
        case rec::DefColWidth:
            sheet.defaultColWidth = int(std::min(255u, v.u16(0))) * 256;
            break;
        case rec::Row: {
            const unsigned row = v.u16(0);
            const unsigned h = v.u16(6);
            if (row < unsigned(kMaxRows) && !(h & 0x8000) && (h & 0x7FFF) != unsigned(kDefaultRowHeight))
                sheet.rowHeights[int(row) + 1] = int(h & 0x7FFF);
            break;
        }
        case rec::Protect:
            sheet.protection = v.u16(0) != 0;
            break;
        case rec::Header:
            if (v.size() > 0)
                sheet.printHeader = decode(v.str(0, 1), book.codePage);
            break;
        case rec::Footer:
            if (v.size() > 0)
                sheet.printFooter = decode(v.str(0, 1), book.codePage);
            break;
        case rec::Window2:
            if (v.size() >= 6) {
                sheet.topRow = int(v.u16(2)) + 1;
                sheet.leftCol = std::min(int(v.u16(4)) + 1, kMaxCols);
            }
            break;
        default:
            break;
        }
    }
}

void finishSheet(Sheet& s)
{
    if (s.cells.lastRow() > s.maxRow)
        s.maxRow = s.cells.lastRow();
}

struct BofInfo {
    int version = 0; // 4 or 5 (5 also for 7), 8 for BIFF8, 2/3 older
    unsigned type = 0;
};

BofInfo readBof(const Record& r)
{
    BofInfo b;
    switch (r.id) {
    case rec::Bof5: {
        const unsigned vers = r.body.u16(0);
        b.type = r.body.u16(2);
        b.version = vers == 0x0600 ? 8 : vers == 0x0500 ? 5 : 0;
        break;
    }
    case rec::Bof4:
        b.version = 4;
        b.type = r.body.u16(2);
        break;
    case rec::Bof3:
        b.version = 3;
        break;
    case rec::Bof2:
        b.version = 2;
        break;
    default:
        bad(QStringLiteral("The file is not an Excel 4 or Excel 5 workbook"));
    }
    return b;
}

// Reads the book's own records up to their EOF: the code page is taken
// here, every other record is handed to use.
template <class Use>
void readGlobals(Stream& st, BookData& book, Use&& use)
{
    for (;;) {
        const Record r = st.next();
        if (r.id == rec::Eof)
            return;
        if (r.id == rec::CodePage)
            book.codePage = r.body.u16(0) == 1253 ? 1253 : 1252;
        else
            use(r);
    }
}

BookData decodeBiff5(Stream& st)
{
    const BofInfo bof = readBof(st.next());
    if (bof.version == 8)
        bad(QStringLiteral("The file is a newer Excel workbook (Excel 97 or later), which cannot be read"));
    if (bof.version != 5 || bof.type != 0x0005)
        bad(QStringLiteral("The file is not an Excel 5 workbook"));
    BookData book;
    book.sheets.clear();
    Formats f;
    f.biff5 = true;
    struct Bound {
        uint32_t pos;
        QByteArray name;
    };
    std::vector<Bound> bounds;
    readGlobals(st, book, [&](const Record& r) {
        switch (r.id) {
        case rec::Font5:
            readFont(r.body, true, book.codePage, f);
            break;
        case rec::Format:
            readFormat(r.body, true, book.codePage, f);
            break;
        case rec::Xf5:
            readXf(r.body, true, f);
            break;
        case rec::BoundSheet:
            if (r.body.u8(5) == 0) // worksheets only
                bounds.push_back({r.body.u32(0), r.body.str(6, 1)});
            break;
        default:
            break;
        }
    });
    if (bounds.empty())
        bad(QStringLiteral("The workbook holds no worksheet"));
    if (bounds.size() > 256)
        bad(QStringLiteral("The file is corrupt (too many sheets)"));
    if (!f.fonts.empty())
        book.fonts[0] = f.fonts[0];
    // Each sheet has bytes of its own, apart from the book's records and from
    // every other sheet: entries that share them would make a small file
    // cost a copy of the same sheet each, so the reading work stays within
    // the file's own size.
    std::vector<std::pair<qint64, qint64>> taken{{0, st.pos()}}; // [start, end) already read
    const auto overlaps = [&](qint64 from, qint64 to) {
        for (const auto& [a, b] : taken)
            if (from < b && a < to)
                return true;
        return false;
    };
    for (const Bound& b : bounds) {
        if (b.pos >= uint64_t(st.size()))
            bad(QStringLiteral("The file is corrupt (a sheet lies outside the file)"));
        const qint64 start = qint64(b.pos);
        if (overlaps(start, start + 1))
            bad(QStringLiteral("The file is corrupt (two sheets share their records)"));
        st.seek(start);
        const BofInfo sb = readBof(st.next());
        if (sb.version != 5 || sb.type != 0x0010)
            bad(QStringLiteral("The file is corrupt (a sheet does not start where it should)"));
        Sheet sheet;
        sheet.name = decode(b.name, book.codePage);
        readSheet(st, sheet, f, book, true);
        if (overlaps(start, st.pos()))
            bad(QStringLiteral("The file is corrupt (two sheets share their records)"));
        taken.emplace_back(start, st.pos());
        finishSheet(sheet);
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

BookData decodeBiff4(Stream& st)
{
    const BofInfo bof = readBof(st.next());
    BookData book;
    book.sheets.clear();
    if (bof.version == 4 && bof.type == 0x0010) {
        // a single Excel 4 worksheet
        Formats f;
        Sheet sheet;
        sheet.name = QStringLiteral("Sheet1");
        readSheet(st, sheet, f, book, false);
        finishSheet(sheet);
        book.sheets.push_back(std::move(sheet));
        return book;
    }
    if (bof.version != 4 || bof.type != 0x0100)
        bad(QStringLiteral("The file is not an Excel 4 workbook"));
    std::vector<QString> names;
    readGlobals(st, book, [&](const Record& r) {
        switch (r.id) {
        case rec::BoundSheet:
            names.push_back(decode(r.body.str(0, 1), book.codePage));
            break;
        case rec::SheetHdr: {
            const uint32_t len = r.body.u32(0);
            const QByteArray name = r.body.str(4, 1);
            const qint64 start = st.pos();
            if (uint64_t(start) + len > uint64_t(st.size()))
                bad(QStringLiteral("The file is truncated"));
            const BofInfo sb = readBof(st.next());
            if (book.sheets.size() >= 256)
                bad(QStringLiteral("The file is corrupt (too many sheets)"));
            Sheet sheet;
            sheet.name = decode(name, book.codePage);
            if (sb.version == 4 && sb.type == 0x0010) {
                Formats f;
                readSheet(st, sheet, f, book, false);
                finishSheet(sheet);
                book.sheets.push_back(std::move(sheet));
            }
            // charts and macro sheets are passed over
            st.seek(start + qint64(len));
            break;
        }
        default:
            break;
        }
    });
    if (book.sheets.empty())
        bad(QStringLiteral("The workbook holds no worksheet"));
    return book;
}

// An Excel 5 file: its "Book" stream read in place where the container
// keeps it in one piece, the column headings stream beside it.
BookData decodeCompound(const char* data, qint64 size)
{
    const CompoundFile ole(data, size);
    // The headings are an extra beside the workbook: a damaged headings
    // stream leaves them out, the workbook is read all the same.
    CompoundStream headingsStream;
    QByteArray headings;
    try {
        if (ole.stream(kHeadingsStream, headingsStream) && headingsStream.size() <= 1024 * 1024)
            headings = QByteArray::fromRawData(headingsStream.data(), qsizetype(headingsStream.size()));
    } catch (const RuntimeError&) {
        headings.clear();
    }
    CompoundStream book;
    bool biff8 = false;
    if (!ole.stream("Book", book))
        biff8 = ole.stream("Workbook", book);
    if (book.size() == 0 && !biff8)
        bad(QStringLiteral("The file is an Office document but not an Excel 4 or Excel 5 workbook"));
    if (biff8 && book.size() >= 8 && uint8_t(book.data()[4]) == 0x00 && uint8_t(book.data()[5]) == 0x06)
        bad(QStringLiteral("The file is a newer Excel workbook (Excel 97 or later), which cannot be read"));
    Stream st(book.data(), book.size());
    BookData out = decodeBiff5(st);
    for (const QByteArray& line : headings.split('\n')) {
        const int t1 = line.indexOf('\t');
        const int t2 = t1 < 0 ? -1 : line.indexOf('\t', t1 + 1);
        if (t2 < 0)
            continue;
        const QByteArray f[3] = {line.left(t1), line.mid(t1 + 1, t2 - t1 - 1), line.mid(t2 + 1)};
        bool okSheet = false, okCol = false;
        const int sheet = f[0].toInt(&okSheet);
        const int col = f[1].toInt(&okCol);
        if (okSheet && okCol && sheet >= 1 && sheet <= int(out.sheets.size()) && col >= 1 && col <= kMaxCols
            && !f[2].isEmpty())
            out.sheets[size_t(sheet - 1)].colTexts[col] = QString::fromUtf8(f[2]);
    }
    return out;
}

// Larger files are refused before they are read.
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

const char kOleMagic[8] = {char(0xD0), char(0xCF), char(0x11), char(0xE0),
                           char(0xA1), char(0xB1), char(0x1A), char(0xE1)};

// Decodes a whole file's bytes.
BookData decodeBytes(const char* data, qint64 size, int& type)
{
    if (size == 0)
        bad(QStringLiteral("The file is empty"));
    if (size >= 8 && std::memcmp(data, kOleMagic, 8) == 0) {
        type = FileExcel5;
        return decodeCompound(data, size);
    }
    if (size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0)
        bad(QStringLiteral("The file is a newer Excel workbook (Excel 2007 or later), which cannot be read"));
    if (size >= 4) {
        const unsigned id = uint8_t(data[0]) | (unsigned(uint8_t(data[1])) << 8);
        if (id == rec::Bof4) {
            type = FileExcel4;
            Stream st(data, size);
            return decodeBiff4(st);
        }
        if (id == rec::Bof5) {
            type = FileExcel5;
            Stream st(data, size);
            return decodeBiff5(st);
        }
        if (id == rec::Bof2 || id == rec::Bof3)
            bad(QStringLiteral("The file is an Excel 2 or Excel 3 worksheet, which cannot be read"));
    }
    bad(QStringLiteral("The file is not an Excel 4 or Excel 5 workbook"));
}

} // namespace

BookData decodeFile(const QByteArray& bytes, int& type)
{
    return decodeBytes(bytes.constData(), bytes.size(), type);
}

BookData readFile(const QString& path, int& type)
{
    // The whole file is read into memory at the size it had when opened: a
    // file that another program cuts or fills while it is read gives a clear
    // error instead of a fault in a mapping, and a device never ends. The
    // memory is a workbook block (huge pages): the heap would take a page
    // fault for every 4 KB of the file.
    struct Bytes {
        MemoryBlock block;
        ~Bytes() { releaseBlock(block); }
    } bytes;
    qint64 size = 0;
    const os::FileContent file = os::readRegularFileInto(
        path, kMaxFileSize,
        [&bytes](qint64 wanted) {
            bytes.block = allocateBlock(size_t(wanted));
            return static_cast<char*>(bytes.block.data);
        },
        size);
    const QString name = QFileInfo(path).fileName();
    switch (file.failure) {
    case os::FileContent::None:
        break;
    case os::FileContent::Missing:
        throw RuntimeError(BookErr::FileNotFound, QStringLiteral("File not found: \"%1\"").arg(path));
    case os::FileContent::NotRegular:
    case os::FileContent::Unreadable:
        throw RuntimeError(BookErr::FileAccess, QStringLiteral("Cannot open \"%1\": %2").arg(path, file.reason));
    case os::FileContent::TooLarge:
        throw RuntimeError(BookErr::BadFileFormat,
                           QStringLiteral("\"%1\": The file is too large to be a workbook").arg(name));
    case os::FileContent::Shrunk:
        throw RuntimeError(BookErr::BadFileFormat,
                           QStringLiteral("\"%1\": The file is truncated (it was cut while it was read)").arg(name));
    }
    try {
        return decodeBytes(static_cast<const char*>(bytes.block.data), size, type);
    } catch (const RuntimeError& e) {
        throw RuntimeError(e.number(), QStringLiteral("\"%1\": %2").arg(name, e.description()));
    }
}

} // namespace platform::book::xls
