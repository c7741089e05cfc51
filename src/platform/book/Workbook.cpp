/*
 * Keeps a workbook in memory and lets callers read and edit it by row and column numbers counted
 * from 1. BookData holds the sheets and the shared tables of styles, fonts and texts, and cells
 * refer to those tables by number. Calls without a sheet number act on the current sheet, and
 * edits of formats act on its selection, so the sheet and the selection have to be set first. An
 * edit checks its arguments, changes the sparse cell store and then tells the view what changed
 * through changed() or changedRows(). Blocks travel between workbooks through one clipboard that
 * holds styles, fonts and texts by value.
 */
#include "platform/book/Workbook.h"

#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/CellFormat.h"
#include "platform/cells/CellRef.h"
#include "platform/book/xls/Xls.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace platform::book {

using basic::RuntimeError;

namespace {

// Since this never returns, a function with a result may end in a call to it, as ObjNextID does.
[[noreturn]] void fail(int number, const QString& text)
{
    throw RuntimeError(number, text);
}

// A copied cell keeps its style and font by value: it may be pasted into
// another workbook, whose style and font tables differ.
struct ClipCell {
    // The style and text numbers inside this cell belong to the book it was copied from. EditPaste
    // replaces both before the cell enters another book.
    Cell cell;
    QString text;
    CellStyle style;
    CellFont font;
};

// Only stored cells of the copied block are listed. rows and cols keep its full size, so that
// pasting also empties the places for which the block held no cell.
struct Clipboard {
    bool valid = false;
    int rows = 0, cols = 0;
    std::map<std::pair<int, int>, ClipCell> cells; // (dr, dc) from 0
    std::map<int, int> colWidths;                  // dc -> width
};

// What a cell shows (entry false: TextRC) or the entry that gives it back
// (entry true: EntryRC); they differ for numbers only.
QString cellText(const BookData& book, const Cell* c, bool entry)
{
    if (!c)
        return {};
    // Numbers, logicals and errors all live in Cell::number, so the type decides how that field is
    // read. An error cell holds its error code there.
    switch (c->type) {
    case TypeEmpty:
        return {};
    case TypeText:
        return book.text(*c).toString();
    case TypeNumber: {
        const QString& format = book.style(c->style).format;
        // The shown text follows the cell's format and the regional settings. The entry uses the
        // format only to choose between writing a date serial and writing a plain number.
        if (!entry)
            return formatNumber(c->number, format, basic::regional());
        return isDateFormat(format) ? serialEntry(c->number) : numberEntry(c->number);
    }
    case TypeLogical:
        return c->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TypeError:
        return errorText(int(c->number));
    }
    return {};
}

// One clipboard serves every workbook of the process, which is what lets a block copied in one
// book be pasted in another. It is created at the first call.
Clipboard& clipboard()
{
    static Clipboard clip;
    return clip;
}

} // namespace

// ---------------------------------------------------------------- BookData

size_t BookData::styleHash(const CellStyle& style)
{
    // Equal styles must give equal hashes, while different styles may collide, because styleId
    // compares the styles themselves. The font is shifted by two bits to leave the lowest two for
    // the flags: font 3, locked and not hidden gives 12 ^ 1 = 13, mixed into the hash of the
    // format.
    return qHash(style.format) ^ (size_t(style.font) << 2) ^ (style.locked ? 1u : 0u) ^ (style.hidden ? 2u : 0u);
}

// Returns the number of an equal style if the table has one, and appends the style otherwise.
// Cells can therefore compare styles by comparing numbers, as removeIfBlank does.
StyleId BookData::styleId(const CellStyle& style)
{
    const size_t h = styleHash(style);
    for (auto [it, end] = m_styleLookup.equal_range(h); it != end; ++it)
        if (m_styles[it->second] == style)
            return it->second;
    // The limit is tested after the search, so a full table still serves the styles it already
    // holds.
    if (m_styles.size() >= kMaxStyles)
        fail(BookErr::TooLarge, QStringLiteral("Too many different cell formats"));
    // Taken before the push, the size is the index the new style will have.
    const auto id = StyleId(m_styles.size());
    m_styles.push_back(style);
    m_styleLookup.emplace(h, id);
    return id;
}

// Gives the number a text cell stores. A caller that wants to drop old texts has to do it before
// this call: until a cell holds the new number, dropUnusedTexts would count the text as unused.
quint32 BookData::addText(QStringView text)
{
    if (m_texts.size() >= std::numeric_limits<quint32>::max())
        fail(BookErr::TooLarge, QStringLiteral("Too many texts"));
    return quint32(m_texts.add(text));
}

// Renumbers the texts, so a text number held anywhere but in the cells is stale afterwards. With
// 5000 texts in use the pass waits for 16384 entries, with 20000 in use for 40000, which spreads
// its cost over many writes.
void BookData::dropUnusedTexts()
{
    // Rewriting a text cell adds a text; the ones left behind are dropped in
    // one pass over the cells once they may outnumber those in use.
    if (m_texts.size() < std::max<size_t>(16384, 2 * m_textsInUse))
        return;
    // mark the texts in use, number them in their order, move them down
    std::vector<quint32> renumbered(m_texts.size(), 0);
    for (auto& sheet : sheets)
        for (auto row : sheet.cells)
            for (Cell& cell : row.cells) {
                // Cells without text are pointed at entry 0, and so is a text cell whose number
                // lies beyond the table. Entry 0 exists here, since the early return leaves only
                // tables of 16384 texts or more.
                if (cell.type != TypeText || cell.text >= m_texts.size())
                    cell.text = 0;
                // Marking is by number, so entry 0 survives as soon as one cell without text
                // refers to it.
                renumbered[cell.text] = 1;
            }
    // Turns the marks into the new numbers in place: marks 1, 0, 1, 1 become 0 for the first text,
    // 1 for the third and 2 for the fourth. The loop below relies on that.
    m_texts.keepOnly(renumbered);
    for (auto& sheet : sheets)
        for (auto row : sheet.cells)
            for (Cell& cell : row.cells)
                cell.text = renumbered[cell.text];
    m_textsInUse = m_texts.size();
}

// The style a place has while no cell is stored there: the row's style wins over the column's, and
// the sheet's default comes last. Reading, creating and removing cells all go by this order, so it
// cannot be changed in one place alone.
StyleId BookData::styleFor(const ::platform::book::Sheet& sheet, int row, int col)
{
    if (auto it = sheet.rowStyles.find(row); it != sheet.rowStyles.end())
        return it->second;
    if (auto it = sheet.colStyles.find(col); it != sheet.colStyles.end())
        return it->second;
    return sheet.defaultStyle;
}

// Finds an equal font or appends a new one. Fonts are not removed or reordered here, so the
// indexes that styles hold stay valid.
int BookData::fontIndex(const CellFont& font)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return int(i);
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

// ---------------------------------------------------------------- basics

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

::platform::book::Sheet& Workbook::cur()
{
    // Needs m_current to be a valid index counted from 0. SetNumSheets, SetSheet and setBookData
    // each keep it so.
    return m_data.sheets[size_t(m_current)];
}

const ::platform::book::Sheet& Workbook::cur() const
{
    return m_data.sheets[size_t(m_current)];
}

::platform::book::Sheet& Workbook::sheetAt(int n)
{
    // Sheets are numbered from 1 for callers and from 0 in the vector.
    if (n < 1 || n > int(m_data.sheets.size()))
        fail(BookErr::NoSuchSheet, QStringLiteral("Sheet %1 does not exist").arg(n));
    return m_data.sheets[size_t(n - 1)];
}

const ::platform::book::Sheet& Workbook::sheetAt(int n) const
{
    // The cast is sound because the other overload only checks the number and indexes the vector.
    return const_cast<Workbook*>(this)->sheetAt(n);
}

// Rows and columns both start at 1. Methods that take only a row or only a column pass 1 for the
// other.
void Workbook::checkCell(int row, int col) const
{
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        fail(BookErr::InvalidArgument, QStringLiteral("Cell (%1, %2) is outside the sheet").arg(row).arg(col));
}

