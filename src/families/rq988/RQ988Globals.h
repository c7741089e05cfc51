#pragma once
// Run-wide state of the RQ 988 bench meter kept by its family: the reading
// skip after a range change, the last sample and the last decoded reading.
// The connection, mode and sheet state it shares with the bench window and
// the workbook layer (RQ988Connected, RQ988Mode, RQ988SheetTable, ...) stay
// with those layers' globals, included here. One GUI thread reads and writes
// them.
#include "bench/BenchGlobals.h"
#include "bench/link/LinkGlobals.h"
#include "workbook/WorkbookGlobals.h"

#include <QString>
#include <cstdint>

namespace Globals {

// Readings still to be ignored after a range change between the pH group
// and the conductivity group.
inline bool RQ988SkipReadings = false;
inline int16_t RQ988SkipCount = 0;

// Date, time and reply of the last RQ 988 sample (the reply without STX and
// ETX; empty while a transaction runs and after a failed one).
struct RQ988SampleRecord {
    QString SampleDate;
    QString SampleTime;
    QString Reply;
};
inline RQ988SampleRecord RQ988LastSample;

// The fields of the last decoded reading, kept for the row writer.
struct RQ988ReadingRecord {
    QString RawValue1;         // characters 6-12 as sent
    QString RawValue2;         // 13-19 (pH, Rel mV) or 13-18 (the others)
    QString TemperatureText;   // 20-25, pH and Rel mV readings only
    QString Status1;           // character 4
    QString Status2;           // character 5
    QString TempCode;          // character 3
    QString TempCodeText;      // the row writer's
    QString ShownValue1;       // texts last shown on LCD(0), LCD(1), LCD(2)
    QString ShownValue2;
    QString ShownTemperature;
};
inline RQ988ReadingRecord RQ988Reading;
// The whole reply of the last reading that was not skipped.
inline QString RQ988ReplyText;

} // namespace Globals
