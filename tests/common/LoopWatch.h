#pragma once
// Runs from the event loop whenever a window runs its events during a wait,
// noting the longest stretch of virtual time without them; `at` sees the
// virtual time since the watch started.
#include "platform/clock/Clock.h"

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <functional>

struct LoopWatch {
    explicit LoopWatch(platform::VirtualClock& clock) : m_clock(clock), m_start(clock.now()), m_last(m_start)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_stopped)
                return;
            const qint64 now = m_clock.now();
            longestGap = std::max(longestGap, now - m_last);
            m_last = now;
            ++runs;
            if (at)
                at(now - m_start);
        });
        m_timer.start();
    }
    // Ends the watch: the time after it is no wait of the window (an ended
    // operation moves the clock on by what its waits had left).
    void stop() { m_stopped = true; }
    // The gap up to the end of the wait counts too, unless the watch ended.
    qint64 finish()
    {
        if (!m_stopped)
            longestGap = std::max(longestGap, m_clock.now() - m_last);
        m_timer.stop();
        return longestGap;
    }
    std::function<void(qint64)> at;
    int runs = 0;
    qint64 longestGap = 0;

private:
    platform::VirtualClock& m_clock;
    QTimer m_timer;
    qint64 m_start;
    qint64 m_last;
    bool m_stopped = false;
};
