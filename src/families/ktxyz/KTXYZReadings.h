#pragma once
// The live-reading decoders of the KTXYZ family: they read LastSample.Reply,
// fill the reading globals the row writers take over (KTXYZLinkGlobals.h),
// paint the LCD panel and, when the mode differs from the reading before,
// run the mode view.
//
// Two header styles, one decoder each, with a table of what differs per
// model:
// - one hexadecimal digit (the mode, plus 8 when the calibration data
//   changed), a flag character and two range characters, then the fields:
//   RQ 779, RQ 776 and the new-protocol RQ 984, RQ 987, RQ 986, RQ 981;
// - two decimal digits of mode and two hexadecimal digits of flags, then by
//   mode range characters, a flag digit and a unit character: RQ 794,
//   RQ 797, RQ 799, KT 704, KT 724, KT 734, and the KT 754 with its own
//   options.
//
// The calibration and parameter re-reads that a reading's flags ask for run
// only while AllowReRead is set and never inside another re-read: a reading
// decoded by the sample a re-read takes shows itself but asks for nothing
// more, so a meter that keeps reporting changes cannot nest the decoders
// without bound.
#include <cstdint>

namespace KTXYZCode {

// The one-digit header (LcdRefreshRQ779 is declared with the link).
void LcdRefreshRQ776();
void LcdRefreshRQ984New();
void LcdRefreshRQ987New();
void LcdRefreshRQ981New();
void LcdRefreshRQ986New();

// The two-digit header: the RQ 79X and KT 70X-73X group (a KT 754 reading
// shows nothing here but its mode view), and the KT 754.
void LcdRefreshKT7X4();
void LcdRefreshKT754();

// A re-read asked for by a reading's flags is running.
bool ReReadRunning();

} // namespace KTXYZCode
