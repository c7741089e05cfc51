/*
 * Builds the bytes a simulated meter sends for a lot request. Control starts at lotReply, which
 * looks up the selected lot in the meter's list and passes its number, sample count and channels
 * to a packet builder. The RQ 53377 gets binary words closed by a balancing byte; the other models
 * get hexadecimal text between the row's start and end codes. The builders hold no state, so equal
 * arguments give equal packets.
 */
#include "sim/PortableLots.h"

#include "core/link/PortableFrame.h"
#include "sim/PortableMeter.h"

#include <algorithm>

namespace sim {

namespace {

QByteArray two(int v)
{
    return QByteArray::number(v).rightJustified(2, '0');
}

bool shortHeader(const QString& model)
{
    const QString m = model.trimmed();
    return m == QLatin1String("PH 647") || m == QLatin1String("RQ 501144") || m == QLatin1String("RQ 9144");
}

} // namespace

uint16_t GenericLotWord(int lot, int sample, int channel)
{
    // The remainder stays below 1000, which leaves bit 15 free for the sign: lot 1, sample 5,
    // channel 1 gives 97, sent as 0x8061.
    const auto magnitude = uint16_t((lot * 37 + sample * 11 + channel * 5) % 1000);
    return sample % 5 == 0 ? uint16_t(magnitude | 0x8000) : magnitude;
}

QByteArray GenericLotPacket(const QString& model, const PrinterCommandSet& row, int lot, int samples,
                            const QString& flags)
{
    // Exactly four flags keep f.at(i - 1) in range in the sample loop; "1" becomes "1000".
    const QByteArray f = flags.toLatin1().leftJustified(4, '0').left(4);
    const QByteArray when =
        two(LotStartMinute) + two(LotStartHour) + two(LotStartDay) + two(LotStartMonth) + two(LotStartYear % 100);
    const QByteArray count = QByteArray::number(samples).rightJustified(4, '0');
    QByteArray p(1, char(row.start));
    if (shortHeader(model))
        p += "AB" + f + when + "1" + count;
    else
        p += "AB" + count + f + when + "015";
    // This model sends two words per sample whatever the channel flags say.
    const bool pairs = model.trimmed() == QLatin1String("RQ 566644");
    for (int k = 1; k <= samples; ++k) {
        if (pairs) {
            p += QByteArray::number(GenericLotWord(lot, k, 1), 16).toUpper().rightJustified(4, '0');
            p += QByteArray::number(GenericLotWord(lot, k, 2), 16).toUpper().rightJustified(4, '0');
            continue;
        }
        for (int i = 1; i <= std::min<int>(row.nch, 4); ++i)
            if (f.at(i - 1) == '1')
                p += QByteArray::number(GenericLotWord(lot, k, i), 16).toUpper().rightJustified(4, '0');
    }
    p += char(row.end);
    return p;
}

int16_t RQ53377Raw(int lot, int sample)
{
    return int16_t(5000 + 100 * lot + 37 * sample);
}

QByteArray RQ53377RecordTag(int record)
{
    QByteArray tag;
    for (int b = 0; b < 7; ++b)
        tag.append(char((record % 2 ? 0xA0 : 0x10) + b));
    return tag;
}

namespace {

QByteArray word(int v)
{
    const auto w = uint16_t(int16_t(v));
    return QByteArray(1, char(w >> 8)) + char(w & 0xFF);
}

QByteArray balanced(const QByteArray& records)
{
    // Records and balancing byte add up to a multiple of 256, with STX and ETX left out. A sum of
    // 300 needs 212; the outer remainder turns 256 into 0 when the sum is already a multiple.
    unsigned sum = 0;
    for (char c : records)
        sum += uint8_t(c);
    return QByteArray(1, portable::STX) + records + char((256 - sum % 256) % 256) + portable::ETX;
}

} // namespace

QByteArray RQ53377LotPacket(int lot, int samples, int activeChannels)
{
    QByteArray records;
    for (int k = 1; k <= samples; ++k)
        for (int c = 0; c < std::max(activeChannels, 1); ++c)
            records += word(RQ53377Raw(lot, k));
    return balanced(records);
}

QByteArray RQ53377Lot0Packet(int records, bool sameTag)
{
    QByteArray body;
    for (int k = 1; k <= records; ++k) {
        body += k == 1 ? QByteArray("0101000915") : QByteArray("1312261030");
        body += RQ53377RecordTag(sameTag ? 1 : k);
        body += word(RQ53377Raw(0, k));
        // The three other channels carry the lowest 16-bit value, which makes each record 25
        // bytes: 10 of date, 7 of tag and four words.
        body += word(-32768) + word(-32768) + word(-32768);
    }
    return balanced(body);
}

QByteArray PortableMeter::lotReply() const
{
    if (m_model.trimmed() == QLatin1String("RQ 53377")) {
        if (selectedLot == 0)
            return RQ53377Lot0Packet(lot0Samples, lot0SameTag);
        for (const Lot& lot : lots)
            if (lot.number == selectedLot)
                return RQ53377LotPacket(lot.number, lot.samples, int(lot.channels.count(QLatin1Char('1'))));
        return QByteArray(1, portable::NAK);
    }
    // The first lot with the number wins; a number not in the list is refused with the row's NAK.
    for (const Lot& lot : lots)
        if (lot.number == selectedLot)
            return GenericLotPacket(m_model, m_row, lot.number, lot.samples, lot.channels);
    return QByteArray(1, char(m_row.NAK));
}

} // namespace sim
