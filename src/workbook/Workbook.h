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

namespace platform::book { class F1Book; }
namespace platform::ui { class CommonDialog; }

namespace workbook {
class BenchWindow;
using platform::book::F1Book;
using platform::ui::CommonDialog;
} // namespace workbook

namespace ArkiFunz {
using workbook::F1Book;
using workbook::CommonDialog;

// Header block of the current sheet of data, built into the current sheet of
// buffer (single-sheet builder).
void BuildSheetHeader(F1Book& data, F1Book& buffer);
// Data checksum of the current sheet (header block in rows 1 to 14).
int32_t SheetChecksum(F1Book& sheet);

// Puts the header block of buffer's current sheet on the clipboard.
void CopySheetHeader(F1Book& buffer);
// Moves the header block out of the top of data's current sheet into buffer.
void UpdateSheetHeader(F1Book& data, F1Book& buffer);

// Saves a single-sheet workbook: -1 saved, 0 dialog cancelled. A failure of
// the control or of the write is raised to the caller after the sheet has
// been given back its former rows.
int16_t SaveSheetAsXls(CommonDialog& dialog, F1Book& data, F1Book& buffer);

// Prints the current sheet with its header block appended below the data.
void PrintSheetWithHeader(CommonDialog& dialog, F1Book& sheet, F1Book& header);
void PrintSheet(CommonDialog& dialog, F1Book& sheet);

// Comma text export of the current sheet; true when written to its end.
bool ExportSheetAsText(F1Book& sheet, const QString& path, std::optional<int32_t> lastRow = std::nullopt);

// Number (from 1) of the first selected sheet, -1 when none.
int16_t SelectedSheet(F1Book& book);
} // namespace ArkiFunz

namespace Modulo1 {
// Verifies the current sheet of an opened workbook (header rows in place).
void VerifySheetChecksum(workbook::F1Book& book, workbook::F1Book& buffer);
} // namespace Modulo1

namespace KTXYZCode {
using workbook::F1Book;
using workbook::CommonDialog;

void BuildSheetHeader(F1Book& data, F1Book& buffer, int16_t n);
int32_t SheetChecksum(F1Book& sheet, int16_t n);
void VerifySheetChecksum(F1Book& book, F1Book& buffer, int16_t n);

// The three use the bench window's F1Book1 as the data workbook.
void CopySheetHeader(F1Book& buffer, int16_t n);
void MoveSheetHeaderToBuffer(F1Book& data, F1Book& buffer, int16_t n);
void MoveAllSheetHeadersToBuffer(F1Book& data, F1Book& buffer);

// Saves every sheet of the bench workbook: -1 saved, 0 cancelled, 99 failed
// (the sheets are then given back their former rows).
int16_t SaveSheetsAsXls(CommonDialog& dialog, F1Book& data, F1Book& buffer);
void SaveSheetLastRows();

void PrintSheetWithHeader(CommonDialog& dialog, F1Book& sheet, F1Book& header, int16_t n, bool ask);
void PrintSheet(CommonDialog& dialog, F1Book& sheet, int16_t n, bool ask);

bool ExportSheetAsSemicolonText(F1Book& sheet, const QString& path, int16_t n,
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
bool ExportSheetToCsv(workbook::F1Book& sheet, const QString& path, int16_t n,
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
