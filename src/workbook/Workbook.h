#pragma once
// The workbook layer: header block and data checksum, saving, placement of
// the header block, clearing, layout switch, printing and text exports of the
// bench workbook and the lot workbooks.
//
// data is the workbook control that shows the measurements (the bench
// window's F1Book1 or a lot window's Sheet1), buffer the hidden header
// workbook F1Book2 of the same window, dialog that window's common dialog.
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace platform::book { class Workbook; }
namespace platform::ui { class CommonDialog; }

namespace workbook {
class BenchWindow;
using Book = platform::book::Workbook;
using platform::ui::CommonDialog;
} // namespace workbook

namespace ArkiFunz {
using workbook::Book;
using workbook::CommonDialog;

// Header block of the current sheet of data, built into the current sheet of
// buffer (single-sheet builder).
void BuildSheetHeader(Book& data, Book& buffer);
// Data checksum of the current sheet (header block in rows 1 to 14), over the
// code page the program writes its files in (AnsiCodePage).
int32_t SheetChecksum(Book& sheet);

// Puts the header block of buffer's current sheet on the clipboard.
void CopySheetHeader(Book& buffer);
// Moves the header block out of the top of data's current sheet into buffer.
void UpdateSheetHeader(Book& data, Book& buffer);

// Saves a single-sheet workbook: -1 saved, 0 dialog cancelled. A failure of
// the control or of the write is raised to the caller after the sheet has
// been given back its former rows.
int16_t SaveSheetAsXls(CommonDialog& dialog, Book& data, Book& buffer);

// Prints the current sheet with its header block appended below the data.
void PrintSheetWithHeader(CommonDialog& dialog, Book& sheet, Book& header);
void PrintSheet(CommonDialog& dialog, Book& sheet);

// Comma text export of the current sheet; true when written to its end, false
// when there was nothing to export or a cell stopped the export (what came
// before it is written). A file that cannot be written raises a run-time error
// naming the file and the reason, and a previous file of that name stays.
// The two other exports below behave the same way.
bool ExportSheetAsText(Book& sheet, const QString& path, std::optional<int32_t> lastRow = std::nullopt);

// Number (from 1) of the first selected sheet, -1 when none.
int16_t SelectedSheet(Book& book);
} // namespace ArkiFunz

namespace Modulo1 {
// Verifies the current sheet of an opened workbook (header rows in place).
void VerifySheetChecksum(workbook::Book& book, workbook::Book& buffer);
} // namespace Modulo1

namespace KTXYZCode {
using workbook::Book;
using workbook::CommonDialog;

void BuildSheetHeader(Book& data, Book& buffer, int16_t n);
int32_t SheetChecksum(Book& sheet, int16_t n);
void VerifySheetChecksum(Book& book, Book& buffer, int16_t n);

// The three use the bench window's F1Book1 as the data workbook.
void CopySheetHeader(Book& buffer, int16_t n);
void MoveSheetHeaderToBuffer(Book& data, Book& buffer, int16_t n);
void MoveAllSheetHeadersToBuffer(Book& data, Book& buffer);

// Saves every sheet of the bench workbook: -1 saved, 0 cancelled, 99 failed
// (the sheets are then given back their former rows).
int16_t SaveSheetsAsXls(CommonDialog& dialog, Book& data, Book& buffer);
void SaveSheetLastRows();

void PrintSheetWithHeader(CommonDialog& dialog, Book& sheet, Book& header, int16_t n, bool ask);
void PrintSheet(CommonDialog& dialog, Book& sheet, int16_t n, bool ask);

bool ExportSheetAsSemicolonText(Book& sheet, const QString& path, int16_t n,
                                std::optional<int32_t> lastRow = std::nullopt);

// Clearing the multi-sheet bench workbook (results as in the clear family).
int16_t ClearLogSheets(bool ask, int16_t which);
int16_t ClearLogSheetsOnModelChange(bool ask);
bool ClearLogSheetsForNewLog(int16_t which);
int16_t ClearSelectedLogSheet(bool ask, int16_t sheet);
int16_t ClearLogSheetsBeforeOpen(bool ask);

// Layout switch and book reset.
void ResetWorkbook();
void UpdateSheetLayoutForLogType();

// Opens the remarks cell (r, c) of the multi-sheet bench workbook.
void CheckSheetColumn(int32_t r, int32_t c);
} // namespace KTXYZCode

namespace RQ988Code {
bool ExportSheetToCsv(workbook::Book& sheet, const QString& path, int16_t n,
                      std::optional<int32_t> lastRow = std::nullopt);
} // namespace RQ988Code

namespace workbook {

// Results of the clear family.
namespace ClearResult {
constexpr int16_t Cleared = -1;       // the True-valued members
constexpr int16_t ClearedNoSave = 1;
constexpr int16_t ClearedTurbidity = 7;
constexpr int16_t SavedAndCleared = 98;
constexpr int16_t Cancelled = 2;
constexpr int16_t SaveCancelled = 0;
} // namespace ClearResult

// The bench window's clear methods (Fbench.ClearSheet and its siblings).
int16_t ClearSheet(BenchWindow& w, bool ask);
int16_t ClearSheetBeforeLogDownload(BenchWindow& w, bool ask);
// The same clear before a connect starts a new log (its question says so).
int16_t ClearSheetBeforeNewLog(BenchWindow& w, bool ask);
int16_t ClearSheetBeforeInstrumentChange(BenchWindow& w, bool ask);
int16_t ClearSheetBeforeSampleLog(BenchWindow& w, bool ask);
// Fbench.b_clear_Click
void ClearButton(BenchWindow& w);

// Saves the bench workbook from a save prompt with the saver of its shape:
// the family's saver for a multi-sheet workbook, the single-sheet saver
// otherwise. -1 saved, 0 cancelled, 99 failed.
int16_t SaveBenchWorkbook(BenchWindow& w);

// True when the trimmed model keeps its readings in a multi-sheet workbook.
bool IsMultiSheetModel(const QString& trimmedModel);

// Bench workbook sheets and header (members of the bench window).
void intesta_foglio(BenchWindow& w);
void SetF1BookWidth(BenchWindow& w);
void SetF1BookSheets(BenchWindow& w);
bool ToBeSaved();
void setToBeSaved(bool value);
// Event handlers of F1Book1.
void OnDoubleClick(BenchWindow& w, int32_t row, int32_t col);
void OnEndEdit();
void OnEndRecalc(BenchWindow& w);
void OnMouseDown(BenchWindow& w, int button, int shift, int x, int y);
void OnMouseUp(BenchWindow& w, int button, int shift, int x, int y);

} // namespace workbook

namespace workbook {
// The control behind a workbook (nullptr for a workbook without a window).
QWidget* ControlOf(Book& book);
// The window (form) that holds the control: the top-level window, or the
// child window inside the main window's MDI area.
QWidget* FormOf(Book& book);
} // namespace workbook
