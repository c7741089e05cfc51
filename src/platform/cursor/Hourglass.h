#pragma once
// The hourglass for the lifetime of the guard: remembers the screen's mouse
// pointer, sets the hourglass and puts the remembered pointer back.
namespace platform::ui {

class HourglassGuard {
public:
    HourglassGuard();
    ~HourglassGuard();
    HourglassGuard(const HourglassGuard&) = delete;
    HourglassGuard& operator=(const HourglassGuard&) = delete;

private:
    int m_previous;
};

} // namespace platform::ui
