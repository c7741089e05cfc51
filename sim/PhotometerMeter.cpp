/*
 * Plays a photometer on the simulated line. onByte passes over bytes at the wrong rate, waits for
 * the wake-up and gathers m_line until a CR completes a command. answer then tries the script, the
 * log memory and the meter's own queries in that order, and send puts the lead, end marker and CR
 * around the payload. The result goes to reply in Meter, which adds latency and faults.
 */
#include "sim/PhotometerMeter.h"

#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"

#include <algorithm>

namespace sim {

namespace {
constexpr char ACK = 6;
constexpr char NAK = 21;
} // namespace

PhotometerMeter::PhotometerMeter(const QString& m) : model(m.trimmed())
{
    const int family = familyOf(model);
    reportedCode = family == 644 ? QStringLiteral("Y644")
                   : family == 502 ? QStringLiteral("Y502")
                   : model.startsWith(QLatin1String("Y9")) || model == QLatin1String("Y55") ? QStringLiteral("Y944")
                                                                                            : model;
    reading = family == 502 ? QStringLiteral("0123 0010 M") : QStringLiteral("0123 0010 m");
    requiredBaud = family == 502 ? 9600 : 2400;
    lead = family == 944 ? Lead::None : Lead::Ack;
    // The log member starts out as family 644, so it is replaced here once the model's family is
    // known.
    log = PhotometerLogMemory(family);
}

int PhotometerMeter::familyOf(const QString& model)
{
    if (model.contains(QLatin1String("Y6")))
        return 644;
    if (model.contains(QLatin1String("502")))
        return 502;
    // A model that matches neither text lands here, so an unknown name behaves as family 944.
    return 944;
}

QString PhotometerMeter::identifyPayload(int family, const QString& code, int program, int leadLength)
{
    const int codeAt = family == 644 ? 3 : 2;
    // The lead takes up positions of its own, so the filler shrinks by it: family 644 with ACK
    // gets 3 - 1 - 1 = one "M". The text is then padded to 7 characters, which with the lead puts
    // the program number in characters 9 and 10.
    QString text = QString(std::max(0, codeAt - 1 - leadLength), QLatin1Char('M'));
    // The code is also cut to four characters, as a longer one could push the program number out
    // of its place.
    text += code.leftJustified(4, QLatin1Char(' '), true);
    text = text.leftJustified(8 - leadLength, QLatin1Char(' '));
    return text + QStringLiteral("%1").arg(program, 2, 10, QLatin1Char('0')) + QStringLiteral(" V1.2");
}

int PhotometerMeter::indexOf(const QString& model, int program)
{
    // The program number is a global set just for the lookups and put back after the loop; a
    // return in between would leave it changed for its other users.
    const int saved = Modulo1::YxxProgramNumber;
    Modulo1::YxxProgramNumber = program;
    int found = -1;
    for (int16_t i = 0; i < 22 && found < 0; ++i) {
        if (familyOf(model) == 644 ? Modulo1::LookUpModelCodeY644(i) == model
                                   : Modulo1::LookUpModelCodeY944(i) == model)
            found = i;
    }
    Modulo1::YxxProgramNumber = saved;
    if (model == QLatin1String("RQ 50277"))
        return 11;
    return found;
}

void PhotometerMeter::onByte(char byte, qint64 at)
{
    if (requiredBaud > 0 && baud() != requiredBaud)
        return;   // the wrong line rate: noise
    if (asleep) {
        m_wake.append(byte);
        // Only the last four bytes count, so other bytes before the wake-up do no harm.
        if (m_wake.endsWith("zzzz")) {
            asleep = false;
            ++wakeUps;
            m_wake.clear();
        }
        return;
    }
    // Passed over only at the start of a line; further on the same value may be a payload byte,
    // such as day 27 in "/D".
    if (m_line.isEmpty() && byte == char(cmdprefix))
        return;
    if (m_line.isEmpty() && byte == 'z')
        return;   // a wake-up while awake
    // For "/T" 13 30 CR, the 13 arrives when m_line holds 2 of the 4 characters needed and is kept
    // as the hour; the last CR finds 4 and ends the command.
    if (byte != CR || m_line.size() < log.framedLength(m_line)) {
        m_line.append(byte);
        return;
    }
    const QString command = QString::fromLatin1(m_line);
    m_line.clear();
    commands << command;
    answer(command, at);
}

QByteArray PhotometerMeter::errorReply() const
{
    return QByteArray(1, NAK) + QByteArray(1, CR);
}

void PhotometerMeter::send(const QByteArray& payload, qint64 at, bool withLead, bool endCr, int keepBytes)
{
    QByteArray out;
    if (withLead && lead == Lead::Ack)
        out += ACK;
    else if (withLead && lead == Lead::Nak)
        out += QByteArray(1, NAK) + "?";
    out += payload;
    if (endMarker)
        out += "     end";
    if (finalCr && endCr)
        out += CR;
    // Cuts the finished reply, so keepBytes counts the lead as well.
    if (keepBytes >= 0)
        out.truncate(keepBytes);
    if (pieceGapMs <= 0 || out.size() < 2) {
        reply(out, at);
        return;
    }
    const QByteArray first = out.left(out.size() / 2);
    reply(first, at);
    // Ten bits a byte, in milliseconds and rounded up past the end: 7 bytes at 2400 baud take 29 +
    // 1 = 30 ms. The pause is thus counted from the end of the first piece.
    const qint64 firstMs = qint64(first.size()) * 10000 / baud() + 1;
    // Each piece is a reply of its own to Meter, so the fault switches and the reply count see
    // two.
    reply(out.mid(first.size()), at + firstMs + pieceGapMs);
}

void PhotometerMeter::answer(const QString& command, qint64 at)
{
    if (silentAfter >= 0 && m_answered >= silentAfter)
        return;
    // Counts each command that gets this far, even one that no branch below knows.
    ++m_answered;
    if (replyScripted(command, at))
        return;
    const int family = familyOf(model);
    if (family != 944) {
        if (const auto r = log.answer(command)) {
            if (!r->silent)
                send(r->payload, at + r->delayMs, r->lead, r->endCr, r->keepBytes);
            return;
        }
    }
    const int leadLength = lead == Lead::Ack ? 1 : lead == Lead::Nak ? 2 : 0;
    if (command == QLatin1String("?MOD")) {
        send(identifyPayload(family, reportedCode, program, leadLength).toLatin1(), at);
    } else if (command == QLatin1String("?FWC")) {
        // The index query is put together from QChar because a NUL inside a literal would end the
        // text there.
        send(identifyPayload(family, model, program, leadLength).toLatin1(), at);
    } else if (command == QStringLiteral("?R") + QChar(0) + QChar(1)) {
        const int i = index >= 0 ? index : indexOf(model, program);
        const QByteArray byte(1, char(i < 0 ? 1 : i));
        // The Y644 family puts the index after the lead, the others first.
        if (family == 644)
            send(byte, at);
        else
            send(byte, at, false);
    } else if (command == QLatin1String("?PR#")) {
        send(QByteArray::number(method), at);
    } else if (command == QLatin1String("?ERR")) {
        // With two statuses the queries get the first, the second, then the second again. An empty
        // list gives index -1, for which value returns an empty string.
        const QString s = statuses.value(std::min<int>(m_statusIndex, int(statuses.size()) - 1));
        ++m_statusIndex;
        send(s.toLatin1(), at);
    } else if (command == QLatin1String("?CNQ")) {
        send(reading.toLatin1(), at);
    } else if (command == QLatin1String("?BAT")) {
        send(QByteArray::number(battery), at);
    } else if (command == QLatin1String("?TAG")) {
        send(tag.toLatin1(), at, false);
    }
}

} // namespace sim
