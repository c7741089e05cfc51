/*
 * Collects text up to CR, logs it and answers with a scripted reply if there is one, otherwise
 * with a framed text payload or a single control byte. A measure selected by "MSn" stays in force
 * and decides the unit code of later "RDG" replies. The payload builders only make text, to which
 * frame adds the check byte and, when switched on, its fault. Text that matches no command gets no
 * reply.
 */
#include "sim/RQ556XXMeter.h"

#include "core/link/PortableFrame.h"

namespace sim {

namespace {
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char CAN = 0x18;

// Unit codes per measure (the small unit, the large one).
const char SmallUnit[] = {'1', '3', '5', '6'};
const char LargeUnit[] = {'2', '4', '5', '6'};
} // namespace

// The reported number is the model without its first three characters, "5363" for "RQ 5363".
// Trimming first keeps outer blanks from shifting that cut.
RQ556XXMeter::RQ556XXMeter(const QString& m) : model(m.trimmed()), reportedNumber(m.trimmed().mid(3))
{
    setBaud(2400);
}

QByteArray RQ556XXMeter::Frame(const QByteArray& payload)
{
    return StxEtxCheckFrame::Frame(payload);
}

QByteArray RQ556XXMeter::framed(const QString& payload) const
{
    return Frame(payload.toLatin1());
}

QByteArray RQ556XXMeter::frame(const QByteArray& payload)
{
    QByteArray f = Frame(payload);
    if (badCheck.active()) {
        badCheck.use();
        // The check byte goes up by one and wraps from 255 to 0, so it always differs from the
        // right one.
        f.back() = char(uint8_t(f.back()) + 1);
    }
    return f;
}

QByteArray RQ556XXMeter::errorReply() const
{
    return QByteArray(1, CAN);
}

QByteArray RQ556XXMeter::identPayload() const
{
    QByteArray p = "R" + reportedNumber.toLatin1() + "-V1.02";
    if (zeroSumIdent) {
        unsigned sum = 0;
        for (const char c : p)
            sum += uint8_t(c);
        // r is what the sum lacks to a multiple of 256. A printable r is added as one character,
        // otherwise "~" (126) and the rest make it up. "R5363-V1.02" sums to 615, so r is 153 and
        // "~" plus character 27 bring it to 768.
        const unsigned r = (256 - sum % 256) % 256;
        if (r >= 33 && r <= 126) {
            p.append(char(r));
        } else if (r != 0) {
            p.append('~');
            p.append(char((r + 256 - '~') % 256));
        }
    }
    return p;
}

QByteArray RQ556XXMeter::setupPayload() const
{
    // Cell constant 1.00, compensation linear, [reference 25 °C,] TDS factor
    // 0.65, a spare, auto range on, [a spare,] four spares, version 1.x; a
    // blank before the check byte.
    if (model == QLatin1String("RQ 9644"))
        return "+0100 +01 +025 +065 +00 +01 +00 +00 +00 +00 +00 1021 ";
    return "+0100 +01 +065 +00 +01 +00 +00 +00 +00 1019 ";
}

QByteArray RQ556XXMeter::readingPayload(int forMeasure) const
{
    const int m = std::clamp(forMeasure, 0, 3);
    int digits = valueDigits;
    char unit = SmallUnit[m];
    int decimals = valueDecimals;
    // Beyond four digits the meter shows the large unit (a thousand times
    // the small one) with two more decimals and one digit less.
    if (digits > 9999) {
        // 14130 without decimals becomes 1413 with two, so 14.13 in the large unit. Above 99999
        // the quotient has five digits and widens the field.
        digits /= 10;
        unit = LargeUnit[m];
        decimals = std::min(3, decimals + 2);
    }
    if (unitError)
        unit = '0';
    // The dashes are as wide as a value, so the fields behind them keep their places. The default
    // reading goes out as "+141301 +025018".
    const QByteArray value = noValue ? QByteArray("----") : QByteArray::number(digits).rightJustified(4, '0');
    return QByteArray("+") + value + char('0' + decimals) + unit + ' ' + '+'
           + QByteArray::number(temperatureDigits).rightJustified(4, '0') + "18";
}

void RQ556XXMeter::onByte(char byte, qint64 at)
{
    if (byte != CR) {
        m_line.append(byte);
        return;
    }
    // Only CR ends a line and nothing is stripped, so a line feed after it would become part of
    // the next command.
    const QString text = QString::fromLatin1(m_line);
    m_line.clear();
    command(text, at);
}

void RQ556XXMeter::command(const QString& text, qint64 at)
{
    commands << text;
    if (replyScripted(text, at))
        return;
    if (text == QLatin1String("MOD")) {
        reply(frame(identPayload()), at);
    } else if (text.startsWith(QLatin1String("MS")) && text.size() == 3) {
        const int n = text.at(2).digitValue();
        // Measure 3 exists on two models only. A character that is no digit gives -1 and is
        // refused with NAK.
        const bool known = n >= 0 && n <= 3 && (n < 3 || model == QLatin1String("RQ 5363")
                                                || model == QLatin1String("RQ 55694"));
        // Refusing before the assignment below leaves the earlier measure selected.
        if (refuseSelect.active()) {
            refuseSelect.use();
            reply(QByteArray(1, refuseWithCan ? CAN : NAK), at);
            return;
        }
        if (known)
            measure = n;
        reply(QByteArray(1, known ? ACK : NAK), at);
    } else if (text == QLatin1String("CAL")) {
        reply(frame(calibration.toLatin1()), at);
    } else if (text == QLatin1String("SET")) {
        reply(frame(setupPayload()), at);
    } else if (text == QLatin1String("RDG")) {
        // Checked before wrongMeasure, so a reading answered with CAN does not use up that fault.
        if (canReadings.active()) {
            canReadings.use();
            reply(QByteArray(1, CAN), at);
            return;
        }
        int m = measure;
        if (wrongMeasure.active()) {
            wrongMeasure.use();
            // The result differs from the selected measure in each case (0 to 1, 1 to 2, 2 to 0, 3
            // to 1), and the selection itself stays.
            m = (measure + 1) % 3;
        }
        reply(frame(readingPayload(m)), at);
    }
}

} // namespace sim
