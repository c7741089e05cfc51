#pragma once
// The log downloads' progress in the bench window's status panel, LOG
// Download, and what the photometer family's last log read left. The bench
// window's other log buttons are its own procedures (bench/BenchLogButtons.h).
#include <QString>
#include <cstdint>

class QLabel;

namespace Globals {
// What the photometer family's last log read left: the log text and its
// record count (the photometer family fills them).
inline QString YxxRecordText;
inline int16_t YxxRecordCount = 0;
} // namespace Globals

namespace logs {

// The bench window's status panel becomes the progress bar of the log
// downloads (until it goes).
void AttachStatusPanel(QLabel* status);

// LOG Download: the RQ 997, RQ 999 and RQ 996 by their firmware code.
void b_LOG_Download_Click();

} // namespace logs
