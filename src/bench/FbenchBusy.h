#pragma once
// The bench window's handlers as operations on its link.
#include <QObject>
#include <functional>

namespace bench {

class Fbench;

// Runs an event handler of the window as an operation on the link: its waits
// on the meter keep the windows painting, the window disabled but Connect /
// Disconnect, which ends the operation and then disconnects (the status
// panel then says so); the status panel shows how far a long one is. Raised
// from inside such a wait (a tick of the clock, a programmatic click), the
// handler runs once after the operation (one pending run per source).
// quietMs: the window shows itself busy only once the operation has lasted
// that long (the clock's readings); a button clicked before is clicked once
// the operation is over.
// The clock's readings come every second: one shows the window busy only
// once it has lasted this long.
constexpr qint64 TickQuietMs = 1000;

void RunOnLink(Fbench& w, QObject* source, const std::function<void()>& handler, qint64 quietMs = 0);

} // namespace bench
