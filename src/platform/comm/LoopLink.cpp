/*
 * Simulates a serial line between the program and a registered peer, timed by the installed clock.
 * write() stamps each byte with the moment it leaves the wire, and sync() hands the due bytes to
 * the peer, then collects its answers, line events and a possible cut. Queries and waits call
 * sync() before they look at the queues, so their results match the present time. The waits sleep
 * until the next scheduled moment instead of polling at a fixed step.
 */
#include "platform/comm/LoopLink.h"

#include "platform/comm/CommError.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

namespace platform::comm {

namespace {

QHash<QString, LoopPeer*>& registry()
{
    static QHash<QString, LoopPeer*> r;
    return r;
}

// Peers held by an open link: a second open finds the device busy.
QSet<LoopPeer*>& held()
{
    static QSet<LoopPeer*> h;
    return h;
}

// Rounds up so that a byte is never reported as complete before its last bit: 1041 us becomes 2
// ms.
qint64 ceilMs(qint64 us)
{
    return (us + 999) / 1000;
}

} // namespace

void registerLoopDevice(const QString& device, LoopPeer* peer)
{
    registry().insert(device, peer);
}

void unregisterLoopDevice(const QString& device)
{
    registry().remove(device);
}

LoopPeer* loopDevice(const QString& device)
{
    return registry().value(device, nullptr);
}

LoopLink::LoopLink(LoopPeer* peer) : m_peer(peer) {}

LoopLink::~LoopLink()
{
    close();
}

// At 9600 baud with 8 data bits, no parity and one stop bit, 10 bits take 1041 us. One and a half
// stop bits count as two, and the lower bound of 1 avoids a division by zero.
qint64 LoopLink::byteMicros() const
{
    const int bits = 1 + m_settings.dataBits + (m_settings.parity == 'N' ? 0 : 1) +
                     (m_settings.stopBits10 > 10 ? 2 : 1);
    return qint64(bits) * 1000000 / std::max(m_settings.baud, 1);
}

void LoopLink::open(const LineSettings& settings)
{
    if (!m_peer)
        raiseCommError(CommErr::InvalidPort);
    if (held().contains(m_peer))
        raiseCommError(CommErr::HardwareUnavailable, QStringLiteral("in use"));
    held().insert(m_peer);
    m_settings = settings;
    m_open = true;
    m_lost = false;
    m_tx.clear();
    m_rx.clear();
    m_events.clear();
    const qint64 now = clock().now();
    m_txFreeUs = now * 1000;
    m_peer->hostOpened(settings, now);
    if (clock().isVirtual()) {
        // Arrivals while virtual time moves (a Delay, a yielding wait) are
        // noticed at once, as a driver would notice them.
        m_hookClock = static_cast<VirtualClock*>(&clock());
        m_hookId = m_hookClock->addHook([this](qint64) { sync(); });
    }
}

void LoopLink::close()
{
    // A repeated close does nothing, so the destructor may follow an explicit one and the peer
    // hears of one close per open.
    if (!m_open)
        return;
    // The virtual clock outlives the links opened under it.
    if (m_hookClock)
        m_hookClock->removeHook(m_hookId);
    m_hookClock = nullptr;
    m_open = false;
    held().remove(m_peer);
    m_peer->hostClosed(clock().now());
    m_tx.clear();
    m_rx.clear();
}

void LoopLink::apply(const LineSettings& settings)
{
    // Bytes already queued keep their finish times; the new rate counts from the next write.
    m_settings = settings;
    if (m_open)
        m_peer->hostSettings(settings);
}

void LoopLink::sync()
{
    // The peer's calls below may lead back here, for instance through the clock's hook; the flag
    // keeps such a nested call from taking bytes out of order.
    if (!m_open || m_lost || m_syncing)
        return;
    m_syncing = true;
    const qint64 now = clock().now();
    while (!m_tx.empty() && m_tx.front().doneUs <= now * 1000) {
        const TxByte b = m_tx.front();
        m_tx.pop_front();
        m_peer->receive(b.byte, ceilMs(b.doneUs));
    }
    const QByteArray in = m_peer->transmit(now);
    m_rx.append(in);
    const QList<int> events = m_peer->lineEvents(now);
    m_events.append(events);
    // A cut drops unsent output, but input received up to then stays in m_rx and can still be
    // read.
    if (m_peer->lineCut(now)) {
        m_lost = true;
        m_tx.clear();
    }
    // Cleared before the callback, so that a callback which reads from the link gets a working
    // sync().
    m_syncing = false;
    if ((!in.isEmpty() || !events.isEmpty() || m_lost) && m_arrival)
        m_arrival();
}

QList<int> LoopLink::takeLineEvents()
{
    sync();
    return std::exchange(m_events, {});
}

qint64 LoopLink::available()
{
    sync();
    return m_rx.size();
}

QByteArray LoopLink::read(qint64 max)
{
    sync();
    const QByteArray out = m_rx.left(qsizetype(max));
    m_rx.remove(0, out.size());
    return out;
}

void LoopLink::write(const QByteArray& bytes)
{
    sync();
    if (!m_open || m_lost)
        return;
    const qint64 per = byteMicros();
    // A byte starts when the line is free, or now if it has been idle. Three bytes written at time
    // 0 at 1041 us each finish at 1041, 2082 and 3123.
    qint64 t = std::max(clock().now() * 1000, m_txFreeUs);
    for (const char b : bytes) {
        t += per;
        m_tx.push_back({b, t});
    }
    m_txFreeUs = t;
}

qint64 LoopLink::pending()
{
    sync();
    return qint64(m_tx.size());
}

void LoopLink::discardOutput()
{
    m_tx.clear();
    m_txFreeUs = clock().now() * 1000;
}

void LoopLink::discardInput()
{
    // Syncing first brings in what has already arrived, so that it is dropped too instead of
    // turning up at the next read.
    sync();
    m_rx.clear();
}

bool LoopLink::waitReadable(qint64 ms)
{
    Clock& c = clock();
    const qint64 deadline = c.now() + std::max<qint64>(ms, 0);
    for (;;) {
        sync();
        // A closed or cut line also ends the wait with true, so the caller must check lost() to
        // tell this from input.
        if (!m_open || m_lost || !m_rx.isEmpty())
            return true;
        const qint64 now = c.now();
        if (now >= deadline)
            return false;
        // The next moment something can happen on the line: a byte of ours
        // reaching the peer (which may answer) or a byte of the peer's.
        qint64 next = deadline;
        const qint64 peerNext = m_peer->nextEvent();
        if (peerNext >= 0)
            next = std::min(next, peerNext);
        if (!m_tx.empty())
            next = std::min(next, ceilMs(m_tx.front().doneUs));
        // At least 1 ms, so the clock moves on even when the peer names a moment already past.
        c.sleep(std::max<qint64>(next - now, 1));
    }
}

bool LoopLink::waitWritten(qint64 ms)
{
    Clock& c = clock();
    const qint64 deadline = c.now() + std::max<qint64>(ms, 0);
    for (;;) {
        sync();
        if (!m_open || m_lost || m_tx.empty())
            return true;
        const qint64 now = c.now();
        if (now >= deadline)
            return false;
        // The last queued byte finishes last, so one sleep usually covers the whole queue.
        const qint64 done = ceilMs(m_tx.back().doneUs);
        c.sleep(std::max<qint64>(std::min(done, deadline) - now, 1));
    }
}

bool LoopLink::lost()
{
    sync();
    return m_lost;
}

void LoopLink::setArrivalCallback(std::function<void()> callback)
{
    m_arrival = std::move(callback);
}

} // namespace platform::comm
