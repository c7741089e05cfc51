/*
 * Simulates a meter whose commands come from a table row. onByte takes the incoming bytes one at a
 * time, tells prefixed texts from unprefixed ones and hands each prefixed text, at its CR, to
 * answer. That method logs the command and looks for a reply in a fixed order: script, set
 * commands, reading commands, extra replies, unknown reply. The replies it picks itself leave
 * through send, which frames them. The constructor adds the extra replies of certain models; the
 * readings keep their defaults until useTypicalReadings or the caller replaces them.
 */
#include "sim/BenchTableMeter.h"

namespace sim {

BenchTableMeter::BenchTableMeter(BenchRow row, Framing framing)
    : m_row(std::move(row)), m_framing(framing)
{
    errorText = m_framing == Framing::StxEtx ? QStringLiteral("Err6") : QStringLiteral("ERR 6");
    const QString m = m_row.Model.trimmed();
    // The comparison is exact and case-sensitive, so a model spelled differently simply gets no
    // extra replies.
    auto is = [&m](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (m == QLatin1String(n))
                return true;
        return false;
    };
    // The pH / mV meters answer both channels whatever their row holds, and
    // their calibration status "CS?": minutes, hours, day, month, year, then
    // six values (5, 5, 5, 4, 5, 4 characters).
    if (is({"RQ 50984", "RQ 50914"})) {
        // setReply is copied here while it still holds its default. Changing it later alters the
        // answers to the row's set commands, but not those to PHR and MVR.
        extraReplies.insert(QStringLiteral("PHR"), setReply);
        extraReplies.insert(QStringLiteral("PH?"), QStringLiteral("7.00"));
        extraReplies.insert(QStringLiteral("MVR"), setReply);
        extraReplies.insert(QStringLiteral("MV?"), QStringLiteral("-12.3"));
        // The pieces join into one string without separators, so the leading spaces are needed to
        // keep the columns: 30 minutes, 14 hours, 25 January 99, then 7.01 and 4.00 padded to five
        // characters.
        extraReplies.insert(QStringLiteral("CS?"), QStringLiteral("3014250199" " 7.01" " 4.00" "10.01" "98.5" "-12.3" "0.50"));
    }
    // The conductivity meter's TDS factor.
    if (is({"RQ 5469"})) {
        extraReplies.insert(QStringLiteral("TF?"), QStringLiteral("0.65"));
    }
    // The process analysers: readings and parameters in hundredths, the
    // delta and error as one code character.
    if (is({"QSB 644", "QSB 647"})) {
        const char* params[][2] = {{"MDL", "QSB644"}, {"MIN", "100"}, {"MAX", "2000"}, {"TIM", "1250"},
                                   {"RCL", "200"},    {"RCH", "1800"}, {"ALL", "1500"}, {"SET", "1000"},
                                   {"DLT", ":"},      {"ERR", "0"},    {"CTR", "42"}};
        for (const auto& pr : params)
            extraReplies.insert(QString::fromLatin1(pr[0]), QString::fromLatin1(pr[1]));
    }
    // The pH meters' calibration answer "FA?", in each model's columns.
    if (is({"PH 647"}))
        extraReplies.insert(QStringLiteral("FA?"),
                            QStringLiteral("01" "25" "99" "14" "30" "0700" "0" "00123" "0400" "000456" "1001" "000789" "Q" "00251"));
    // The PH 647 columns without "14" "30" and without "1001" "000789".
    if (is({"PH 644"}))
        extraReplies.insert(QStringLiteral("FA?"), QStringLiteral("01" "25" "99" "0700" "0" "00123" "0400" "000456" "Q" "00251"));
    // Here "99" moves to the end, and the field after "Q" has four characters instead of five.
    if (is({"PH 649"}))
        extraReplies.insert(QStringLiteral("FA?"), QStringLiteral("01" "25" "14" "30" "0700" "0" "00123" "0400" "Q" "0251" "99"));
}

// Only the readings named in the matching branch are replaced. The other slots, and all four for a
// model not listed, keep what they held.
void BenchTableMeter::useTypicalReadings()
{
    const QString m = m_row.Model.trimmed();
    auto is = [&m](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (m == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"RQ 5469"})) {
        readings[0] = QStringLiteral("1413.26");   // µS/cm
        readings[1] = QStringLiteral("25.04");
    } else if (is({"RQ 567147", "RQ 507147", "PH 947", "PH 944", "PH 979", "PH 976"})) {
        readings[0] = QStringLiteral("7012");      // pH in thousandths
        readings[1] = QStringLiteral("-123.4");
        readings[2] = QStringLiteral("25.04");
    } else if (is({"RQ 9144", "RQ 501144"})) {
        readings[0] = QStringLiteral("8.456");     // ppm
        readings[1] = QStringLiteral("25.04");     // °C
        readings[2] = QStringLiteral("98.7");      // % saturation (RQ 9144)
    } else if (is({"QSB 644", "QSB 647"})) {
        readings[0] = QStringLiteral("1234");      // hundredths
    } else if (is({"RQ 997", "RQ 999", "RQ 996"})) {
        readings[0] = QStringLiteral("7.01");
        readings[1] = QStringLiteral("6999");      // tenths of mV
        readings[2] = QStringLiteral("253");       // tenths of °C
        readings[3] = QStringLiteral("253");
        // This must follow the general assignment above, which has just put "253" in the same
        // slot. 12500 is 12.500 ppm.
        if (is({"RQ 996"}))
            readings[2] = QStringLiteral("12500");  // thousandths of ppm
    }
}

