#pragma once
// One run of the program: the registries of the subsystems are filled when
// the run starts, and when it ends every window still there is deleted, the
// bench link is taken out of the bench window's slots and the registries are
// emptied, in that order and before main returns. Nothing of a run is left
// for the destruction of statics after main, where the order between the
// registries and the windows and bindings that use them is not defined.
namespace app {

// From the moment the start-up window is made, while it loads and the user
// chooses a mode: the plugins the mode's window would load first (the
// database driver, the image formats) load on a thread beside the windows.
// Once per run.
void LoadPluginsInBackground();

class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
};

// Drives the program through the buttons named (objectName) in the
// environment variable UI_STEPS_8944, separated by ';', clicking each once
// it is visible and enabled; for the tests that run the real executable. A
// step that does not appear within 30 s ends the program with exit code 3
// and says on stderr what was shown. Without the variable nothing happens.
void StartScriptedSteps();

} // namespace app
