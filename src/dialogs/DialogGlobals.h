#pragma once
// Run-wide values the settings and service dialogs share with the
// measurement databases. One GUI thread reads and writes them.
#include "database/LoggerModels.h"

#include <QString>

namespace Globals {

// The logger database in use, and one chosen in a settings dialog that
// becomes the one in use only when the dialog is confirmed. The selections of
// the two logger models (RQ53377Query, RQ50277Query) are in
// database/LoggerModels.h.
inline QString MeasDbFile;
inline QString NewMeasDbFile;

// Stop flag of the RQ 988 print step: raised when the print dialog is
// cancelled or the print fails, which ends a print of all sheets.
inline bool RQ988PrintDone = false;

} // namespace Globals
