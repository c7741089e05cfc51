#include "platform/clock/Clock.h"
#include "platform/ui/Hourglass.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <ctime>

namespace platform {

qint64 RealClock::now() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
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
    platform::clock().sleep(ms);
}

} // namespace ArkiFunz
