#pragma once
// The bench window's log buttons and the photometer download sequence
// (procedures of the bench window).
#include <cstdint>

namespace bench { class Fbench; }

namespace logs {

// Get Log: the download of CurrentModel (the KTXYZ models after the log
// layout is in place; the RQ 98X by firmware), the RQ 988 and the
// photometers. LogCmdGuarded is the button's handler: a failure it lets
// through enables the window's buttons again.
void LogCmd_Click(bench::Fbench& w);
void LogCmdGuarded(bench::Fbench& w);
// Get Lot: the TZ 9444-77 lot, after the save prompt when the workbook
// holds data.
void btnGetLot_Click(bench::Fbench& w);
// The save-first prompt of the photometer routes: true when the user
// cancelled or the save did not succeed (Get Log is then enabled again).
bool SavePreviousLogRecs(bench::Fbench& w);
// The photometer download sequence without buttons or prompt.
void Y644_LogRecsDownload(bench::Fbench& w);

} // namespace logs
