#pragma once
// A look at the GUI thread's event loop from inside a wait on a meter: a
// wait that blocks on a port or on the clock can tell whether the loop has
// something to run (posted events, window-system input, a timer that fell
// due, a descriptor it watches), and can block until either its own
// descriptors are ready or the loop has work, instead of looking at the loop
// at a fixed short step.
#include <QtGlobal>

struct pollfd;

namespace platform {

// True when the calling thread's event loop can be watched: the program's
// main thread, its loop on glib's main context (Qt's loop on Linux).
bool CanWatchEventLoop();

// True when the event loop has something to run now. False when it cannot
// be watched.
bool EventLoopHasWork();

// poll() on count descriptors for up to ms (negative: no limit) that also
// returns once the event loop has work, which it then reports in *loopWork.
// Returns what poll() returns for the given descriptors (their revents set).
// The loop's own events are left for it to run.
int PollWithEventLoop(pollfd* fds, int count, qint64 ms, bool* loopWork);

} // namespace platform
