#pragma once
// The stand-in for the Windows folder and its win.ini: the program's own
// win.ini in $XDG_CONFIG_HOME/8944/ (~/.config/8944/ by default), or in the
// folder named by the environment variable WINDOWS_FOLDER_8944. Section [intl]
// holds the regional settings of the program; the file is created from the
// system locale when missing. Nothing outside that file is ever changed.
#include "platform/basic/Regional.h"

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>

namespace platform::os {

// The folder with a trailing '/'. Creates the folder and win.ini when missing.
QString windowsFolder();

// The [intl] keys and values that describe a locale, as win.ini holds them.
QList<QPair<QString, QString>> intlValuesFor(const QLocale& locale);

// The regional settings a win.ini's [intl] section describes; keys it lacks
// keep the US values.
basic::RegionalSettings readRegionalSettings(const QString& winIniPath);

} // namespace platform::os
