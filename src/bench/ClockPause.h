#pragma once
// The bench window's clock held still for a scope: stopped on entry, and put
// back as it was on every way out.
#include "bench/Fbench.h"

namespace bench {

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

} // namespace bench
