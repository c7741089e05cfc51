/*
 * Turns the incoming byte stream into commands. Outside a command only the prefix counts; after
 * it, text collects until CR, then the command is logged and goes to the script or to answer.
 * Every byte also enters the write log, even when it belongs to no command.
 */
#include "sim/PrefixedCommandMeter.h"

namespace sim {

QByteArray PrefixedCommandMeter::frame(const QString& payload)
{
    return STX + payload.toLatin1() + ETX;
}

QByteArray PrefixedCommandMeter::errorReply() const
{
    return frame(QStringLiteral("Err6"));
}

void PrefixedCommandMeter::onByte(char byte, qint64 at)
{
    // The gap is measured from the previous byte, not from the start of the write.
    if (writes.isEmpty() || m_lastByteAt < 0 || at - m_lastByteAt > gapMs)
        writes.append(Write{at, {}});
    writes.last().bytes.append(byte);
    m_lastByteAt = at;

    if (m_hearsWakeUp) {
        m_recent.append(byte);
        if (m_recent.size() > 4)
            m_recent.remove(0, m_recent.size() - 4);
        if (m_recent == "zzzz") {
            ++wakeUps;
            m_prefixed = false;
            m_text.clear();
            // Emptied so that a fifth "z" does not count as another wake-up.
            m_recent.clear();
            return;
        }
    }
    if (!m_prefixed) {
        if (byte == char(cmdprefix)) {
            m_prefixed = true;
            m_text.clear();
        }
        return;
    }
    if (byte == CR) {
        m_prefixed = false;
        const QString command = QString::fromLatin1(m_text);
        m_text.clear();
        commands << command;
        if (!replyScripted(command, at))
            answer(command, at);
        return;
    }
    if (byte == char(cmdprefix) && m_text.isEmpty())
        return;   // the prefix sent again
    m_text.append(byte);
    // An overlong command is dropped without a reply, and its remaining bytes are ignored until
    // the next prefix.
    if (m_text.size() > MaxCommand) {
        m_prefixed = false;
        m_text.clear();
    }
}

} // namespace sim
