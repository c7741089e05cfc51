#pragma once
// The product picture of the start-up window and the logo of the main window,
// drawn in code at the size they are shown, with the product name of Globals.
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <functional>

class QLabel;

namespace app {

QPixmap ProductPicture(const QSize& size);
QPixmap ProductLogo(const QSize& size);
// The same pictures (with productName as their title) drawn into an image:
// usable on any thread, so that they can be drawn while the start-up window
// reads its files.
QImage ProductPictureImage(const QSize& size, const QString& productName);
QImage ProductLogoImage(const QSize& size, const QString& productName);
// Runs draw on a thread beside the windows (platform::os::StartBesideWindows).
// The painter shares fills of 96 rows or more with the application's thread
// pool there as on any thread but the pool's own; the pictures are lower.
QFuture<QImage> DrawInBackground(std::function<QImage()> draw);
// Draws in the background (DrawInBackground) and puts the picture into label
// as soon as it is drawn; a drawing that fails leaves the label empty, and a
// label gone meanwhile takes nothing.
void ShowWhenDrawn(QLabel* label, std::function<QImage()> draw);
// The windows' icon (the logo at 64 x 64), drawn in the background and put on
// the application as soon as it is drawn; called as the first window shows or
// before the first message. Only the first call draws it.
void ShowWindowIcon();

} // namespace app
