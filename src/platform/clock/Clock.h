#pragma once
// The program's one source of time. Everything that waits or measures time
// goes through the installed clock: the real monotonic clock in the program,
// a virtual clock in tests (waits then advance virtual time at once).
#include <QtGlobal>
#include <functional>
#include <vector>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; monotonic, 64-bit (never wraps).
    virtual qint64 now() const = 0;
    // Blocks the calling thread for ms milliseconds. Never runs the event loop.
    virtual void sleep(qint64 ms) = 0;
    virtual bool isVirtual() const { return false; }
};

class RealClock final : public Clock {
public:
    qint64 now() const override;
    void sleep(qint64 ms) override;
};

// Virtual time for tests: sleep() advances the time at once. Hooks run after
// every advance so that simulated peers can produce what falls due.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(qint64 start = 1000000) : m_now(start) {}
    qint64 now() const override { return m_now; }
    void sleep(qint64 ms) override { advance(ms); }
    bool isVirtual() const override { return true; }
    void advance(qint64 ms);
    using Hook = std::function<void(qint64 now)>;
    int addHook(Hook hook);
    void removeHook(int id);

private:
    qint64 m_now;
    int m_nextHookId = 1;
    std::vector<std::pair<int, Hook>> m_hooks;
};

// The installed clock (the real one unless something else was installed).
Clock& clock();
// Installs a clock; nullptr restores the real clock. The caller keeps ownership.
void installClock(Clock* c);

// Installs a virtual clock for the lifetime of the guard (tests).
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(qint64 start = 1000000);
    ~ScopedVirtualClock();
    VirtualClock& operator*() { return m_clock; }
    VirtualClock* operator->() { return &m_clock; }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;

private:
    VirtualClock m_clock;
    Clock* m_previous;
};

// Milliseconds tick of the installed clock (the system's tick count).
qint64 GetTickCount();

// Runs the event loop for up to ms milliseconds (returns early once done()
// holds, checked after each batch of events). Under a virtual clock pending
// events are processed and time advances in slices. This is the wait of the
// few readers that let window and port events through while they wait.
void WaitYielding(qint64 ms, const std::function<bool()>& done = {});

} // namespace platform

namespace ArkiFunz {
// The one shared stopwatch of the program.
void StartTimeout();
// True once more than limit ms passed since StartTimeout.
bool TimeoutElapsed(qint32 limit);
// Waits ms milliseconds, a wait on a meter (Waits.h; 0 or less returns at
// once); shows the hourglass meanwhile when asked.
void Delay(int ms, bool hourglass = false);
} // namespace ArkiFunz
