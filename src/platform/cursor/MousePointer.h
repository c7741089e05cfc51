#pragma once
// The screen's mouse pointer as the original set it: one run-wide value,
// 0 the default (each window's own cursor), 11 the hourglass.
namespace platform::ui {

namespace MousePointer {
constexpr int Default = 0;
constexpr int Arrow = 1;
constexpr int Cross = 2;
constexpr int IBeam = 3;
constexpr int Hourglass = 11;
} // namespace MousePointer

int screenMousePointer();
void setScreenMousePointer(int pointer);

} // namespace platform::ui
