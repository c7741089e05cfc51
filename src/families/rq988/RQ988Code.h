#pragma once
// The RQ 988 bench meter (pH, mV, Rel mV, EC, TDS, NaCl) on the bench link:
// the command transaction, the connect handshake, the live reading on the
// LCD panel, the range change, the calibration (GLP) record and its report,
// the six mode sheets and the switch between live and log layouts.
//
// Protocol: every command goes out as the prefix character alone, a pause,
// then the command text and CR; every reply is STX, text, ETX. The pure
// parts (the verdict on a gathered reply, the decoders, the display rules,
// the report) take texts and records and return values; the procedures work
// on the bench window through the bench link they are attached to
// (benchlink::Link attaches itself when it is made). Without a link every
// command fails quietly.
//
// The state the procedures keep is in RQ988Globals.h.
#include "workbook/RQ988Globals.h"
#include "glp/GlpRecord.h"
#include "workbook/RQ988Book.h"
#include "logs/LogDownload.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace benchlink {
class Link;
}
namespace KTXYZCode {
class LiveRowWindow;
}
namespace platform::book {
class Workbook;
}
namespace platform::ui {
class CommonDialog;
}

namespace RQ988Code {

// ---- link -----------------------------------------------------------------

void AttachLink(benchlink::Link* link);
void DetachLink(benchlink::Link* link);
benchlink::Link* AttachedLink();

// The verdict on the text gathered in one try of a command.
struct CommandJudgement {
    enum Verdict { Accept, Retry, Fail } verdict = Retry;
    int16_t errorState = -1;   // 7 or 8 on Fail
    QString text;              // the gathered text without its first and last character
};
// A complete frame (STX first, ETX last) is an answer unless its text starts
// with NAK or CAN (another try) or holds "Err7" / "Err8" anywhere (the
// command fails at once). An incomplete frame, a single stray character
// among them, is another try.
CommandJudgement JudgeCommandReply(const QString& gathered);

// One command transaction: up to 6 tries. True: the meter answered, the
// text between STX and ETX is in RQ988LastSample.Reply. False: the failure
// has been shown (dictionary 25, unless the meter's answer spoke of an
// error itself, or the caller says it itself: `tellUser` false) and the
// bench window disconnected.
bool BenchCommand(const QString& command, bool tellUser = true);
// The last failed transaction told the user so itself.
bool ExchangeFailureShown();
// The message of a failed RQ 988 operation by CommErrorState: 7 and 8 the
// meter's refusal with its advice, nothing for 0, 6 and 255 (a wrong model
// was reported already), dictionary 25 for any other state.
void ShowFailureMessage();

// The connect handshake ("MDR", "PAR", "GLP"): 0 connected, -1 failed.
int16_t BenchConnect();
// The "PAR" reply into InstrumentInfo (fixed columns; a field that is no
// number ends the decoding, the fields before it keep their new values).
void ParseParReply(const QString& reply, InstrumentInfoRecord& info);
void ParseParReply(const QString& reply);
// The model check of the "MDR" reply: characters 2-3, a blank and 4-6 equal
// the first six characters of the model name.
bool IsSelectedModel(const QString& mdrReply, const QString& model);

void SetSampleDate(const QString& date);
void SetSampleTime(const QString& time);

// The check marks of the bench window's Change Mode menu.
void CheckModeMenu();

// ---- live reading ---------------------------------------------------------

// The meter writes its numbers with a decimal point whatever the PC's
// locale: a field is a number when it reads as one with that point (blanks
// around it allowed).
bool IsMeterNumber(const QString& field);
// A reply that is exactly CAN or NAK, or whose first three characters read
// "ERR" in any case.
bool IsErrorReply(const QString& reply);
// Display texts of a value field by the rules of the LCD panel.
QString PhText(const QString& field);
QString MvText(const QString& field);
QString ConductivityText(const QString& field);
QString TemperatureText(const QString& field);
// `previous` stays for a temperature below -10 with a code other than 0 to 2.
QString LowTemperatureText(const QString& field, const QString& tempCode, const QString& previous);
// A value with its status: formatted by `rule` for "R", "----" for "U" and
// "O" (and for a value that is no number), `previous` for any other status.
QString StatusValueText(const QString& status, const QString& field, QString (*rule)(const QString&),
                        const QString& previous);

// Decodes one reading reply, keeps it and shows it on the LCD panel.
void LcdRefresh(const QString& reply);
// Blanks LCD(0) to LCD(3) and sets the unit labels for RQ988Mode.
void SetLcdUnits();
// The same, then the sheet of the mode becomes the current one.
void SetModeLabelsAndSheet();

// ---- range change ---------------------------------------------------------

// A change from mode `previousMode` to range `code` crosses between the pH
// group and the conductivity group: the next readings are ignored.
bool SkipsReadings(int previousMode, int code);
// "CHR " and the code (0 pH 0.001, 1 pH 0.01, 2 mV, 3 Rel mV, 4 EC, 5 TDS,
// 6 NaCl), then a fresh reading.
void ChangeRange(int16_t code);

// ---- calibration record ---------------------------------------------------

// Decodes a "GLP" reply into `glp`: 0 read to its end, 1 stopped at a field
// that has to be a whole number (what was stored before stays in `glp`).
int16_t ParseGlpReply(const QString& reply, GlpRecord& glp);
// The same into GlpData, which changes only when the reply was read to its
// end: a reply that breaks off leaves the record of the last good one.
int16_t ParseGlpReply(const QString& reply);
void ResetGlpData(GlpRecord& glp);
void ResetGlpData();

// The report text: lines ended by CR LF, dictionary labels.
QString GlpReportText(const GlpRecord& glp, const QString& instrumentId, const QString& firmware);
// The report of the run's records into the GLP window's text box (the
// window loaded hidden when it is not loaded).
void DisplayGLPInfo();

// ---- workbook -------------------------------------------------------------

// The live layout (six mode sheets), the log layout (five sheets; pH and mV
// share the first) and the reset to one empty sheet.
void SetConnectedSheets(platform::book::Workbook& book);
void SetFileSheets(platform::book::Workbook& book);
// The same on the bench window's workbook; the reset to one empty sheet
// (SheetRow and the first row counter 0, nothing unsaved).
void SetConnectedSheets();
void SetFileSheets();
void ResetSheets();
// Lays the workbook out anew (from an empty one) when RQ988SheetMode differs
// from the mode it was last laid out for.
void SetSheetsForSource();

// ---- live rows ------------------------------------------------------------

// The last reading as a row of its mode's sheet (sheet mode + 1), on the
// bench window of the attached link or on `w`: date and time of the sample,
// the values with their range remarks, the temperature, the kind of
// temperature measurement and the calibration in force. A reply the meter
// refused, or a sample taken while readings are skipped after a range
// change, is written as "----". The row that fills the sheet stops autolog.
void AppendReading();
void AppendReading(KTXYZCode::LiveRowWindow& w);

// ---- log memory -----------------------------------------------------------

// The entry of array 1 to 5 after the reset (empty texts, record type 255,
// 1 January 2004 at midnight, range digit 1 and Param1 "0.00" where the
// array's records have them).
Globals::RQ988LogEntry EmptyLogEntry(int array);
// The record type of a "LOD" reply: its first character, 0 to 4; -1 for a
// reply that is no record (an error answer, a letter or another digit).
int LogRecordType(const QString& reply);
// One reply decoded (pure); record type 255 when it is no record.
Globals::RQ988LogEntry DecodeLogRecord(const QString& reply);
// Every array empty, every count 0, the row counters of sheets 1 to 5 0.
void ResetLogRecords();
enum class LogFiling { Filed, NoRecord, Full };
// Files the reply into the next entry of its type's array; Full when that
// array already holds 200 records.
LogFiling ParseLogRecord(const QString& reply);
// The cells of an entry of array 1 to 5 from column 3 on, as its log sheet
// takes them (date and time go into columns 1 and 2 as entries).
QStringList LogRowCells(int array, const Globals::RQ988LogEntry& entry);
// Writes the arrays into the five log sheets, each after its last row, and
// shows the sheet of the meter's mode.
void LoadRQ988LogDataIntoF1Book();

// ---- notes column and graph units -----------------------------------------

// The notes column of a sheet in the layout of a sheet mode (1 and 3 live,
// 2 and 4 log); 0 for a sheet the layout does not have.
int NotesColumn(int16_t sheetMode, int sheet);
// The workbook's cell event: the notes cell (row, col) of the selected
// sheet becomes editable.
void CheckSheetColumn(int32_t row, int32_t col);
// Names and units of the quantities a sheet plots (empty: none).
using PlotUnitTexts = QStringList;
PlotUnitTexts GraphUnits(int16_t sheetMode, int sheet);
// PlotUnitCount and PlotUnits for the selected sheet of the bench workbook;
// unchanged for a sheet without quantities.
void SetGraphUnits();

} // namespace RQ988Code
