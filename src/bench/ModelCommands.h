#pragma once
// Adapting the bench window to the connected model and its firmware: the
// command buttons after a connect, the sheet names of the new-firmware
// workbooks and the captions of the measuring-mode menu.
#include <cstdint>

namespace bench {
class Fbench;
}

namespace KTXYZCode {

// Enables the command buttons after a connect; the old-protocol RQ 98X models
// keep FunctionCmd disabled.
void EnableBenchCommands(bench::Fbench& w);
// Names the sheets of the bench workbook for sheet mode 1 to 4 when the meter
// speaks the new protocol; otherwise nothing changes.
void SetBenchSheetNames(bench::Fbench& w, int16_t sheetMode);
// Captions of the measuring-mode menu items from dictionary 321 to 327, of
// the given bench window or of the one loaded (none loaded: nothing).
void LoadModeMenuCaptions(bench::Fbench& w);
void LoadModeMenuCaptions();

} // namespace KTXYZCode
