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

} // namespace

BenchRequest::BenchRequest(platform::comm::MSComm& port, Framing framing, int tries, qint64 windowMs)
    : m_port(port), m_framing(framing)
{
    const platform::comm::AnswerEnd end = [framing](const QByteArray& bytes) { return ReplyEnd(framing, bytes); };
    trace(port.owedAnswers().begin(port, {end, std::max<qint64>(windowMs, 1), std::max(tries, 1)}));
}

void BenchRequest::sent()
{
    m_port.owedAnswers().sent();
}

QStringList BenchRequest::arrived()
{
    auto& owed = m_port.owedAnswers();
    const QByteArray bytes = m_port.InputBytes();
    trace(bytes);
    return answers(owed.join(bytes));
}

QStringList BenchRequest::read()
{
    auto& owed = m_port.owedAnswers();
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
            trace(owed.dropForeign(m_port));
            return taken;
        }
        if (n == 0) {
            owed.keepOpen(bytes);
            return taken;
        }
        QByteArray answer = bytes.left(n);
        bytes.remove(0, n);
        owed.answered();
        if (answer.endsWith('\n'))
            answer.chop(1);
        taken << QString::fromLatin1(answer);
    }
}

} // namespace benchlink
