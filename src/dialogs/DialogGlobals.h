#pragma once
// Run-wide values the settings and service dialogs share with the
// measurement databases. One GUI thread reads and writes them.
#include <QString>

namespace Globals {

// The RQ 50277 logger database in use, and one chosen in a settings dialog
// that becomes the one in use only when the dialog is confirmed.
inline QString MeasDbFile;
inline QString NewMeasDbFile;
// The RQ 50277 logger selection; LastMDBFile is written to [50277]
// LastMDBFile.
struct RQ50277QueryRecord {
    QString LastMDBFile;
};
inline RQ50277QueryRecord RQ50277Query;

// Stop flag of the RQ 988 print step: raised when the print dialog is
// cancelled or the print fails, which ends a print of all sheets.
inline bool RQ988PrintDone = false;

} // namespace Globals
