#include "platform/clock/Clock.h"
#include "platform/clock/EventLoopWatch.h"
#include "platform/clock/Waits.h"
#include "platform/cursor/Hourglass.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <ctime>
#include <poll.h>

namespace platform {

namespace {
// The time the real clock was moved on by ended waits.
qint64 g_realSkipped = 0;
// A slice of a wait whose host has nothing to do runs: its port waits and
// sleeps also end once the event loop has work.
int g_watchedSlice = 0;
// The event loop had work when a wait last looked; the host is handed its
// time at the next hand-over due.
bool g_loopWork = false;
} // namespace

qint64 RealClock::now() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000 + g_realSkipped;
}

void RealClock::sleep(qint64 ms)
{
    if (ms <= 0)
        return;
    // Inside a watched slice the wait that sleeps looks again when the event
    // loop has work: the sleep may end early.
    if (g_watchedSlice > 0 && !g_loopWork) {
        const qint64 end = now() + ms;
        while (!g_loopWork && now() < end)
            PollDuringWait(nullptr, 0, end - now());
        return;
    }
    timespec req{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    timespec rem{};
    while (nanosleep(&req, &rem) == -1 && errno == EINTR)
        req = rem;
}

void VirtualClock::advance(qint64 ms)
{
    if (ms < 0)
        return;
    m_now += ms;
    // Copy: a hook may add or remove hooks.
    const auto hooks = m_hooks;
    for (const auto& [id, hook] : hooks)
        hook(m_now);
}

int VirtualClock::addHook(Hook hook)
{
    m_hooks.emplace_back(m_nextHookId, std::move(hook));
    return m_nextHookId++;
}

void VirtualClock::removeHook(int id)
{
    std::erase_if(m_hooks, [id](const auto& h) { return h.first == id; });
}

namespace {
RealClock g_realClock;
Clock* g_clock = &g_realClock;
} // namespace

Clock& clock() { return *g_clock; }

void installClock(Clock* c) { g_clock = c ? c : &g_realClock; }

ScopedVirtualClock::ScopedVirtualClock(qint64 start)
    : m_clock(start), m_previous(&clock())
{
    installClock(&m_clock);
}

ScopedVirtualClock::~ScopedVirtualClock() { installClock(m_previous); }

qint64 GetTickCount() { return clock().now(); }

void WaitYielding(qint64 ms, const std::function<bool()>& done)
{
    Clock& c = clock();
    const qint64 end = c.now() + std::max<qint64>(ms, 0);
    constexpr qint64 slice = 10;
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done && done())
            return;
        const qint64 left = end - c.now();
        if (left <= 0)
            return;
        const qint64 step = std::min(left, slice);
        if (c.isVirtual() || !QCoreApplication::instance()) {
            c.sleep(step);
        } else {
            // Sleep inside the event loop: events wake it, nothing spins.
            QEventLoop loop;
            QTimer::singleShot(int(step), &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
}

namespace {
WaitHost* g_host = nullptr;
int g_insideWait = 0;
qint64 g_lastYield = 0;
qint64 g_progressDone = 0;
qint64 g_progressTotal = 0;

// The event loop of the waits can be watched: the real clock, and a loop a
// wait can look at.
bool watchable()
{
    return !clock().isVirtual() && CanWatchEventLoop();
}

// Hands the host its time when the last hand-over is a period ago and, where
// the event loop is watched, when events wait or the host has something to
// do: a hand-over with nothing to run would only wake the program.
void yieldIfDue(WaitHost& host, qint64 passed, qint64 limit)
{
    const qint64 now = clock().now();
    if (now - g_lastYield < WaitYieldPeriodMs)
        return;
    if (!g_loopWork && host.wantsTimeIn(passed, limit) != 0 && watchable() && !EventLoopHasWork())
        return;
    g_loopWork = false;
    ++g_insideWait;
    try {
        host.yield(passed, limit);
    } catch (...) {
        --g_insideWait;
        throw;
    }
    --g_insideWait;
    g_lastYield = clock().now();
}
} // namespace

void SkipTime(qint64 ms)
{
    if (ms <= 0)
        return;
    if (clock().isVirtual())
        static_cast<VirtualClock&>(clock()).advance(ms);
    else
        g_realSkipped += ms;
}

WaitHost* setWaitHost(WaitHost* host)
{
    WaitHost* previous = g_host;
    g_host = host;
    g_lastYield = clock().now();
    g_loopWork = false;
    g_progressDone = 0;
    g_progressTotal = 0;
    return previous;
}

WaitHost* waitHost() { return g_host; }

bool WaitCancelled() { return g_host && g_host->cancelled(); }

bool InsideWait() { return g_insideWait > 0; }

void ReportWaitProgress(qint64 done, qint64 total)
{
    g_progressTotal = std::max<qint64>(total, 0);
    g_progressDone = std::clamp<qint64>(done, 0, g_progressTotal);
}

int ReportedWaitPercent()
{
    if (!g_host || g_progressTotal <= 0)
        return -1;
    return int(g_progressDone * 100 / g_progressTotal);
}

void YieldPoint()
{
    if (g_host && !g_host->cancelled())
        yieldIfDue(*g_host, 0, 0);
}

bool WaitInSlices(qint64 ms, const std::function<bool(qint64)>& step)
{
    ms = std::max<qint64>(ms, 0);
    WaitHost* host = g_host;
    if (!host)
        return step(ms);
    Clock& c = clock();
    const qint64 start = c.now();
    const qint64 end = start + ms;
    const bool watch = watchable();
    for (;;) {
        if (!host->cancelled())
            yieldIfDue(*host, c.now() - start, ms);
        if (host->cancelled()) {
            SkipTime(end - c.now());
            return false;
        }
        const qint64 left = end - c.now();
        if (!watch) {
            if (step(std::clamp<qint64>(left, 0, WaitSliceMs)))
                return true;
        } else {
            // Up to the next hand-over the host has a use for: while it has
            // nothing to do, until the port is ready, the event loop has
            // work or the time is up.
            const qint64 dueIn = std::max<qint64>(WaitYieldPeriodMs - (c.now() - g_lastYield), 1);
            const qint64 wanted = g_loopWork ? 0 : host->wantsTimeIn(c.now() - start, ms);
            const qint64 slice = wanted < 0 ? left : std::max(wanted, dueIn);
            ++g_watchedSlice;
            bool done = false;
            try {
                done = step(std::clamp<qint64>(slice, 0, left));
            } catch (...) {
                --g_watchedSlice;
                throw;
            }
            --g_watchedSlice;
            if (done)
                return true;
        }
        if (c.now() >= end)
            return false;
    }
}

int PollDuringWait(pollfd* fds, int count, qint64 ms)
{
    if (g_watchedSlice > 0 && !g_loopWork) {
        bool work = false;
        const int r = PollWithEventLoop(fds, count, ms, &work);
        if (work)
            g_loopWork = true;
        return r;
    }
    return ::poll(fds, nfds_t(count), ms < 0 ? -1 : int(std::min<qint64>(ms, 1 << 30)));
}

} // namespace platform

namespace ArkiFunz {

namespace {
qint64 g_timeoutStart = 0;
}

void StartTimeout() { g_timeoutStart = platform::GetTickCount(); }

bool TimeoutElapsed(qint32 limit)
{
    return platform::GetTickCount() - g_timeoutStart > qint64(limit);
}

void Delay(int ms, bool hourglass)
{
    if (ms <= 0)
        return;
    std::optional<platform::ui::HourglassGuard> guard;
    if (hourglass)
        guard.emplace();
    platform::WaitInSlices(ms, [](qint64 slice) {
        platform::clock().sleep(slice);
        return false;
    });
}

} // namespace ArkiFunz
