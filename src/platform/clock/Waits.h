#pragma once
// Waits on a meter. While a host is installed (the window whose operation
// talks to a meter), these waits hand it control at least every
// WaitYieldPeriodMs, however short each wait is, while it has something to
// do: events wait (its windows paint, it lets through the controls that end
// the operation) or it shows a state or a progress of its own. Where the
// event loop can be watched, a wait with nothing for the host blocks until
// its port is ready, the loop has work or its time is up. Once the user ended it,
// every wait returns at once and the clock moves on by the rest of the wait,
// so that the readers end as they do on a silent meter, keeping what they
// read. Without a host the waits block, letting no event through.
// ArkiFunz::Delay and the serial port's waits are such waits.
#include <QtGlobal>
#include <functional>

struct pollfd;

namespace platform {

class WaitHost {
public:
    virtual ~WaitHost() = default;
    // Runs the pending events the host lets through. passed and limit are
    // the current wait's (limit 0: no wait, a read of a busy line).
    virtual void yield(qint64 passed, qint64 limit) = 0;
    virtual bool cancelled() const = 0;
    // When the host next has something of its own to do at a hand-over
    // (show a state, a progress): 0 now, more in that many ms, less never.
    // Otherwise it is handed its time only when events wait for it.
    virtual qint64 wantsTimeIn(qint64 passed, qint64 limit) const
    {
        (void)passed;
        (void)limit;
        return 0;
    }
};

constexpr qint64 WaitYieldPeriodMs = 100;
// The longest a wait blocks between two looks at its host.
constexpr qint64 WaitSliceMs = 50;

// Installs the host (nullptr: none); returns the one it replaces.
WaitHost* setWaitHost(WaitHost* host);
WaitHost* waitHost();
// True while an installed host was ended by the user.
bool WaitCancelled();
// True while a wait runs its host's events (an event handler called from
// there is nested inside an operation on the link).
bool InsideWait();
// The share of the operation done, when the operation knows it (0 to total;
// total 0 forgets it). The host shows it while the operation lasts.
void ReportWaitProgress(qint64 done, qint64 total);
// The last share reported since the host was installed, as a percentage
// (0 to 100), or -1 when none was.
int ReportedWaitPercent();

// Hands the host its time when a period passed since it last had it: the
// readers that take input as fast as it comes pass here at every read.
void YieldPoint();

// Waits up to ms milliseconds in slices: step(slice) blocks at most slice ms
// and says whether the wait is over (input arrived). True when step said so;
// false when the time ran out or the user ended the wait. Without a host it
// is one call of step(ms).
bool WaitInSlices(qint64 ms, const std::function<bool(qint64 slice)>& step);

// Moves the installed clock on by ms at once, as if the time had passed.
void SkipTime(qint64 ms);

// poll() for the waits on a meter (on the real clock): inside a slice of
// WaitInSlices whose host has nothing to do until events come, it also
// returns (with nothing ready) once the event loop has work for the host.
int PollDuringWait(pollfd* fds, int count, qint64 ms);

} // namespace platform
