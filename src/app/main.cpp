#include "core/Globals.h"
#include "app/ProductArt.h"
#include "app/Program.h"
#include "app/StartUpWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The windows' icon is drawn on a thread of its own while the subsystems
    // register and the start-up window is built (which starts its picture).
    std::future<QImage> logo = app::DrawInBackground([name = Globals::AppProductName] {
        return app::ProductLogoImage(QSize(64, 64), name);
    });
    // Ends before the application object, with every window of the run.
    app::ProgramRun run;
    int result = 0;
    {
        frmStartUp startUp;
        // In place before any window or message shows.
        app.setWindowIcon(QIcon(QPixmap::fromImage(logo.get())));
        startUp.Form_Load();
        if (startUp.Unloaded())
            return 0;   // another instance is running
        startUp.show();
        app::StartScriptedSteps();
        result = app.exec();
    }
    return result;
}
