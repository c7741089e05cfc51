#pragma once
// Workbook: the spreadsheet model behind every workbook of the program (the
// bench window's F1Book1, a lot window's Sheet1, the status sheet, the hidden
// header books F1Book2). F1Book (F1Book.h) is this model plus a grid; code
// that has no window may use a Workbook on its own.
//
// Conventions
// - Sheets, rows and columns count from 1. A range is (first row, first
//   column, last row, last column); -1 as a first bound means from the first
//   row/column, as a last bound up to the last one: (-1, c1, -1, c2) are whole
//   columns, (r1, -1, r2, -1) whole rows, all four -1 the whole sheet,
//   (-1, -1, -1, 1) column A, (-1, -1, r2, c2) the block A1 to (r2, c2). Ranges as
//   text use A1 references: "A1", "A1:N14", "A:C", "1:14", "$A$1", and
//   several blocks joined by ',' ("A1:A3,C1:C3").
// - Everything works on the current sheet (Sheet()) unless a sheet is given.
// - A failing call throws basic::RuntimeError with the numbers below; callers
//   that pass failures over wrap the call in basic::PassOver.
// - Sheet protection (SetEnableProtection) guards the user's editing in the
//   grid: typing, pasting, cutting or clearing locked cells is refused there.
//   The program's own calls (TextRC, ClearRange, InsertRange, EditPaste ...)
//   work whether the sheet is protected or not. Cells are locked until
//   SetProtection(false, ...) unlocks them.
//
// Cell contents
// - SetTextRC stores text as given, never parsed. TextRC gives the text the
//   cell shows: a text as stored, a number through its number format.
// - SetEntryRC parses the entry as typed (CellFormat.h parseEntry): numbers,
//   dates, times, TRUE/FALSE, error values become values; a date or time
//   gets a date format ("yyyy/mm/dd", "hh:mm:ss") unless the cell already has
//   one. EntryRC gives the entry text of the value, the same whatever the
//   locale and the same after a file round trip (dates "yyyy/mm/dd", times
//   "hh:mm:ss", numbers in shortest form with a point), because the data
//   checksum hashes entries.
// - NumberRC gives the value of a number, date, logical (0/1) or error cell;
//   a text cell gives its text read as a number (0 when it is none).
// - TypeRC: 0 empty, 1 number (dates are numbers), 2 text, 3 logical,
//   4 error. There are no formulas, so the value is never negative.
// - LastRow/LastCol count cells with contents: they grow with every written
//   cell and shrink when rows or cells are deleted or cleared.
//
// Clipboard
// - EditCopy/EditCut/EditPaste use a clipboard private to the program (not
//   the desktop's), shared by every workbook, so header blocks move between
//   books the same way offscreen and on a desktop, and the user's clipboard
//   is left alone. It keeps the last block until ClearClipboard.
//
// Naming: in a class derived from Workbook (F1Book), Sheet is the member
// function; the sheet data type is platform::book::Sheet.
#include "platform/cells/BookData.h"

#include <QString>
#include <functional>

class QPainter;
class QPrinter;

namespace platform::book {

// ClearRange types.
enum ClearType { ClearAll = 1, ClearFormats = 2, ClearValues = 3 };
// InsertRange/DeleteRange shift types.
enum ShiftType { ShiftHorizontal = 1, ShiftVertical = 2, ShiftRows = 3, ShiftCols = 4 };

class Workbook {
public:
    Workbook();
    virtual ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // ---- sheets -------------------------------------------------------
    int NumSheets() const;
    void SetNumSheets(int n);            // 1..256; adds empty sheets or drops the last ones
    int Sheet() const;                   // the current sheet
    void SetSheet(int n);                // brings sheet n to the front; NoSuchSheet when missing
    QString SheetName(int n) const;
    void SetSheetName(int n, const QString& name); // may be empty
    bool SheetSelected(int n) const;
    void SetSheetSelected(int n, bool selected);

    // ---- cells ----------------------------------------------------------
    QString TextRC(int row, int col) const;
    void SetTextRC(int row, int col, const QString& text);
    QString EntryRC(int row, int col) const;
    void SetEntryRC(int row, int col, const QString& entry);
    double NumberRC(int row, int col) const;
    void SetNumberRC(int row, int col, double value);
    int TypeRC(int row, int col) const;
    void SetLogicalRC(int row, int col, bool value);
    // The same through the active cell (Row(), Col()).
    QString Text() const;
    void SetText(const QString& text);
    QString Entry() const;
    void SetEntry(const QString& entry);
    double Number() const;
    void SetNumber(double value);
    // Style of one cell (as stored or as a new cell would get it).
    CellStyle CellStyleRC(int row, int col) const;
    CellFont FontRC(int row, int col) const;
    bool CellLocked(int row, int col) const { return CellStyleRC(row, col).locked; }
    bool CellHidden(int row, int col) const { return CellStyleRC(row, col).hidden; }

