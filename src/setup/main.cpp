// The setup program: asks for the user's name, company and language and
// writes them into 8944.ini of the application folder; puts a shipped
// instrument database in place. Run by the installer with a mode argument
// (0: the values stored before are shown, 1: a new installation).
#include "setup/SetupProgram.h"
#include "setup/frmOptions.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    quenlow::frmOptions options;
    options.Form_Load(arguments.join(QLatin1Char(' ')));
    if (quenlow::ProgramEnded())
        return quenlow::ExitCode();
    options.show();
    return app.exec();
}
