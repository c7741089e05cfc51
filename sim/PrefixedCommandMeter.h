#pragma once
// A bench meter spoken to in prefixed commands: the prefix character (it may
// come alone, in a write of its own, and again before the text), the command
// text and CR; every reply is STX, text, ETX. This is the line side the KTXYZ
// meters and the RQ 988 share: the meter collects each command, logs it,
// answers it from its fault script when one is queued and otherwise hands it
// to the model's own answer. What the meter received is logged as writes:
// bytes that arrived without a gap of gapMs between them.
#include "sim/Meter.h"

#include <QList>
#include <QStringList>

namespace sim {

class PrefixedCommandMeter : public Meter {
public:
    int cmdprefix = 27;

    // Log.
    QStringList commands;    // in order, without prefix and CR
    int wakeUps = 0;         // "zzzz" heard (meters that listen for it)
    struct Write {
        qint64 at = 0;       // ms of its first byte
        QByteArray bytes;
    };
    QList<Write> writes;
    qint64 gapMs = 10;

    static QByteArray frame(const QString& payload);

protected:
    // hearsWakeUp: "zzzz" anywhere drops a half-received command.
    explicit PrefixedCommandMeter(bool hearsWakeUp) : m_hearsWakeUp(hearsWakeUp) {}

    // One whole command that no script answered.
    virtual void answer(const QString& command, qint64 at) = 0;

    // The framed replies every such meter gives.
    void replyText(const QString& payload, qint64 at) { reply(frame(payload), at); }
    void replyAck(qint64 at) { replyText(QString(QChar(6)), at); }
    void replyNak(qint64 at) { replyText(QString(QChar(21)), at); }

    void onByte(char byte, qint64 at) override;
    // The meter's error reply: "Err6" framed.
    QByteArray errorReply() const override;
    QByteArray framed(const QString& payload) const override { return frame(payload); }

private:
    bool m_hearsWakeUp;
    bool m_prefixed = false;
    QByteArray m_text;
    QByteArray m_recent;
    qint64 m_lastByteAt = -1;
};

} // namespace sim
