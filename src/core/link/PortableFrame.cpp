/*
 * Turns a command row and a command text into the timed writes for the port, and turns the bytes
 * that come back into verdicts and payloads. RequestFrame and SetFrame return steps that must be
 * written in order, with the pause of a step kept before the next one. On the way back, the two
 * reader classes gather chunks over several calls, while UnframePacket3 and TestRecord judge one
 * finished reply. Apart from those readers' buffers, nothing is remembered between calls.
 */
#include "core/link/PortableFrame.h"

#include <algorithm>
#include <cctype>

namespace portable {

namespace {

QByteArray bytes(const QString& text)
{
    return text.toLatin1();
}

QByteArray requestPrefix(const PrinterCommandSet& row)
{
    // SetFrame does not use this test, so a setprefix of "---" would be written as it stands.
    return row.requestprefix == QLatin1String("---") ? QByteArray() : bytes(row.requestprefix);
}

QByteArray prefixChar(const PrinterCommandSet& row)
{
    // The count of 1 makes a prefix code of 0 go out as a null byte instead of vanishing.
    return QByteArray(1, char(row.prefix & 0xFF));
}

} // namespace

QList<FrameStep> RequestFrame(const PrinterCommandSet& row, const QString& model, const QString& cmd)
{
    const QByteArray command = bytes(cmd) + CR;
    switch (FamilyOf(model)) {
    case Family::KTXYZ:
        return {{prefixChar(row) + requestPrefix(row) + command, 0}};
    case Family::RQ501144:
        return {{prefixChar(row) + requestPrefix(row), row.prefixdelay}, {command, 0}};
    case Family::RQ197X:
        return {{command, 0}};
    default:
        return {{requestPrefix(row), row.prefixdelay}, {command, 0}};
    }
}

QList<FrameStep> SetFrame(const PrinterCommandSet& row, const QString& model, const QString& cmd,
                          const QString& par)
{
    QByteArray head = bytes(row.setprefix);
    if (IsPrefixModel(model))
        head.prepend(prefixChar(row));
    QList<FrameStep> steps{{head, row.prefixdelay}};
    // A parameter moves the CR to its own write: the command then goes out bare, and the meter
    // gets datadelay before the rest.
    if (!par.isEmpty()) {
        steps.append({bytes(cmd), row.datadelay});
        steps.append({bytes(par) + CR, 0});
    } else {
        steps.append({bytes(cmd) + CR, 0});
    }
    return steps;
}

QString BaudCode(int baudListIndex)
{
    switch (baudListIndex) {
    case 0: return QString();
    case 1: return QStringLiteral("3");
    case 2: return QStringLiteral("4");
    case 3: return QStringLiteral("5");
    default: return QStringLiteral("2");
    }
}

// Because blanks are not merged, "A  B" gives "A", then an empty token, then "B". An empty token
// therefore does not mean that the text is used up; check inpstr for that.
QString get_token(QString& inpstr)
{
    const qsizetype i = inpstr.indexOf(QLatin1Char(' '));
    if (i < 0) {
        const QString token = inpstr;
        inpstr.clear();
        return token;
    }
    const QString token = inpstr.left(i);
    inpstr = inpstr.mid(i + 1);
    return token;
}

AnswerCheck CheckAnswer(const QByteArray& answer, int ack, bool ktxyz)
{
    AnswerCheck check;
    // Acceptance and error code are found independently, so an answer holding both the ACK byte
    // and "ERR7" sets both.
    check.accepted = answer.contains(char(ack & 0xFF));
    if (ktxyz) {
        const QByteArray upper = answer.toUpper();
        if (upper.contains("ERR7"))
            check.errorCode = 7;
        else if (upper.contains("ERR8"))
            check.errorCode = 8;
    }
    return check;
}

TextPacketReader::State TextPacketReader::feed(const QByteArray& chunk)
{
    m_buffer.append(chunk);
    // Length is judged before the end character, and numBytes counts the frame characters too.
    // With numBytes 10, a tenth byte equal to the end character gives Done; an eleventh gives
    // TooLong whatever it is.
    if (m_buffer.size() >= 65535 || (m_numBytes > 0 && m_buffer.size() > m_numBytes))
        return State::TooLong;
    if (!m_buffer.isEmpty() && m_buffer.back() == m_end)
        return State::Done;
    return State::Reading;
}

QByteArray TextPacketReader::payload() const
{
    return m_buffer.size() > 2 ? m_buffer.mid(1, m_buffer.size() - 2) : m_buffer;
}

int TextPacketReader::percent() const
{
    if (m_numBytes <= 0)
        return 0;
    // Rounded, then capped: 5 of 8 bytes give 63, and 50 of 40 give 100 instead of 125.
    return std::min<int>(100, int(qRound64(double(m_buffer.size()) * 100.0 / m_numBytes)));
}

StxEtxReader::Pass StxEtxReader::pass(const QByteArray& chunk)
{
    Pass p;
    const qsizetype before = m_buffer.size();
    m_buffer.append(chunk);
    if (m_buffer.startsWith(STX))
        m_buffer.remove(0, 1);
    if (m_buffer.endsWith(ETX)) {
        m_buffer.chop(1);
        p.done = true;
    } else if (m_turbidity && m_buffer.size() > 2 && m_buffer.at(m_buffer.size() - 2) == ETX) {
        m_buffer.chop(2);
    }
    // Compared after the frame bytes are dropped, so a pass that brings a lone STX or ETX does not
    // count as growth, though the ETX still sets done.
    p.grew = m_buffer.size() > before;
    return p;
}

Packet3 UnframePacket3(const QByteArray& reply, bool cleaned)
{
    Packet3 out;
    if (reply.isEmpty())
        return out;
    if (reply.size() == 1) {
        out.payload = reply;
        if (reply.at(0) == CAN) {
            out.result = 2;
            out.kind = Packet3::Kind::Can;
        } else if (reply.at(0) == NAK) {
            out.result = 3;
            out.kind = Packet3::Kind::Nak;
        } else {
            out.result = 1;
            out.kind = Packet3::Kind::Char;
        }
        return out;
    }
    // A copy, because CleanTurbidityReply rewrites its argument.
    QByteArray text = reply;
    if (cleaned)
        RQ56246::CleanTurbidityReply(text);
    out.kind = Packet3::Kind::Invalid;
    if (!text.startsWith(STX))
        return out;
    text.remove(0, 1);
    if (text.endsWith(ETX)) {
        text.chop(1);
    } else {
        // Without a closing ETX, at least three characters must follow the STX. A cleaned STX "25"
        // ETX and check byte leaves four here, loses two, and returns payload "25" with result 2
        // and kind Payload.
        if (text.size() < 3)
            return out;
        if (cleaned && text.at(text.size() - 2) == ETX)
            text.chop(2);
    }
    out.kind = Packet3::Kind::Payload;
    out.payload = text;
    out.result = int16_t(std::min<qsizetype>(text.size(), 32767));
    return out;
}

} // namespace portable