// Finds the cell or creates it. A new cell starts with the style its place already showed, so
// creating it does not alter the look. maxRow grows to include the row and stays grown even if
// removeIfBlank takes the cell out again.
Cell& Workbook::cellForWrite(int row, int col)
{
    checkCell(row, col);
    auto& sheet = cur();
    bool added = false;
    Cell& c = sheet.cells.cell(row, col, &added);
    if (added)
        c.style = BookData::styleFor(sheet, row, col);
    if (row > sheet.maxRow)
        sheet.maxRow = row;
    return c;
}

// Null means that no cell is stored there. Callers then report an empty cell with the style that
// styleFor gives.
const Cell* Workbook::findCell(int row, int col) const
{
    checkCell(row, col);
    return cur().cells.find(row, col, m_rowHint);
}

// Drops a cell that says nothing its row, column or sheet does not say already. An empty bold cell
// in a bold row goes, while an empty plain cell in that row stays, because without it the place
// would turn bold.
void Workbook::removeIfBlank(int row, int col)
{
    auto& sheet = cur();
    const Cell* c = sheet.cells.find(row, col);
    if (c && !c->hasContent() && c->style == BookData::styleFor(sheet, row, col))
        sheet.cells.erase(row, col);
}

// ---------------------------------------------------------------- sheets

int Workbook::NumSheets() const
{
    return int(m_data.sheets.size());
}

void Workbook::SetNumSheets(int n)
{
    // At least one sheet has to remain, since cur() indexes the vector without a check.
    if (n < 1 || n > 256)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid sheet count %1").arg(n));
    // Shrinking discards the last sheets with their contents, and growing appends sheets in their
    // default state.
    m_data.sheets.resize(size_t(n));
    // If the current sheet was cut off, the last remaining one takes over: going from five sheets
    // to three while on the fifth leaves the third current.
    if (m_current >= n)
        m_current = n - 1;
    changed(ChangeSheets | ChangeCurrent | ChangeCells | ChangeLayout);
}

int Workbook::Sheet() const
{
    return m_current + 1;
}

void Workbook::SetSheet(int n)
{
    // Called for its check alone, so a wrong number throws before the current sheet changes.
    sheetAt(n);
    if (m_current == n - 1)
        return;
    m_current = n - 1;
    changed(ChangeCurrent | ChangeCells | ChangeLayout | ChangeSelection);
}

QString Workbook::SheetName(int n) const
{
    return sheetAt(n).name;
}

void Workbook::SetSheetName(int n, const QString& name)
{
    sheetAt(n).name = name;
    changed(ChangeSheets);
}

bool Workbook::SheetSelected(int n) const
{
    // The current sheet counts as selected whatever its own flag says, so clearing that flag
    // through SetSheetSelected does not show here until another sheet is current.
    return sheetAt(n).selected || n == Sheet();
}

void Workbook::SetSheetSelected(int n, bool selected)
{
    bool& now = sheetAt(n).selected;
    if (now == selected)
        return;
    now = selected;
    changed(ChangeSheets);
}

// ---------------------------------------------------------------- cells

QString Workbook::TextRC(int row, int col) const
{
    return cellText(m_data, findCell(row, col), false);
}

void Workbook::SetTextRC(int row, int col, const QString& text)
{
    // This has to come before addText. A pass run between addText and the assignment to c.text
    // would drop the new text, as no cell refers to it yet.
    if (!text.isEmpty())
        m_data.dropUnusedTexts();
    Cell& c = cellForWrite(row, col);
    if (text.isEmpty()) {
        c.type = TypeEmpty;
        c.text = 0;
        // The cell may be gone after this call, so c must not be used below in this branch.
        removeIfBlank(row, col);
    } else {
        c.type = TypeText;
        c.text = m_data.addText(text);
        c.number = 0;
    }
    changedRows(row, row);
}

QString Workbook::EntryRC(int row, int col) const
{
    return cellText(m_data, findCell(row, col), true);
}

// Stores what a user typed: parseEntry decides by the regional settings what kind of value it is,
// and the cell takes the matching type. Unlike SetTextRC, which stores a non-empty string as text
// whatever it looks like, this may turn it into a number, date, logical or error.
void Workbook::SetEntryRC(int row, int col, const QString& entry)
{
    const ParsedEntry p = parseEntry(entry, basic::regional());
    if (p.kind == ParsedEntry::Text)
        m_data.dropUnusedTexts();
    Cell& c = cellForWrite(row, col);
    c.text = 0;
    // Set for each kind before the switch, so the cases for numbers, dates, logicals and errors
    // only have to choose the type.
    c.number = p.value;
    switch (p.kind) {
    case ParsedEntry::Empty:
        c.type = TypeEmpty;
        // c may be erased here, hence the return without touching it again.
        removeIfBlank(row, col);
        changedRows(row, row);
        return;
    case ParsedEntry::Text:
        c.type = TypeText;
        c.text = m_data.addText(p.text);
        break;
    case ParsedEntry::Number:
        c.type = TypeNumber;
        break;
    case ParsedEntry::Date:
    case ParsedEntry::Time:
    case ParsedEntry::DateTime:
        c.type = TypeNumber;
        // Dates and times are stored as plain numbers, and only the format makes them readable as
        // dates. A cell that already has a date format keeps it, and any other gets the default
        // one for the kind of entry.
        if (!isDateFormat(m_data.style(c.style).format)) {
            // Edited as a copy, because other cells may share the same style. styleId then finds
            // or adds the result, and only this cell moves to it.
            CellStyle dated = m_data.style(c.style);
            dated.format = p.kind == ParsedEntry::Date ? QStringLiteral("yyyy/mm/dd")
                : p.kind == ParsedEntry::Time          ? QStringLiteral("hh:mm:ss")
                                                       : QStringLiteral("yyyy/mm/dd hh:mm:ss");
            c.style = m_data.styleId(dated);
        }
        break;
    case ParsedEntry::Logical:
        c.type = TypeLogical;
        break;
    case ParsedEntry::Error:
        c.type = TypeError;
        break;
    }
    changedRows(row, row);
}

// A text cell is parsed like a typed entry, so the text "12" counts as 12, while text that stays
// text counts as 0. A logical gives 1 or 0 and an error cell its code.
double Workbook::NumberRC(int row, int col) const
{
    const Cell* found = findCell(row, col);
    if (!found)
        return 0;
    const Cell& c = *found;
    if (c.type == TypeText) {
        const ParsedEntry p = parseEntry(m_data.text(c).toString(), basic::regional());
        return p.kind == ParsedEntry::Text ? 0 : p.value;
    }
    return c.number;
}

void Workbook::SetNumberRC(int row, int col, double value)
{
    // Refused before the cell is created, so a failed call leaves the sheet as it was.
    if (std::isnan(value) || std::isinf(value))
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid number"));
    Cell& c = cellForWrite(row, col);
    c.type = TypeNumber;
    c.number = value;
    c.text = 0;
    changedRows(row, row);
}

int Workbook::TypeRC(int row, int col) const
{
    const Cell* c = findCell(row, col);
    return c ? int(c->type) : int(TypeEmpty);
}

void Workbook::SetLogicalRC(int row, int col, bool value)
{
    Cell& c = cellForWrite(row, col);
    c.type = TypeLogical;
    // Logicals are kept as 1 or 0 in the number field, where cellText, NumberRC and Sort read
    // them.
    c.number = value ? 1 : 0;
    c.text = 0;
    changedRows(row, row);
}

// The forms without row and column work on the active cell of the current sheet.
QString Workbook::Text() const { return TextRC(Row(), Col()); }
void Workbook::SetText(const QString& text) { SetTextRC(Row(), Col(), text); }
QString Workbook::Entry() const { return EntryRC(Row(), Col()); }
void Workbook::SetEntry(const QString& entry) { SetEntryRC(Row(), Col(), entry); }
double Workbook::Number() const { return NumberRC(Row(), Col()); }
void Workbook::SetNumber(double value) { SetNumberRC(Row(), Col(), value); }

