#pragma once
// The plain data of a workbook: sheets of cells with their formats, the font
// table, column widths and the print settings. The Workbook class edits it;
// the file codecs (xls/) read and write it.
#include "platform/cells/CellStore.h"
#include "platform/cells/TextTable.h"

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

// File types of Write and Read.
enum FileType { FileExcel4 = 2, FileExcel5 = 4 };

// Error numbers thrown as basic::RuntimeError.
namespace BookErr {
constexpr int InvalidArgument = 5;    // bad row, column, range or value
constexpr int NoSuchSheet = 9;        // sheet number outside 1..NumSheets
constexpr int FileNotFound = 53;
constexpr int FileAccess = 75;        // cannot create/replace/read the file
constexpr int BadFileFormat = 321;    // not an Excel 4 / Excel 5 workbook, truncated or corrupt
constexpr int TooLarge = 20001;       // the sheet does not fit the file format
constexpr int EmptyClipboard = 20002; // EditPaste with nothing copied
} // namespace BookErr

// Limits of a sheet. Rows up to 65,536 are kept in memory, so no reading is
// lost when a sheet grows past the 16,384 rows an Excel 4 / Excel 5 file
// holds; such a sheet cannot be written (see xls/Xls.h).
constexpr int kMaxRows = 65536;
constexpr int kMaxCols = 256;
constexpr int kDefaultMaxRow = 16384;
constexpr int kDefaultColWidth = 2304; // 1/256 of a character (9 characters)
constexpr int kDefaultRowHeight = 255; // twips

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

// A picture object anchored on the grid: corners as column/row positions
// (1.5 = half way into column 1), the metafile bytes as given, and an image
// used to show and print it (none when null). The image is shared by every
// copy of the picture, so the model and the file codecs copy and free
// pictures without needing the graphics library; one played from the
// metafile is kept only while it is shown (see platform/book/BookRender.h).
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

struct Sheet {
    QString name;
    CellStore cells;                         // the stored cells, row by row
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
    bool printFitToPage = false; // the whole area on one page, made smaller where needed
    int printTitleCols = 0;      // the leading columns repeated on pages that continue to the right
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

    // The text of a text cell; empty for other cells. The view is valid until
    // a text is added or dropped: keep a copy (toString()) to hold it longer.
    QStringView text(const Cell& cell) const { return cell.type == TypeText ? m_texts.at(cell.text) : QStringView(); }
    // Keeps a text for text cells and gives its index (never 0). Cells may
    // share an index: a text is never changed in place.
    quint32 addText(QStringView text);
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
    TextTable m_texts;                       // index 0: the empty text
    size_t m_textsInUse = 0;                 // after the last dropUnusedTexts
    std::unordered_multimap<size_t, StyleId> m_styleLookup{{styleHash(CellStyle{}), 0}};
    static size_t styleHash(const CellStyle& style);
};

} // namespace platform::book
