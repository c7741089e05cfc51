#pragma once
// The lot replies of the simulated binary loggers (RQ 53914 / PH 614 /
// RQ 53964, the RQ 53314 and RQ 53341 families) and single-lot meters
// (RQ 55711 family, RQ 53704, RQ 53604 / KT 640): the bytes of each lot
// format (shared with the decoder tests, so that both sides are checked
// against the same bytes) and the answer of a meter to its lot requests.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace sim {

class PortableMeter;

namespace lotbytes {
// Signed 16-bit word, high byte first.
QByteArray Word(int value);
// Ten ASCII digits: day, month, year in the century, hour, minute.
QByteArray Stamp(int day, int month, int yy, int hour, int minute);
// STX, records, the byte that balances the body to a multiple of 256, ETX.
QByteArray Balanced(const QByteArray& records);
// STX, records, ETX, the check byte that balances records and itself.
QByteArray Trailed(const QByteArray& records);
// A 17-byte record of the single-lot meters: flag, stamp, values A, B, C.
QByteArray Flagged(uint8_t flags, const QByteArray& stamp, int a, int b, int c);
// A 17-byte record of the RQ 53604 / KT 640: flag, stamp, raw, temperature.
QByteArray Ranged(uint8_t flags, const QByteArray& stamp, uint32_t raw, int temperature);
} // namespace lotbytes

// What the simulated meter does with its lot requests.
struct LotOptions {
    // Replies whose sum is spoilt (one byte changed), counted down per reply.
    int wrongSums = 0;
    // KTXYZ portables, counted down per lot reply (-1: every reply): a CAN
    // in the first record, no end character (the reply ends by silence).
    int canReplies = 0;
    int openEndReplies = 0;
    // KTXYZ portables: records fewer than the header's count in every lot
    // reply; range marks in samples 2 to 8 (see KTXYZSampleOf).
    int missingRecords = 0;
    bool outOfRange = false;
};

// The RQ 53377's answer to "TAG": STX, the tag it reads now and ETX, or one
// of the faults.
struct TagOptions {
    QByteArray tag = "0123456789ABCD";
    enum class Fault { None, Nak, Can, Silence, Unframed } fault = Fault::None;
};
QByteArray TagReply(const TagOptions& options);

// The lot of a request, or an empty array when the command is no lot
// request of the meter's family (`handled` false).
QByteArray LoggerLotReply(PortableMeter& meter, const QString& command, bool& handled);

// The values the simulator puts in sample k (0-based) of a lot: raw words
// as the meter sends them. Tests derive the expected cells from them.
int SimTemperatureWord(int channel, int k);   // tenths of °F
int SimPhWord(int k);                         // hundredths of pH
int SimMvWord(int k);                         // tenths of mV

} // namespace sim
