#pragma once
// The title block of an RQ197X sheet (rows 1 to 14, columns A to O) and the
// two ways a sheet leaves the program with it: saved to an Excel 4 / Excel 5
// file (every sheet with its block and data checksum) and printed (the
// readings, an empty row and the block without its column-title row).
//
// The block is built in the window's hidden scratch workbook and travels
// through the program's own clipboard. The workbook on screen always gets
// its data-only form back: after a save, a failed save and a print every
// sheet holds its readings from row 1 and its row counter is its last row.
#include <cstdint>
#include <QVector>

namespace platform::book { class Workbook; }
namespace platform::ui { class CommonDialog; }

namespace RQ197X {

using Book = platform::book::Workbook;
using platform::ui::CommonDialog;

// Builds the title block of sheet n of book in the current sheet of scratch
// (sheet n of book is left selected). In Portable operation the lot fields
// come from the window that holds book (LotName, LotMode, GlpHeaderText).
void BuildTitleBlock(Book& book, Book& scratch, int16_t n);
// For n from 1 to 8, puts A1:O14 of scratch's current sheet on the clipboard.
void CopyTitleBlock(Book& scratch, int16_t n);
// Selects sheet n of book; for n from 1 to 8 moves the block from its top
// into rows 1 to 14 of scratch's current sheet (the data then start at row 1).
void CutSheetTitle(Book& book, Book& scratch, int16_t n);
// The move of CutSheetTitle for each listed sheet of book, in order.
void MoveTitleBlocks(Book& book, Book& scratch, const QVector<int>& sheets);

// Saves the workbook with a block and checksum on every sheet: -1 written,
// 0 the dialog cancelled, 99 failed (told to the user; the sheets have their
// former rows back).
int16_t SaveWorkbook(CommonDialog& dialog, Book& book, Book& scratch);

// Prints sheet n of the bench workbook with its block below the data; ask:
// the print dialog is shown for every sheet (else for sheet 1 only).
void PrintSheetWithTitle(CommonDialog& dialog, Book& book, Book& scratch, int16_t n, bool ask);

} // namespace RQ197X