    // ---- extents --------------------------------------------------------
    int LastRow() const;                 // 0 when the sheet is empty
    int LastCol() const;
    int LastColForRow(int row) const;
    int MaxRow() const;                  // rows the sheet offers and shows
    void SetMaxRow(int n);               // 1..65536
    int MaxCol() const;                  // columns the sheet offers and shows
    void SetMaxCol(int n);               // 1..256

    // ---- shape ----------------------------------------------------------
    // Column heading (custom text, else the letter); kept by Excel 5 files.
    QString ColText(int col) const;
    void SetColText(int col, const QString& text); // "" gives back the letter
    // Widths in 1/256 of a character (ColWidthTwips switches the unit to
    // twips); 0 hides the column.
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    void SetColWidth(int firstCol, int lastCol, int width, bool defaultWidth);
    bool ColWidthTwips() const;
    void SetColWidthTwips(bool twips);
    int RowHeight(int row) const;        // twips
    void SetRowHeight(int row, int twips);
    // Font of the selected cells (colour 0xRRGGBB).
    void SetFont(const QString& name, double size, bool bold, bool italic, bool underline,
                 bool strikeout, quint32 color, bool outline, bool shadow);
    // Number format of the selection: the active cell's mask on reading;
    // masks are written and read with the regional separators.
    QString NumberFormat() const;
    void SetNumberFormat(const QString& mask);

    // ---- selection -----------------------------------------------------
    int SelectionCount() const;
    void GetSelection(int index, int& r1, int& c1, int& r2, int& c2) const; // index from 0
    void SetSelection(int r1, int c1, int r2, int c2); // one block; makes its top left active
    QString Selection() const;                        // A1 text of all blocks
    void SetSelection(const QString& a1);
    int SelStartRow() const;
    int SelStartCol() const;
    int SelEndRow() const;
    int SelEndCol() const;
    void SetSelStartRow(int r);
    void SetSelStartCol(int c);
    void SetSelEndRow(int r);
    void SetSelEndCol(int c);
    void SetActiveCell(int row, int col);
    int Row() const;                     // active cell
    int Col() const;
    void ShowActiveCell();               // scrolls the active cell into view
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    void SetLeftCol(int col);

    // ---- protection ----------------------------------------------------
    bool EnableProtection() const;
    void SetEnableProtection(bool on);
    void SetProtection(bool locked, bool hidden); // of the selected cells

    // ---- blocks ----------------------------------------------------------
    void ClearRange(int r1, int c1, int r2, int c2, int clearType);
    void InsertRange(int r1, int c1, int r2, int c2, int shiftType);
    void DeleteRange(int r1, int c1, int r2, int c2, int shiftType);
    // Sort rows r1..r2 (columns c1..c2) by up to three key columns; a
    // negative key sorts that column descending. Cells of the same key stay in
    // order. byRows false sorts columns by key rows instead.
    void Sort(int r1, int c1, int r2, int c2, bool byRows, int key1, int key2 = 0, int key3 = 0);
    // The clipboard is private to the program and shared by every workbook
    // (header blocks travel from one book to another through it). It holds
    // contents and formats of the first selected block.
    void EditCopy();
    void EditCut();                      // copies, then clears the block
    void EditPaste();                    // at the top left of the selection
    static void ClearClipboard();
    static bool ClipboardHasData();

    // ---- files -------------------------------------------------------------
    // Writes every sheet through a temporary file renamed over the target:
    // a failure leaves an existing file whole and throws.
    void Write(const QString& path, int fileType) const;
    // Reads an Excel 4 or Excel 5 workbook, replacing every sheet; returns
    // its type (FileExcel4 or FileExcel5). A missing, truncated, corrupt or
    // foreign file throws and leaves the workbook as it was.
    int Read(const QString& path);
    int Read(const QString& path, int& fileType) { return fileType = Read(path); }

    // ---- printing (settings of the current sheet) ----------------------
    QString PrintHeader() const;
    void SetPrintHeader(const QString& text); // "&L", "&C", "&R" sections, "&P" page, "&N" pages, "&&" an "&"
    QString PrintFooter() const;
    void SetPrintFooter(const QString& text);
    QString PrintArea() const;
    void SetPrintArea(const QString& a1);     // "" prints the used area
    bool PrintLandscape() const;
    void SetPrintLandscape(bool landscape);
    bool PrintGridLines() const;
    void SetPrintGridLines(bool on);
    bool PrintRowHeading() const;
    void SetPrintRowHeading(bool on);
    bool PrintColHeading() const;
    void SetPrintColHeading(bool on);
    // The whole print area on one page, every part of it made smaller by
    // one factor where it would not fit (never larger).
    bool PrintFitToPage() const;
    void SetPrintFitToPage(bool on);
    // Columns 1 to `count` printed at the left of every page that continues
    // the print area to the right (or starts right of them), so that each
    // printed row shows them; 0 for none.
    int PrintTitleColumns() const;
    void SetPrintTitleColumns(int count);
    int PrintCopies() const;
    void SetPrintCopies(int copies);
    // Prints the current sheet (its print area, else its used area) on the
    // printer; orientation and copies are applied to the printer first.
    void PrintTo(QPrinter& printer) const;
    // Prints the current sheet: through the print dialog when asked, else on
    // the default printer. SetPrintToFile makes every FilePrint of the run
    // write a PDF file instead (tests, previews). Returns false when the
    // dialog was cancelled.
    bool FilePrint(bool showDialog);
    static void SetPrintToFile(const QString& pdfPath);
    static QString PrintToFile();
    // Replaces the print dialog (tests): returns false for Cancel.
    static void SetPrintDialogHook(std::function<bool(QPrinter&)> hook);