CellStyle Workbook::CellStyleRC(int row, int col) const
{
    if (const Cell* c = findCell(row, col))
        return m_data.style(c->style);
    return m_data.style(BookData::styleFor(cur(), row, col));
}

CellFont Workbook::FontRC(int row, int col) const
{
    const int f = CellStyleRC(row, col).font;
    // An index outside the table falls back to font 0: with three fonts, index 7 gives the first.
    // setBookData makes sure that a loaded book has at least one font.
    return m_data.fonts.at(size_t(f >= 0 && f < int(m_data.fonts.size()) ? f : 0));
}

// ---------------------------------------------------------------- extents

int Workbook::LastRow() const
{
    const auto& cells = cur().cells;
    // Testing before decrementing lets the unsigned index run down to 0 without wrapping, and
    // skips the loop for an empty store. A row whose cells hold only formats is passed over, and 0
    // means that no cell has content.
    for (size_t i = cells.rowCount(); i-- > 0;) {
        const auto [row, rowCells] = cells.rowAt(i);
        for (const Cell& cell : rowCells)
            if (cell.hasContent())
                return row;
    }
    return 0;
}

int Workbook::LastCol() const
{
    int last = 0;
    // Each row has to be visited, since the widest may be anywhere. Within a row the scan starts
    // at the right end and stops at the first cell with content.
    for (const auto [row, cells] : cur().cells)
        for (auto it = cells.rbegin(); it != cells.rend(); ++it)
            if (it->hasContent()) {
                last = std::max(last, it->col());
                break;
            }
    return last;
}

int Workbook::LastColForRow(int row) const
{
    checkCell(row, 1);
    const auto cells = cur().cells.row(row);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        if (it->hasContent())
            return it->col();
    return 0;
}

int Workbook::MaxRow() const
{
    return cur().maxRow;
}

// Sets the extent only. Cells below the new last row stay stored, and LastRow still counts them.
void Workbook::SetMaxRow(int n)
{
    if (n < 1 || n > kMaxRows)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid row count %1").arg(n));
    if (cur().maxRow == n)
        return;
    cur().maxRow = n;
    changed(ChangeLayout);
}

int Workbook::MaxCol() const
{
    return cur().maxCol;
}

void Workbook::SetMaxCol(int n)
{
    if (n < 1 || n > kMaxCols)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid column count %1").arg(n));
    if (cur().maxCol == n)
        return;
    cur().maxCol = n;
    changed(ChangeLayout);
}

// ---------------------------------------------------------------- shape

QString Workbook::ColText(int col) const
{
    checkCell(1, col);
    const auto& t = cur().colTexts;
    auto it = t.find(col);
    return it == t.end() ? ColumnLetters(col) : it->second;
}

void Workbook::SetColText(int col, const QString& text)
{
    checkCell(1, col);
    auto& texts = cur().colTexts;
    const auto it = texts.find(col);
    // Nothing changes if an empty text is given to a column without one, or if the same text is
    // given again. Past this return, an empty text means that the iterator points at an entry,
    // which the erase below needs.
    if (text.isEmpty() ? it == texts.end() : it != texts.end() && it->second == text)
        return;
    // Without an entry of its own the column shows its letters again.
    if (text.isEmpty())
        texts.erase(it);
    else
        texts[col] = text;
    changed(ChangeLayout);
}

namespace {
// 1/256 character <-> twips (a character of the default font is 7 pixels,
// 105 twips, wide).
int charsToTwips(int w) { return int(std::lround(w * 105.0 / 256.0)); }
// 2048 units make 840 twips, and 840 twips make 2048 units again. A twip is about 2.4 units, so a
// width given in twips survives the round trip, while one in units may not: 1 unit rounds to 0
// twips.
int twipsToChars(int t) { return int(std::lround(t * 256.0 / 105.0)); }
} // namespace

int Workbook::ColWidth(int col) const
{
    checkCell(1, col);
    const auto& s = cur();
    auto it = s.colWidths.find(col);
    // Widths are stored in 1/256 character whatever the setting. m_colWidthTwips only converts on
    // the way in and out, so switching it leaves the stored widths alone.
    const int w = it == s.colWidths.end() ? s.defaultColWidth : it->second;
    return m_colWidthTwips ? charsToTwips(w) : w;
}

void Workbook::SetColWidth(int col, int width)
{
    SetColWidth(col, col, width, false);
}

void Workbook::SetColWidth(int firstCol, int lastCol, int width, bool defaultWidth)
{
    // Both bounds at -1 stand for all columns. A single -1 is not replaced here and fails the
    // check below.
    if (firstCol == -1 && lastCol == -1) {
        firstCol = 1;
        lastCol = kMaxCols;
    }
    checkCell(1, firstCol);
    checkCell(1, lastCol);
    // The limit applies to the stored unit. In twips the greatest width is therefore 26879, as
    // 26880 would become 65536.
    if (width < 0 || (m_colWidthTwips ? twipsToChars(width) : width) > 65535)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid column width %1").arg(width));
    const int w = m_colWidthTwips ? twipsToChars(width) : width;
    auto& s = cur();
    // Erasing the columns' own widths makes them follow the new default. So do columns outside the
    // range that never had a width of their own, while those that have one keep it.
    if (defaultWidth) {
        s.defaultColWidth = w;
        for (int c = std::min(firstCol, lastCol); c <= std::max(firstCol, lastCol); ++c)
            s.colWidths.erase(c);
    } else {
        bool same = true;
        for (int c = std::min(firstCol, lastCol); c <= std::max(firstCol, lastCol); ++c) {
            // try_emplace leaves an existing width in place, so the old value can still be
            // compared before it is overwritten. A column that had no width of its own counts as
            // changed even if w equals the default.
            auto [it, added] = s.colWidths.try_emplace(c, w);
            same = same && !added && it->second == w;
            it->second = w;
        }
        // The same widths again: the grid only puts back any column the
        // user dragged to another width.
        if (same) {
            changed(ChangeWidths);
            return;
        }
    }
    changed(ChangeLayout);
}

bool Workbook::ColWidthTwips() const { return m_colWidthTwips; }
void Workbook::SetColWidthTwips(bool twips) { m_colWidthTwips = twips; }

int Workbook::RowHeight(int row) const
{
    checkCell(row, 1);
    const auto& h = cur().rowHeights;
    auto it = h.find(row);
    return it == h.end() ? kDefaultRowHeight : it->second;
}

void Workbook::SetRowHeight(int row, int twips)
{
    checkCell(row, 1);
    if (twips < 0 || twips > 8192)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid row height %1").arg(twips));
    cur().rowHeights[row] = twips;
    changed(ChangeLayout);
}

void Workbook::normalize(int& r1, int& c1, int& r2, int& c2) const
{
    // -1 as a first bound means from the first row/column, as a last bound
    // up to the last one
    if (r1 == -1)
        r1 = 1;
    if (r2 == -1)
        r2 = kMaxRows;
    if (c1 == -1)
        c1 = 1;
    if (c2 == -1)
        c2 = kMaxCols;
    // Swapping comes after -1 is replaced, so open and reversed bounds mix: rows 5 to 2 with both
    // column bounds at -1 become rows 2 to 5 across all columns. The arguments are changed in
    // place, so callers that need the originals pass copies.
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    checkCell(r1, c1);
    checkCell(r2, c2);
}

