#include "app/Program.h"
#include "app/StartUpWindow.h"
#include "platform/os/HeapPages.h"
#include "platform/os/Processors.h"
#include "platform/ui/Fonts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The font configuration is the longest way to the first window's text:
    // its thread starts first. It allocates from a heap of its own.
    platform::ui::LoadFontConfigurationEarly();
    platform::os::GrowHeapInLargePages();
    QApplication app(argc, argv);
    platform::os::KeepApplicationPoolSmall();
    // Filled in the background while the start-up window is built.
    platform::ui::FillFontDatabaseEarly();
    // Ends before the application object, with every window of the run.
    app::ProgramRun run;
    int result = 0;
    {
        frmStartUp startUp;
        startUp.Form_Load();   // puts the windows' icon in place
        if (startUp.Unloaded())
            return 0;   // another instance is running
        startUp.show();
        app::StartScriptedSteps();
        result = app.exec();
    }
    return result;
}
