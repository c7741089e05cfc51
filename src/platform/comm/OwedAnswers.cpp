#include "platform/comm/OwedAnswers.h"

#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace platform::comm {

qsizetype CrEndedAnswer(const QByteArray& bytes)
{
    const qsizetype cr = bytes.indexOf('\r');
    if (cr < 0)
        return 0;
    return cr + 1 < bytes.size() && bytes.at(cr + 1) == '\n' ? cr + 2 : cr + 1;
}

qsizetype OwedAnswers::wholeLength(const QByteArray& bytes) const
{
    if (bytes.isEmpty())
        return 0;
    return m_shape.end ? m_shape.end(bytes) : bytes.size();
}

void OwedAnswers::readQuiet(MSComm& port, qint64 quietMs, qint64 maxMs,
                            const std::function<void(const QByteArray&)>& onBytes, const std::function<bool()>& stop)
{
    const qint64 begun = platform::GetTickCount();
    qint64 last = begun;
    for (;;) {
        if (stop && stop())
            return;
        if (platform::WaitCancelled())
            return;
        const qint64 now = platform::GetTickCount();
        if (now - begun >= maxMs)
            return;
        const QByteArray bytes = port.InputBytes();
        if (!bytes.isEmpty()) {
            last = platform::GetTickCount();
            onBytes(bytes);
            continue;
        }
        if (now - last >= quietMs)
            return;
        const qint64 wait = std::max<qint64>(1, std::min(quietMs - (now - last), maxMs - (now - begun)));
        port.WaitForInput(int(std::min<qint64>(wait, INT_MAX)));
    }
}

qint64 OwedAnswers::settle(MSComm& port, QByteArray& dropped, qint64 since)
{
    // The owed answers are framed as the command that is owed them. Once the
    // bytes stop making answers (garbage, the rest of a reply cut short)
    // nothing more is counted: the line is read until it is quiet.
    QByteArray stream = std::exchange(m_open, {});
    bool counting = true;
    auto count = [&] {
        while (counting) {
            const qsizetype n = wholeLength(stream);
            if (n < 0) {
                counting = false;
                stream.clear();
            }
            if (n <= 0)
                return;
            const bool counts = !m_shape.whole || m_shape.whole(stream.left(n));
            stream.remove(0, n);
            if (counts)
                answered();
        }
    };
    count();
    const qint64 window = std::max<qint64>(m_shape.windowMs, 1);
    const qint64 span = m_shape.spanMs();
    const qint64 begun = platform::GetTickCount();
    qint64 heard = begun;
    // A line that never stops talking holds the settle no longer than the
    // span; an answer counted gives the tries still owed the span again.
    qint64 deadline = begun + span;
    bool talking = false;
    for (;;) {
        if ((m_owed.empty() && stream.isEmpty()) || platform::WaitCancelled())
            break;
        const qint64 now = platform::GetTickCount();
        const QByteArray bytes = now < deadline ? port.InputBytes() : QByteArray();
        if (!bytes.isEmpty()) {
            heard = platform::GetTickCount();
            dropped += bytes;
            if (counting) {
                stream += bytes;
                const std::size_t before = m_owed.size();
                count();
                if (m_owed.size() < before)
                    deadline = std::max(deadline, heard + span);
            }
            continue;
        }
        // The quiet grows with the lateness an answer read here shows.
        const qint64 end = std::min(heard + settleQuietMs(), deadline);
        if (now >= end) {
            talking = now >= deadline && now - heard < window;
            break;
        }
        port.WaitForInput(int(std::min<qint64>(end - now, INT_MAX)));
    }
    // Still talking when the settle was cut off: the exchange's time began
    // when it was asked.
    if (talking)
        return since >= 0 ? since : begun;
    return -1;
}

QByteArray OwedAnswers::begin(MSComm& port, const AnswerShape& shape, qint64 since)
{
    QByteArray dropped;
    qint64 begunAt = -1;
    if (!m_owed.empty() || !m_open.isEmpty())
        begunAt = settle(port, dropped, since);
    m_owed.clear();
    m_open.clear();
    dropped += port.InputBytes();
    m_shape = shape;
    m_begun = begunAt >= 0 ? begunAt : platform::GetTickCount();
    return dropped;
}

void OwedAnswers::sent()
{
    m_owed.push_back(platform::GetTickCount());
}

void OwedAnswers::answered()
{
    if (m_owed.empty())
        return;
    const qint64 now = platform::GetTickCount();
    const qint64 at = m_port ? std::clamp(m_port->lastArrivalMs(), m_owed.front(), now) : now;
    m_latenessMs = std::max(m_latenessMs, at - m_owed.front());
    m_owed.pop_front();
}

QByteArray OwedAnswers::join(const QByteArray& bytes)
{
    return std::exchange(m_open, {}) + bytes;
}

QByteArray OwedAnswers::takeAnswers(const QByteArray& bytes)
{
    QByteArray first;
    QByteArray rest = bytes;
    for (;;) {
        qsizetype n = wholeLength(rest);
        if (n < 0)
            return first;
        if (n == 0) {
            m_open = rest;
            return first;
        }
        if (first.isEmpty())
            first = rest.left(n);
        // A line feed right after an answer's CR ends its line (a meter that
        // ends its lines CR LF): it is no start of another answer.
        if (rest.at(n - 1) == '\r' && n < rest.size() && rest.at(n) == '\n')
            ++n;
        rest.remove(0, n);
        answered();
    }
}

QByteArray OwedAnswers::readTry(MSComm& port)
{
    QByteArray got = join({});
    const qint64 start = platform::GetTickCount();
    qint64 last = start;
    while (wholeLength(got) == 0 && !platform::WaitCancelled()) {
        const QByteArray bytes = port.InputBytes();
        if (!bytes.isEmpty()) {
            got += bytes;
            last = platform::GetTickCount();
            continue;
        }
        // Nothing heard: the try's window. Some of an answer heard: the
        // rest, until the line has been quiet for one window since its last
        // byte.
        const qint64 from = got.isEmpty() ? start : last;
        const qint64 left = std::min(m_shape.windowMs - (platform::GetTickCount() - from), budgetLeftMs());
        if (left <= 0)
            break;
        port.WaitForInput(int(std::min<qint64>(left, INT_MAX)));
    }
    return got;
}

QByteArray OwedAnswers::awaitRest(MSComm& port, const QByteArray& part)
{
    QByteArray got = part;
    readQuiet(
        port, m_shape.windowMs, budgetLeftMs(), [&](const QByteArray& bytes) { got += bytes; },
        [&] { return wholeLength(got) != 0; });
    return got;
}

QByteArray OwedAnswers::dropForeign(MSComm& port, qint64 withinMs)
{
    QByteArray dropped;
    m_open.clear();
    const qint64 maxMs = withinMs >= 0 ? std::min(withinMs, budgetLeftMs()) : budgetLeftMs();
    readQuiet(port, m_shape.windowMs, maxMs, [&](const QByteArray& bytes) { dropped += bytes; }, {});
    return dropped;
}

qint64 OwedAnswers::budgetLeftMs() const
{
    const qint64 budget = m_shape.spanMs() + m_shape.windowMs;
    return std::max<qint64>(0, budget - (platform::GetTickCount() - m_begun));
}

qint64 OwedAnswers::settleQuietMs() const
{
    return std::clamp(m_latenessMs, std::max<qint64>(m_shape.windowMs, 1), m_shape.spanMs());
}

void OwedAnswers::forget()
{
    m_owed.clear();
    m_open.clear();
    m_latenessMs = 0;
}

} // namespace platform::comm
