#include "views/BenchRequest.h"

#include "core/Trace.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/OwedAnswers.h"

#include <utility>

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

// A whole CR-ended reply as text, without its CR and the LF after it.
QString replyText(QByteArray reply)
{
    while (reply.endsWith('\n') || reply.endsWith('\r'))
        reply.chop(1);
    return QString::fromLatin1(reply);
}

// Takes a set command's late answer off the set commands whose answer may
// still come.
bool takeSetAnswer(std::deque<int>& sets, Framing framing, const QByteArray& reply)
{
    if (framing != Framing::CrEnded || sets.empty() || MayAnswerReading(replyText(reply)))
        return false;
    sets.pop_front();
    return true;
}

} // namespace

bool BeginsAsReading(const QString& reply)
{
    QString text = reply;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return ShapeOf(text).before > 0 || text.startsWith(NAK) || text.startsWith(CAN)
        || text.contains(QLatin1String("Er"), Qt::CaseInsensitive);
}

bool MayAnswerReading(const QString& reply)
{
    if (reply.startsWith(ACK) || reply.startsWith(NAK) || reply.startsWith(CAN))
        return false;
    for (const QChar c : reply)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

BenchRequest::BenchRequest(platform::comm::MSComm& port, Framing framing, int tries, qint64 windowMs, qint64 since)
    : m_port(port), m_framing(framing), m_windowMs(std::max<qint64>(windowMs, 1))
{
    platform::comm::AnswerShape shape;
    shape.end = [framing](const QByteArray& bytes) { return ReplyEnd(framing, bytes); };
    shape.windowMs = std::max<qint64>(windowMs, 1);
    shape.tries = std::max(tries, 1);
    // The line settling before the next request counts the query's late
    // answers; a set command's late answer answers none of its tries.
    shape.whole = [framing, sets = m_sets](const QByteArray& answer) {
        return wholeReply(framing, answer) && !takeSetAnswer(*sets, framing, answer);
    };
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
    ++m_sent;
    m_port.owedAnswers().sent();
}

bool BenchRequest::lateSetAnswer(const QByteArray& reply)
{
    if (!takeSetAnswer(*m_sets, m_framing, reply))
        return false;
    const QString text = replyText(reply);
    if (!text.isEmpty() && !m_setTexts.contains(text))
        m_setTexts << text;
    return true;
}

bool BenchRequest::cutIntoSetAnswer(const QByteArray& reply)
{
    if (m_framing != Framing::CrEnded || m_sets->empty())
        return false;
    const QString text = replyText(reply);
    for (const QString& set : std::as_const(m_setTexts)) {
        if (text.size() > set.size() && text.endsWith(set)) {
            queryAnswered();
            if (!m_sets->empty())
                m_sets->pop_front();
            return true;
        }
    }
    return false;
}

void BenchRequest::queryAnswered()
{
    auto& owed = m_port.owedAnswers();
    const int oldest = m_sent - owed.owed();
    while (!m_sets->empty() && m_sets->front() <= oldest)
        m_sets->pop_front();
    owed.answered();
}

QString BenchRequest::setAnswer()
{
    auto& owed = m_port.owedAnswers();
    const QByteArray came = m_port.InputBytes();
    trace(came);
    m_sets->push_back(m_sent);
    QByteArray rest = owed.join(came);
    // What is judged as the set command's answer: all that came but the
    // readings that answer query tries.
    QByteArray answer;
    for (;;) {
        if (m_framing == Framing::CrEnded)
            dropLeadingLineFeeds(rest);
        const qsizetype n = ReplyEnd(m_framing, rest);
        if (n <= 0)
            break;
        const QByteArray reply = rest.left(n);
        rest.remove(0, n);
        if (!wholeReply(m_framing, reply)) {
            answer += reply;
        } else if (lateSetAnswer(reply)) {
            answer += reply;
            // A start dropped before it was this answer's.
            m_dropped = false;
        } else if (owed.owed() == 0) {
            // Nothing else is owed an answer: this set command's ("Err 8").
            answer += reply;
            m_sets->clear();
        } else if (!cutIntoSetAnswer(reply)) {
            queryAnswered();
            // An error is judged as the set command's answer would be.
            if (reply.contains("Er"))
                answer += reply;
        }
    }
    if (!rest.isEmpty())
        m_dropped = true;
    return QString::fromLatin1(answer + rest);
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
    for (;;) {
        const QByteArray open = owed.open();
        m_openAtRead = QString::fromLatin1(open);
        const QByteArray got = owed.readTry(m_port);
        // The trace shows what this read brought; the part of an answer
        // joined to it was traced when it came.
        Util::TraceReceived(QString::fromLatin1(got.startsWith(open) ? got.mid(open.size()) : got));
        QStringList taken = answers(got);
        // A set command's late answer alone: the query's answer comes
        // behind it.
        if (!m_onlySetAnswers || timeUp())
            return taken;
    }
}

QString BenchRequest::heard() const
{
    return QString::fromLatin1(m_port.owedAnswers().open());
}

QStringList BenchRequest::answers(QByteArray bytes)
{
    auto& owed = m_port.owedAnswers();
    QStringList taken;
    m_onlySetAnswers = false;
    for (;;) {
        if (m_framing == Framing::CrEnded)
            dropLeadingLineFeeds(bytes);
        const qsizetype n = ReplyEnd(m_framing, bytes);
        if (n < 0) {
            // No reply of this meter's: a failed try, dropped with what
            // follows it on the line.
            m_onlySetAnswers = false;
            m_dropped = true;
            trace(owed.dropForeign(m_port, dropWithinMs()));
            return taken;
        }
        if (n == 0) {
            owed.keepOpen(bytes);
            if (!bytes.isEmpty())
                m_onlySetAnswers = false;
            return taken;
        }
        QByteArray answer = bytes.left(n);
        bytes.remove(0, n);
        if (!wholeReply(m_framing, answer)) {
            // A frame cut short by the next: its end lost, or a line that
            // talks without end. What follows it until the line is quiet is
            // no answer to trust; the tries it may answer stay owed.
            m_onlySetAnswers = false;
            m_dropped = true;
            trace(owed.dropForeign(m_port, dropWithinMs()));
            taken << QString::fromLatin1(answer);
            return taken;
        }
        if (lateSetAnswer(answer) || cutIntoSetAnswer(answer)) {
            // Traced as received; neither a reply nor a failed try. A start
            // dropped before it was this answer's.
            m_dropped = false;
            if (taken.isEmpty()) {
                m_afterDrop = false;
                m_onlySetAnswers = true;
            }
            continue;
        }
        queryAnswered();
        m_onlySetAnswers = false;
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

void AnswerShapes::refuse(const QString& command, const QString& reply, bool repeated)
{
    if (repeated)
        m_refused.remove(command);
    else
        m_refused.insert(command, ShapeOf(reply));
}

bool AnswerShapes::fits(const QString& command, const QString& reply, bool repeated) const
{
    const ReplyShape shape = ShapeOf(reply);
    if (const auto taken = m_taken.constFind(command); taken != m_taken.constEnd())
        return *taken == shape;
    if (repeated)
        return false;
    const auto refused = m_refused.constFind(command);
    return refused != m_refused.constEnd() && *refused == shape && shape.oneReading();
}

void AnswerShapes::forget()
{
    m_taken.clear();
    m_refused.clear();
}

} // namespace benchlink
