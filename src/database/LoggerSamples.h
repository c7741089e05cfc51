#pragma once
// Readings appended to the logger databases and the databases emptied. A
// download is stored in one transaction: all its records or none. The file
// must be a logger database of the model (table Device naming it, and the
// model's tables); the program creates no table.
#include "database/LoggerModels.h"
#include "platform/basic/FirstUseArray.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <vector>

namespace Globals {

// One downloaded sample of the RQ 53377. RecType 0 marks an empty entry.
struct RQ53377Sample {
    int16_t RecType = 0;      // 0 empty, 1 record of lot 0, 2 sample of lots 1..16
    double SampleDate = 0;    // date serial, midnight
    double SampleTime = 0;    // date serial, date and time
    std::array<QString, 5> Value{}; // Value1..Value4 (element 0 unused)
    QString InstrID;
    QString TagId;            // 14 hexadecimal digits
    QString Remark;           // left empty by the download
};
// Entries 1..16500 hold samples 1..16500 of a download (entry 0 unused).
constexpr int RQ53377SampleCapacity = 16500;
inline basic::FirstUseArray<RQ53377Sample, RQ53377SampleCapacity + 1> RQ53377Samples;

} // namespace Globals

namespace database {

// Appends the rows (values by field position) to the model's readings table
// of its current database and, when instrId is given, one row to table
// InstrID, as one transaction. Raises a run-time error naming the file and
// what is wrong with it (missing, locked, damaged, not a database, not a
// logger database of the model); nothing is written then.
void AppendRecords(const LoggerModel& m, const std::vector<QVariantList>& rows, const QString* instrId);

// Deletes every record of the model's readings table (and of table InstrID
// for the RQ 53377) as one transaction, then empties LoggerInstrIds. A
// failure deletes nothing and is shown in a message naming the file.
void EmptyLoggerDatabase(const LoggerModel& m);

} // namespace database

namespace RQ53377 {
// Appends entries 1..n of Globals::RQ53377Samples that hold a sample
// (RecType not 0) to table 53377 and RQ53377InstrId to table InstrID of
// RQ53377Query.LastMDBFile, all in one transaction. Raises a run-time error
// naming the file when it cannot be written.
void SaveSamples(int32_t n);
void EmptyDB();
} // namespace RQ53377

namespace RQ50277 {

// One decoded record of the photometer's log.
struct LogSample {
    bool present = false;     // false: no record was decoded into this entry
    double When = 0;          // date serial, date and time of day
    int32_t Raw = 0;          // raw reading
    int16_t Divisor = 1;      // decimal factor of the reading
    float Value = 0;          // the second number the record carries
    QString TagID;            // 7 tag bytes as 14 hexadecimal digits
    int16_t Parameter = 0;    // number of the method parameter
    QString Remark;           // dictionary 328 for a flagged record, else empty
    QString ParameterName;    // the method's name
};

// The reading as stored: raw / divisor with "####0" (divisor 1), "####0.0"
// (10), "####0.00" (100), "####0.000" (1000), "####0" (any other), with a
// point; empty for the divisor 0.
QString ReadingText(int32_t raw, int16_t divisor);

// Appends records[1..count] that hold a record to table 50277 of
// RQ50277Query.LastMDBFile in one transaction (entry 0 is never stored; a
// count beyond the vector stops at its end). Raises a run-time error naming
// the file when it cannot be written.
void SaveSamples(const std::vector<LogSample>& records, int32_t count);
void EmptyDB();

} // namespace RQ50277
