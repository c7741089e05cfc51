#pragma once
// The lot memory of the simulated portable loggers: what a lot request
// answers, built from the meter's lot list. Sample values are a fixed
// function of lot, sample and channel, so that a test knows what the
// program must show.
#include "core/link/PrinterCommands.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace sim {

// Start of every simulated lot: 13 December 2026, 10:30; samples 15 minutes
// apart (interval code 1 of the short header: 15 seconds).
constexpr int LotStartYear = 2026, LotStartMonth = 12, LotStartDay = 13, LotStartHour = 10, LotStartMinute = 30;

// The 16-bit word of sample k (from 1) of channel i (1..4) of lot n: a
// positive magnitude, with the sign bit set on every fifth sample.
uint16_t GenericLotWord(int lot, int sample, int channel);

// The text packet of a generic lot (start character, header, samples, end
// character); `samples` samples, `flags` the channel flags ("1", "11", ...).
QByteArray GenericLotPacket(const QString& model, const PrinterCommandSet& row, int lot, int samples,
                            const QString& flags);

// RQ 53377: the raw value (hundredths of a degree Fahrenheit) of sample k
// of lot n, channel 1; the tag bytes of lot-0 record k (odd and even records
// carry two different tags); the date of lot-0 record k (record 1 is dated
// 1 January 2000, the others 13 December 2026).
int16_t RQ53377Raw(int lot, int sample);
QByteArray RQ53377RecordTag(int record);
// The binary lot packet: STX, the records, a balancing byte, ETX.
QByteArray RQ53377LotPacket(int lot, int samples, int activeChannels);
// sameTag: every record carries the tag of record 1.
QByteArray RQ53377Lot0Packet(int records, bool sameTag = false);

} // namespace sim