namespace StxEtxCheckFrame {

uint8_t CheckByte(const QByteArray& payload)
{
    unsigned sum = 0;
    for (const char c : payload)
        sum += uint8_t(c);
    // "25" sums to 50 + 53 = 103, so its check byte is 153. The outer remainder covers a sum that
    // is already a multiple of 256, which gives 0.
    return uint8_t((256 - (sum % 256)) % 256);
}

QByteArray Frame(const QByteArray& payload)
{
    return portable::STX + payload + portable::ETX + char(CheckByte(payload));
}

Test TestRecord(const QByteArray& record, QByteArray* payload)
{
    QByteArray text = record;
    if (!text.startsWith(portable::STX))
        return Test::NoStx;
    text.remove(0, 1);
    if (text.isEmpty())
        return Test::NoEtx;
    // The check byte comes off first because it may have any value; the ETX is then looked for
    // directly before it. The caller's payload is written only after the sum agrees.
    const uint8_t received = uint8_t(text.back());
    text.chop(1);
    if (!text.endsWith(portable::ETX))
        return Test::NoEtx;
    text.chop(1);
    if (CheckByte(text) != received)
        return Test::BadCheck;
    if (payload)
        *payload = text;
    return Test::Ok;
}

} // namespace StxEtxCheckFrame

namespace RQ56246 {

QByteArray CleanTurbidityReply(QByteArray& text)
{
    if (text.size() <= 3 || !text.contains(portable::STX) || !text.contains(portable::ETX)
        || text.endsWith(portable::ETX))
        return text;
    const qsizetype first = text.indexOf(portable::STX);
    // The end trim stops at the last ETX (the text does not end with one);
    // when that ETX stands before the first STX there is no stop, and the
    // text stays as it is.
    const qsizetype lastEtx = text.lastIndexOf(portable::ETX);
    if (lastEtx < first)
        return text;
    // The 2 keeps the ETX and the one character behind it. For "xx" STX "25" ETX "c" "zz", first
    // is 2 and lastEtx is 5, so five characters stay: STX to "c".
    text = text.mid(first, lastEtx + 2 - first);
    return text;
}

std::optional<int> DigitsValue(const QByteArray& field)
{
    if (field.isEmpty())
        return std::nullopt;
    // Checked by hand since toInt would also take a sign or surrounding blanks. The uchar cast
    // keeps bytes above 127 in the range isdigit accepts.
    for (char c : field)
        if (!std::isdigit(uchar(c)))
            return std::nullopt;
    return field.toInt();
}

} // namespace RQ56246
