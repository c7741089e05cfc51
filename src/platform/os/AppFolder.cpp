/*
 * Works out the program's folder afresh on each call.
 */
#include "platform/os/AppFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform::os {

QString appFolder()
{
    QString folder = qEnvironmentVariable("APP_FOLDER_8944");
    // Set but empty counts as unset; without an application object the working directory serves.
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                              : QDir::currentPath();
    folder = QDir::cleanPath(folder);
    // cleanPath leaves a root as "/", which must not become "//".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace platform::os
