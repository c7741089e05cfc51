#pragma once
// Downloaded log records of the KTXYZ and RQ 98X bench meters written into the
// log sheets of the bench workbook: one row per record, the records of each
// record array on the sheet of its quantity, in the order the meter sent them.
//
// Every writer runs the same frame: the closing sheet is taken from
// ReadingMode (1 for mode 0) before any row; each record selects its sheet,
// advances that sheet's SheetTable row counter and writes the row, then the
// row is given the application font and the selection is left on its first
// cell; at the end the closing sheet is selected (a sheet the workbook lacks
// leaves the current one) and DataModified is set. A step the workbook refuses
// is skipped; nothing is reported.
//
// Out-of-range readings ("----", or any value text that holds no number) are
// never entered as the number 0: where a column converts the value to a
// number, such a text is entered as it stands, so the cell shows the meter's
// text and plots and sums leave it out; the record's remark stays in its
// remarks column.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace KTXYZCode {

// Chooses the writer by the trimmed CurrentModel: RQ 794 / RQ 799, RQ 797 /
// KT 704, KT 724, KT 734, RQ 984, RQ 987, RQ 986, RQ 981. Any other model (the
// KT 754 among them) does nothing.
void LoadLogDataIntoF1Book();

// The writers of the single models.
void LoadRQ794LogDataIntoF1Book();
void LoadRQ797LogDataIntoF1Book();
void LoadKT724LogDataIntoF1Book();
void LoadKT734LogDataIntoF1Book();
void LoadKT754LogDataIntoF1Book();
void LoadRQ984LogDataIntoF1Book();
void LoadRQ987LogDataIntoF1Book();
void LoadRQ986LogDataIntoF1Book();
void LoadRQ981LogDataIntoF1Book();

// Gives each record of the RQ 98X record arrays of CurrentModel a time with
// seconds (LogTimeSeconds) from its minute (LogTime "hh:mm"), spreading the
// seconds over consecutive records of one minute. count is the number of
// records the meter announced for the whole download (at most 200 entries of
// each array are handled); RQ 984 array 1, RQ 987 and RQ 981 arrays 1 to 3,
// RQ 986 arrays 1 to 4; other models nothing.
void SetSecondsTimeStampRQ98X(int16_t count);
void SetSecondsTimeStampArray1(int16_t count);
void SetSecondsTimeStampArray2(int16_t count);
void SetSecondsTimeStampArray3(int16_t count);
void SetSecondsTimeStampArray4(int16_t count);

// The text a value cell is entered with where a column shows a value through
// its number: the text of the number when `text` holds one, otherwise `text`
// itself (so "----" stays "----" and never becomes 0).
QString LogValueEntry(const QString& text);
// Whether a value text holds a number in the sense of TextToNumberBySeparator
// (its leading number with "." as decimal mark, or the whole text by the
// regional rules when it holds a ",").
bool LogValueHasNumber(const QString& text);

} // namespace KTXYZCode
