#include "families/rq197x/RQ197XFrame.h"

#include "core/Conversions.h"
#include "core/link/BenchFrame.h"

namespace RQ197X {

namespace {

constexpr QChar CR = QChar(13);
constexpr QChar ACK = QChar(6);
constexpr QChar NAK = QChar(21);
constexpr QChar CAN = QChar(24);

int checksumOf(QStringView text)
{
    int x = 0;
    for (QChar c : text)
        x ^= c.unicode() & 0xFF;
    return (256 - x) % 256;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString CommandFrame(const QString& command)
{
    return command + GetCommandChecksum(command) + CR;
}

bool ReplyAccepted(const QString& received, int minLength)
{
    const qsizetype n = received.size();
    if (n < minLength || n < 3 || received.at(n - 1) != CR)
        return false;
    const int sum = checksumOf(QStringView(received).left(n - 3));
    const QString digits = QStringLiteral("%1").arg(sum, 2, 16, QLatin1Char('0')).toUpper();
    return QStringView(received).mid(n - 3, 2) == digits;
}

QString ReplyText(const QString& received)
{
    return received.size() < 2 ? QString() : received.mid(1, received.size() - 2);
}

bool IsUpperHex(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (hexValue(c) < 0)
            return false;
    return true;
}

QString DecodeHexReply(const QString& text)
{
    if (!IsUpperHex(text))
        return text;
    QString out;
    out.reserve(text.size() / 2 + 1);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text.at(i));
        const int low = i + 1 < text.size() ? hexValue(text.at(i + 1)) : 0;
        out += QChar(char16_t(high * 16 + low));
    }
    return out;
}

int32_t BaudExtraTimeFor(const QString& settings)
{
    // The rate is read in full: a rate of 38400 or more has no extra time,
    // it does not overflow.
    bool ok = false;
    const long long baud = settings.section(QLatin1Char(','), 0, 0).trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    switch (baud) {
    case 1200: return 10000;
    case 2400: return 7000;
    case 4800: return 5000;
    case 9600: return 1000;
    default: return 0;
    }
}

namespace {
// An accepted reply: "W" (busy) and "N" (send again) in either case are
// failed tries, "W" first; anything else is the reply.
TryJudgement judgeAccepted(const QString& received)
{
    const QString text = ReplyText(received).toUpper();
    if (text.contains(QLatin1Char('W')))
        return {TryVerdict::Retry, 9};
    if (text.contains(QLatin1Char('N')))
        return {TryVerdict::Retry, 11};
    return {TryVerdict::Done, -1};
}
} // namespace

TryJudgement JudgeBenchTry(const QString& received)
{
    if (!ReplyAccepted(received, 4))
        return {TryVerdict::Retry, -1};
    return judgeAccepted(received);
}

TryJudgement JudgePortableTry(const QString& received)
{
    if (received.isEmpty())
        return {TryVerdict::Retry, 10};
    if (!ReplyAccepted(received, 5))
        return {TryVerdict::Retry, int16_t(received.size() >= 5 ? 31 : -1)};
    return judgeAccepted(received);
}

TryJudgement JudgePollTry(const QString& received)
{
    if (!received.endsWith(CR) || received.size() < 2)
        return {TryVerdict::Retry, -1};
    const QString text = ReplyText(received);
    if (text.contains(QLatin1Char('W')))
        return {TryVerdict::Retry, -1};
    if (!text.isEmpty() && (text.front() == ACK || text.front() == CAN || text.front() == NAK))
        return {TryVerdict::Retry, -1};
    if (text == QLatin1String("Er6") || text.startsWith(QLatin1String("Err6")))
        return {TryVerdict::Retry, 6};
    if (text.startsWith(QLatin1String("Err7")))
        return {TryVerdict::Stop, 7};
    if (text.startsWith(QLatin1String("Err8")))
        return {TryVerdict::Stop, 8};
    // A reading is a whole record (32 bytes and the checksum byte) whose
    // checksum is right: a cut or garbled reply is never shown or logged, nor
    // one longer than a record (the end of a late reply run into the next).
    if (text.size() != 66 || !IsUpperHex(text) || !ReplyAccepted(received, 4))
        return {TryVerdict::Retry, -1};
    return {TryVerdict::Done, -1};
}

qsizetype ReplyEnd(const QByteArray& bytes)
{
    const qsizetype cr = bytes.indexOf('\r', 1);
    // After the leading character the reply is text: a stray ACK or garbage
    // on the line is no reply, nor part of one.
    if (!benchlink::IsReplyText(bytes, 1, cr < 0 ? bytes.size() : cr))
        return -1;
    return cr < 0 ? 0 : cr + 1;
}

qsizetype ReadingReplyEnd(const QByteArray& bytes)
{
    const qsizetype n = ReplyEnd(bytes);
    if (n > ReadingReplyBytes || (n == 0 && bytes.size() >= ReadingReplyBytes))
        return -1;
    return n;
}

bool IsTransferCommand(const QString& command)
{
    const QString letters = command.mid(1, 5).toUpper();
    return letters == QLatin1String("LOGGR") || letters == QLatin1String("LISTR")
           || letters == QLatin1String("LASTR") || letters == QLatin1String("NEXTR");
}

} // namespace RQ197X
