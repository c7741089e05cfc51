#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/cursor/Hourglass.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <ctime>

namespace platform {

namespace {
// The time the real clock was moved on by ended waits.
qint64 g_realSkipped = 0;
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

// Hands the host its time when the last hand-over is a period ago.
void yieldIfDue(WaitHost& host, qint64 passed, qint64 limit)
{
    const qint64 now = clock().now();
    if (now - g_lastYield < WaitYieldPeriodMs)
        return;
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
    for (;;) {
        if (!host->cancelled())
            yieldIfDue(*host, c.now() - start, ms);
        if (host->cancelled()) {
            SkipTime(end - c.now());
            return false;
        }
        const qint64 left = end - c.now();
        if (step(std::clamp<qint64>(left, 0, WaitSliceMs)))
            return true;
        if (c.now() >= end)
            return false;
    }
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
