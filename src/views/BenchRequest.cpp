#include "views/BenchRequest.h"

#include "core/Trace.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/OwedAnswers.h"

namespace benchlink {

namespace {

void trace(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        Util::TraceReceived(QString::fromLatin1(bytes));
}

// A LF that ends the line of a CR-ended reply may come a moment after its
// CR: it belongs to the reply before, never to the next.
void dropLeadingLineFeeds(QByteArray& bytes)
{
    qsizetype n = 0;
    while (n < bytes.size() && bytes.at(n) == '\n')
        ++n;
    bytes.remove(0, n);
}

// A whole reply of this framing (a CR-ended one with the LF that may end
// its line): one that answers a try. A reply cut short by the next does not
// for sure.
bool wholeReply(Framing framing, QByteArray answer)
{
    if (framing == Framing::CrEnded && answer.endsWith('\n'))
        answer.chop(1);
    return ReplyComplete(QString::fromLatin1(answer), framing);
}

} // namespace

BenchRequest::BenchRequest(platform::comm::MSComm& port, Framing framing, int tries, qint64 windowMs, qint64 since)
    : m_port(port), m_framing(framing), m_windowMs(std::max<qint64>(windowMs, 1))
{
    platform::comm::AnswerShape shape;
    shape.end = [framing](const QByteArray& bytes) { return ReplyEnd(framing, bytes); };
    shape.windowMs = std::max<qint64>(windowMs, 1);
    shape.tries = std::max(tries, 1);
    shape.whole = [framing](const QByteArray& answer) { return wholeReply(framing, answer); };
    const QByteArray dropped = port.owedAnswers().begin(port, shape, since);
    trace(dropped);
    // The line settled on a reply begun and not ended (or on bytes that are
    // no reply): its rest may still come, and a tail is no answer.
    QByteArray rest = dropped;
    for (;;) {
        if (framing == Framing::CrEnded)
            dropLeadingLineFeeds(rest);
        const qsizetype n = ReplyEnd(framing, rest);
        if (n <= 0)
            break;
        rest.remove(0, n);
    }
    m_dropped = !rest.isEmpty();
}

bool BenchRequest::timeUp() const
{
    const auto& owed = m_port.owedAnswers();
    return owed.budgetLeftMs() <= m_windowMs;
}

qint64 BenchRequest::dropWithinMs() const
{
    // A line that keeps talking is read no longer than the request's span
    // of tries: the window left is for telling the user.
    return std::max<qint64>(0, m_port.owedAnswers().budgetLeftMs() - m_windowMs);
}

void BenchRequest::sent()
{
    m_port.owedAnswers().sent();
}

QString BenchRequest::setAnswer()
{
    auto& owed = m_port.owedAnswers();
    const QByteArray came = m_port.InputBytes();
    trace(came);
    QByteArray rest = owed.join(came);
    const QString answer = QString::fromLatin1(rest);
    for (;;) {
        if (m_framing == Framing::CrEnded)
            dropLeadingLineFeeds(rest);
        const qsizetype n = ReplyEnd(m_framing, rest);
        if (n <= 0)
            break;
        if (wholeReply(m_framing, rest.left(n)))
            owed.answered();
        rest.remove(0, n);
    }
    if (!rest.isEmpty())
        m_dropped = true;
    return answer;
}

QStringList BenchRequest::read()
{
    auto& owed = m_port.owedAnswers();
    m_owedAtRead = owed.owed();
    m_afterDrop = m_dropped;
    if (owed.budgetLeftMs() <= 0) {
        // The request's time is up (a line that never stops talking): no
        // more answers are taken from it, the request fails and is told.
        trace(owed.join(m_port.InputBytes()));
        return {};
    }
    const QByteArray open = owed.open();
    const QByteArray got = owed.readTry(m_port);
    // The trace shows what this read brought; the part of an answer joined
    // to it was traced when it came.
    Util::TraceReceived(QString::fromLatin1(got.startsWith(open) ? got.mid(open.size()) : got));
    return answers(got);
}

QString BenchRequest::heard() const
{
    return QString::fromLatin1(m_port.owedAnswers().open());
}

QStringList BenchRequest::answers(QByteArray bytes)
{
    auto& owed = m_port.owedAnswers();
    QStringList taken;
    for (;;) {
        if (m_framing == Framing::CrEnded)
            dropLeadingLineFeeds(bytes);
        const qsizetype n = ReplyEnd(m_framing, bytes);
        if (n < 0) {
            // No reply of this meter's: a failed try, dropped with what
            // follows it on the line.
            m_dropped = true;
            trace(owed.dropForeign(m_port, dropWithinMs()));
            return taken;
        }
        if (n == 0) {
            owed.keepOpen(bytes);
            return taken;
        }
        QByteArray answer = bytes.left(n);
        bytes.remove(0, n);
        if (!wholeReply(m_framing, answer)) {
            // A frame cut short by the next: its end lost, or a line that
            // talks without end. What follows it until the line is quiet is
            // no answer to trust; the tries it may answer stay owed.
            m_dropped = true;
            trace(owed.dropForeign(m_port, dropWithinMs()));
            taken << QString::fromLatin1(answer);
            return taken;
        }
        owed.answered();
        m_dropped = false;
        if (answer.endsWith('\n'))
            answer.chop(1);
        taken << QString::fromLatin1(answer);
    }
}

void AnswerShapes::keep(const QString& command, const QString& reply)
{
    m_taken.insert(command, ShapeOf(reply));
    m_refused.remove(command);
}

bool AnswerShapes::fits(const QString& command, const QString& reply) const
{
    const ReplyShape shape = ShapeOf(reply);
    if (const auto taken = m_taken.constFind(command); taken != m_taken.constEnd())
        return *taken == shape;
    const auto refused = m_refused.constFind(command);
    return refused != m_refused.constEnd() && *refused == shape && shape.oneReading();
}

void AnswerShapes::forget()
{
    m_taken.clear();
    m_refused.clear();
}

} // namespace benchlink