// Applies an edit to the selection at the highest level that covers it. Whole sheets, rows and
// columns change their shared style entries plus the cells stored there, and only a smaller block
// has its places edited one by one. This keeps a formatted column from filling the sheet with
// empty cells.
void Workbook::applyStyle(const std::function<void(CellStyle&)>& edit)
{
    auto& s = cur();
    // The edit gives the same result for the same style: each style in use
    // is edited once.
    std::unordered_map<StyleId, StyleId> edited;
    auto restyled = [&](StyleId id) {
        auto [it, fresh] = edited.try_emplace(id, 0);
        if (fresh) {
            // A copy, because styleId may append to the style table while the result is being
            // stored.
            CellStyle st = m_data.style(id);
            edit(st);
            it->second = m_data.styleId(st);
        }
        return it->second;
    };
    auto restyle = [&](StyleId& id) { id = restyled(id); };
    // The rows the selection spans, for the grid; whole columns reach every row.
    int firstRow = kMaxRows, lastRow = 0;
    // Ranges may overlap, and a shared cell is then edited once per range. The edit must therefore
    // give the same result when repeated, as setting fields to fixed values does.
    for (Range r : s.selection) {
        normalize(r.r1, r.c1, r.r2, r.c2);
        const bool wholeRows = r.c1 == 1 && r.c2 == kMaxCols;
        const bool wholeCols = r.r1 == 1 && r.r2 == kMaxRows;
        firstRow = std::min(firstRow, r.r1);
        lastRow = std::max(lastRow, r.r2);
        if (wholeRows && wholeCols) {
            restyle(s.defaultStyle);
            for (auto& [k, st] : s.rowStyles)
                restyle(st);
            for (auto& [k, st] : s.colStyles)
                restyle(st);
        } else if (wholeRows) {
            for (int row = r.r1; row <= r.r2; ++row) {
                // With column 0 no column style is found, so a row without an entry starts from
                // the sheet's default style.
                auto it = s.rowStyles.find(row);
                if (it == s.rowStyles.end())
                    it = s.rowStyles.emplace(row, BookData::styleFor(s, row, 0)).first;
                restyle(it->second);
            }
        } else if (wholeCols) {
            for (int col = r.c1; col <= r.c2; ++col) {
                auto it = s.colStyles.find(col);
                if (it == s.colStyles.end())
                    it = s.colStyles.emplace(col, s.defaultStyle).first;
                restyle(it->second);
            }
        }
        if (wholeRows || wholeCols) {
            // existing cells of the block
            s.cells.removeCells(r.r1, r.r2, r.c1, r.c2, [&](int, Cell& c) {
                // Stored cells carry their own style number and do not follow the row or column
                // entry, so they are edited as well. Returning false tells removeCells to keep the
                // cell.
                c.style = restyled(c.style);
                return false;
            });
        } else {
            for (int row = r.r1; row <= r.r2; ++row)
                for (int col = r.c1; col <= r.c2; ++col) {
                    // Each place of the block gets a cell for the edit. One that is empty and ends
                    // with the style it would inherit anyway is removed at once.
                    Cell& c = cellForWrite(row, col);
                    c.style = restyled(c.style);
                    removeIfBlank(row, col);
                }
        }
    }
    // The span covers the gaps as well: selections on rows 3 to 5 and 10 to 12 report rows 3 to
    // 12. An empty selection, or one that reaches the last row of the grid, reports all cells
    // instead.
    if (firstRow <= lastRow && lastRow < kMaxRows)
        changedRows(firstRow, lastRow);
    else
        changed(ChangeCells);
}

void Workbook::SetFont(const QString& name, double size, bool bold, bool italic, bool underline,
                       bool strikeout, quint32 color, bool outline, bool shadow)
{
    if (size <= 0 || size > 409)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid font size"));
    CellFont f;
    f.name = name;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.strikeout = strikeout;
    // Only the low 24 bits are kept, so fonts that differ just in the top byte of the color share
    // one entry.
    f.color = color & 0xFFFFFF;
    f.outline = outline;
    f.shadow = shadow;
    // The font is entered once up front, and the edit then changes nothing but its index in each
    // style.
    const int idx = m_data.fontIndex(f);
    applyStyle([idx](CellStyle& s) { s.font = idx; });
}

QString Workbook::NumberFormat() const
{
    // Taken from the active cell, even if the selection holds cells with other formats. An empty
    // format is reported as "General".
    const QString f = CellStyleRC(Row(), Col()).format;
    return maskToRegional(f.isEmpty() ? QStringLiteral("General") : f, basic::regional());
}

