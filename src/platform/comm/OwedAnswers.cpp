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

void OwedAnswers::settleSpan(MSComm& port, QByteArray& stream, QByteArray& dropped, const std::function<void()>& count,
                             qint64 since)
{
    // Each try owed may still be answered until its span and one window
    // more have passed since it went out (the window covers the meter's
    // latency and the answer's bytes), and answers come in order: an answer
    // queued behind a slow one, or the rest of one begun, may take the span
    // again from the last answer heard. Whatever comes is read and dropped,
    // and the line must have been quiet for one window at the end. A line
    // that never stops talking holds the settle no longer than one span and
    // window for each try owed.
    const qint64 window = std::max<qint64>(m_shape.windowMs, 1);
    const qint64 span = m_shape.spanMs();
    const qint64 begun = platform::GetTickCount();
    const qint64 cap = std::max(begun, m_owed.empty() ? begun : m_owed.back())
        + (span + window) * std::max<qint64>(1, qint64(m_owed.size()));
    qint64 heard = begun - window;
    qint64 progress = -1;   // when an answer owed was last heard
    bool capped = false;
    for (;;) {
        if ((m_owed.empty() && stream.isEmpty()) || platform::WaitCancelled())
            break;
        // What waits on the port is read before the time is judged: a reply
        // begun there, dropped unread, would leave its tail to the next
        // request. A start read here waits for its rest until the line has
        // been quiet for one window, within the cap.
        const qint64 now = platform::GetTickCount();
        const QByteArray bytes = now < cap ? port.InputBytes() : QByteArray();
        if (!bytes.isEmpty()) {
            heard = platform::GetTickCount();
            dropped += bytes;
            stream += bytes;
            const std::size_t before = m_owed.size();
            count();
            if (m_owed.size() < before || !stream.isEmpty())
                progress = heard;
            continue;
        }
        qint64 end = heard + window;
        if (!m_owed.empty())
            end = std::max(end, m_owed.back() + span + window);
        if (progress >= 0)
            end = std::max(end, progress + span + window);
        if (now >= std::min(end, cap)) {
            capped = end >= cap;
            break;
        }
        end = std::min(end, cap);
        port.WaitForInput(int(std::min<qint64>(end - now, INT_MAX)));
    }
    // Still talking when the settle was cut off: the exchange's time began
    // when it was asked.
    if (capped && platform::GetTickCount() - heard < window)
        m_begun = since >= 0 ? since : begun;
}

QByteArray OwedAnswers::awaitLateTries(MSComm& port)
{
    if (!m_shape.lateEnd || m_owed.empty())
        return {};
    // What this meter showed of its lateness alone is no bound: a later try
    // may come later still.
    const qint64 until = m_owed.back() + m_shape.spanMs() + m_shape.windowMs;
    QByteArray dropped;
    QByteArray stream = join({});
    bool counting = true;
    while ((!m_owed.empty() || !counting) && !platform::WaitCancelled()) {
        const qint64 left = until - platform::GetTickCount();
        if (left <= 0)
            break;
        if (port.InBufferCount() == 0) {
            port.WaitForInput(int(std::min<qint64>(left, INT_MAX)));
            continue;
        }
        const QByteArray bytes = port.InputBytes();
        dropped += bytes;
        if (!counting)
            continue;
        stream += bytes;
        for (qsizetype n = m_shape.lateEnd(stream); n != 0; n = m_shape.lateEnd(stream)) {
            if (n < 0) {
                counting = false;
                stream.clear();
                break;
            }
            stream.remove(0, n);
            answered();
        }
    }
    if (counting)
        m_open = stream;
    return dropped;
}

QByteArray OwedAnswers::begin(MSComm& port, const AnswerShape& shape, qint64 since)
{
    QByteArray dropped = awaitLateTries(port);
    qint64 begunAt = -1;
    if (!m_owed.empty() || !m_open.isEmpty()) {
        // The owed answers are framed as the command that is owed them.
        QByteArray stream = std::exchange(m_open, {});
        auto count = [&] {
            for (;;) {
                const qsizetype n = wholeLength(stream);
                if (n < 0)
                    stream.clear();
                if (n <= 0)
                    return;
                const bool counts = !m_shape.whole || m_shape.whole(stream.left(n));
                stream.remove(0, n);
                if (counts)
                    answered();
            }
        };
        count();
        if (m_shape.lateUpToSpan) {
            m_begun = -1;
            settleSpan(port, stream, dropped, count, since);
            begunAt = m_begun;
        } else {
            // The quiet grows with the lateness an answer read here shows: the
            // line is read on until it has been quiet that long. Answers queued
            // behind a slow one come one after the other: each answer counted
            // gives the tries still owed the span again, so the wait lasts at
            // most one span for each of them.
            const qint64 begun = platform::GetTickCount();
            qint64 heard = begun;
            qint64 deadline = begun + m_shape.spanMs();
            auto settled = [&] { return m_owed.empty() && stream.isEmpty(); };
            for (;;) {
                const qint64 now = platform::GetTickCount();
                const qint64 quietLeft = settleQuietMs() - (now - heard);
                const qint64 timeLeft = deadline - now;
                if (quietLeft <= 0 || timeLeft <= 0 || settled() || platform::WaitCancelled())
                    break;
                readQuiet(
                    port, quietLeft, timeLeft,
                    [&](const QByteArray& bytes) {
                        heard = platform::GetTickCount();
                        dropped += bytes;
                        stream += bytes;
                        const std::size_t before = m_owed.size();
                        count();
                        if (m_owed.size() < before)
                            deadline = std::max(deadline, heard + m_shape.spanMs());
                    },
                    settled);
            }
        }
    }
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
    m_latenessMs = std::max(m_latenessMs, platform::GetTickCount() - m_owed.front());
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
        const qsizetype n = wholeLength(rest);
        if (n < 0)
            return first;
        if (n == 0) {
            m_open = rest;
            return first;
        }
        if (first.isEmpty())
            first = rest.left(n);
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