QByteArray BenchTableMeter::frame(const QString& payload) const
{
    // Latin-1 gives one byte per character, so columns counted in characters keep their width on
    // the wire.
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
    // The last four bytes are kept apart from the command text, so the wake-up call is recognised
    // in any state and also while asleep.
    m_recent.append(byte);
    if (m_recent.size() > 4)
        m_recent.remove(0, m_recent.size() - 4);
    // A wake-up drops a half-received command. Clearing m_recent makes the next call need four new
    // bytes: five z count as one wake-up, eight as two.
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

    // The cast gives both sides of the comparison the same type, so a prefix code above 127 still
    // matches where char is signed.
    const char prefix = char(m_row.cmdprefix);
    switch (m_state) {
    case State::Idle:
        if (byte == prefix) {
            m_state = State::Prefixed;
            m_text.clear();
        } else if (byte != CR) {
            // Unlike the prefix, this first byte belongs to the text and is kept. A lone CR
            // between commands starts nothing.
            m_state = State::Unprefixed;
            m_text = QByteArray(1, byte);
        }
        return;
    case State::Prefixed:
    case State::Unprefixed:
        if (byte == CR) {
            const QString text = QString::fromLatin1(m_text);
            // The state still tells how the text began, so it is reset only after this choice.
            // Unprefixed texts are just recorded, except those starting with "zzz", such as a
            // wake-up call cut short.
            if (m_state == State::Prefixed)
                answer(text, at);
            else if (!text.startsWith(QLatin1String("zzz")))
                unprefixed << text;
            m_state = State::Idle;
            m_text.clear();
            return;
        }
        // Only a prefix directly after the first one is swallowed; later in the text the same byte
        // is data.
        if (m_state == State::Prefixed && byte == prefix && m_text.isEmpty())
            return;   // the prefix sent again
        m_text.append(byte);
        // An overlong text is dropped without a reply, and the bytes that follow are read as a new
        // text.
        if (m_text.size() > MaxCommand) {
            m_state = State::Idle;
            m_text.clear();
        }
        return;
    }
}

void BenchTableMeter::send(const QString& payload, qint64 at, bool toSet)
{
    const bool sent = toSet ? replyToSet(frame(payload), at) : reply(frame(payload), at);
    // The line feed follows only a reply that was really sent. A delay of 0 is valid; any negative
    // value turns it off.
    if (sent && lineFeedAfterMs >= 0 && m_framing == Framing::CrEnded)
        follow("\n", lineFeedAfterMs);
}

void BenchTableMeter::answer(const QString& command, qint64 at)
{
    // Logging comes before the script, so scripted commands are recorded too. Both lists grow
    // together: entry i of one belongs to entry i of the other.
    commands << command;
    commandTimes << at;
    if (replyScripted(command, at))
        return;
    // Empty slots are skipped; otherwise a prefix followed at once by CR would match an unused
    // one. A text found in both set and cmd counts as a set command.
    for (int k = 0; k < 4; ++k) {
        if (!m_row.set[k].isEmpty() && command == m_row.set[k]) {
            send(setReply, at, true);
            return;
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (!m_row.cmd[k].isEmpty() && command == m_row.cmd[k]) {
            send(readings[k], at);
            return;
        }
    }
    // Looked up last, so an extra reply cannot replace the answer to a command of the row.
    const auto extra = extraReplies.constFind(command);
    send(extra != extraReplies.constEnd() ? *extra : unknownReply, at);
}

} // namespace sim
