#include "sim/BenchTableMeter.h"

namespace sim {

namespace {
constexpr char CR = '\r';
constexpr char STX = '\x02';
constexpr char ETX = '\x03';
constexpr qsizetype MaxCommand = 256;
} // namespace

BenchTableMeter::BenchTableMeter(BenchRow row, Framing framing)
    : m_row(std::move(row)), m_framing(framing)
{
    errorText = m_framing == Framing::StxEtx ? QStringLiteral("Err6") : QStringLiteral("ERR 6");
    // The pH / mV meter answers both channels whatever its row holds.
    if (m_row.Model.trimmed() == QLatin1String("RQ 50984")) {
        extraReplies.insert(QStringLiteral("PHR"), setReply);
        extraReplies.insert(QStringLiteral("PH?"), QStringLiteral("7.00"));
        extraReplies.insert(QStringLiteral("MVR"), setReply);
        extraReplies.insert(QStringLiteral("MV?"), QStringLiteral("-12.3"));
    }
}

QByteArray BenchTableMeter::frame(const QString& payload) const
{
    const QByteArray bytes = payload.toLatin1();
    if (m_framing == Framing::StxEtx)
        return STX + bytes + ETX;
    return bytes + CR;
}

QByteArray BenchTableMeter::errorReply() const
{
    return frame(errorText);
}

void BenchTableMeter::onByte(char byte, qint64 at)
{
    m_recent.append(byte);
    if (m_recent.size() > 4)
        m_recent.remove(0, m_recent.size() - 4);
    if (m_recent == "zzzz") {
        asleep = false;
        ++wakeUps;
        m_state = State::Idle;
        m_text.clear();
        m_recent.clear();
        return;
    }
    if (asleep)
        return;

    const char prefix = char(m_row.cmdprefix);
    switch (m_state) {
    case State::Idle:
        if (byte == prefix) {
            m_state = State::Prefixed;
            m_text.clear();
        } else if (byte != CR) {
            m_state = State::Unprefixed;
            m_text = QByteArray(1, byte);
        }
        return;
    case State::Prefixed:
    case State::Unprefixed:
        if (byte == CR) {
            const QString text = QString::fromLatin1(m_text);
            if (m_state == State::Prefixed)
                answer(text, at);
            else if (!text.startsWith(QLatin1String("zzz")))
                unprefixed << text;
            m_state = State::Idle;
            m_text.clear();
            return;
        }
        if (m_state == State::Prefixed && byte == prefix && m_text.isEmpty())
            return;   // the prefix sent again
        m_text.append(byte);
        if (m_text.size() > MaxCommand) {
            m_state = State::Idle;
            m_text.clear();
        }
        return;
    }
}

void BenchTableMeter::answer(const QString& command, qint64 at)
{
    commands << command;
    for (int k = 0; k < 4; ++k) {
        if (!m_row.set[k].isEmpty() && command == m_row.set[k]) {
            reply(frame(setReply), at);
            return;
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (!m_row.cmd[k].isEmpty() && command == m_row.cmd[k]) {
            reply(frame(readings[k]), at);
            return;
        }
    }
    const auto extra = extraReplies.constFind(command);
    reply(frame(extra != extraReplies.constEnd() ? *extra : unknownReply), at);
}

} // namespace sim
