#pragma once
// An in-process serial line to a simulated peer, timed by the installed clock.
// Bytes take their time on the wire at the line's baud rate both ways, so a
// peer behind a virtual clock answers by virtual time: waits on the link
// advance the clock to the next byte instead of sleeping.
#include "platform/clock/Clock.h"
#include "platform/comm/Link.h"

#include <deque>

namespace platform::comm {

// The far end of a LoopLink (a simulated meter).
class LoopPeer {
public:
    virtual ~LoopPeer() = default;
    virtual void hostOpened(const LineSettings& settings, qint64 now) { (void)settings; (void)now; }
    virtual void hostSettings(const LineSettings& settings) { (void)settings; }
    virtual void hostClosed(qint64 now) { (void)now; }
    // One byte from the host, complete on the wire at time `at`.
    virtual void receive(char byte, qint64 at) = 0;
    // The bytes that have reached the host by `now` (taken from the peer).
    virtual QByteArray transmit(qint64 now) = 0;
    // When the next byte reaches the host or the line gets cut; -1 when
    // nothing is scheduled.
    virtual qint64 nextEvent() const = 0;
    // True once the line is cut (the device went away) at or before `now`.
    virtual bool lineCut(qint64 now) const = 0;
    // Line conditions (a break, a framing error) that have reached the host
    // by `now`, as CommEvent values (taken from the peer). Their moments
    // count among nextEvent().
    virtual QList<int> lineEvents(qint64 now) { (void)now; return {}; }
};

class LoopLink final : public Link {
public:
    explicit LoopLink(LoopPeer* peer);
    ~LoopLink() override;

    void open(const LineSettings& settings) override;
    void close() override;
    void apply(const LineSettings& settings) override;
    qint64 available() override;
    QByteArray read(qint64 max) override;
    void write(const QByteArray& bytes) override;
    qint64 pending() override;
    void discardOutput() override;
    void discardInput() override;
    bool waitReadable(qint64 ms) override;
    bool waitWritten(qint64 ms) override;
    bool lost() override;
    QList<int> takeLineEvents() override;
    void setArrivalCallback(std::function<void()> callback) override;

private:
    // Hands the peer the bytes that finished on the wire and takes its
    // bytes that arrived, up to the clock's present time.
    void sync();
    qint64 byteMicros() const;

    struct TxByte {
        char byte;
        qint64 doneUs;
    };
    LoopPeer* m_peer;
    bool m_open = false;
    bool m_lost = false;
    LineSettings m_settings;
    std::deque<TxByte> m_tx;
    qint64 m_txFreeUs = 0;
    QByteArray m_rx;
    QList<int> m_events;
    std::function<void()> m_arrival;
    VirtualClock* m_hookClock = nullptr;
    int m_hookId = 0;
    bool m_syncing = false;
};

// Names under which loop peers are reachable as devices: a port whose device
// name is registered opens a LoopLink to that peer instead of a tty.
void registerLoopDevice(const QString& device, LoopPeer* peer);
void unregisterLoopDevice(const QString& device);
LoopPeer* loopDevice(const QString& device);

} // namespace platform::comm
