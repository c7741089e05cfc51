#pragma once
// A meter that never answers, behind the bench port COM1 of the tests: the
// port opens and closes as a real one does.
#include "platform/comm/LoopLink.h"
#include "platform/comm/PortMap.h"

class SilentMeter final : public platform::comm::LoopPeer {
public:
    SilentMeter();
    ~SilentMeter() override;
    void receive(char byte, qint64) override { m_received.append(byte); }
    QByteArray transmit(qint64) override { return {}; }
    qint64 nextEvent() const override { return -1; }
    bool lineCut(qint64) const override { return false; }
    QByteArray received() const { return m_received; }

private:
    QByteArray m_received;
    platform::comm::PortLookup m_previous;
};
