/*
 * Works out from the bytes received so far where a meter's answer ends. The end functions return 0
 * while more bytes are needed, the length of the whole answer once it is there, or -1 where the
 * bytes cannot be such an answer. The shape builders wrap these tests in lambdas that capture
 * their settings by value, so a shape can outlive the call that made it. TextPacketOf and
 * FramedPayload then cut the useful part out of a whole answer.
 */
#include "portable/PortableAnswers.h"

#include "core/link/PortableFrame.h"

namespace portable {

qsizetype TextPacketEnd(const QByteArray& bytes, char start, char end, qint64 limit)
{
    const qsizetype skip = end == '\r' && bytes.startsWith('\n') ? 1 : 0;
    if (bytes.size() <= skip)
        return 0;
    if (bytes.at(skip) != start)
        return -1;
    const qsizetype at = bytes.indexOf(end, skip + 1);
    // The skipped line feed does not count against `limit`: with a limit of 4, a line feed and 4
    // bytes still wait, and one byte more gives -1.
    if (at < 0)
        return bytes.size() - skip > limit ? -1 : 0;
    if (at + 1 - skip > limit)
        return -1;
    // A line feed that has not arrived yet is not waited for; it then stands before the next
    // answer, where `skip` passes over it.
    return end == '\r' && at + 1 < bytes.size() && bytes.at(at + 1) == '\n' ? at + 2 : at + 1;
}

platform::comm::AnswerShape TextPacketAnswer(int start, int end, qint64 limit, qint64 windowMs)
{
    const char s = char(start);
    const char e = char(end);
    return {[s, e, limit](const QByteArray& bytes) { return TextPacketEnd(bytes, s, e, limit); }, windowMs, 1};
}

QByteArray TextPacketOf(const QByteArray& answer, char end)
{
    QByteArray packet = answer;
    if (end == '\r') {
        if (packet.startsWith('\n'))
            packet.remove(0, 1);
        // The CR itself stays as the packet's last character.
        if (packet.size() >= 2 && packet.endsWith('\n') && packet.at(packet.size() - 2) == '\r')
            packet.chop(1);
    }
    return packet;
}

platform::comm::AnswerShape SetAnswer(int ack, int nak, qint64 windowMs)
{
    const char a = char(ack);
    const char n = char(nak);
    // Bytes before the first ACK or NAK are taken along with it, and none are refused: the result
    // is never -1.
    return {[a, n](const QByteArray& bytes) -> qsizetype {
                for (qsizetype i = 0; i < bytes.size(); ++i)
                    if (bytes.at(i) == a || bytes.at(i) == n)
                        return i + 1;
                return 0;
            },
            windowMs, 1};
}

qsizetype FramedReplyEnd(const QByteArray& bytes, bool checkByte, bool lone, qint64 limit)
{
    if (bytes.isEmpty())
        return 0;
    const char first = bytes.front();
    // This must come before the STX test, which would refuse a lone CAN or NAK.
    if (lone && (first == CAN || first == NAK))
        return 1;
    if (first != STX)
        return -1;
    const qsizetype etx = bytes.indexOf(ETX, 1);
    // For STX A B ETX the ETX is at index 3: the end is 4, or 5 with a check byte, and then four
    // received bytes still wait for the fifth.
    const qsizetype end = etx < 0 ? -1 : etx + (checkByte ? 2 : 1);
    if (end < 0 || end > bytes.size())
        return bytes.size() > limit ? -1 : 0;
    return end > limit ? -1 : end;
}

platform::comm::AnswerShape FramedReplyAnswer(bool checkByte, bool lone, qint64 limit, qint64 windowMs, int tries)
{
    platform::comm::AnswerShape shape;
    shape.end = [checkByte, lone, limit](const QByteArray& bytes) { return FramedReplyEnd(bytes, checkByte, lone, limit); };
    shape.windowMs = windowMs;
    shape.tries = tries;
    return shape;
}

platform::comm::AnswerShape CalibrationAnswer(qint64 windowMs)
{
    platform::comm::AnswerShape shape;
    // The length alone ends this reply, with no search for ETX; bytes after the 60th are not
    // counted in.
    shape.end = [](const QByteArray& bytes) -> qsizetype {
        if (bytes.isEmpty())
            return 0;
        if (bytes.front() != STX)
            return -1;
        return bytes.size() >= CalibrationReplyLength ? CalibrationReplyLength : 0;
    };
    shape.windowMs = windowMs;
    shape.tries = 1;
    return shape;
}

QByteArray FramedPayload(const QByteArray& answer)
{
    if (!answer.startsWith(STX))
        return {};
    const qsizetype etx = answer.indexOf(ETX, 1);
    // Without an ETX, the length -1 makes mid take all that follows STX.
    return answer.mid(1, etx < 0 ? -1 : etx - 1);
}

namespace {

// checkAfter: the ETX is followed by a check byte that belongs to the sum.
qsizetype binaryPacketEnd(const QByteArray& bytes, qint64 least, qint64 limit, bool checkAfter)
{
    if (bytes.isEmpty())
        return 0;
    if (bytes.front() != STX)
        return -1;
    // No end before `least` bytes: a long packet is scanned only once it
    // can be whole.
    if (bytes.size() < least)
        return 0;
    const qsizetype tail = checkAfter ? 2 : 1;
    unsigned sum = 0;
    // The loop bound keeps the check byte at i + 1 within the received bytes. An ETX that closes
    // nothing is added to the sum as data. The body 80 80 (hex) sums to 256 and closes at its ETX;
    // with a check byte, the body F0 needs 10 after the ETX.
    for (qsizetype i = 1; i + tail <= bytes.size(); ++i) {
        if (bytes.at(i) == ETX && i + tail >= least) {
            const unsigned total = checkAfter ? sum + uint8_t(bytes.at(i + 1)) : sum;
            if (total % 256 == 0)
                return i + tail;
        }
        sum += uint8_t(bytes.at(i));
    }
    // The limit matters only while no end is found: an end found in the loop is returned even
    // beyond it.
    return bytes.size() > limit ? -1 : 0;
}

} // namespace

qsizetype BalancedPacketEnd(const QByteArray& bytes, qint64 least, qint64 limit)
{
    return binaryPacketEnd(bytes, least, limit, false);
}

qsizetype TrailedPacketEnd(const QByteArray& bytes, qint64 least, qint64 limit)
{
    return binaryPacketEnd(bytes, least, limit, true);
}

} // namespace portable
