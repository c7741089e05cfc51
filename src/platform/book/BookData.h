#pragma once
// The plain data of a workbook: sheets of cells with their formats, the font
// table, column widths and the print settings. The Workbook class edits it;
// the file codecs (xls/) read and write it.
#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::book {

// Limits of a sheet. Rows up to 65,536 are kept in memory, so no reading is
// lost when a sheet grows past the 16,384 rows an Excel 4 / Excel 5 file
// holds; such a sheet cannot be written (see xls/Xls.h).
constexpr int kMaxRows = 65536;
constexpr int kMaxCols = 256;
constexpr int kDefaultMaxRow = 16384;
constexpr int kDefaultColWidth = 2304; // 1/256 of a character (9 characters)
constexpr int kDefaultRowHeight = 255; // twips

// Cell types as TypeRC gives them.
enum CellType { TypeEmpty = 0, TypeNumber = 1, TypeText = 2, TypeLogical = 3, TypeError = 4 };

struct CellFont {
    QString name = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    quint32 color = 0; // 0xRRGGBB
    bool outline = false;
    bool shadow = false;
    bool operator==(const CellFont&) const = default;
};

// How a cell looks and whether it may be typed into: number format (invariant
// mask, empty = General), font (index into BookData::fonts, 0 = default),
// protection flags.
struct CellStyle {
    QString format;
    int font = 0;
    bool locked = true;
    bool hidden = false;
    bool operator==(const CellStyle&) const = default;
};

// Index of a style in the book's style table (BookData::style); 0 is the
// default style CellStyle{}.
using StyleId = quint32;
constexpr StyleId kMaxStyles = 1u << 24;

// A cell is 16 bytes: its value, the index of its text in the book's text
// table (BookData::text) and the index of its style in the style table. The
// cells of a sheet share a handful of styles and many texts (dashes, remarks,
// units), so each keeps small numbers instead of copies.
struct Cell {
    double number = 0;           // number, date serial, 0/1 logical, error code
    quint32 text = 0;            // text cells: index in the text table
    StyleId style : 24 = 0;
    CellType type : 8 = TypeEmpty;
    bool hasContent() const { return type != TypeEmpty; }
};

// A picture object anchored on the grid: corners as column/row positions
// (1.5 = half way into column 1), the metafile bytes as given, and an image
// used to show and print it (none when null). The image is shared and never
// changed, so the model and the file codecs copy and free pictures without
// needing the graphics library.
struct Picture {
    int id = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QByteArray metafile;
    int mapMode = 0;
    float extX = 0, extY = 0;
    std::shared_ptr<const QImage> image;
};

// One rectangular block of a selection (1-based, inclusive).
struct Range {
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
    bool operator==(const Range&) const = default;
};

// A map kept as one sorted array of (key, value) pairs: the cells of a row and
// the rows of a sheet lie in contiguous storage, and the usual way of filling
// a sheet (row after row, column after column) appends at the end. It offers
// the part of std::map the workbook uses. Unlike std::map, inserting or
// erasing moves the elements after the place: iterators and references taken
// before are no longer valid.
template <class K, class V>
class SortedMap {
public:
    using value_type = std::pair<K, V>;
    using storage = std::vector<value_type>;
    using iterator = typename storage::iterator;
    using const_iterator = typename storage::const_iterator;
    using reverse_iterator = typename storage::reverse_iterator;
    using const_reverse_iterator = typename storage::const_reverse_iterator;

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    reverse_iterator rbegin() { return m_items.rbegin(); }
    reverse_iterator rend() { return m_items.rend(); }
    const_reverse_iterator rbegin() const { return m_items.rbegin(); }
    const_reverse_iterator rend() const { return m_items.rend(); }
    bool empty() const { return m_items.empty(); }
    size_t size() const { return m_items.size(); }
    void clear() { m_items.clear(); }
    void reserve(size_t n) { m_items.reserve(n); }
    void swap(SortedMap& other) noexcept { m_items.swap(other.m_items); }

    iterator lower_bound(const K& key)
    {
        return std::lower_bound(m_items.begin(), m_items.end(), key, keyLess);
    }
    const_iterator lower_bound(const K& key) const
    {
        return std::lower_bound(m_items.begin(), m_items.end(), key, keyLess);
    }
    iterator upper_bound(const K& key)
    {
        return std::upper_bound(m_items.begin(), m_items.end(), key, lessKey);
    }
    const_iterator upper_bound(const K& key) const
    {
        return std::upper_bound(m_items.begin(), m_items.end(), key, lessKey);
    }
    iterator find(const K& key)
    {
        auto it = lower_bound(key);
        return it != m_items.end() && it->first == key ? it : m_items.end();
    }
    const_iterator find(const K& key) const
    {
        auto it = lower_bound(key);
        return it != m_items.end() && it->first == key ? it : m_items.end();
    }
    size_t count(const K& key) const { return find(key) == end() ? 0 : 1; }
    // The same, trying the place hint and the one after it first (reading a
    // sheet in order finds each key there); hint becomes the place found.
    const_iterator find(const K& key, size_t& hint) const
    {
        for (size_t at : {hint, hint + 1})
            if (at < m_items.size() && m_items[at].first == key) {
                hint = at;
                return m_items.begin() + std::ptrdiff_t(at);
            }
        auto it = find(key);
        if (it != m_items.end())
            hint = size_t(it - m_items.begin());
        return it;
    }

