#include "app/ProductArt.h"
#include "app/Program.h"
#include "app/StartUpWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(app::ProductLogo(QSize(64, 64))));
    // Ends before the application object, with every window of the run.
    app::ProgramRun run;
    int result = 0;
    {
        frmStartUp startUp;
        startUp.Form_Load();
        if (startUp.Unloaded())
            return 0;   // another instance is running
        startUp.show();
        app::StartScriptedSteps();
        result = app.exec();
    }
    return result;
}
