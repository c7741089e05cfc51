#pragma once
// Run-wide state of the RQ 988 bench meter, kept by its family: the
// connection, mode, sheet and print state the bench window, the workbook
// layer and the dialogs read, the reading skip after a range change, the
// last sample and the last decoded reading. One GUI thread reads and writes
// them.
#include "core/link/BenchGlobals.h"
#include "core/link/LinkGlobals.h"
#include "workbook/WorkbookGlobals.h"

#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

// Connected; the connect stage (2 when the user abandons the connect at its
// save-or-clear prompt, set back to 0 by the handshake); the flag the clock
// raises around the painter call.
inline bool RQ988Connected = false;
inline int16_t RQ988ConnectStage = 0;
inline bool RQ988TickFlag = false;
// Mode state, reset by a model choice.
inline int16_t RQ988Mode = 0;
inline int16_t RQ988PrevMode = 0;
inline int16_t RQ988Range = 0;
inline int16_t RQ988Resolution = 0;
// Per-sheet rows of the RQ 988 workbook; entries 1 to 8 are used.
inline std::array<SheetInfo, 9> RQ988SheetTable{};
// Sheet mode (2: downloaded log), and the one before.
inline int16_t RQ988SheetMode = 0;
inline int16_t RQ988PrevSheetMode = 0;
// 1 = clear, set before the Clear button opens RQ988Operations
// (SheetOperation for the other models is a shell value).
inline int16_t RQ988SheetOperation = 0;
// Stop flag of the print step: raised when the print dialog is cancelled or
// the print fails, which ends a print of all sheets.
inline bool RQ988PrintDone = false;

// Readings still to be ignored after a range change between the pH group
// and the conductivity group.
inline bool RQ988SkipReadings = false;
inline int16_t RQ988SkipCount = 0;
// The last reading reply was one of those ignored: the fields below still
// hold the reading before the range change.
inline bool RQ988ReadingSkipped = false;
// Every sample taken counts up; a sample reaches the reading decoder more
// than once (after it is taken and at the clock's refresh), and the skip
// counts samples. RQ988SkippedSample is the last sample ignored (0: none).
inline uint32_t RQ988SampleNumber = 0;
inline uint32_t RQ988SkippedSample = 0;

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

// One record of the meter's log memory, every value the finished text the
// log sheets show.
struct RQ988LogEntry {
    QString RawText;            // the whole reply
    int16_t RecordType = 255;   // 0..4; 255 in an empty entry
    int16_t RangeDigit = 0;     // 2: EC and TDS values in mS / g/L
    int16_t KindDigit = 0;      // kind of temperature measurement
    QString KindText;
    QString MainValue;
    QString TemperatureText;
    QString SecondValue;
    QString DateText;           // regional short date
    QString TimeText;           // "hh:mm:ss"
    QString Param1, Param2, Param3, Param4, Param5;
    QString Remarks;
};
// The five record arrays (1 pH and mV, 2 Rel mV, 3 EC, 4 TDS, 5 NaCl; the
// record type is the array less 1), entries 1 to 200, and their counts.
constexpr int RQ988LogCapacity = 200;
inline std::array<std::array<RQ988LogEntry, RQ988LogCapacity + 1>, 6> RQ988LogRecords{};
inline std::array<int16_t, 6> RQ988LogCounts{};

} // namespace Globals
