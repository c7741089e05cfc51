#pragma once
// Run-wide values of the bench side: the acquisition clock and autolog, the
// command row of the selected bench model, the sample state the clock reads,
// the values an opened workbook file leaves for the layouts and the graph, and
// the plot hand-over. One GUI thread reads and writes them.
#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

// One row of table Bench of instr.mdb: how the selected bench model is asked
// for its readings (filled by Fbench.get_benchcmd).
struct BenchCommandSet {
    QString Model;
    int16_t cmdprefix = 0;
    int16_t nmisure = 0;               // number of readings of the model (1 to 4)
    std::array<QString, 5> set{};      // set1..set4 (index 0 unused)
    std::array<QString, 5> cmd{};      // cmd1..cmd4
    std::array<QString, 5> um{};       // um1..um4
    int32_t dlyprefix = 0;
    int32_t dlyset2cmd = 0;
    int32_t dlycmd2set = 0;
    int32_t TimeOut = 0;
};
inline BenchCommandSet BenchCommands;

// Acquisition clock and autolog.
inline bool AutologOn = false;
inline int32_t AutologPeriod = 60000;     // ms between autolog rows
inline int32_t AutologCountdown = 0;      // ms to the next autolog row
inline int16_t LcdPeriodIndex = 0;
inline int32_t LcdPeriod = 0;             // ms between live readings
inline int32_t LcdCountdown = 0;          // ms to the next live reading
// Millisecond count at which the current clock step began. The count of the
// program's clock is 64-bit and never wraps, so neither does the step grid.
inline qint64 ClockLastTick = 0;
// A bench sample exchange is running.
inline bool SampleBusy = false;
// Flags the clock raises around a painter call.
inline bool AllowReRead = false;

// Bench settings read at load.
inline int16_t InputChannel = 0;                 // [Bench] SelectedInput
inline int32_t SelectedItemsMask = 0x7000;       // [53869] Items
// Outcome of the last meter transaction of the bench link.
inline int16_t CommErrorState = 0;
inline bool GetLotPending = false;
inline int32_t GraphPointCount = 0;

// Model choice.
inline QString ModelTextOnFocus;
inline bool SbtRequestPending = false;

// Values an opened workbook file leaves in its header block.
inline QString FileTempHeader;
inline QString FileEcUnit;
inline QString FileTdsUnit;
inline std::array<QString, 2> FileChannelTexts{};
struct IonUnitPair {
    QString First;
    QString Second;
};
inline std::array<IonUnitPair, 2> FileIonUnits{};

// Plot hand-over to the graph window.
inline bool GraphSourceSaved = false;
inline QString GraphSheetName;
inline QString GraphTitle;
inline int16_t PlotUnitCount = 0;
inline bool MixedIonUnits = false;
// The distinct Ion unit names met in the readings of each channel of an
// RQ 1979 workbook: PlotIonUnits[channel 1..2][slot 1..7]; slot 2 is empty
// while the channel uses one unit.
inline std::array<std::array<QString, 8>, 3> PlotIonUnits{};

// The GLP window and the range dialog are open.
inline bool GlpFormOpen = false;
inline bool ChangeRangeFormOpen = false;

} // namespace Globals
