/*
 * Collects incoming bytes into commands and answers them with framed records. onByte() gathers
 * text up to CR and passes it to command(), except after "SBT", when it counts off the binary
 * request that follows before it answers. Data replies pass through frame(), where badCheck can
 * spoil the check byte, while Record(), framed() and errorReply() build frames with the check byte
 * left alone. Each command is noted in commands and commandTimes before a scripted reply is tried,
 * so scripted ones are listed too.
 */
#include "sim/TurbidityMeter.h"

#include "core/link/PortableFrame.h"

namespace sim {

TurbidityMeter::TurbidityMeter()
{
    latencyMs = 20;
    setBaud(2400);
}

// The day comes before the month. 15 March 2026, 10:20 with "0.520" gives the 17 characters
// "2026150310200.520". A short value is filled with zeros on the left, a long one loses its end.
QByteArray TurbidityMeter::Record(int year, int day, int month, int hour, int minute, const QString& value)
{
    const QString payload = QStringLiteral("%1%2%3%4%5")
                                .arg(year, 4, 10, QLatin1Char('0'))
                                .arg(day, 2, 10, QLatin1Char('0'))
                                .arg(month, 2, 10, QLatin1Char('0'))
                                .arg(hour, 2, 10, QLatin1Char('0'))
                                .arg(minute, 2, 10, QLatin1Char('0'))
                            + value.left(5).rightJustified(5, QLatin1Char('0'));
    return StxEtxCheckFrame::Frame(payload.toLatin1());
}

void TurbidityMeter::generateLog(int n)
{
    log.clear();
    // Every third value is a whole number, such as "00003" for k = 3; the others have two decimals
    // and a blank in front, such as " 0.04" for k = 4.
    for (int k = 0; k < n; ++k)
        log << (k % 3 == 0 ? QStringLiteral("%1").arg(k % 1000, 5, 10, QLatin1Char('0'))
                           : QStringLiteral("%1").arg((k % 900) / 100.0, 5, 'f', 2));
}

QByteArray TurbidityMeter::frame(const QByteArray& payload)
{
    QByteArray f = StxEtxCheckFrame::Frame(payload);
    if (badCheck.active()) {
        badCheck.use();
        // The check byte is the last one. Adding one makes it differ whatever it was, as 255
        // becomes 0.
        f.back() = char(uint8_t(f.back()) + 1);
    }
    return f;
}

QByteArray TurbidityMeter::framed(const QString& payload) const
{
    return StxEtxCheckFrame::Frame(payload.toLatin1());
}

QByteArray TurbidityMeter::errorReply() const
{
    // Year and day read 0, and a "4" in it.
    return StxEtxCheckFrame::Frame("00000000000400000");
}

QByteArray TurbidityMeter::calibration()
{
    // Sent 500, 10, 0 NTU; a point never set has day "00".
    auto point = [&](const char* name, int day, const char* value) {
        // Record() returns a finished frame; mid(1, 17) takes the payload back out so that frame()
        // can wrap it again and apply badCheck to each point.
        return frame(Record(2026, unset.contains(QLatin1String(name)) ? 0 : day, 2, 9, 30, QLatin1String(value))
                         .mid(1, 17));
    };
    return point("500", 12, "500.0") + point("10", 11, "10.00") + point("0", 10, "0.000");
}

QByteArray TurbidityMeter::logBytes()
{
    QByteArray out;
    // The remainders keep the day within 1 to 28 and the hour within 8 to 23, so each stamp is a
    // valid date: k = 75 is 09:15 on day 1. The 16 hours start over after 960 records.
    for (int k = 0; k < log.size(); ++k)
        out += frame(Record(2026, 1 + (k / 1440) % 28, 3, 8 + (k / 60) % 16, k % 60, log.at(k)).mid(1, 17));
    return out;
}

void TurbidityMeter::onByte(char byte, qint64 at)
{
    // Tested before CR, because the request's check byte may take any value, CR included. The five
    // bytes are only counted, not examined, and the answer is timed from the last of them.
    if (m_sbtLeft > 0) {
        if (--m_sbtLeft == 0) {
            m_sbtLeft = -1;
            commands << QStringLiteral("SBT");
            commandTimes << at;
            if (replyScripted(QStringLiteral("SBT"), at))
                return;
            QByteArray record;
            if (sampleValue == QLatin1String("ERROR"))
                record = errorReply();
            else if (sampleValue == QLatin1String("CAP"))
                record = frame("00001103080000000");
            else
                record = frame(Record(2026, 15, 3, 10, 20, sampleValue).mid(1, 17));
            reply(record, at);
        }
        return;
    }
    if (byte != CR) {
        m_line.append(byte);
        return;
    }
    const QString text = QString::fromLatin1(m_line);
    m_line.clear();
    if (text == QLatin1String("SBT")) {
        m_sbtLeft = 5;   // STX "02" ETX check
        return;
    }
    command(text, at);
}

void TurbidityMeter::command(const QString& text, qint64 at)
{
    // "SBT" does not come through here; onByte() notes it once its request is complete.
    commands << text;
    commandTimes << at;
    if (replyScripted(text, at))
        return;
    if (text == QLatin1String("MOD")) {
        reply(ident.toLatin1(), at);
    } else if (text == QLatin1String("CNT")) {
        reply(frame(QByteArray::number(log.size()).rightJustified(4, '0')), at);
    } else if (text == QLatin1String("CAL")) {
        reply(calibration(), at);
    } else if (text == QLatin1String("LOG")) {
        QByteArray all = logBefore + logBytes();
        // The cut is made after logBefore is joined on, so a large logCut can reach into it; one
        // beyond the total leaves nothing.
        all.chop(std::min<qsizetype>(logCut, all.size()));
        if (gapAfter > 0 && gapMs > 0 && gapAfter * 20 < all.size()) {
            // The split falls between two records: with 4 bytes in logBefore and gapAfter 3, the
            // first part is 64 bytes.
            const QByteArray first = all.left(logBefore.size() + gapAfter * 20);
            reply(first, at);
            // The rest after a pause counted from the end of the first part.
            const qint64 firstEnd = at + latencyMs + (qint64(first.size()) * 10000 / baud() + 999) / 1000;
            // firstEnd already includes the latency, so it is set to 0 for the second part and
            // then restored.
            const int keptLatency = latencyMs;
            latencyMs = 0;
            reply(all.mid(first.size()), firstEnd + gapMs);
            latencyMs = keptLatency;
        } else {
            reply(all, at);
        }
    }
    // "END" and anything else: no answer.
}

} // namespace sim
