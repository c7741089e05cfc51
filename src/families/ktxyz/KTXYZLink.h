#pragma once
// The KTXYZ bench family on the bench link (RQ 779, RQ 776, RQ 794, RQ 797,
// RQ 799, KT 704, KT 724, KT 734, KT 754 and the new-protocol RQ 984, RQ 987,
// RQ 986, RQ 981): the command exchange, the connect handshakes, the
// live-reading requests, the parameters reply, the field tables, the decode
// dispatcher with the RQ 779 decoder, and the LCD clears.
//
// The family works on the bench window through the bench link it is attached
// to (benchlink::Link attaches itself when it is made). Without a link every
// exchange fails quietly.
//
// The thermometers' decoder is called directly (families/rq56xyz/RQ56XYZ.h),
// and the rest of the program calls the family directly. The decoders are in
// KTXYZReadings.h, the mode views in KTXYZModeView.h, the range commands in
// KTXYZRange.h, the number formats in KTXYZFormats.h.
#include "core/link/KTXYZLinkGlobals.h"

#include <QString>
#include <cstdint>

namespace benchlink {
class Link;
}

namespace KTXYZCode {

// The bench link the family works through; a link detaching itself that is
// not the attached one changes nothing.
void AttachLink(benchlink::Link* link);
void DetachLink(benchlink::Link* link);
benchlink::Link* AttachedLink();

// One command exchange: -1 when the meter answered with an accepted frame
// (its content in LastSample.Reply), 0 otherwise. Up to 6 tries; "Err6",
// "Err7", "Err8" set CommErrorState and end it. When the tries are used up
// the user is told (dictionary 25, unless the reply held "Err") and the link
// is closed; after "Err8" the link is closed without a message; "Err6" and
// "Err7" keep it. CommErrorState is cleared when the exchange starts, so an
// error state of an earlier exchange can neither hide this failure nor
// change its message.
int16_t BenchCommand(const QString& command);
// The last exchange failed and told the user so itself (dictionary 25): the
// caller of a failed handshake need not say it again.
bool ExchangeFailureShown();

// The connect handshakes: 0 connected and identified, -1 failed.
int16_t BenchConnectRQ();
int16_t BenchConnectKT704();
int16_t BenchConnectKT724();
int16_t BenchConnectKT734();
int16_t BenchConnectKT754();

// The "PAR" reply into InstrumentInfo; always 0.
int16_t DecodeParReply(QString& reply);

// The reading field tables of CurrentModel (SetReadingFieldTables is the
// same procedure under its other name).
void SetReadingFieldWidths();
void SetReadingFieldTables();

// Live-reading requests: 0 a reading was taken and shown, 1 not taken with
// the link kept (another request runs, or an RQ 79X / KT meter answered
// "Err7"), 2 failed: the user was told, autolog stopped, the link closed.
int16_t RequestSampleRAS();
int16_t RequestSamplePh();
int16_t RequestSampleEc();
int16_t RequestSamplePhEc();
int16_t RequestSampleDo();
void SetSampleDate(const QString& date);
void SetSampleTime(const QString& time);

// The decode dispatcher (only while ReadingValid) and the RQ 779 decoder.
void LcdRefresh();
void LcdRefreshRQ779();

// LCD clears per model.
void LcdClear_RQ779();
void LcdClear_RQ984();
void LcdClear_RQ776();
void LcdClear_RQ79X();
void LcdClear_RQ987();
void LcdClear_RQ981();
void LcdClear_RQ986();

} // namespace KTXYZCode
