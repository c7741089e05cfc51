/*
 * Schedules a simulated device's reply bytes at line speed and bends them with the fault switches.
 * A byte taken by receive goes on to onByte of the subclass, which may call reply; reply applies
 * the faults and queue stamps each byte with its arrival in microseconds. transmit hands out what
 * is due, and nextEvent tells the host when to ask again. m_lineFreeUs, the end of what is queued,
 * keeps one reply from overlapping the next.
 */
#include "sim/Meter.h"

#include <algorithm>

namespace sim {

const QByteArray GarbageBytes("\xFF\x00\x13#%\x80\xFE", 7);

namespace {
qint64 ceilMs(qint64 us)
{
    // Rounds up so that a host coming back at this millisecond finds the byte due: 1041 us gives
    // 2, while at 1 ms transmit would still hold it back.
    return (us + 999) / 1000;
}
} // namespace

void Meter::hostOpened(const platform::comm::LineSettings& settings, qint64 now)
{
    // A line opened again is a device plugged in again: nothing in flight.
    setBaud(settings.baud);
    // Set by the first opening alone; m_sent and m_frozen are not reset here either, so a frozen
    // meter stays frozen when the line is opened again.
    if (m_firstOpenedMs < 0)
        m_firstOpenedMs = now;
    m_out.clear();
    m_cutAtMs = -1;
    m_endless.clear();
    m_endlessNextUs = -1;
    m_lineFreeUs = now * 1000;
    m_replies = 0;
    m_faultable = 0;
    m_heard.clear();
    m_command.clear();
}

void Meter::hostSettings(const platform::comm::LineSettings& settings)
{
    setBaud(settings.baud);
}

void Meter::receive(char byte, qint64 at)
{
    m_received.append(byte);
    m_heard.append(byte);
    if (m_heard.size() > MaxCommand)
        m_heard.remove(0, m_heard.size() - MaxCommand);
    if (!m_frozen && freezesAt(at * 1000))
        freeze();
    if (!m_frozen)
        onByte(byte, at);
}

bool Meter::replyingAt(qint64 atMs) const
{
    if (m_frozen)
        return false;
    // queue never starts before m_lineFreeUs, so m_out is in time order and its last byte speaks
    // for all.
    return m_endlessNextUs >= 0 || (!m_out.empty() && m_out.back().first > atMs * 1000);
}

bool Meter::freezesAt(qint64 atUs) const
{
    if (faults.freezeAfterBytes >= 0 && m_sent >= faults.freezeAfterBytes)
        return true;
    return faults.freezeAfterMs >= 0 && m_firstOpenedMs >= 0
        && atUs >= (m_firstOpenedMs + faults.freezeAfterMs) * 1000;
}

bool Meter::sendsByteAt(qint64 atUs)
{
    // Goes by the byte's own due time, not the time of the call, so a late transmit still sends
    // what was due before the freeze.
    if (!m_frozen && freezesAt(atUs))
        freeze();
    if (m_frozen)
        return false;
    ++m_sent;
    return true;
}

void Meter::freeze()
{
    // Whatever was on its way stays unsent; the line itself stays open.
    m_frozen = true;
    m_out.clear();
    m_endless.clear();
    m_endlessNextUs = -1;
}

void Meter::queue(const QByteArray& bytes, qint64 startUs)
{
    qint64 t = std::max(startUs, m_lineFreeUs);
    for (const char b : bytes) {
        // A byte takes ten bit times and is stamped at its end: at 9600 baud that is 1041 us, so
        // bytes started at 20000 arrive at 21041, 22082 and so on.
        t += byteMicros();
        m_out.emplace_back(t, b);
    }
    m_lineFreeUs = t;
}

void Meter::follow(const QByteArray& bytes, qint64 gapMs)
{
    if (m_cutAtMs >= 0 || m_frozen)
        return;
    queue(bytes, m_lineFreeUs + gapMs * 1000);
}

void Meter::script(const QString& command, const QString& payload, int times, Scripted::Kind kind)
{
    for (int i = 0; i < times; ++i)
        scripted[command].append(Scripted{payload, kind});
}

bool Meter::replyScripted(const QString& command, qint64 at)
{
    auto queued = scripted.find(command);
    if (queued == scripted.end() || queued->isEmpty())
        return false;
    const Scripted next = queued->takeFirst();
    if (next.kind == Scripted::Endless)
        startEndless(next.payload.toLatin1(), (at + latencyMs) * 1000);
    else if (next.kind == Scripted::Framed)
        reply(framed(next.payload), at);
    else if (next.kind == Scripted::Raw)
        reply(next.payload.toLatin1(), at);
    // Silent matches no branch above: its entry is used up, and true keeps the caller from giving
    // the usual reply.
    return true;
}

bool Meter::replyToSet(const QByteArray& bytes, qint64 at)
{
    m_toSet = true;
    const bool sent = reply(bytes, at);
    m_toSet = false;
    return sent;
}

bool Meter::reply(const QByteArray& bytes, qint64 at)
{
    if (m_cutAtMs >= 0 || m_frozen)
        return false;
    ++m_replies;
    // A reply sent in pieces answers the command heard before its first piece.
    if (!m_heard.isEmpty()) {
        m_command = m_heard;
        m_heard.clear();
    }
    if (beforeEachReply)
        beforeEachReply(*this, m_command, bytes);
    // A reply to another command ends the test before m_faultable is counted up. With after at 2,
    // the first two counted replies go out plain (0 < 2, 1 < 2) and the third meets the switches.
    if ((!faults.onCommand.isEmpty() && !m_command.contains(faults.onCommand))
        || m_faultable++ < faults.after) {
        queue(bytes, (at + latencyMs) * 1000);
        return true;
    }
    if (faults.silence.active()) {
        faults.silence.use();
        return false;
    }
    if (m_toSet && faults.silentSet.active()) {
        faults.silentSet.use();
        return false;
    }
    // The next four switches work in turn on the same bytes, so garbage replaces an error reply
    // and cutShort trims whichever is left. From lateCut on, the first active switch ends the
    // method and the later ones keep their count.
    QByteArray out = bytes;
    if (faults.degreeSign.active()) {
        faults.degreeSign.use();
        // The literal is split because "\xB0C" would be read as one hex escape.
        out.insert(out.endsWith(CR) ? out.size() - 1 : out.size(), "\xB0" "C");
    }
    if (faults.errorReply.active()) {
        faults.errorReply.use();
        out = errorReply();
    }
    if (faults.garbage.active()) {
        faults.garbage.use();
        out = GarbageBytes;
    }
    if (faults.cutShort.active()) {
        faults.cutShort.use();
        out.chop(std::min<qsizetype>(faults.cutBytes, out.size()));
    }
    qint64 startUs = (at + latencyMs) * 1000;
    if (faults.stray.active()) {
        faults.stray.use();
        queue(faults.strayGarbage ? GarbageBytes : QByteArray(1, '\x06'), startUs);
        startUs = m_lineFreeUs + qint64(std::max(0, faults.strayGapMs)) * 1000;
    }
    if (faults.delay.active()) {
        faults.delay.use();
        startUs += qint64(faults.delayMs) * 1000;
    }
    if (faults.lateCut.active()) {
        faults.lateCut.use();
        queue(out.left(std::max(0, faults.lateCutAfterBytes)), startUs + qint64(faults.delayMs) * 1000);
        return true;
    }
    if (faults.endless.active()) {
        faults.endless.use();
        // The text without its end, over and over.
        QByteArray body = out;
        if (!body.isEmpty())
            body.chop(1);
        startEndless(body, startUs);
        return true;
    }
    if (faults.lineCut.active()) {
        faults.lineCut.use();
        out = out.left(faults.lineCutAfter);
        queue(out, startUs);
        // The cut comes a millisecond after the last byte can be fetched: a byte arriving at 5205
        // us is due at 6 ms, the cut at 7.
        m_cutAtMs = ceilMs(m_lineFreeUs) + 1;
        return true;
    }
    if (faults.pause.active() && out.size() > faults.pauseAfterBytes) {
        faults.pause.use();
        queue(out.left(faults.pauseAfterBytes), startUs);
        queue(out.mid(faults.pauseAfterBytes), m_lineFreeUs + qint64(faults.pauseMs) * 1000);
        return true;
    }
    queue(out, startUs);
    return true;
}

void Meter::startEndless(const QByteArray& body, qint64 startUs)
{
    // transmit takes the position modulo the body's size, so the body must not be empty; a reply
    // of one byte, chopped by the endless switch, gets here that way.
    m_endless = body.isEmpty() ? GarbageBytes : body;
    m_endlessPos = 0;
    m_endlessSent = 0;
    m_endlessNextUs = std::max(startUs, m_lineFreeUs) + byteMicros();
}

QByteArray Meter::transmit(qint64 now)
{
    QByteArray out;
    const qint64 nowUs = now * 1000;
    if (m_frozen)
        return out;
    while (!m_out.empty() && m_out.front().first <= nowUs) {
        // On false the freeze has emptied m_out, so its front must not be read again; bytes
        // already collected are still returned.
        if (!sendsByteAt(m_out.front().first))
            return out;
        out.append(m_out.front().second);
        m_out.pop_front();
    }
    if (m_endlessNextUs >= 0) {
        while (m_endlessNextUs >= 0 && m_endlessNextUs <= nowUs) {
            if (!sendsByteAt(m_endlessNextUs))
                return out;
            out.append(m_endless.at(m_endlessPos));
            m_endlessPos = (m_endlessPos + 1) % m_endless.size();
            m_endlessNextUs += byteMicros();
            if (endlessLimit > 0 && ++m_endlessSent >= endlessLimit) {
                m_lineFreeUs = std::max(m_lineFreeUs, m_endlessNextUs);
                m_endlessNextUs = -1;
            }
        }
    }
    return out;
}

qint64 Meter::nextEvent() const
{
    qint64 next = -1;
    auto consider = [&next](qint64 t) {
        if (t >= 0 && (next < 0 || t < next))
            next = t;
    };
    if (!m_out.empty())
        consider(ceilMs(m_out.front().first));
    if (m_endlessNextUs >= 0)
        consider(ceilMs(m_endlessNextUs));
    consider(m_cutAtMs);
    return next;
}

bool Meter::lineCut(qint64 now) const
{
    return m_cutAtMs >= 0 && now >= m_cutAtMs;
}

} // namespace sim
