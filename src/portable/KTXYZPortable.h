#pragma once
// Portable operation of the KTXYZ meters RQ 794, RQ 797, RQ 799, KT 704,
// KT 724, KT 734 and KT 754: the connect (reading the meter's lot directory
// into the status sheet), the two status sheet layouts, the download of one
// lot into a new Flot79X window and the layouts of that window for a
// downloaded lot and for a reopened lot file. Built on the main window's
// portable link (Fprinter) and the decoders of families/ktxyz/KTXYZLotDecode.h.
#include "families/ktxyz/KTXYZLotDecode.h"

class QWidget;
namespace platform::book {
class F1Book;
}

namespace KTXYZCode {

// Connect: the directory read with the main window's buttons set for the
// connected state (True), or the link closed after the failure was shown.
bool ConnectRQ79X();

// The status sheet in three columns (channel mode, lot, samples: RQ 794 and
// RQ 799 before a connect) or four (channel, mode, lot, samples).
void SetStatusSheetLayout();
void SetStatusSheetLayoutChannels();

// Get Lot #: downloads the lot of the current status row into a new lot
// window; False when nothing was shown (the failure was reported and the
// link closed, or the row lists no lot).
bool GetLotRQ79X();
// True while the download waits for the lot reply; the window's events run
// meanwhile, and a disconnect must then go through the download's failure
// path instead of closing the port under it.
bool LotReplyPending();

// Layout of a downloaded lot's window (shows it).
void SetupLotWindowRQ79X(const LotHeader79X& header, QWidget* window);
// Layout of a reopened lot file's window by its LotMode; the temperature
// title is Globals::FileTempHeader.
void SetLotFileLayoutRQ79X(QWidget* window);

// The whole sheet in the application's font (underline, strikeout, colour,
// outline and shadow off), then cell (1, 1) alone selected.
void ApplyAppFontRQ79X(platform::book::F1Book& sheet);

} // namespace KTXYZCode
