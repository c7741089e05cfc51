#include "app/StartUpWindow.h"
#include "app/WindowCatalog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app::RegisterSubsystems();

    frmStartUp startUp;
    startUp.Form_Load();
    if (startUp.Unloaded())
        return 0;   // another instance is running
    startUp.show();
    return app.exec();
}