    // ---- view settings -------------------------------------------------
    int ViewScale() const;               // zoom of the current sheet in percent
    void SetViewScale(int percent);      // 10..400
    bool ShowVScrollBar() const;
    void SetShowVScrollBar(bool on);
    bool ShowHScrollBar() const;
    void SetShowHScrollBar(bool on);
    bool ShowTabs() const;
    void SetShowTabs(bool on);
    // Display settings the program sets by number only (for instance 6, 16,
    // 26, 27, 36, 60, 72, 75, 109): kept as given, per sheet or for the book.
    QVariant SheetSetting(int id) const;
    void SetSheetSetting(int id, const QVariant& value);
    QVariant BookSetting(int id) const;
    void SetBookSetting(int id, const QVariant& value);
    QString Title() const;
    void SetTitle(const QString& title);
    int MousePointer() const;
    void SetMousePointer(int pointer);

    // ---- picture objects (current sheet) -------------------------------
    // Creates a picture anchored at column/row positions (x1, y1)-(x2, y2);
    // image is what the grid and the printout show.
    void ObjNewPicture(float x1, float y1, float x2, float y2, int& id, const QByteArray& metafile,
                       int mapMode, float extX, float extY, const QImage& image = QImage());
    // Pictures are kept in Excel 5 files (their metafile and position, not
    // the image); Excel 4 files do not keep them. A picture read from a file
    // gets its image from the renderer set here (the drawing layer's
    // metafile player), else it has none and is not shown.
    static void SetPictureRenderer(std::function<QImage(const QByteArray& metafile)> renderer);
    int ObjFirstID() const;              // 0 when there is none
    int ObjNextID(int id) const;         // 0 after the last
    void ObjDelete(int id);
    int ObjCount() const;
    const Picture* ObjPicture(int id) const;

    // ---- whole book ------------------------------------------------------
    // ANSI code page of the texts in files: 1252 (Western, default) or 1253
    // (Greek, for the Greek dictionary).
    int CodePage() const { return m_data.codePage; }
    void SetCodePage(int codePage);
    const BookData& bookData() const { return m_data; }
    // Replaces the whole contents (used by Read); sheet 1 becomes current.
    void setBookData(BookData data);
    // Repaint request of the grid (the model itself needs none).
    virtual void Refresh() {}

    // Helpers for A1 references.
    static QString ColumnLetters(int col);             // 1 -> "A", 27 -> "AA"
    static QString CellRef(int row, int col);          // (1,1) -> "A1"
    static std::vector<Range> ParseRef(const QString& a1); // throws InvalidArgument

protected:
    // What changed, for the grid.
    enum Change : unsigned {
        ChangeCells = 1,      // contents or styles of cells
        ChangeLayout = 2,     // widths, headings, extents, view settings
        ChangeSheets = 4,     // count or names of sheets
        ChangeCurrent = 8,    // current sheet
        ChangeSelection = 16, // selection or active cell
        ChangeScroll = 32,    // ShowActiveCell / TopRow
        ChangeWidths = 64,    // column widths set again to what they were
    };
    virtual void changed(unsigned /*what*/) {}
    // Contents or styles of cells of rows row1..row2 (current sheet) changed.
    virtual void changedRows(int /*row1*/, int /*row2*/) { changed(ChangeCells); }

    ::platform::book::Sheet& cur();
    const ::platform::book::Sheet& cur() const;
    ::platform::book::Sheet& sheetAt(int n); // 1-based, throws
    const ::platform::book::Sheet& sheetAt(int n) const;

private:
    void checkCell(int row, int col) const;
    // The stored cell of the current sheet, or nullptr (checks the address).
    const Cell* findCell(int row, int col) const;
    Cell& cellForWrite(int row, int col);
    void removeIfBlank(int row, int col);
    void applyStyle(const std::function<void(CellStyle&)>& edit);
    void normalize(int& r1, int& c1, int& r2, int& c2) const;
    // What SetPictureRenderer set, giving shared images (null for none).
    static std::function<std::shared_ptr<const QImage>(const QByteArray&)>& pictureImages();

    BookData m_data;
    int m_current = 0; // 0-based
    bool m_colWidthTwips = false;
    bool m_showTabs = true;
    int m_printCopies = 1;
    QMap<int, QVariant> m_bookSettings;
    QString m_title;
    int m_mousePointer = 0;
    int m_nextPictureId = 1;
    mutable size_t m_rowHint = 0; // place of the row findCell found last
};

} // namespace platform::book
