#pragma once
#include <QString>

namespace platform::os {

// The application folder with a trailing '/': the folder named by the
// environment variable APP_FOLDER_8944 when set, else the executable's folder.
QString appFolder();

} // namespace platform::os
