/*
 * Puts a 14-row title block on a sheet for the time of a save or a print and takes it off again.
 * The block is built in a scratch workbook while the data still start at row 1, then pasted
 * through the clipboard. Saving inserts a block on every sheet, writes the file once and moves the
 * blocks out; printing uses the block on top for the checksum, then pastes it again below the
 * data. Many workbook calls run singly under PassOver, so a failed one doesn't stop the next, and
 * flags record what was really inserted. Row counters are refreshed only after the blocks have
 * left.
 */
#include "families/rq197x/RQ197XTitle.h"

#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "workbook/HeaderContent.h"
#include "workbook/LoggedRows.h"
#include "workbook/SaveSettings.h"
#include "workbook/SaveSteps.h"
#include "workbook/PrintSession.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QFont>
#include <QVariant>
#include <QWidget>
#include <cstdlib>
#include <functional>

namespace RQ197X {

namespace {

using basic::PassOver;

// The ranges written as A1:O14 and the offset 12 in the print depend on this height and must
// change with it.
constexpr int kBlockRows = 14;

void applyAppFont(Book& book)
{
    // Qt reports a point size of -1 for a font sized in pixels; 8 points stand in then.
    const QFont& f = Globals::AppFont;
    book.SetFont(f.family(), f.pointSizeF() > 0 ? f.pointSizeF() : 8.0, f.bold(), f.italic(), false, false, 0, false,
                 false);
}

// A public variable of the window that holds book, as text (empty when the
// window has none).
QString windowValue(Book& book, const char* name)
{
    // property() gives an invalid QVariant for a name the window lacks, which becomes empty text
    // here, as does a book without a window.
    QWidget* win = workbook::FormOf(book);
    const QVariant v = win ? win->property(name) : QVariant();
    return v.isValid() ? v.toString() : QString();
}

QString selectionAt(int row)
{
    return QStringLiteral("A%1:A%1").arg(row);
}

// The move of one block: off the top of book's current sheet, into rows 1
// to 14 of scratch's current sheet.
void moveBlock(Book& book, Book& scratch)
{
    // The top 14 rows are deleted whether or not they hold a block, so the sheet must carry one or
    // its first readings are lost. The clipboard is cleared before the cut so that older content
    // isn't pasted into scratch if the cut fails.
    PassOver([&] { book.SetEnableProtection(false); });
    PassOver([] { Book::ClearClipboard(); });
    PassOver([&] { book.SetSelection(QStringLiteral("A1:O14")); });
    PassOver([&] { book.EditCut(); });
    PassOver([&] { book.DeleteRange(1, 1, kBlockRows, 1, 3); });
    PassOver([&] { book.SetSelection(QStringLiteral("A1:A1")); });
    PassOver([&] { book.SetEnableProtection(true); });

    PassOver([&] { scratch.SetEnableProtection(false); });
    // Deleting the old rows and inserting new ones gives the paste empty cells, without leftovers
    // of the previous block.
    PassOver([&] { scratch.DeleteRange(1, 1, kBlockRows, 1, 3); });
    PassOver([&] { scratch.InsertRange(1, 1, kBlockRows, 1, 3); });
    PassOver([&] { scratch.SetSelection(QStringLiteral("A1:A1")); });
    PassOver([&] { scratch.EditPaste(); });
    PassOver([&] { scratch.SetEnableProtection(true); });
}

QString verifiedText()
{
    return workbook::ChecksumStateText(1, Globals::PortableMode == 1);
}

} // namespace

void BuildTitleBlock(Book& book, Book& scratch, int16_t n)
{
    PassOver([&] { book.SetSheet(n); });
    workbook::RQ197XTitleInput t;
    workbook::HeaderInput& in = t.common;
    in.portable = Globals::PortableMode == 1;
    in.productLine = Globals::AppProductName + QLatin1String(" - ") + Globals::AppVersionText;
    in.model = Globals::CurrentModel;
    in.sheetMode = Globals::SheetMode;
    in.checksumState = Globals::ChecksumState;
    // The last row and the first date and time are read from the sheet as it stands, row 1 being
    // the first reading. The block must therefore be built before it is inserted; afterwards these
    // calls would read title cells.
    PassOver([&] { in.lastRow = book.LastRow(); });
    PassOver([&] { in.firstDate = book.EntryRC(1, 1); });
    PassOver([&] { in.firstTime = book.EntryRC(1, 2); });
    int maxCol = 0;
    PassOver([&] { maxCol = book.MaxCol(); });
    for (int c = 1; c <= maxCol; ++c) {
        QString title;
        PassOver([&] { title = book.ColText(c); });
        // A title that can't be read is still added, as empty text, so that entry c - 1 of the
        // list stays the title of column c.
        in.columnTitles << title;
    }
    if (in.portable) {
        // The lot the window shows, never the lot downloaded last.
        t.glpHeaderText = windowValue(book, "GlpHeaderText");
        t.lotName = windowValue(book, "LotName");
        t.lotMode = windowValue(book, "LotMode");
    }
    // Scratch is cleared first, since only the cells listed below are written and others would
    // keep the text of the previous sheet's block.
    PassOver([&] { scratch.ClearRange(-1, -1, -1, -1, 1); });
    PassOver([&] { scratch.SetSelection(-1, -1, -1, 1); });
    PassOver([&] { applyAppFont(scratch); });
    for (const workbook::HeaderCell& cell : workbook::RQ197XTitleBlockCells(t))
        PassOver([&] {
            if (cell.asEntry)
                scratch.SetEntryRC(cell.row, cell.col, cell.text);
            else
                scratch.SetTextRC(cell.row, cell.col, cell.text);
        });
    PassOver([&] { scratch.SetEnableProtection(true); });
}

void CopyTitleBlock(Book& scratch, int16_t n)
{
    // Outside 1 to 8 the clipboard keeps what it held.
    if (n < 1 || n > 8)
        return;
    PassOver([&] { scratch.SetEnableProtection(false); });
    PassOver([] { Book::ClearClipboard(); });
    PassOver([&] { scratch.SetSelection(QStringLiteral("A1:O14")); });
    PassOver([&] { scratch.EditCopy(); });
    PassOver([&] { scratch.SetSelection(QStringLiteral("A1:A1")); });
    PassOver([&] { scratch.SetEnableProtection(true); });
}

void CutSheetTitle(Book& book, Book& scratch, int16_t n)
{
    PassOver([&] { book.SetSheet(n); });
    if (n >= 1 && n <= 8)
        moveBlock(book, scratch);
}

void MoveTitleBlocks(Book& book, Book& scratch, const QVector<int>& sheets)
{
    // The last listed sheet stays selected, so callers select the user's sheet again.
    for (int s : sheets) {
        PassOver([&] { book.SetSheet(s); });
        moveBlock(book, scratch);
    }
}

int16_t SaveWorkbook(CommonDialog& dialog, Book& book, Book& scratch)
{
    namespace steps = workbook::savesteps;
    dialog.Filter = QStringLiteral("Excel (*.XLS)|*.XLS");
    dialog.FilterIndex = 1;
    dialog.DefaultExt = QStringLiteral("XLS");
    dialog.InitDir = workbook::SavePath();
    // A cancelled dialog leaves here before any sheet is touched.
    if (!ArkiFunz::ShowSaveDialog(dialog))
        return 0;
    platform::ui::HourglassGuard busy;
    // Held until the function returns, because a live row written while a block is in place would
    // land among shifted rows.
    const workbook::RowHold held;
    int current = 1;
    // The sheets that carry an inserted block now: whatever happens, exactly
    // these blocks leave the workbook again.
    QVector<int> withBlock;
    bool written = false;
    try {
        current = book.Sheet();
        const int count = book.NumSheets();
        for (int s = 1; s <= count; ++s) {
            book.SetSheet(s);
            // Build, copy and paste must keep this order: the build reads row 1 as data, and the
            // copy fills the clipboard that the paste empties onto the sheet.
            BuildTitleBlock(book, scratch, int16_t(s));
            CopyTitleBlock(scratch, int16_t(s));
            bool inserted = false;
            try {
                steps::PasteBlockAbove(book, kBlockRows, inserted);
            } catch (...) {
                // The paste can fail after its rows went in. Only then is the sheet listed, so
                // that the outer handler doesn't delete 14 rows of readings from a sheet without a
                // block.
                if (inserted)
                    withBlock << s;
                throw;
            }
            withBlock << s;
            steps::WriteChecksum(book, KTXYZCode::SheetChecksum(book, int16_t(s)));
            book.SetTopRow(1);
            steps::ShowBook(book);
            // The file is written once, in the pass of the last sheet, when every sheet has its
            // block. With 8 sheets, passes 1 to 7 only insert, and pass 8 writes and then removes
            // all eight.
            if (book.NumSheets() == s) {
                book.SetCodePage(workbook::AnsiCodePage());
                book.Write(dialog.FileName, workbook::FileTypeForSave());
                // Set directly after the write, so that an error during the clean-up still returns
                // -1 and isn't told as a failed save.
                written = true;
                MoveTitleBlocks(book, scratch, withBlock);
                withBlock.clear();
            }
        }
    } catch (const basic::RuntimeError& e) {
        // Every sheet gets its former rows back, so that the next live row
        // goes below the data; the user learns why nothing was written.
        for (int s : withBlock) {
            PassOver([&] { book.SetSheet(s); });
            steps::RemoveRowsAbove(book, kBlockRows);
        }
        PassOver([] { Book::ClearClipboard(); });
        PassOver([&] { book.SetSheet(current); });
        KTXYZCode::SaveSheetLastRows();
        if (!written) {
            platform::ui::MsgBox(steps::FailureText(e, book, kBlockRows), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
            return 99;
        }
        return -1;
    }
    PassOver([&] { book.SetSheet(current); });
    // Must follow the removal of the blocks: a sheet with 20 readings has last row 34 while its
    // block is on.
    KTXYZCode::SaveSheetLastRows();
    return -1;
}

void PrintSheetWithTitle(CommonDialog& dialog, Book& book, Book& scratch, int16_t n, bool ask)
{
    const workbook::PrintSession session(book);
    // The print dialog is asked with the block in the sheet: rows due
    // meanwhile wait for the block to leave.
    const workbook::RowHold held;
    const bool portable = Globals::PortableMode == 1;
    PassOver([&] { book.SetSheet(n); });
    int top = 1, left = 1, bottom = 1, right = 1;
    bool range = false;
    // The user's selection is read before the block work moves it. Its bottom is cut to the last
    // data row, and range is true only for more than one cell: rows 3 to 8 of one column count, A1
    // alone doesn't.
    PassOver([&] {
        book.GetSelection(0, top, left, bottom, right);
        if (bottom > book.LastRow())
            bottom = book.LastRow();
        range = bottom > top || right > left;
    });
    BuildTitleBlock(book, scratch, n);
    CopyTitleBlock(scratch, n);

    // Whatever fails on the way, the sheet gets its readings back from row 1
    // with nothing below them, and every row counter its sheet's last row.
    int dataRows = 0;
    PassOver([&] { dataRows = book.LastRow(); });
    bool above = false;
    int below = 0;   // first row of the block appended below the data
    // The destructor runs on every return, and before held and session end because it is declared
    // after them, so the block is gone before waiting rows may be written. above and below are
    // never both set, so deleting the top rows can't shift the row number kept in below.
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] {
        PassOver([&] { book.SetEnableProtection(false); });
        if (above)
            PassOver([&] { book.DeleteRange(1, 1, kBlockRows, 1, 3); });
        if (below > 0)
            PassOver([&] { book.DeleteRange(below, 1, below + 12, 1, 3); });
        PassOver([&] { book.SetSelection(QStringLiteral("A1:A1")); });
        PassOver([&] { book.SetEnableProtection(true); });
        PassOver([] { Book::ClearClipboard(); });
        KTXYZCode::SaveSheetLastRows();
    }};

