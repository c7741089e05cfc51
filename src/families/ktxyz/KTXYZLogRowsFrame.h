#pragma once
// The row frame of the log writers (see KTXYZLogRows.h) and the record fields
// as the writers name them.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::book { class Workbook; }
namespace Globals { struct LogRecord; }

namespace KTXYZCode::logrows {

// What a writer reads of one record. In the records of the conductivity
// meters MilliVolts holds the temperature and Temperature the EC value; in
// the RQ 984 records MilliVolts holds the temperature.
struct LogFields {
    QString LogDate;         // "mm/dd/yyyy"
    QString LogTime;         // "hh:mm:ss", "hh:mm" for the RQ 98X
    QString LogTimeSeconds;  // RQ 98X: the time with spread seconds
    QString Value;           // the reading, or "----" out of range
    QString MilliVolts;
    QString Temperature;
    QString TcModeText;
    QString Offset;
    QString Slope;
    QString Extra1;
    QString Extra2;
    QString Extra3;
    QString Remarks;
    int UnitFlag = 0;        // EC: 2 mS; TDS: 2 g/L; else µS / ppm
};

LogFields FieldsOf(const Globals::LogRecord& r);

// The cells of one row being written; every call skips what the workbook
// refuses.
struct Cells {
    platform::book::Workbook& book;
    int row;
    void text(int col, const QString& s) const;    // TextRC
    void entry(int col, const QString& s) const;   // EntryRC
    // Number format through RQ56XYZ.SetCellNumberFormat (kind 1 date, 2
    // time, 3 number).
    void format(int col, int kind, const QString& mask) const;
    int sheetNumber() const;
    QString sheetNumberText() const;
};

struct ArrayOnSheet {
    int array;   // record array 1 to 9
    int sheet;   // sheet of the bench workbook
    std::function<void(const Cells&, const LogFields&)> write;
};

// Runs the frame over the arrays in their order.
void RunRowFrame(const std::vector<ArrayOnSheet>& arrays);

// The row step on row r of the current sheet: active cell (r, 1) shown, the
// row up to MaxCol in the application font, the selection back on (r, 1).
void RowStep(platform::book::Workbook& book, int r);

} // namespace KTXYZCode::logrows
