#pragma once
// Fonts named as the original's windows name them. The bitmap dialog font
// ("MS Sans Serif", "MS Shell Dlg", "System") becomes the desktop's general
// font, scaled so that its 8.25 point size is the desktop's default size;
// TrueType faces keep their size and fall back by style when not installed.
#include <QFont>
#include <QString>

namespace platform::ui {

QFont legacyFont(const QString& name, double pointSize, bool bold = false, bool italic = false);

} // namespace platform::ui