    // The block above the data, for the checksum.
    PassOver([&] { book.SetEnableProtection(false); });
    // above is set inside the step, after the insert, so a failed insert leaves nothing for the
    // restore to delete.
    PassOver([&] {
        book.InsertRange(1, 1, kBlockRows, 1, 3);
        above = true;
    });
    PassOver([&] { book.SetSelection(QStringLiteral("A1:A1")); });
    PassOver([&] { book.EditPaste(); });
    PassOver([&] { book.SetEnableProtection(true); });
    PassOver([&] { book.SetSheet(n); });
    PassOver([&] { book.SetTextRC(9, 2, basic::Str(ArkiFunz::SheetChecksum(book))); });
    PassOver([&] { book.SetEntryRC(9, 3, verifiedText()); });
    if (workbook::savesteps::SaveButtonDisabled(book))
        PassOver([&] { book.SetEntryRC(9, 3, workbook::ChecksumStateText(2, portable)); });
    if (above) {
        // The cut carries the block back to scratch with the checksum and state text now in row 9,
        // so the copy pasted below the data shows them too.
        CutSheetTitle(book, scratch, n);
        // With 40 readings the last row must be 40 again. Another value, or a failed read, leaves
        // above true and ends the print.
        PassOver([&] { above = book.LastRow() != dataRows; });
        if (above) {
            // The block could not be taken off: no print over a shifted sheet.
            return;
        }
    }
    CopyTitleBlock(scratch, n);

