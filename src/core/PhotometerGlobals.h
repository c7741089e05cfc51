#pragma once
// Run-wide state of the photometers (Y644 family, Y944 family, RQ 50277),
// kept by their family and read by the bench window, the workbook layer and
// the trace. One GUI thread reads and writes them.
#include <cstdint>

namespace Globals {

// The family of the model chosen: 644, 944 or 502.
inline int16_t PhotometerFamily = 0;
// Sort of the method list, the no-answer warning and the manual sample.
inline int16_t YxxSortKey = 0;
inline int16_t YxxSortOrder = 0;
inline bool YxxWarnNoAnswer = false;
inline bool YxxManualSample = false;
// The photometer link opened the bench port.
inline bool YxxPortOpened = false;
// The link's attempt counter, shown in every trace line.
inline int YxxRetryCount = 0;
// Sheet layout in place (1 or 2).
inline int16_t YxxLayoutKind = 0;

} // namespace Globals

namespace Modulo1 {
// Set by the lot-tag settings window to stop a tag-ID wait of the photometer
// link.
inline bool TagReadCancel = false;
} // namespace Modulo1
