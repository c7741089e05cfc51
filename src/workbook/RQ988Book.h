#pragma once
// The RQ 988 workbook's save, print, check and clears, which the workbook
// layer does itself (Savers.cpp, Printing.cpp, HeaderBlock.cpp,
// HeaderPlacement.cpp, Clearing.cpp). The rest of the family's procedures are
// in families/rq988/RQ988Code.h, which includes this header.
#include <cstdint>

namespace platform::book {
class Workbook;
}
namespace platform::ui {
class CommonDialog;
}

namespace RQ988Code {

// The RQ 988 workbook (six live sheets or five log sheets, its own row
// table RQ988SheetTable): the header block of sheet n, its checksum (the
// one the check of an opened file computes again), the save of every
// sheet, the move of the blocks, the print and the check of an opened file.
using Book = platform::book::Workbook;
using platform::ui::CommonDialog;

void BuildSheetHeader(Book& data, Book& buffer, int16_t n);
int32_t SheetChecksum(Book& data, int16_t n);
// Makes sheet n of the bench workbook current and copies the block as wide
// as that sheet (at least A1:J14, sheet 1 A1:L14).
void CopySheetHeader(Book& buffer, int16_t n);
void MoveSheetHeaderToBuffer(Book& data, Book& buffer, int16_t n);
// Takes the block off every sheet after a write.
void RemoveSheetHeaders(Book& data, Book& buffer);
// -1 saved, 0 cancelled, 99 failed (every sheet then has its former rows
// and the user has been told why).
int16_t SaveSheetsAsXls(CommonDialog& dialog, Book& data, Book& buffer);
// CurRow of every sheet := its last used row.
void SaveSheetLastRows();
// Verifies sheet n of an opened file: ChecksumState 2 when it was altered,
// 3 when it carries no checksum (an altered sheet before it keeps 2).
void VerifySheetChecksum(Book& book, Book& buffer, int16_t n);
// Prints sheet n with its block below the data; RQ988PrintDone True when
// the print was cancelled or failed.
void PrintSheetWithHeader(CommonDialog& dialog, Book& sheet, Book& header, int16_t n, bool ask);
void PrintSheet(CommonDialog& dialog, Book& sheet, int16_t n, bool ask);

// Save prompts and clears (workbook/Clearing.cpp): 1 cleared, 98 saved and
// cleared, 2 cancelled, 0 the save did not complete; the Booleans True when
// cleared.
int16_t ClearLogSheets(bool ask, int16_t promptKind);
int16_t ClearLogSheetsOnModelChange(bool ask);
// True when nothing was cleared: the caller stops.
bool ClearLogSheetsForNewLog(int16_t promptKind);
bool ClearSelectedLogSheet(bool ask, int16_t sheet);
bool ClearLogSheetsBeforeOpen(bool ask);

} // namespace RQ988Code
