/*
 * Sends display frames by the clock, without being asked. hostOpened() sets the time of the first
 * burst; each transmit() then calls schedule(), which turns the bursts now due into queued bytes
 * with their own arrival times, and hands out those whose time has come. Faults act while a burst
 * is queued, so a switch set later does not change bytes already waiting. Queue times are in
 * microseconds, while the burst, cut and caller's times are in milliseconds.
 */
#include "sim/ThermometerMeter.h"

#include "core/ModelText.h"

#include <algorithm>

namespace sim {

ThermometerMeter::ThermometerMeter(const QString& model)
    : twoProbes(app::IsOneOf(model, {"RQ 56869R", "RQ 56889R"}))
{
    setBaud(1200);
}

QString ThermometerMeter::DefaultFrame(bool two)
{
    // Probe K, T1 (or T1 - T2) with Lo / Hi (or T1 / T2) beside it, Celsius.
    return two ? QStringLiteral("KTd     3.3C T1  23.4 T2  20.1  ") : QStringLiteral("KT1    23.4C Lo  20.1 Hi  25.0  ");
}

// QMap runs through its keys in ascending order, so the last key not above n wins. With frames set
// from 3 and 10, burst 2 shows the default, 3 to 9 the first and 10 onwards the second.
QString ThermometerMeter::frameOf(int n) const
{
    QString frame = DefaultFrame(twoProbes);
    for (auto it = framesFrom.cbegin(); it != framesFrom.cend(); ++it)
        if (it.key() <= n)
            frame = it.value();
    return frame.leftJustified(32, QLatin1Char(' '), true);
}

void ThermometerMeter::hostOpened(const platform::comm::LineSettings& settings, qint64 now)
{
    Meter::hostOpened(settings, now);
    m_open = true;
    m_burst = 0;
    m_queue.clear();
    m_nextBurstMs = now + 50;
    m_cutAtMs = -1;
}

// The burst count and a cut are left as they are; only the next opening resets them.
void ThermometerMeter::hostClosed(qint64 now)
{
    Meter::hostClosed(now);
    m_open = false;
    m_queue.clear();
    m_nextBurstMs = -1;
}

QByteArray ThermometerMeter::burst(int n)
{
    const QByteArray sep = twoProbes ? QByteArray("\r\n\r\n") : QByteArray("\r\n");
    // Returns before the other two switches are looked at, so their counts are not used up. The 34
    // bytes match a one-probe burst: two of separator and 32 of frame.
    if (garbageBursts.active()) {
        garbageBursts.use();
        return QByteArray("#x?G@r\rbage~") + QByteArray(22, '%');
    }
    QByteArray frame = frameOf(n).toLatin1();
    if (cutFrames.active()) {
        cutFrames.use();
        frame.chop(5);
    }
    QByteArray out = sep + frame;
    // The second frame is fetched afresh, so it is whole even when the first was cut.
    if (doubleBursts.active()) {
        doubleBursts.use();
        out += sep + frameOf(n).toLatin1();
    }
    return out;
}

void ThermometerMeter::schedule(qint64 nowMs)
{
    if (frozen())
        return;
    // Ten bits per byte: 8333 µs at 1200 baud.
    const qint64 byteUs = 10000000 / baud();
    // Catches up on every burst due since the last call. Silent bursts still count and still move
    // the time on, which keeps the rhythm for when the silence ends.
    while (m_open && m_nextBurstMs >= 0 && m_nextBurstMs <= nowMs) {
        ++m_burst;
        if (silenceFrom > 0 && m_burst >= silenceFrom) {
            m_nextBurstMs += periodMs;
            continue;
        }
        // The switches every meter takes wait for faults.after bursts.
        const bool faulty = m_burst > faults.after;
        if (m_cutAtMs >= 0 || (faulty && faults.silence.active())) {
            if (m_cutAtMs < 0)
                faults.silence.use();
            m_nextBurstMs += periodMs;
            continue;
        }
        QByteArray bytes = burst(m_burst);
        if (faulty && faults.garbage.active()) {
            faults.garbage.use();
            bytes = GarbageBytes;
        }
        if (faulty && faults.endless.active()) {
            // At 1200 baud and a period of 1000 ms this makes 120 bytes.
            faults.endless.use();
            // The whole period full of bytes: no pause, no separator.
            bytes = QByteArray(int(std::max<qint64>(1, qint64(periodMs) * 1000 / byteUs)), 'x');
        }
        const bool cut = faulty && faults.lineCut.active();
        if (cut) {
            faults.lineCut.use();
            bytes = bytes.left(faults.lineCutAfter);
        }
        qint64 at = m_nextBurstMs * 1000;
        if (faulty && faults.delay.active()) {
            faults.delay.use();
            at += qint64(faults.delayMs) * 1000;
        }
        // A late burst holds back the ones after it: the line sends in order.
        if (!m_queue.empty())
            at = std::max(at, m_queue.back().first);
        // The pause is used up only if bytes remain to follow it, and never in a burst that is
        // cut.
        qsizetype pauseAt = -1;
        if (faulty && !cut && faults.pause.active() && bytes.size() > faults.pauseAfterBytes) {
            faults.pause.use();
            pauseAt = faults.pauseAfterBytes;
        }
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (i == pauseAt)
                at += qint64(faults.pauseMs) * 1000;
            // Added before queueing, because a byte arrives when its last bit does: a burst due at
            // 50 ms delivers its first byte at 58333 µs.
            at += byteUs;
            m_queue.emplace_back(at, bytes.at(i));
        }
        // Rounded up, plus one millisecond, so the last byte can still be collected before
        // lineCut() turns true.
        if (cut)
            m_cutAtMs = (at + 999) / 1000 + 1;
        m_nextBurstMs += periodMs;
    }
}

QByteArray ThermometerMeter::transmit(qint64 now)
{
    schedule(now);
    QByteArray out;
    while (!m_queue.empty() && m_queue.front().first <= now * 1000) {
        if (!sendsByteAt(m_queue.front().first)) {
            // Frozen: no burst more, and the line stays open.
            m_queue.clear();
            // Without this, schedule() would go on queueing bursts.
            m_nextBurstMs = -1;
            return out;
        }
        out.append(m_queue.front().second);
        m_queue.pop_front();
    }
    return out;
}

bool ThermometerMeter::lineCut(qint64 now) const
{
    return m_cutAtMs >= 0 && now >= m_cutAtMs;
}

qint64 ThermometerMeter::nextEvent() const
{
    // Rounded up, since a call at 58 ms would come too early for a byte at 58333 µs; the answer is
    // 59. The estimate at the end gives the same 59 for a burst not yet queued.
    if (!m_queue.empty())
        return (m_queue.front().first + 999) / 1000;
    if (m_cutAtMs >= 0)
        return m_cutAtMs;
    if (!m_open || m_nextBurstMs < 0 || frozen())
        return -1;
    // The first byte of the next burst.
    return m_nextBurstMs + (10000000 / baud() + 999) / 1000;
}

} // namespace sim
