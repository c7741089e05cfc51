/*
 * Builds the binary lot replies of simulated loggers and single-lot meters from fixed value
 * formulas. LoggerLotReply picks the record format by the model's status branch, joins the records
 * of all samples, and wraps them with a check byte between or after the frame characters. A lot
 * that is not found is answered with NAK before any packet exists. The wrongSums count is applied
 * last, to the finished packet, because the check byte must already be fixed when the data is
 * changed.
 */
#include "sim/LoggerLots.h"

#include "portable/PortableLink.h"
#include "sim/PortableMeter.h"

#include <algorithm>

namespace sim {

namespace lotbytes {

// Values outside 16 bits stop at the limit instead of wrapping round: 40000 is sent as 7F FF. A
// negative one goes out in two's complement, -1200 as FB 50.
QByteArray Word(int value)
{
    const auto v = uint16_t(int16_t(std::clamp(value, -32768, 32767)));
    return QByteArray(1, char(v >> 8)) + char(v & 0xFF);
}

QByteArray Stamp(int day, int month, int yy, int hour, int minute)
{
    // Pads but does not cut, so each part must lie in 0 to 99 or the stamp outgrows its ten
    // characters.
    auto two = [](int v) { return QByteArray::number(v).rightJustified(2, '0'); };
    return two(day) + two(month) + two(yy) + two(hour) + two(minute);
}

namespace {
int sum(const QByteArray& bytes)
{
    // The cast matters where char is signed: the byte FB must add 251, not -5.
    int s = 0;
    for (char c : bytes)
        s += uchar(c);
    return s;
}
} // namespace

QByteArray Balanced(const QByteArray& records)
{
    // Only the records are summed, not STX or ETX. A sum of 700 leaves 188, so the check byte is
    // 68 and the total 768. The outer remainder turns 256 into 0 when the sum is already a
    // multiple.
    return QByteArray(1, '\x02') + records + char((256 - sum(records) % 256) % 256) + '\x03';
}

QByteArray Trailed(const QByteArray& records)
{
    return QByteArray(1, '\x02') + records + '\x03' + char((256 - sum(records) % 256) % 256);
}

QByteArray Flagged(uint8_t flags, const QByteArray& stamp, int a, int b, int c)
{
    return QByteArray(1, char(flags)) + stamp + Word(a) + Word(b) + Word(c);
}

QByteArray Ranged(uint8_t flags, const QByteArray& stamp, uint32_t raw, int temperature)
{
    QByteArray r(1, char(flags));
    r += stamp;
    // The raw value goes high byte first: 1000 becomes 00 00 03 E8.
    r += char(raw >> 24);
    r += char((raw >> 16) & 0xFF);
    r += char((raw >> 8) & 0xFF);
    r += char(raw & 0xFF);
    return r + Word(temperature);
}

} // namespace lotbytes

int SimTemperatureWord(int channel, int k)
{
    return 700 + 10 * channel + k % 50;
}

int SimPhWord(int k)
{
    return 700 + k % 100;
}

int SimMvWord(int k)
{
    return -1200 + k % 300;
}

namespace {

using namespace lotbytes;

// The stamp of lot-0 record k: 15 January 2004 from 09:30 on, a minute apart.
QByteArray recordStamp(int k)
{
    // Record 30 is stamped 10:00. From record 870 on the clock passes midnight, but the date stays
    // 15 January.
    const int minutes = 9 * 60 + 30 + k;
    return Stamp(15, 1, 4, (minutes / 60) % 24, minutes % 60);
}

const PortableMeter::Lot* findLot(const PortableMeter& meter, int number)
{
    for (const PortableMeter::Lot& lot : meter.lots)
        if (lot.number == number)
            return &lot;
    return nullptr;
}

bool channelOn(const PortableMeter::Lot& lot, int bit)
{
    // A flag text shorter than the channel number counts as off.
    return bit < lot.channels.size() && lot.channels.at(bit) == QLatin1Char('1');
}

// The timed records of a lot of the temperature loggers: one word per
// channel in use (the flag bits 0..3 are channels 1..4).
QByteArray temperatureRecords(const PortableMeter::Lot& lot, int nch)
{
    // Samples run in the outer loop and channels in the inner one, with no stamp and no gap for an
    // unused channel. Flags "101" on a four-channel model give channels 1 and 3, four bytes per
    // sample.
    QByteArray r;
    for (int k = 0; k < lot.samples; ++k)
        for (int c = 1; c <= std::min(nch, 4); ++c)
            if (channelOn(lot, c - 1))
                r += Word(SimTemperatureWord(c, k));
    return r;
}

QByteArray temperatureLod(int count)
{
    // Here all four channels are sent whatever the lots' flags say, so each record has 18 bytes.
    QByteArray r;
    for (int k = 0; k < count; ++k) {
        r += recordStamp(k);
        for (int c = 1; c <= 4; ++c)
            r += Word(SimTemperatureWord(c, k));
    }
    return r;
}

// pH loggers: a temperature word and a measured word per sample (the mV
// when the lot records mV, else the pH).
QByteArray phRecords(const PortableMeter::Lot& lot, bool rq53964)
{
    // The second flag chooses mV, except on the RQ 53964, which sends pH whatever the flag.
    const bool mv = !rq53964 && channelOn(lot, 1);
    QByteArray r;
    for (int k = 0; k < lot.samples; ++k)
        r += Word(SimTemperatureWord(3, k)) + Word(mv ? SimMvWord(k) : SimPhWord(k));
    return r;
}

QByteArray phLod(int count)
{
    QByteArray r;
    for (int k = 0; k < count; ++k) {
        // The order differs from the timed lots: pH and mV come before the temperature, and a zero
        // word fills the record to 18 bytes.
        r += recordStamp(k) + Word(SimPhWord(k)) + Word(SimMvWord(k));
        // Every tenth record has no temperature.
        r += Word(k % 10 == 9 ? 30000 : SimTemperatureWord(3, k)) + Word(0);
    }
    return r;
}

QByteArray flaggedRecords(int count)
{
    QByteArray r;
    for (int k = 0; k < count; ++k) {
        const uint8_t flags = k % 7 == 6 ? 0x08 : 0x01;
        r += Flagged(flags, recordStamp(k), SimMvWord(k), SimPhWord(k), 200 + k % 50);
    }
    return r;
}

QByteArray rangedRecords(int count)
{
    QByteArray r;
    // The two three-bit groups of the flag byte hold the same number, 1 and 1 in 0x09, 2 and 2 in
    // 0x12.
    for (int k = 0; k < count; ++k) {
        // Kind 1 in range 1 and kind 2 in range 2, by turns.
        const uint8_t flags = k % 2 == 0 ? 0x09 : 0x12;
        r += Ranged(flags, recordStamp(k), 1000u + uint32_t(k), 200 + k % 50);
    }
    return r;
}

QByteArray spoil(QByteArray packet)
{
    // Raises the byte after STX by one and leaves the rest alone, so the sum no longer balances.
    if (packet.size() > 2)
        packet[1] = char(packet.at(1) + 1);
    return packet;
}

} // namespace

QByteArray TagReply(const TagOptions& options)
{
    switch (options.fault) {
    case TagOptions::Fault::Nak:
        return QByteArray(1, '\x15');
    case TagOptions::Fault::Can:
        return QByteArray(1, '\x18');
    case TagOptions::Fault::Silence:
        return {};
    case TagOptions::Fault::Unframed:
        return options.tag;
    case TagOptions::Fault::None:
        break;
    }
    return '\x02' + options.tag + '\x03';
}

QByteArray LoggerLotReply(PortableMeter& meter, const QString& command, bool& handled)
{
    handled = false;
    const QString m = meter.model().trimmed();
    if (m == QLatin1String("RQ 53377") && command == QLatin1String("TAG")) {
        handled = true;
        return TagReply(meter.tagOptions);
    }
    const int branch = portable::StatusBranch(m);
    const PrinterCommandSet& row = meter.row();
    QByteArray packet;
    if (branch == 5 || (branch == 6 && m != QLatin1String("RQ 53377"))) {
        const bool lod = command == QLatin1String("LOD");
        // A lot request is the get-lot text plus exactly two characters; another length is left
        // unhandled.
        if (!lod && !(command.startsWith(row.getlot) && command.size() == row.getlot.size() + 2))
            return {};
        handled = true;
        const bool ph = branch == 5;
        if (lod) {
            packet = Balanced(ph ? phLod(meter.lot0Samples) : temperatureLod(meter.lot0Samples));
        } else {
            // Two characters that are no number get the same NAK as an unknown lot. That return
            // skips the wrongSums count, which goes down only for packets.
            bool ok = false;
            const int number = command.mid(row.getlot.size()).toInt(&ok);
            const PortableMeter::Lot* lot = ok ? findLot(meter, number) : nullptr;
            if (!lot)
                return QByteArray(1, '\x15');
            packet = Balanced(ph ? phRecords(*lot, m == QLatin1String("RQ 53964"))
                                 : temperatureRecords(*lot, row.nch));
        }
    } else if (branch >= 2 && branch <= 4) {
        if (command != row.getlot)
            return {};
        handled = true;
        // Branch 4 has its check byte after ETX, branches 2 and 3 before it.
        packet = branch == 4 ? Trailed(rangedRecords(meter.sampleCount)) : Balanced(flaggedRecords(meter.sampleCount));
    } else {
        return {};
    }
    LotOptions& options = meter.lotOptions;
    if (options.wrongSums > 0) {
        --options.wrongSums;
        packet = spoil(packet);
    }
    return packet;
}

} // namespace sim
