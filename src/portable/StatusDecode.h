#pragma once
// The status replies of the portable meters as pure functions: the lot
// records of the generic status packet, the binary lot directory of the
// RQ 53347 and PH 614 families, the sample count of the single-lot meters
// and the calibration (GLP) report of the PH 614 family. The port, the
// waits, the status sheet and the windows stay outside (FprinterStatus.cpp).
#include "workbook/WorkbookGlobals.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace portable {

// One record of the generic status packet: 10 characters, the lot number in
// 2 digits, the sample count in 4, one flag per channel ("1" logged).
struct GenericRecord {
    double lot = 0;
    std::optional<double> samples;   // empty: the field is no number
    std::array<bool, 5> channel{};   // 1 to nch
};
struct GenericStatus {
    QList<GenericRecord> records;    // the records read, the failing one last
    bool ok = true;                  // false: a field was no number
};
// A packet of fewer than 4 characters holds no lots (empty, ok). A short
// last record is read as far as it goes.
GenericStatus DecodeGenericStatus(const QByteArray& packet, int nch);

// The binary lot directory: STX (optional), three decimal fields closed by a
// blank (lot-0 samples, number N of entries, the lot before the first entry),
// N entries of fixed layout each followed by its separator bytes, ETX last.
struct DirectoryEntry {
    int16_t byteCount = 0;           // field b, signed
    int day = 0, month = 0, year = 0;
    int hour = 0, minute = 0;
    uint8_t flags = 0;               // field e
    double intervalMinutes = 0;      // field f
    QByteArray tag;                  // field g of the tagged directory: 7 binary bytes
};
struct LotDirectory {
    int32_t lot0Samples = 0;
    int entryCount = 0;
    int previousLot = 0;
    QList<DirectoryEntry> entries;
};
// Empty when the reply does not end with ETX after the announced entries,
// or a field is no number. The tagged directory (RQ 53377) has a one-digit
// interval and a 7-byte binary tag after it, each followed by a separator
// byte: the tag is taken by position, whatever bytes it holds.
std::optional<LotDirectory> DecodeLotDirectory(const QByteArray& reply, bool tagged = false);
// The tag as the program shows and keeps it: 14 uppercase hex digits.
QString TagText(const QByteArray& tag);

// The lot directory entries of a decoded directory for a model of the
// RQ 53347 family or the PH 614 family, as the status sheet and the lot
// download use them: the lot-0 entry first when the meter reports lot-0
// samples, lot numbers counted on from the field before the first entry and
// wrapped past 16. A lot whose tested channels are all off has no samples.
// Empty when there are more entries than the directory holds (17).
std::optional<std::vector<Globals::PortableLot>> DirectoryLots(const LotDirectory& directory,
                                                               const QString& model, int nch);

// The sample count of the single-lot meters: the payload in decimal digits.
// Empty for anything else (a lone CAN or NAK included).
std::optional<int32_t> ParseSampleCount(const QByteArray& payload);

// The instrument ID as the program keeps it: a number padded to 4 digits,
// other text unchanged.
QString InstrumentId(const QString& token);

// The calibration report of "PH 614", "RQ 53964" and "RQ 53914" from the
// payload of the "GLP" reply. `complete` is false when a token the report
// needs is missing; the text then holds the report built so far.
struct GlpReport {
    QString text;
    QString instrumentId;
    bool complete = false;
};
GlpReport GlpReportPH614(const QString& payload, const QString& model, const std::function<QString(int)>& dict);

// The calibration report of the RQ 53314 family (one calibration per
// channel 1 to nch: a flag, "0" for none, and the date in two tokens that
// follow the flag in any case) and of the one-channel RQ 53341 / 53347 (no
// channel name, no date tokens after a "0" flag).
GlpReport GlpReport53314(const QString& payload, int nch, const std::function<QString(int)>& dict);
GlpReport GlpReport53341(const QString& payload, const std::function<QString(int)>& dict);

} // namespace portable
