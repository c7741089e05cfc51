#pragma once
// Run-wide values of the KTXYZ bench link: the last sample, the control state
// of the reading decoders, the field tables they cut a reading with and the
// reading values the row writers take over, and the connected flag. The
// mode state (ReadingMode, PrevReadingMode, ModeSubtype, PhResolution) is the
// workbook layer's (workbook/WorkbookGlobals.h), which the RQ 99X and old
// RQ 98X share. One GUI thread reads and writes them.
#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

// A KTXYZ meter is connected to the bench window.
inline bool KtxyzConnected = false;

// Date, time and reply of the last bench sample.
struct SampleRecord {
    QString SampleDate;
    QString SampleTime;
    QString Reply;
};
// The sample of the KTXYZ family (and of the other families that keep theirs
// here): the reply of the last exchange or live reading, without STX and ETX.
inline SampleRecord LastSample;

// LastSample.Reply holds the reply of a successful live reading. Cleared by
// every command exchange, by the requests when they start and by the
// handshakes.
inline bool ReadingValid = false;
// While set, decoder calls show nothing: each counts SkipCount down while it
// is above 0, and the call that finds it at 0 clears the flag.
inline bool SkipReading = false;
inline int16_t SkipCount = 0;
// The same two values under the names the range commands and the mode views
// use.
inline bool& ReadingSkip = SkipReading;
inline int16_t& ReadingSkipCount = SkipCount;
// A live-reading request is running (a second one is refused).
inline bool ReadingRequestBusy = false;
// Every sample taken counts up (SetSampleDate); a reading is decoded more
// than once (after it is taken and at the clock's refresh), and the
// re-reads its flags ask for run once per sample.
inline uint32_t ReadingSampleNumber = 0;

// Widths and divisors of the value fields of a reading reply, by row (a group
// of measuring modes, 1 to 8) and field (1 to 4); index 0 is unused.
using ReadingFieldTable = std::array<std::array<int16_t, 5>, 9>;
inline ReadingFieldTable ReadingFieldWidths{};
inline ReadingFieldTable ReadingFieldDivisors{};

// What the decoders leave for the row writers. Only the RQ 779 decoder clears
// them; what a reading does not write keeps the value of an earlier one.
inline QString LastReadingReply;
inline QString ReadingFlagText;
inline QString ReadingRange1;
inline QString ReadingRange2;
inline QString ReadingRaw1;
inline QString ReadingRaw2;
inline QString ReadingRawTemp;
inline QString ReadingText1;
inline QString ReadingText2;
inline QString ReadingTempText;
inline int16_t ReadingBit4 = 0;
inline bool RQ79XWarning = false;

// Temperature unit text of the KT 7X4 group's LCD: dictionary 441 (°F) when
// TemperatureUnit is 0, else dictionary 181.
inline QString TempUnitLabel;

} // namespace Globals
