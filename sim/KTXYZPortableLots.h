#pragma once
// The lot memory of the simulated KTXYZ portables (RQ 794, RQ 797, RQ 799,
// KT 704, KT 724, KT 734, KT 754) in Portable operation: the lot directory
// the status command answers (8-character entries: lot, sample count, mode),
// the acknowledgement of the lot requests ([prefix] [set prefix] "MLP" or
// "MLI" and a three-digit lot, CR) and the lot reply of the get-lot command:
// a 39-character header and one 14-character record of hexadecimal fields
// per sample, between the row's start and end characters.
//
// The meter's lots are PortableMeter::lots with the mode code in place of
// the channel flags ("1:25:1" is lot 1, 25 samples, pH 0.01; "3:15:13" an
// ISE mV lot). Modes 0 to 12 belong to the pH channel ("MLP"), 13 to 15 to
// the ISE channel ("MLI"). Sample fields are a fixed function of lot, mode
// and sample, so that a test knows what the program must show.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace sim {

class PortableMeter;

// The seven KTXYZ portables.
bool IsKTXYZPortable(const QString& model);

// The header of a simulated lot.
struct KTXYZLotHeader {
    int lot = 0;
    int mode = 0;
    int count = 0;
    QDateTime start;       // local date and time of the first sample
    int interval = 0;      // seconds between samples
    QByteArray value1;     // 7 characters, a decimal number
    QByteArray value2;     // 6 characters, a decimal number
};
KTXYZLotHeader KTXYZHeaderOf(int lot, int mode, int count);

// The four fields of a sample record as the meter sends them (16-bit words,
// 0x8000 and up for negative values and the range marks).
struct KTXYZLotRecord {
    uint8_t status = 0;        // bit 1: status text; bits 2-3: resolution
    uint16_t temperature = 0;  // hundredths of a degree Celsius
    uint16_t mv = 0;           // tenths of a millivolt
    uint16_t reading = 0;      // scaled by the resolution bits
};
// Sample k (from 1) of lot n in mode `mode`. With outOfRange, samples 2 to 8
// carry the range marks: reading 8000, 7FFF, 8001, then the ordinary 805A,
// reading and mV 8000, mV 7FFF, mV 8001.
KTXYZLotRecord KTXYZSampleOf(int lot, int mode, int k, bool outOfRange);

// The 39 header characters and the 14 record characters.
QByteArray KTXYZHeaderText(const KTXYZLotHeader& h);
QByteArray KTXYZRecordText(const KTXYZLotRecord& r);

// Directory payload: one 8-character entry per lot of the meter.
QByteArray KTXYZDirectoryPayload(const PortableMeter& meter);
// Lot payload (header and records) of lot n in mode `mode` with `count`
// samples, `records` of them sent.
QByteArray KTXYZLotPayload(int lot, int mode, int count, int records, bool outOfRange);

// The meter's answer to `command` (prefix characters and CR taken off), or
// handled false when the command is none of the KTXYZ portable's. An empty
// answer with handled true is a silence.
QByteArray KTXYZPortableReply(PortableMeter& meter, const QString& command, bool& handled);

} // namespace sim
