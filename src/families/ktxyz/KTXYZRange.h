#pragma once
// The range and measure-mode commands of the KTXYZ family, sent by the range
// dialogs, and the ticks of the bench window's mode menu.
//
// Each command goes through the family's command exchange, then samples the
// meter again so that the panel shows the new mode and ticks the menu; the
// status panel shows dictionary 305 " ! " 306 meanwhile and gets its caption
// back afterwards. A failed command tells the user in every error state:
//   no answer (or a run-time error on the way): dictionary 25, unless the
//     exchange has already said so; the link is closed;
//   "Err6": dictionary 215, CR, 211;  "Err8": dictionary 217, CR, 211, the
//     link is closed;
//   "Err7": dictionary 210, CR, 211 and the link closed (one digit),
//     dictionary 423 with the link kept (two digits).
// After "Err6" the one-digit command closes the link, the two-digit commands
// keep it and put the status caption back.
#include <cstdint>

namespace KTXYZCode {

// "CHR n", one digit (RQ 779, RQ 776 and the RQ 98X). A change between the
// pH modes (0-2) and the modes above mV (4 and up) skips the readings that
// follow (ReadingSkip) until the meter has settled; ReadingMode follows the
// next decoded reading.
void ChangeRange_XYZ(int16_t newMode);
// "CHR nn" (RQ 794, RQ 797, RQ 799) and "CHU nn" (KT 704, KT 724, KT 734,
// KT 754), two digits; ReadingMode is set to the new mode before the two
// samples, so that they ask for its quantity.
void ChangeRange_RQ79X(int16_t newMode);
void ChangeRange_KT7X4(int16_t newMode);

// Ticks the mode menu from ReadingMode and PhResolution: pH modes tick the
// resolution (PhResolution 1: 0.1, 2: 0.01, other: none), 3 mV, 4 Rel mV,
// 5 EC; other modes leave the ticks as they are.
void SetModeMenuChecks();

} // namespace KTXYZCode
