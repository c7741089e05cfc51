#pragma once
// The log record store of the KTXYZ log downloads: nine arrays of records,
// one per measured quantity, each with its count. The record parsers append
// to it during a download; the seconds spread and the sheet writers read it
// at the end of a complete download.
//
// A count goes on rising past the capacity of its array: the records past it
// are counted but not stored, so readers take entries 1 to the smaller of the
// count and LogRecordCapacity, and LogRecordsLeftOut() says how many records
// the store could not keep.
#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

// One downloaded record. Which parser fills which field is said with the
// record formats (logs/LogParsers.h).
struct LogRecord {
    QString RawText;        // the reply as received, without STX and ETX
    int16_t Kind = 255;     // kind code stored by the parser; 255 = empty entry
    int16_t UnitScale = 0;  // EC and TDS records: 1 or 2 (2 = the second unit)
    int16_t ModeDigit = 0;  // mode / temperature-compensation digit
    QString ModeText;       // dictionary text chosen by ModeDigit
    QString Value;          // main reading, or "----" out of range
    QString ValueStatus;    // range status letter of the main reading
    QString Value2;         // second reading (mV or temperature)
    QString Value2Status;   // range status letter of the mV reading in Value2
    QString Value3;         // third reading
    QString Spare;          // written by nobody
    QString LogDate;        // "mm/dd/yyyy"
    QString LogTime;        // "hh:mm:ss" (fixed-column records) or "hh:mm" (hex records)
    QString LogTimeSeconds; // hex records: LogTime with seconds spread over its minute
    QString Aux1;
    QString Aux2;
    QString Aux3;
    QString Aux4;
    QString Aux5;
    QString Remark;         // out-of-range remark, or the note of an unreadable date/time
};

constexpr int LogRecordArrays = 9;
constexpr int LogRecordCapacity = 200;

// LogRecords[k][i]: record i (1 to 200) of array k (1 to 9); index 0 of
// both is never used.
using LogRecordArray = std::array<LogRecord, LogRecordCapacity + 1>;
inline std::array<LogRecordArray, LogRecordArrays + 1> LogRecords{};
// Records accepted for array k since the last reset (may exceed 200).
inline std::array<int16_t, LogRecordArrays + 1> LogRecordCounts{};

} // namespace Globals

namespace KTXYZCode {

// Empties the store (every entry 1 to 200 of every array to its empty state,
// every count to 0) and the row counters of sheets 1 to 8 of the bench
// workbook.
void ResetLogRecords();

// Counts one more record for array k (1 to 9) and returns the entry to fill,
// or nullptr when the array is full (the record is counted, not kept). An
// array outside 1 to 9 gives nullptr and counts nothing.
Globals::LogRecord* AppendLogRecord(int array);

// Entries a reader takes from array k: the smaller of its count and 200.
int StoredLogRecords(int array);

// Records counted but not kept, over all arrays.
int LogRecordsLeftOut();

} // namespace KTXYZCode
