#pragma once
// The bench window's clock around the window's own dialogs.
#include "bench/Fbench.h"

#include <QTimer>

namespace bench {

// The clock held still for a scope: stopped on entry, and put back as it was
// on every way out.
class ClockPause {
public:
    explicit ClockPause(Fbench& w) : m_w(w), m_was(w.enable_timer(false)) {}
    ~ClockPause() { m_w.enable_timer(m_was); }
    ClockPause(const ClockPause&) = delete;
    ClockPause& operator=(const ClockPause&) = delete;

private:
    Fbench& m_w;
    bool m_was;
};

// The clock left running through a scope (Save, Export, Print and their
// dialogs): the readings due meanwhile are taken when due (autolog is never
// on here: its start disables these commands). On every way out a clock that
// ran on entry and still runs is armed again, so that its next tick takes a
// live reading at once, as after any start of the clock; a clock that a step
// stopped meanwhile (the meter gone) stays stopped.
class ReadingAfter {
public:
    explicit ReadingAfter(Fbench& w) : m_w(w), m_was(w.tmr_lcd->isActive()) {}
    ~ReadingAfter()
    {
        if (m_was && m_w.tmr_lcd->isActive())
            m_w.enable_timer(true);
    }
    ReadingAfter(const ReadingAfter&) = delete;
    ReadingAfter& operator=(const ReadingAfter&) = delete;

private:
    Fbench& m_w;
    bool m_was;
};

} // namespace bench