    // Inserts (key, value) unless the key is there; appending is the fast case.
    std::pair<iterator, bool> emplace(const K& key, V value)
    {
        if (m_items.empty() || m_items.back().first < key) {
            m_items.emplace_back(key, std::move(value));
            return {m_items.end() - 1, true};
        }
        auto it = lower_bound(key);
        if (it != m_items.end() && it->first == key)
            return {it, false};
        return {m_items.emplace(it, key, std::move(value)), true};
    }
    V& operator[](const K& key)
    {
        if (!m_items.empty() && m_items.back().first == key)
            return m_items.back().second;
        return emplace(key, V{}).first->second;
    }
    iterator erase(const_iterator it) { return m_items.erase(it); }
    iterator erase(const_iterator first, const_iterator last) { return m_items.erase(first, last); }
    size_t erase(const K& key)
    {
        auto it = find(key);
        if (it == m_items.end())
            return 0;
        m_items.erase(it);
        return 1;
    }

private:
    static bool keyLess(const value_type& item, const K& key) { return item.first < key; }
    static bool lessKey(const K& key, const value_type& item) { return key < item.first; }
    storage m_items;
};

using RowCells = SortedMap<int, Cell>; // column -> cell

struct Sheet {
    QString name;
    SortedMap<int, RowCells> rows;           // row -> its cells
    std::map<int, int> colWidths;            // column -> width (1/256 char); absent = default
    std::map<int, QString> colTexts;         // custom column headings
    std::map<int, int> rowHeights;           // row -> twips
    std::map<int, StyleId> rowStyles;        // style of whole formatted rows
    std::map<int, StyleId> colStyles;        // style of whole formatted columns
    StyleId defaultStyle = 0;
    int defaultColWidth = kDefaultColWidth;
    int maxRow = kDefaultMaxRow;
    int maxCol = kMaxCols;
    bool protection = false;
    bool selected = false;
    int zoom = 100;
    bool showVScrollBar = true;
    bool showHScrollBar = true;
    int topRow = 1;
    int leftCol = 1;
    std::vector<Range> selection{Range{}};
    int activeRow = 1;
    int activeCol = 1;
    QMap<int, QVariant> settings; // display settings set by number, kept as given
    // print settings
    QString printHeader;
    QString printFooter;
    QString printArea; // A1 reference text, empty = the used area
    bool printLandscape = false;
    bool printGridLines = false;
    bool printRowHeading = false;
    bool printColHeading = false;
    std::vector<Picture> pictures;
};

struct BookData {
    std::vector<Sheet> sheets{Sheet{}};
    std::vector<CellFont> fonts{CellFont{}}; // index 0 = the default font
    int codePage = 1252;

    // The styles cells, rows and columns refer to (StyleId). Each style is
    // there once, so two cells look alike exactly when their ids are equal.
    const CellStyle& style(StyleId id) const { return m_styles[id < m_styles.size() ? id : 0]; }
    // The id of a style, appended when new.
    StyleId styleId(const CellStyle& style);
    size_t styleCount() const { return m_styles.size(); }

    // The text of a text cell; empty for other cells.
    const QString& text(const Cell& cell) const
    {
        return m_texts[cell.type == TypeText && cell.text < m_texts.size() ? cell.text : 0];
    }
    // Keeps a text for text cells and gives its index (never 0). Cells may
    // share an index: a text is never changed in place.
    quint32 addText(const QString& text);
    // Forgets the texts no cell of the book uses any more, renumbering the
    // others, once the table has grown well past the texts last in use.
    // Indexes held outside the cells are no longer valid afterwards.
    void dropUnusedTexts();

    // The style a new cell at (row, col) of a sheet gets.
    static StyleId styleFor(const Sheet& sheet, int row, int col);
    // Index of the font in the table, appended when new.
    int fontIndex(const CellFont& font);

private:
    std::vector<CellStyle> m_styles{CellStyle{}};
    std::vector<QString> m_texts{QString()}; // index 0: the empty text
    size_t m_textsInUse = 0;                 // after the last dropUnusedTexts
    std::unordered_multimap<size_t, StyleId> m_styleLookup{{styleHash(CellStyle{}), 0}};
    static size_t styleHash(const CellStyle& style);
};

} // namespace platform::book
