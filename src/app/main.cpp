#include "app/ProductArt.h"
#include "app/StartUpWindow.h"
#include "app/WindowCatalog.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(app::ProductLogo(QSize(64, 64))));
    app::RegisterSubsystems();

    frmStartUp startUp;
    startUp.Form_Load();
    if (startUp.Unloaded())
        return 0;   // another instance is running
    startUp.show();
    return app.exec();
}
