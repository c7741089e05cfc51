#pragma once
// The bench window's handlers as operations on its link.
#include <QObject>
#include <functional>

namespace bench {

class Fbench;

// Runs an event handler of the window as an operation on the link: its waits
// on the meter keep the windows painting, the window disabled but Connect /
// Disconnect, which ends the operation and then disconnects; the status
// panel shows how far a long one is. Raised from inside such a wait (a tick
// of the clock, a programmatic click), the handler runs once after the
// operation (one pending run per source).
void RunOnLink(Fbench& w, QObject* source, const std::function<void()>& handler);

} // namespace bench
