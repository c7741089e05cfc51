#pragma once
// The bench link behind the bench window: fills the slots of bench::link()
// with the link's procedures, working on the window's controls.
namespace benchlink {

// Installs the link into the bench window's slots (once, at start-up).
void InstallBenchLink();
// Empties the slots again and drops the link of the bench window (the end
// of a run).
void UninstallBenchLink();

} // namespace benchlink
