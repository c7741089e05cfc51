#pragma once
// Decoders of the calibration ("GLP") and instrument-information ("INF")
// replies of the KTXYZ bench meters, and their dispatch by model and
// firmware generation.
//
// Every decoder takes the payload (the answer without STX and ETX), reads it
// and never changes it, and writes the records it is given. It returns 0
// when it read the payload to its end and 1 when it stopped at a field that
// cannot be read; what it stored before that field stays, every later field
// keeps the value it had (the caller resets the calibration record before
// each decode: fields a reply does not carry keep their reset values, and
// the RQ 98X decoders count BufferCount up from the reset 0). No decoder
// shows a message.
#include "workbook/KTXYZFormats.h"
#include "glp/GlpRecord.h"

#include <QDate>
#include <QString>
#include <cstdint>

// What a decode writes and reads besides the payload.
struct GlpTargets {
    GlpRecord& glp;
    InstrumentInfoRecord& info;   // reset and filled by the KT 7X4 tails; the
                                  // RQ 98X expiry reads its CalExpiryDays
    int16_t& readingMode;         // set by the KT 7X4 tails
    QDate today;                  // the expiry tests of the RQ 98X decoders
};

// The run's records: Globals::GlpData, Globals::InstrumentInfo,
// Globals::ReadingMode and today's date of the wall clock.
GlpTargets CurrentGlpTargets();

namespace Numeric {

// RQ 779 / RQ 776: section digit, pH date and time, offset, slope, up to
// five buffers (6 or 16 characters by their flag) and a resolution digit.
int16_t DecodeGlpRQ779(const QString& reply, GlpTargets t);
int16_t DecodeGlpRQ776(const QString& reply, GlpTargets t);
// RQ 794 / RQ 799: hexadecimal section mask, then pH (bit 1), Rel mV (2),
// ISE (4) and a fourth section (8), each taking room only when present.
int16_t DecodeGlpRQ794(const QString& reply, GlpTargets t);

// The decoder of `model` (compared without its outer blanks, exactly) and,
// for the RQ 98X, of the firmware generation of `firmware`; 0 without
// touching anything for a model that has none. The KT 754 answers "INF"
// with its short information reply whenever it is asked, at connect and on
// re-reads alike, so its reply is always read by DecodeInfKT754.
int16_t DecodeGlpRecord(const QString& model, const QString& firmware, const QString& reply, GlpTargets t);
// The same for Globals::CurrentModel and Globals::FirmwareVersion into the
// run's records: what the bench link calls after "GLP" (or "INF" of the
// KT 7X4), having reset GlpData first.
int16_t DecodeGlpRecord(const QString& reply);

} // namespace Numeric

namespace KTXYZCode {

// RQ 797 "GLP", KT 704 "INF": one hex digit of mask, pH (1), Rel mV (2),
// ISE (4), then the instrument-information tail (13, 20 or 27 characters).
int16_t DecodeGlpRQ797(const QString& reply, GlpTargets t);
// KT 724 / KT 734 "INF": two hex digits of mask, pH (1), Rel mV (2), EC (4),
// NaCl (16), then a 32-character tail.
int16_t DecodeGlpKT724(const QString& reply, GlpTargets t);
// KT 754 "INF": 16 fixed characters of instrument information and the mode;
// never fails.
int16_t DecodeInfKT754(const QString& reply, GlpTargets t);
// The same three into the run's records (what the KT 7X4 connect handshakes
// and re-reads of the bench link call).
int16_t DecodeGlpRQ797(const QString& reply);
int16_t DecodeGlpKT724(const QString& reply);
int16_t DecodeInfKT754(const QString& reply);

// RQ 984 / RQ 987, RQ 981, RQ 986 with the new firmware (fixed positions).
int16_t DecodeGlpRQ984New(const QString& reply, GlpTargets t);
int16_t DecodeGlpRQ981New(const QString& reply, GlpTargets t);
int16_t DecodeGlpRQ986New(const QString& reply, GlpTargets t);
// The same models with the old firmware (read with a running cursor).
int16_t DecodeGlpRQ984Old(const QString& reply, GlpTargets t);
int16_t DecodeGlpRQ981Old(const QString& reply, GlpTargets t);
int16_t DecodeGlpRQ986Old(const QString& reply, GlpTargets t);

// TextToNumberBySeparator comes with the family's number formats (included above).

} // namespace KTXYZCode