void Workbook::SetNumberFormat(const QString& mask)
{
    // Masks are stored in their non-regional form. "General" in any letter case is stored as an
    // empty format, so it shares one style with cells that never had a format set.
    QString m = maskFromRegional(mask, basic::regional());
    if (m.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        m.clear();
    applyStyle([&m](CellStyle& s) { s.format = m; });
}

// ---------------------------------------------------------------- selection

int Workbook::SelectionCount() const
{
    return int(cur().selection.size());
}

void Workbook::GetSelection(int index, int& r1, int& c1, int& r2, int& c2) const
{
    const auto& sel = cur().selection;
    if (index < 0 || index >= int(sel.size()))
        fail(BookErr::InvalidArgument, QStringLiteral("No selection %1").arg(index));
    // Bounds come back as they were stored, so -1 may appear for whole rows or columns.
    r1 = sel[size_t(index)].r1;
    c1 = sel[size_t(index)].c1;
    r2 = sel[size_t(index)].r2;
    c2 = sel[size_t(index)].c2;
}

void Workbook::SetSelection(int r1, int c1, int r2, int c2)
{
    int a = r1, b = c1, c = r2, d = c2;
    // Checks the copies and puts them in order before anything is stored, so bounds outside the
    // sheet leave the old selection alone. SetSelection(-1, 3, -1, 3) keeps its -1 bounds but
    // makes row 1, column 3 the active cell.
    normalize(a, b, c, d);
    auto& s = cur();
    s.selection = {Range{r1, c1, r2, c2}}; // -1 bounds kept as given
    s.activeRow = a;
    s.activeCol = b;
    changed(ChangeSelection);
}

// Writes the selection in the notation ParseRef reads, for example "C:E", "2:4", "B3" or "B3:D8",
// joined by commas. The whole sheet fits both of the first two forms and is written as columns.
QString Workbook::Selection() const
{
    QStringList parts;
    for (Range r : cur().selection) {
        normalize(r.r1, r.c1, r.r2, r.c2);
        if (r.r1 == 1 && r.r2 == kMaxRows)
            parts << ColumnLetters(r.c1) + QLatin1Char(':') + ColumnLetters(r.c2);
        else if (r.c1 == 1 && r.c2 == kMaxCols)
            parts << QStringLiteral("%1:%2").arg(r.r1).arg(r.r2);
        else if (r.r1 == r.r2 && r.c1 == r.c2)
            parts << CellRef(r.r1, r.c1);
        else
            parts << CellRef(r.r1, r.c1) + QLatin1Char(':') + CellRef(r.r2, r.c2);
    }
    return parts.join(QLatin1Char(','));
}

void Workbook::SetSelection(const QString& a1)
{
    // Throws on a bad reference before the selection is touched. The list is never empty, as
    // splitting gives at least one block and an empty block is refused, so ranges[0] below exists.
    std::vector<Range> ranges = ParseRef(a1);
    auto& s = cur();
    s.selection = ranges;
    int r1 = ranges[0].r1, c1 = ranges[0].c1, r2 = ranges[0].r2, c2 = ranges[0].c2;
    normalize(r1, c1, r2, c2);
    s.activeRow = r1;
    s.activeCol = c1;
    changed(ChangeSelection);
}

// These four read the first range alone and need the selection to hold one. Bounds may be -1, as
// SetSelection keeps them.
int Workbook::SelStartRow() const { return cur().selection[0].r1; }
int Workbook::SelStartCol() const { return cur().selection[0].c1; }
int Workbook::SelEndRow() const { return cur().selection[0].r2; }
int Workbook::SelEndCol() const { return cur().selection[0].c2; }

void Workbook::SetSelStartRow(int r)
{
    Range x = cur().selection[0];
    // The end moves along if the new start lies beyond it: start row 8 on rows 2 to 5 gives row 8
    // alone. An open end closes to the new start. Further ranges are dropped, since SetSelection
    // stores just one.
    SetSelection(r, x.c1, x.r2 == -1 ? r : std::max(r, x.r2), x.c2);
}

void Workbook::SetSelStartCol(int c)
{
    Range x = cur().selection[0];
    SetSelection(x.r1, c, x.r2, x.c2 == -1 ? c : std::max(c, x.c2));
}

void Workbook::SetSelEndRow(int r)
{
    Range x = cur().selection[0];
    // The mirror case: end row 3 on rows 5 to 9 pulls the start up and gives row 3 alone.
    SetSelection(x.r1 == -1 ? r : std::min(x.r1, r), x.c1, r, x.c2);
}

void Workbook::SetSelEndCol(int c)
{
    Range x = cur().selection[0];
    SetSelection(x.r1, x.c1 == -1 ? c : std::min(x.c1, c), x.r2, c);
}

void Workbook::SetActiveCell(int row, int col)
{
    checkCell(row, col);
    auto& s = cur();
    s.activeRow = row;
    s.activeCol = col;
    // The selection shrinks to this one cell, so formats set afterwards apply to it alone.
    s.selection = {Range{row, col, row, col}};
    changed(ChangeSelection);
}

int Workbook::Row() const { return cur().activeRow; }
int Workbook::Col() const { return cur().activeCol; }

void Workbook::ShowActiveCell()
{
    // Nothing in the book changes, topRow and leftCol included. This only sends the scroll notice.
    changed(ChangeScroll);
}

int Workbook::TopRow() const { return cur().topRow; }

void Workbook::SetTopRow(int row)
{
    checkCell(row, 1);
    cur().topRow = row;
    changed(ChangeScroll);
}

int Workbook::LeftCol() const { return cur().leftCol; }

void Workbook::SetLeftCol(int col)
{
    checkCell(1, col);
    cur().leftCol = col;
    changed(ChangeScroll);
}

// ---------------------------------------------------------------- protection

bool Workbook::EnableProtection() const { return cur().protection; }

void Workbook::SetEnableProtection(bool on)
{
    if (cur().protection == on)
        return;
    cur().protection = on;
    changed(ChangeCells);
}

// Writes the two marks into the styles of the selection. The sheet's protection switch is separate
// and set by SetEnableProtection.
void Workbook::SetProtection(bool locked, bool hidden)
{
    applyStyle([=](CellStyle& s) {
        s.locked = locked;
        s.hidden = hidden;
    });
}

// ---------------------------------------------------------------- blocks

void Workbook::ClearRange(int r1, int c1, int r2, int c2, int clearType)
{
    if (clearType < ClearAll || clearType > ClearValues)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid clear type %1").arg(clearType));
    normalize(r1, c1, r2, c2);
    // Computed after normalize, so open bounds and bounds that spell out the full grid count
    // alike.
    const bool wholeSheet = r1 == 1 && c1 == 1 && r2 == kMaxRows && c2 == kMaxCols;
    auto& s = cur();
    s.cells.removeCells(r1, r2, c1, c2, [&](int row, Cell& c) {
        if (clearType == ClearAll || clearType == ClearValues) {
            c.type = TypeEmpty;
            c.text = 0;
            c.number = 0;
        }
        if (clearType == ClearAll || clearType == ClearFormats)
            c.style = 0; // default format and font, locked again
        // Returning true removes the cell. The comparison uses the row and column styles as they
        // are before the part below erases them, which is why that part looks at the cells a
        // second time.
        return !c.hasContent() && c.style == BookData::styleFor(s, row, c.col());
    });
    if (clearType != ClearValues) {
        // formats of whole rows and columns in the range go too
        if (c1 == 1 && c2 == kMaxCols)
            s.rowStyles.erase(s.rowStyles.lower_bound(r1), s.rowStyles.upper_bound(r2));
        // A column style goes only if the range spans all rows; a smaller block leaves it in force
        // for the rest of the column. upper_bound keeps c2 itself inside the erased band.
        if (r1 == 1 && r2 == kMaxRows)
            s.colStyles.erase(s.colStyles.lower_bound(c1), s.colStyles.upper_bound(c2));
        if (wholeSheet)
            s.defaultStyle = 0;
        // cells whose style now equals their row/column style need no entry
        s.cells.removeCells(r1, r2, c1, c2, [&](int row, Cell& c) {
            if (c.hasContent())
                return false;
            const StyleId style = BookData::styleFor(s, row, c.col());
            if (c.style == style)
                return true;
            c.style = style;
            return style == 0;
        });
    }
    changed(ChangeCells);
}

namespace {
// Moves map keys >= from by delta (delta may be negative; keys in the
// deleted band [from, from - delta) must be removed before).
template <class Map>
void shiftKeys(Map& m, int from, int delta, int maxKey = kMaxRows)
{
    // Keys of a map cannot be changed in place, so the entries move to a new map. Inserting two
    // rows at 5 takes key 5 to 7 and leaves 4 alone, and keys pushed outside 1 to maxKey are
    // dropped.
    Map out;
    for (auto& [k, v] : m) {
        if (k >= from) {
            const int nk = k + delta;
            if (nk >= 1 && nk <= maxKey)
                out.emplace(nk, std::move(v));
        } else {
            // emplace does not replace an entry, so one left in a deleted band would win over the
            // entry shifted onto its key. DeleteRange therefore erases the band first.
            out.emplace(k, std::move(v));
        }
    }
    m.swap(out);
}
} // namespace

namespace {
// The cells of column col from row from on, taken out of the sheet.
std::vector<std::pair<int, Cell>> takeColumn(CellStore& cells, int col, int from)
{
    std::vector<std::pair<int, Cell>> taken;
    for (size_t i = cells.lowerBound(from); i < cells.rowCount(); ++i) {
        const int row = cells.rowAt(i).row;
        if (const Cell* c = cells.find(row, col))
            taken.emplace_back(row, *c);
    }
    // Erasing waits until the walk is over, so the walk by row index does not run over a store
    // that is changing under it.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        cells.erase(it->first, col);
    return taken;
}

// For removeCells: takes out each cell it is shown.
constexpr auto removeAll = [](int, Cell&) { return true; };
} // namespace

void Workbook::InsertRange(int r1, int c1, int r2, int c2, int shiftType)
{
    auto& s = cur();
    // Whole rows are inserted for ShiftRows, and also for a vertical shift with an open column
    // bound, since that shifts every column anyway.
    if (shiftType == ShiftRows || ((c1 == -1 || c2 == -1) && shiftType == ShiftVertical)) {
        // The columns are filled with 1 so that normalize checks and orders the rows alone.
        int a = r1, b = 1, c = r2, d = 1;
        normalize(a, b, c, d);
        const int n = c - a + 1;
        // rows pushed past the last row of the grid would be lost
        if (!s.cells.empty() && s.cells.lastRow() + n > kMaxRows)
            fail(BookErr::InvalidArgument, QStringLiteral("No room to insert %1 rows").arg(n));
        s.cells.moveRows(a, n, kMaxRows);
        // Heights and styles move with their rows. The inserted rows have no entries and take the
        // defaults.
        shiftKeys(s.rowHeights, a, n);
        shiftKeys(s.rowStyles, a, n);
        // Shows cells that moved below the visible extent: with 100 rows shown and the last one in
        // use, inserting three rows makes it 103.
        if (s.maxRow < kMaxRows && !s.cells.empty() && s.cells.lastRow() > s.maxRow)
            s.maxRow = std::min(kMaxRows, s.cells.lastRow());
        changed(ChangeCells | ChangeLayout);
        return;
    }
    if (shiftType == ShiftCols || ((r1 == -1 || r2 == -1) && shiftType == ShiftHorizontal)) {
        int a = 1, b = c1, c = 1, d = c2;
        normalize(a, b, c, d);
        const int n = d - b + 1;
        // All rows are checked before the first cell moves, so a refusal leaves the sheet as it
        // was.
        for (const auto [row, cells] : s.cells)
            if (cells.back().col() + n > kMaxCols)
                fail(BookErr::InvalidArgument, QStringLiteral("No room to insert %1 columns").arg(n));
        s.cells.moveColumns(1, kMaxRows, b, n, kMaxCols);
        shiftKeys(s.colWidths, b, n, kMaxCols);
        shiftKeys(s.colTexts, b, n, kMaxCols);
        shiftKeys(s.colStyles, b, n, kMaxCols);
        changed(ChangeCells | ChangeLayout);
        return;
    }
    if (shiftType != ShiftVertical && shiftType != ShiftHorizontal)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid shift type %1").arg(shiftType));
    int a = r1, b = c1, c = r2, d = c2;
    normalize(a, b, c, d);
    if (shiftType == ShiftVertical) {
        const int n = c - a + 1;
        // cells of columns b..d from row a move down by n
        for (int col = b; col <= d; ++col)
            for (size_t i = s.cells.lowerBound(a); i < s.cells.rowCount(); ++i)
                if (s.cells.rowAt(i).row + n > kMaxRows && s.cells.find(s.cells.rowAt(i).row, col))
                    fail(BookErr::InvalidArgument, QStringLiteral("No room to insert cells"));
        // A column's cells are all taken out before the first is put back. Moving rows 4 and 5
        // down by one directly would write row 4 over row 5 before that had moved. The height and
        // style entries of the rows stay, as only part of each row shifts.
        for (int col = b; col <= d; ++col)
            for (const auto& [row, cell] : takeColumn(s.cells, col, a))
                s.cells.put(row + n, col, cell);
    } else {
        const int n = d - b + 1;
        for (size_t i = s.cells.lowerBound(a); i < s.cells.rowCount() && s.cells.rowAt(i).row <= c; ++i) {
            const auto cells = s.cells.rowAt(i).cells;
            // A row that ends left of the block has nothing to shift and cannot overflow.
            if (cells.back().col() >= b && cells.back().col() + n > kMaxCols)
                fail(BookErr::InvalidArgument, QStringLiteral("No room to insert cells"));
        }
        s.cells.moveColumns(a, c, b, n, kMaxCols);
    }
    changed(ChangeCells);
}

void Workbook::DeleteRange(int r1, int c1, int r2, int c2, int shiftType)
{
    auto& s = cur();
    auto eraseBand = [](auto& m, int from, int to) {
        m.erase(m.lower_bound(from), m.upper_bound(to));
    };
    if (shiftType == ShiftRows || ((c1 == -1 || c2 == -1) && shiftType == ShiftVertical)) {
        int a = r1, b = 1, c = r2, d = 1;
        normalize(a, b, c, d);
        const int n = c - a + 1;
        // The deleted band is emptied before the rest moves up into it: deleting rows 3 to 4 gives
        // n = 2, and row 5 lands on row 3. shiftKeys depends on the same order for heights and
        // styles.
        s.cells.eraseRows(a, c);
        eraseBand(s.rowHeights, a, c);
        eraseBand(s.rowStyles, a, c);
        s.cells.moveRows(c + 1, -n, kMaxRows);
        shiftKeys(s.rowHeights, c + 1, -n);
        shiftKeys(s.rowStyles, c + 1, -n);
        changed(ChangeCells | ChangeLayout);
        return;
    }
    if (shiftType == ShiftCols || ((r1 == -1 || r2 == -1) && shiftType == ShiftHorizontal)) {
        int a = 1, b = c1, c = 1, d = c2;
        normalize(a, b, c, d);
        const int n = d - b + 1;
        s.cells.removeCells(1, kMaxRows, b, d, removeAll);
        s.cells.moveColumns(1, kMaxRows, d + 1, -n, kMaxCols);
        // As with rows, the entries of the deleted columns go first, then those to the right move
        // left by n.
        eraseBand(s.colWidths, b, d);
        eraseBand(s.colTexts, b, d);
        eraseBand(s.colStyles, b, d);
        shiftKeys(s.colWidths, d + 1, -n, kMaxCols);
        shiftKeys(s.colTexts, d + 1, -n, kMaxCols);
        shiftKeys(s.colStyles, d + 1, -n, kMaxCols);
        changed(ChangeCells | ChangeLayout);
        return;
    }
    if (shiftType != ShiftVertical && shiftType != ShiftHorizontal)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid shift type %1").arg(shiftType));
    int a = r1, b = c1, c = r2, d = c2;
    normalize(a, b, c, d);
    if (shiftType == ShiftVertical) {
        const int n = c - a + 1;
        // Everything from row a down leaves the column, and only cells below the block return, n
        // rows higher. Cells of the block itself are not put back, which deletes them.
        for (int col = b; col <= d; ++col)
            for (const auto& [row, cell] : takeColumn(s.cells, col, a))
                if (row > c)
                    s.cells.put(row - n, col, cell);
    } else {
        const int n = d - b + 1;
        s.cells.removeCells(a, c, b, d, removeAll);
        s.cells.moveColumns(a, c, d + 1, -n, kMaxCols);
    }
    changed(ChangeCells);
}

// Sorts the rows of a block, or its columns if byRows is false. Keys are column or row numbers of
// the sheet, not offsets in the block; a negative key sorts descending and 0 is unused. With rows,
// key -3 means descending by column 3.
void Workbook::Sort(int r1, int c1, int r2, int c2, bool byRows, int key1, int key2, int key3)
{
    normalize(r1, c1, r2, c2);
    std::vector<int> keys;
    for (int k : {key1, key2, key3})
        if (k != 0)
            keys.push_back(k);
    if (keys.empty())
        fail(BookErr::InvalidArgument, QStringLiteral("No sort key"));
    auto& s = cur();
    // Whole rows and columns are cut to the part with content, so open bounds do not sort the full
    // grid. The inner max leaves at least one line if the content ends before the block.
    r2 = std::min(r2, std::max(r1, LastRow()));
    c2 = std::min(c2, std::max(c1, LastCol()));
    auto cellAt = [&](int row, int col) -> std::optional<Cell> {
        if (const Cell* c = s.cells.find(row, col))
            return *c;
        return std::nullopt;
    };
    // Order: numbers before texts before logicals before errors, empty last.
    auto compare = [this](const std::optional<Cell>& x, const std::optional<Cell>& y) -> int {
        // A cell with nothing but a format counts as empty, the same as no cell.
        const bool xe = !x || !x->hasContent(), ye = !y || !y->hasContent();
        // The value 2 marks a comparison decided by emptiness. The sort tests for it before
        // reversing a descending key, so empty cells stay last in both directions.
        if (xe || ye)
            return xe == ye ? 0 : (xe ? 2 : -2); // empty always last
        auto rank = [](CellType t) { return t == TypeNumber ? 0 : t == TypeText ? 1 : t == TypeLogical ? 2 : 3; };
        if (rank(x->type) != rank(y->type))
            return rank(x->type) < rank(y->type) ? -1 : 1;
        if (x->type == TypeText) {
            const int c = m_data.text(*x).compare(m_data.text(*y), Qt::CaseInsensitive);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        return x->number < y->number ? -1 : x->number > y->number ? 1 : 0;
    };
    const int lines = byRows ? r2 - r1 + 1 : c2 - c1 + 1;
    std::vector<int> order(size_t(std::max(0, lines)));
    for (int i = 0; i < lines; ++i)
        order[size_t(i)] = i;
    // Sorts line indexes only, so the cells read by the comparison stay in place until the order
    // is final. Being stable, it leaves lines with equal keys in their former order.
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
        for (int k : keys) {
            const int at = std::abs(k);
            const auto x = byRows ? cellAt(r1 + i, at) : cellAt(at, c1 + i);
            const auto y = byRows ? cellAt(r1 + j, at) : cellAt(at, c1 + j);
            int c = compare(x, y);
            if (std::abs(c) == 2)
                return c < 0;
            // Reverses the ranking of types too: a descending key puts errors first, then
            // logicals, texts and numbers.
            if (k < 0)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    // Collect and put back.
    std::vector<std::vector<std::optional<Cell>>> lineCells{size_t(lines)};
    // Every line is copied before the first is written, since a target line may still be needed as
    // a source.
    const int width = byRows ? c2 - c1 + 1 : r2 - r1 + 1;
    for (int i = 0; i < lines; ++i)
        for (int k = 0; k < width; ++k)
            lineCells[size_t(i)].push_back(byRows ? cellAt(r1 + i, c1 + k) : cellAt(r1 + k, c1 + i));
    for (int i = 0; i < lines; ++i)
        for (int k = 0; k < width; ++k) {
            const int row = byRows ? r1 + i : r1 + k;
            const int col = byRows ? c1 + k : c1 + i;
            // order[i] names the old line that belongs at place i: with order 2, 0, 1 the first
            // line receives the old third. A missing source cell erases the target, or the old
            // cell would remain there. Cell styles travel along, row heights and column widths do
            // not.
            const auto& src = lineCells[size_t(order[size_t(i)])][size_t(k)];
            if (src)
                s.cells.put(row, col, *src);
            else
                s.cells.erase(row, col);
        }
    changed(ChangeCells);
}

void Workbook::EditCopy()
{
    // Only the first range of the selection is copied, and an empty selection throws.
    Range r = cur().selection.at(0);
    int r1 = r.r1, c1 = r.c1, r2 = r.r2, c2 = r.c2;
    normalize(r1, c1, r2, c2);
    // whole rows/columns copy up to the used area
    r2 = std::min(r2, std::max(r1, LastRow()));
    c2 = std::min(c2, std::max(c1, LastCol()));
    // Filled apart and moved into place at the end, so a failure on the way leaves the former
    // clipboard intact.
    Clipboard clip;
    clip.valid = true;
    clip.rows = r2 - r1 + 1;
    clip.cols = c2 - c1 + 1;
    const auto& s = cur();
    for (size_t i = s.cells.lowerBound(r1); i < s.cells.rowCount() && s.cells.rowAt(i).row <= r2; ++i) {
        const auto [row, cells] = s.cells.rowAt(i);
        for (const Cell& c : cells) {
            if (c.col() < c1 || c.col() > c2)
                continue;
            const CellStyle& style = m_data.style(c.style);
            const int f = style.font;
            // Positions are relative to the top left corner of the block: with r1 = 4 and c1 = 2,
            // the cell at row 6, column 2 is kept under (2, 0).
            clip.cells[{row - r1, c.col() - c1}] = ClipCell{c, m_data.text(c).toString(), style,
                                                           m_data.fonts.at(size_t(f >= 0 && f < int(m_data.fonts.size()) ? f : 0))};
        }
    }
    clipboard() = std::move(clip);
}

void Workbook::EditCut()
{
    // The copy has to come first, as clearing removes both values and formats.
    EditCopy();
    Range r = cur().selection.at(0);
    ClearRange(r.r1, r.c1, r.r2, r.c2, ClearAll);
}

void Workbook::EditPaste()
{
    const Clipboard& clip = clipboard();
    if (!clip.valid)
        fail(BookErr::EmptyClipboard, QStringLiteral("The clipboard is empty"));
    Range r = cur().selection.at(0);
    // Only the start of the selection matters; the size comes from the clipboard. An open bound
    // starts at the first row or column.
    int r1 = r.r1 == -1 ? 1 : r.r1;
    int c1 = r.c1 == -1 ? 1 : r.c1;
    checkCell(r1, c1);
    if (r1 + clip.rows - 1 > kMaxRows || c1 + clip.cols - 1 > kMaxCols)
        fail(BookErr::InvalidArgument, QStringLiteral("The copied block does not fit"));
    // Runs once before the loop. Inside it, between addText and put, the new text would belong to
    // no stored cell and could be dropped.
    m_data.dropUnusedTexts();
    auto& s = cur();
    // the block replaces what was there, cell by cell
    s.cells.removeCells(r1, r1 + clip.rows - 1, c1, c1 + clip.cols - 1, removeAll);
    for (const auto& [pos, cc] : clip.cells) {
        Cell c = cc.cell;
        if (c.type == TypeText)
            c.text = m_data.addText(cc.text);
        // Style and font numbers of the source book mean nothing here, so the font is looked up in
        // this book first and the style after it, with the new font index.
        CellStyle style = cc.style;
        style.font = m_data.fontIndex(cc.font);
        c.style = m_data.styleId(style);
        s.cells.put(r1 + pos.first, c1 + pos.second, c);
    }
    // The extents grow to show the pasted block but never shrink.
    if (r1 + clip.rows - 1 > s.maxRow)
        s.maxRow = r1 + clip.rows - 1;
    if (c1 + clip.cols - 1 > s.maxCol)
        s.maxCol = c1 + clip.cols - 1;
    changed(ChangeCells | ChangeLayout);
}

void Workbook::ClearClipboard()
{
    clipboard() = Clipboard{};
}

bool Workbook::ClipboardHasData()
{
    return clipboard().valid;
}

// ---------------------------------------------------------------- files

void Workbook::Write(const QString& path, int fileType) const
{
    xls::writeFile(m_data, path, fileType);
}

int Workbook::Read(const QString& path)
{
    int type = 0;
    // The file is read into a separate object, so an error while reading leaves the open book
    // untouched.
    BookData data = xls::readFile(path, type);
    setBookData(std::move(data));
    return type;
}

void Workbook::SetCodePage(int codePage)
{
    if (codePage != 1252 && codePage != 1253)
        fail(BookErr::InvalidArgument, QStringLiteral("Unsupported code page %1").arg(codePage));
    m_data.codePage = codePage;
}

void Workbook::setBookData(BookData data)
{
    // cur() and FontRC count on at least one sheet and one font, so data without them gets a
    // default one.
    if (data.sheets.empty())
        data.sheets.emplace_back();
    if (data.fonts.empty())
        data.fonts.emplace_back();
    m_data = std::move(data);
    m_current = 0;
    m_nextPictureId = 1;
    // The first pass finds the highest id in use, the second numbers pictures that have none. Ids
    // 0, 4, 0 become 5, 4, 6; numbering in a single pass could hand out an id that a later picture
    // already has.
    for (auto& s : m_data.sheets)
        for (auto& p : s.pictures) {
            // Runs only if the program has set a conversion function; otherwise the picture keeps
            // its metafile and has no image.
            if (!p.image && !p.metafile.isEmpty() && pictureImages())
                p.image = pictureImages()(p.metafile);
            m_nextPictureId = std::max(m_nextPictureId, p.id + 1);
        }
    // picture ids are unique in the book
    for (auto& s : m_data.sheets)
        for (auto& p : s.pictures)
            if (p.id <= 0)
                p.id = m_nextPictureId++;
    changed(ChangeCells | ChangeLayout | ChangeSheets | ChangeCurrent | ChangeSelection);
}

// ---------------------------------------------------------------- printing settings

QString Workbook::PrintHeader() const { return cur().printHeader; }
// The print settings of a sheet are stored without a change notice, unlike those that alter the
// view.
void Workbook::SetPrintHeader(const QString& text) { cur().printHeader = text; }
QString Workbook::PrintFooter() const { return cur().printFooter; }
void Workbook::SetPrintFooter(const QString& text) { cur().printFooter = text; }
QString Workbook::PrintArea() const { return cur().printArea; }

void Workbook::SetPrintArea(const QString& a1)
{
    // Parsed for the check alone, so a bad reference throws and the old area stays. A blank text
    // clears the area.
    if (!a1.trimmed().isEmpty())
        ParseRef(a1);
    cur().printArea = a1.trimmed();
}

bool Workbook::PrintLandscape() const { return cur().printLandscape; }
void Workbook::SetPrintLandscape(bool landscape) { cur().printLandscape = landscape; }
bool Workbook::PrintGridLines() const { return cur().printGridLines; }
void Workbook::SetPrintGridLines(bool on) { cur().printGridLines = on; }
bool Workbook::PrintRowHeading() const { return cur().printRowHeading; }
void Workbook::SetPrintRowHeading(bool on) { cur().printRowHeading = on; }
bool Workbook::PrintColHeading() const { return cur().printColHeading; }
void Workbook::SetPrintColHeading(bool on) { cur().printColHeading = on; }
bool Workbook::PrintFitToPage() const { return cur().printFitToPage; }
void Workbook::SetPrintFitToPage(bool on) { cur().printFitToPage = on; }
int Workbook::PrintTitleColumns() const { return cur().printTitleCols; }

void Workbook::SetPrintTitleColumns(int count)
{
    if (count < 0 || count > kMaxCols)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid number of title columns"));
    cur().printTitleCols = count;
}
int Workbook::PrintCopies() const { return m_printCopies; }

void Workbook::SetPrintCopies(int copies)
{
    if (copies < 1 || copies > 999)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid number of copies"));
    // Belongs to the book, while the other print settings belong to the current sheet.
    m_printCopies = copies;
}

// ---------------------------------------------------------------- view settings

int Workbook::ViewScale() const { return cur().zoom; }

void Workbook::SetViewScale(int percent)
{
    if (percent < 10 || percent > 400)
        fail(BookErr::InvalidArgument, QStringLiteral("Invalid scale %1").arg(percent));
    cur().zoom = percent;
    changed(ChangeLayout);
}

bool Workbook::ShowVScrollBar() const { return cur().showVScrollBar; }
void Workbook::SetShowVScrollBar(bool on) { cur().showVScrollBar = on; changed(ChangeLayout); }
bool Workbook::ShowHScrollBar() const { return cur().showHScrollBar; }
void Workbook::SetShowHScrollBar(bool on) { cur().showHScrollBar = on; changed(ChangeLayout); }
bool Workbook::ShowTabs() const { return m_showTabs; }
void Workbook::SetShowTabs(bool on) { m_showTabs = on; changed(ChangeSheets); }
QVariant Workbook::SheetSetting(int id) const { return cur().settings.value(id); }
// Settings are kept under their id and not interpreted here.
void Workbook::SetSheetSetting(int id, const QVariant& value) { cur().settings[id] = value; }
QVariant Workbook::BookSetting(int id) const { return m_bookSettings.value(id); }
void Workbook::SetBookSetting(int id, const QVariant& value) { m_bookSettings[id] = value; }
QString Workbook::Title() const { return m_title; }
void Workbook::SetTitle(const QString& title) { m_title = title; }
int Workbook::MousePointer() const { return m_mousePointer; }
void Workbook::SetMousePointer(int pointer) { m_mousePointer = pointer; }

// ---------------------------------------------------------------- pictures

std::function<std::shared_ptr<const QImage>(const QByteArray&)>& Workbook::pictureImages()
{
    // One function for all workbooks, returned by reference so that the program can assign it.
    // setBookData asks it while taking over data, so it has to be set before the first book is
    // read.
    static std::function<std::shared_ptr<const QImage>(const QByteArray&)> images;
    return images;
}

int Workbook::ObjFirstID() const
{
    const auto& p = cur().pictures;
    // 0 stands for no picture, here and in ObjNextID, so a walk over the pictures ends at 0.
    return p.empty() ? 0 : p.front().id;
}

int Workbook::ObjNextID(int id) const
{
    const auto& p = cur().pictures;
    // Follows the stored order, not the size of the ids. An unknown id is an error, so a walk that
    // deletes pictures has to fetch the next id before the deletion.
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i].id == id)
            return i + 1 < p.size() ? p[i + 1].id : 0;
    fail(BookErr::InvalidArgument, QStringLiteral("No object %1").arg(id));
}

void Workbook::ObjDelete(int id)
{
    auto& p = cur().pictures;
    auto it = std::find_if(p.begin(), p.end(), [id](const Picture& x) { return x.id == id; });
    if (it == p.end())
        fail(BookErr::InvalidArgument, QStringLiteral("No object %1").arg(id));
    p.erase(it);
    changed(ChangeCells);
}

int Workbook::ObjCount() const
{
    return int(cur().pictures.size());
}

// The pointer leads into the sheet's own list and must not be kept across ObjDelete or a newly
// read book. An unknown id gives null here instead of an error.
const Picture* Workbook::ObjPicture(int id) const
{
    for (const auto& p : cur().pictures)
        if (p.id == id)
            return &p;
    return nullptr;
}

// ---------------------------------------------------------------- A1 references

QString Workbook::ColumnLetters(int col)
{
    // The namespace is needed: the bare name would find this member and call it forever.
    return book::ColumnLetters(col);
}

QString Workbook::CellRef(int row, int col)
{
    return book::CellRef(row, col);
}

std::vector<Range> Workbook::ParseRef(const QString& a1)
{
    // Letters and digits are each optional, so that "C" and "12" can serve as the ends of "C:E" or
    // "12:14". The pattern thus matches an empty text as well, which the test on the two captures
    // refuses.
    static const QRegularExpression cellRe(QStringLiteral("^\\$?([A-Za-z]{0,3})\\$?(\\d{0,6})$"));
    std::vector<Range> out;
    const QStringList blocks = a1.split(QLatin1Char(','));
    for (const QString& blockRaw : blocks) {
        const QString block = blockRaw.trimmed();
        const QStringList ends = block.split(QLatin1Char(':'));
        if (block.isEmpty() || ends.size() > 2)
            fail(BookErr::InvalidArgument, QStringLiteral("Invalid reference \"%1\"").arg(a1));
        int rows[2] = {0, 0}, cols[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            // A block with a single end is read twice, so "B3" gives a range that starts and ends
            // at B3.
            const auto m = cellRe.match(ends.value(i < ends.size() ? i : 0).trimmed());
            if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
                fail(BookErr::InvalidArgument, QStringLiteral("Invalid reference \"%1\"").arg(a1));
            int col = 0;
            // Letters count in base 26 with A as 1: "AB" is 1 * 26 + 2 = 28. Three letters reach
            // 18278 at most, so the sum cannot overflow, and the grid limit is checked below.
            for (QChar ch : m.captured(1).toUpper())
                col = col * 26 + (ch.unicode() - u'A' + 1);
            cols[i] = m.captured(1).isEmpty() ? -1 : col;
            rows[i] = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
        }
        // Both ends must be of the same kind, so "A1:B" is refused.
        if ((rows[0] == -1) != (rows[1] == -1) || (cols[0] == -1) != (cols[1] == -1))
            fail(BookErr::InvalidArgument, QStringLiteral("Invalid reference \"%1\"").arg(a1));
        // A whole column or row needs both ends: "C:C" is accepted, "C" alone is not.
        if ((rows[0] == -1 && ends.size() == 1) || (cols[0] == -1 && ends.size() == 1))
            fail(BookErr::InvalidArgument, QStringLiteral("Invalid reference \"%1\"").arg(a1));
        for (int i = 0; i < 2; ++i) {
            if ((rows[i] != -1 && (rows[i] < 1 || rows[i] > kMaxRows))
                || (cols[i] != -1 && (cols[i] < 1 || cols[i] > kMaxCols)))
                fail(BookErr::InvalidArgument, QStringLiteral("Invalid reference \"%1\"").arg(a1));
        }
        Range r{rows[0], cols[0], rows[1], cols[1]};
        // Rows and columns are ordered separately: "D5:B2" becomes rows 2 to 5 and columns 2 to 4.
        // Open bounds come in pairs of -1 and are left as they are.
        if (r.r1 > r.r2)
            std::swap(r.r1, r.r2);
        if (r.c1 > r.c2)
            std::swap(r.c1, r.c2);
        out.push_back(r);
    }
    return out;
}

} // namespace platform::book
