#pragma once
// Run-wide values of the workbook layer: the state of the bench workbook, the
// checksum state of the workbook now shown and the values the header block
// reads. One GUI thread reads and writes them. SaveAsExcel4 and AppFont are
// shell values (ShellGlobals.h).
#include "core/ShellGlobals.h"

#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

// MaxRows and CurRow of one sheet of a bench workbook.
struct SheetInfo {
    int32_t MaxRows = 0;
    int32_t CurRow = 0;
};

// One entry of the portable meter's lot directory (filled by the status
// requests of the portable link).
struct PortableLot {
    int16_t LotNumber = 0;       // 0 for the lot-0 entry and the single-lot meters
    int32_t SampleCount = 0;
    double StartTime = 0;        // start date and time (date serial)
    double Interval = 0;         // logging interval in days
    int32_t ByteCount = 0;       // the lot's data length as the meter reported it
    std::array<bool, 5> Channel{}; // channel flags 1 to 4 (element 0 unused)
    uint8_t FlagByte = 0;        // the meter's channel bits
    QString LotTag;   // the lot's tag as the directory holds it (RQ 53377)
    QString TagId;    // the lot's tag identifier (RQ 53377)
    QString LotName;  // the lot name found for that tag
};

// What the bench workbook shows: 1 live readings, 2 downloaded log, 3 opened
// file of live readings, 4 opened file of log data, 5/6 RQ197X lots.
inline int16_t SheetMode = 0;
// The SheetMode value for which the current layout was built.
inline int16_t LayoutMode = 0;
// One unsaved-data flag for the bench workbook and the Flot/Flot79X/Flot197X.
inline bool DataModified = false;
// Last written row of the single-sheet bench workbook.
inline int32_t SheetRow = 0;
// [Bench] SmplMax: the most rows a sheet takes.
inline int32_t MaxSamples = 100;
// Per-sheet rows of the multi-sheet bench workbook; entries 1 to 8 are used.
inline std::array<SheetInfo, 9> SheetTable{};

// Checksum state of the workbook now shown: 1 verified or written by the
// program, 2 changed since it was saved, 3 no checksum; 0 until the first
// save, print or open of the run.
inline int16_t ChecksumState = 0;
// Mode number the header shows for portable KTXYZ and RQ197X lots; written by
// the Save buttons of those lot windows.
inline int16_t HeaderLotMode = 0;


// Instrument identifier and lot directory of the connected portable meter.
inline QString PortableInstrumentId;
inline std::array<PortableLot, 17> PortableLots{};

// Log-record count of the TZ 9444-77.
inline int16_t MeterLogCount = 0;
// Set by the multi-sheet print when the print was abandoned.
inline bool PrintDone = false;
// True while the clear/print dialog RQ988Operations is loaded.
inline bool OperationsFormOpen = false;
// An opened file carried the new KTXYZ layout.
inline bool FileHasNewLayout = false;
// Extra width of the bench workbook over 7035 twips.
inline int32_t BookWidth = 0;
// KTXYZ mode state reset by a model choice (the RQ 988's is its family's,
// families/rq988/RQ988Globals.h).
inline int16_t ReadingMode = 0;
inline int16_t PrevReadingMode = 0;
inline int16_t ModeSubtype = 0;
inline int16_t PhResolution = 0;
// The graph window is open (1).
inline int16_t GraphShown = 0;

} // namespace Globals
