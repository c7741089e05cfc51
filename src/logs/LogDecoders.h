#pragma once
// The record decoders of the bench window's own log downloads: one meter
// record into one entry of LogSamples (logs/LogSamples.h), every field the
// text its cell will show.
//
// RQ 997 / RQ 999 / RQ 996, firmware code "04": YYMMDDhhmm, reading (sign and
// 5 digits, thousandths), mV (tenths), temperature (tenths), offset (tenths),
// slope and two calibration values (hundredths, signs not applied), two
// percentage codes, and the reading's resolution as the third character
// from the end. Reading digits 02010 / 16010 mean under / over range, 29999
// no calibration (the calibration fields then read "----" until a later
// record has one).
//
// RQ 98X with old firmware: a decimals code (1-3; RQ 986 also 4, a ppm
// record), a hex status digit, YYMMDDhhmm, then sign-and-digit fields laid
// out by model (decodeOld98X in BenchLogDownloads.cpp).
#include "logs/LogSamples.h"

#include <QString>

namespace logs {

enum class Decoded {
    Complete,
    AskAgain,     // the year is not a number: the record is to be asked for again
    Unreadable,   // a field that must be a number is not: the download fails
};

struct RQ99XDecodeState {
    bool calibration = false;   // carries from record to record
    double mvLimit = 700;       // RQ 996: 1000
};
Decoded DecodeRQ99XRecord(RQ99XDecodeState& state, Globals::BenchLogSample& sample, const QString& record);

enum class OldRQ98XModel { RQ987, RQ984, RQ986 };   // RQ987 serves the RQ 981 too
struct OldRQ98XDecodeState {
    QString mask = QStringLiteral("#0.0##");
    double divisor = 1;
    bool ppm = false;
};
Decoded DecodeOldRQ98XRecord(OldRQ98XModel model, OldRQ98XDecodeState& state, Globals::BenchLogSample& sample,
                             const QString& record);

} // namespace logs
