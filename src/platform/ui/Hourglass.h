#pragma once
// The hourglass (wait) cursor for the lifetime of the guard; always restored.
namespace platform::ui {

class HourglassGuard {
public:
    HourglassGuard();
    ~HourglassGuard();
    HourglassGuard(const HourglassGuard&) = delete;
    HourglassGuard& operator=(const HourglassGuard&) = delete;

private:
    bool m_set = false;
};

} // namespace platform::ui