    // The finished block below the data, without its column-title row.
    int s = 0;
    // One row stays empty between data and block. With 40 readings the block is pasted at rows 42
    // to 55; its thirteenth row, the column titles at 54, is deleted and the last one moves up,
    // leaving 42 to 54. If the last row can't be read, s stays 0 and nothing is printed.
    PassOver([&] { s = book.LastRow() + 2; });
    if (s < 2)
        return;
    PassOver([&] { book.SetEnableProtection(false); });
    PassOver([&] { book.SetSelection(selectionAt(s)); });
    PassOver([&] {
        // below is set only after the paste went through, for the same reason as above.
        book.EditPaste();
        below = s;
    });
    PassOver([&] { book.SetSelection(selectionAt(s + 12)); });
    PassOver([&] { book.DeleteRange(s + 12, 1, s + 12, 1, 3); });
    PassOver([&] { book.SetEnableProtection(true); });
    PassOver([&] { book.SetSelection(-1, -1, bottom, right); });
    PassOver([&] { applyAppFont(book); });
    PassOver([&] { book.SetSelection(1, 1, 1, 1); });
    // A selected range is put back, since the steps before have moved the selection.
    if (range)
        PassOver([&] { book.SetSelection(top, left, bottom, right); });

    // The block is still in the sheet here; the restore takes it out once this call returns.
    KTXYZCode::PrintSheet(dialog, book, n, ask);
}

} // namespace RQ197X
