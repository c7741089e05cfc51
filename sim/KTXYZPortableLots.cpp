/*
 * Answers the lot requests of seven simulated portables with text built from fixed formulas, so
 * the same lot, mode and sample number give the same characters again. KTXYZPortableReply is the
 * entry point: a select request stores lot and channel in the meter and a later get-lot request
 * reads them, so the select must come first. The lot payload is one header text followed by record
 * texts, each of a fixed width. The switches in the meter's lotOptions change the number of
 * records, their values, the payload or the end character.
 */
#include "sim/KTXYZPortableLots.h"

#include "sim/LoggerLots.h"
#include "sim/PortableMeter.h"

#include <algorithm>
#include <initializer_list>

namespace sim {

namespace {

constexpr char CAN = '\x18';

// Pads on the left and keeps the low digits of a number that is too long, so the field never
// changes width: 5 in width 2 gives "05", 123 gives "23".
QByteArray digits(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0').right(width);
}

QByteArray hex2(int value)
{
    return QByteArray::number(value & 0xFF, 16).toUpper().rightJustified(2, '0');
}

QByteArray hex4(uint16_t value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

// Two's complement puts a negative value in the upper half of the word: -150 becomes 0xFF6A.
uint16_t word(int value)
{
    return uint16_t(int16_t(value));
}

// The mode code of a lot of the list ("1" by default: pH 0.01).
int modeOf(const PortableMeter::Lot& lot)
{
    // Text that is no number gives 0, which is itself a mode: pH with three decimals.
    return lot.channels.trimmed().toInt();
}

// 1: the pH channel ("MLP"), 2: the ISE channel ("MLI").
int channelOf(int mode)
{
    return mode >= 13 ? 2 : 1;
}

// The resolution bits of the status byte: 0 → 1, 4 → 10, 8 → 100, 12 → 1000.
int resolutionBits(int mode, int k)
{
    switch (mode) {
    case 0:
        return 12;
    case 1:
        return 8;
    case 3:
    case 4:
    case 13:
    case 14:
        return 4;
    case 15:
        // A concentration changes range with its value.
        return k % 3 == 1 ? 8 : k % 3 == 2 ? 4 : 0;
    default:
        return 0;
    }
}

// A count-down switch: -1 always, n > 0 the next n times, 0 never.
bool take(int& times)
{
    if (times == 0)
        return false;
    if (times > 0)
        --times;
    return true;
}

const PortableMeter::Lot* findLot(const PortableMeter& meter, int number, int channel)
{
    // A pH lot 3 and an ISE lot 3 are separate lots. Only the last two digits of a lot's number
    // are compared, the same two the directory shows, so lot 112 is found as 12. The first match
    // wins. The pointer leads into meter.lots and must not outlive a change of that list.
    for (const PortableMeter::Lot& lot : meter.lots)
        if (lot.number % 100 == number && channelOf(modeOf(lot)) == channel)
            return &lot;
    return nullptr;
}

} // namespace

bool IsKTXYZPortable(const QString& model)
{
    const QString m = model.trimmed();
    for (const char* name : {"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"})
        if (m == QLatin1String(name))
            return true;
    return false;
}

KTXYZLotHeader KTXYZHeaderOf(int lot, int mode, int count)
{
    KTXYZLotHeader h;
    h.lot = lot;
    h.mode = mode;
    h.count = count;
    // Every lot starts at 23:00 on a day of its own in December 2026; odd
    // lots log hourly (their second sample falls on the next day).
    h.start = QDateTime(QDate(2026, 12, 1 + lot % 28), QTime(23, 0, 0));
    // Lot 2 logs every 180 seconds; lot 0 gets interval 0.
    h.interval = lot % 2 ? 3600 : 90 * lot;
    // Lot 1 gives "00095.5" here and "0021.0" below, already as wide as their header fields.
    h.value1 = QByteArray::number(95.0 + (lot % 10) * 0.5, 'f', 1).rightJustified(7, '0');
    h.value2 = QByteArray::number(20.0 + lot % 10, 'f', 1).rightJustified(6, '0');
    return h;
}

KTXYZLotRecord KTXYZSampleOf(int lot, int mode, int k, bool outOfRange)
{
    KTXYZLotRecord r;
    const int res = resolutionBits(mode, k);
    r.status = uint8_t(res | (k % 4 == 0 ? 2 : 0));
    // 25.00 °C first, a frost reading every eleventh sample.
    const int t = k == 1 ? 2500 : k % 11 == 0 ? -150 : 1800 + (lot * 53 + k * 29) % 1500;
    // 123.4 mV and 1234.6 mV first, a large negative value every ninth.
    const int mv = k == 1 ? 1234 : k == 2 ? 12346 : k % 9 == 0 ? -12346 - k : -1500 + (lot * 31 + k * 17) % 3000;
    // Modes without a case below send the sample number itself.
    int reading = k;
    switch (mode) {
    case 0:
        reading = 4000 + (lot * 97 + k * 131) % 6000;   // 4.000 .. 9.999 pH
        break;
    case 1:
        reading = 400 + (lot * 13 + k * 37) % 600;      // 4.00 .. 9.99 pH
        break;
    case 3:
    case 13:
        reading = mv;
        break;
    case 4:
    case 14:
        reading = mv - 123;                             // relative to a 12.3 mV offset
        break;
    case 15:
        // The three number ranges follow the resolution bits: sample 1 sends 171 (1.71), sample 2
        // sends 1106 (110.6) and sample 3 sends 1291 with no decimals.
        reading = res == 8 ? 100 + (k * 71) % 9000 : res == 4 ? 1000 + (k * 53) % 9000 : 1000 + (k * 97) % 18999;
        break;
    default:
        break;
    }
    r.temperature = word(t);
    r.mv = word(mv);
    r.reading = word(reading);
    // The marks replace finished words, so the status, the temperature and a field not named here
    // keep their ordinary values.
    if (outOfRange) {
        switch (k) {
        case 2:
            r.reading = 0x8000;
            break;
        case 3:
            r.reading = 0x7FFF;
            break;
        case 4:
            r.reading = 0x8001;
            break;
        case 5:
            r.reading = 0x805A;
            break;
        case 6:
            r.reading = 0x8000;
            r.mv = 0x8000;
            break;
        case 7:
            r.mv = 0x7FFF;
            break;
        case 8:
            r.mv = 0x8001;
            break;
        default:
            break;
        }
    }
    return r;
}

QByteArray KTXYZHeaderText(const KTXYZLotHeader& h)
{
    const QDate d = h.start.date();
    const QTime t = h.start.time();
    // The widths add up to 39, and the reply code relies on that to find the first record. Lot 1,
    // mode 1, 25 samples: "01" "01" "0025" "261202" "230000" "003600" "00095.5" "0021.0".
    return digits(h.lot, 2) + digits(h.mode, 2) + digits(h.count, 4) + digits(d.year() % 100, 2) +
           digits(d.month(), 2) + digits(d.day(), 2) + digits(t.hour(), 2) + digits(t.minute(), 2) +
           digits(t.second(), 2) + digits(h.interval, 6) + h.value1.rightJustified(7, ' ').left(7) +
           h.value2.rightJustified(6, ' ').left(6);
}

QByteArray KTXYZRecordText(const KTXYZLotRecord& r)
{
    // Sample 1 of lot 1 in mode 1 gives "0809C404D201C2": status 08 (two decimals), 25.00 °C,
    // 123.4 mV, pH 4.50.
    return hex2(r.status) + hex4(r.temperature) + hex4(r.mv) + hex4(r.reading);
}

QByteArray KTXYZDirectoryPayload(const PortableMeter& meter)
{
    QByteArray p;
    for (const PortableMeter::Lot& lot : meter.lots)
        p += digits(lot.number, 2) + digits(lot.samples, 4) + digits(modeOf(lot), 2);
    return p;
}

QByteArray KTXYZLotPayload(int lot, int mode, int count, int records, bool outOfRange)
{
    // The header states `count` even when fewer records follow; with `records` 0 the header stands
    // alone.
    QByteArray p = KTXYZHeaderText(KTXYZHeaderOf(lot, mode, count));
    for (int k = 1; k <= records; ++k)
        p += KTXYZRecordText(KTXYZSampleOf(lot, mode, k, outOfRange));
    return p;
}

QByteArray KTXYZPortableReply(PortableMeter& meter, const QString& command, bool& handled)
{
    handled = false;
    if (!IsKTXYZPortable(meter.model()))
        return {};
    const PrinterCommandSet& row = meter.row();
    const QByteArray ack(1, char(row.ACK));
    const QByteArray nak(1, char(row.NAK));
    if (command == row.status) {
        handled = true;
        return meter.statusReply();
    }
    if (command.startsWith(QLatin1String("MLP")) || command.startsWith(QLatin1String("MLI"))) {
        handled = true;
        const int channel = command.startsWith(QLatin1String("MLP")) ? 1 : 2;
        const QString number = command.mid(3);
        // Without a number the request ends a transfer: nothing chosen.
        if (number.isEmpty()) {
            // Channel 0 alone means that nothing is chosen; selectedLot keeps its old number and
            // is not read then.
            meter.selectedChannel = 0;
            return ack;
        }
        bool ok = false;
        const int n = number.toInt(&ok);
        // A refused request also drops the earlier choice, so a get-lot after it is answered with
        // NAK.
        if (!ok || number.size() != 3 || !findLot(meter, n, channel)) {
            meter.selectedChannel = 0;
            return nak;
        }
        meter.selectedLot = n;
        meter.selectedChannel = channel;
        return ack;
    }
    // The get-lot command goes out with the request prefix as stored.
    if (command == row.requestprefix + row.getlot || (!row.getlot.isEmpty() && command == row.getlot)) {
        handled = true;
        // The lot is looked up again here, so one removed since the selection gives NAK. The
        // choice survives the reply, and a repeated get-lot sends the lot again.
        const PortableMeter::Lot* lot =
            meter.selectedChannel ? findLot(meter, meter.selectedLot, meter.selectedChannel) : nullptr;
        if (!lot)
            return nak;
        LotOptions& o = meter.lotOptions;
        const int records = std::max(0, lot->samples - std::max(0, o.missingRecords));
        QByteArray payload = KTXYZLotPayload(lot->number, modeOf(*lot), lot->samples, records, o.outOfRange);
        // The count goes down only when a lot is really sent. Index 39 is the first character
        // after the header, which holds only while the start character is not yet in front.
        if (take(o.canReplies)) {
            if (records > 0)
                payload[39] = CAN;
            else
                payload += CAN;
        }
        QByteArray reply = char(row.start) + payload;
        if (!take(o.openEndReplies))
            reply += char(row.end);
        return reply;
    }
    return {};
}

} // namespace sim
