#pragma once
// The product picture of the start-up window and the logo of the main window,
// drawn in code at the size they are shown.
#include <QPixmap>
#include <QSize>

namespace app {

QPixmap ProductPicture(const QSize& size);
QPixmap ProductLogo(const QSize& size);

} // namespace app
