#pragma once
// The product picture of the start-up window and the logo of the main window,
// drawn in code at the size they are shown, with the product name of Globals.
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <functional>
#include <future>

namespace app {

QPixmap ProductPicture(const QSize& size);
QPixmap ProductLogo(const QSize& size);
// The same pictures (with productName as their title) drawn into an image:
// usable on any thread, so that they can be drawn while the start-up window
// reads its files.
QImage ProductPictureImage(const QSize& size, const QString& productName);
QImage ProductLogoImage(const QSize& size, const QString& productName);
// Runs draw on a thread of the application's thread pool. There the painter
// fills its rows itself; on any other thread it splits large fills among the
// pool's threads (starting them on first use) and waits for them.
std::future<QImage> DrawInBackground(std::function<QImage()> draw);
// The windows' icon (the logo at 64 x 64): DrawWindowIcon starts drawing it in
// the background first thing in a run; SetWindowIcon puts it on the
// application, waiting for the drawing if need be, and is called before the
// first window or message shows. Without a drawing started, or once the icon
// is set, SetWindowIcon does nothing.
void DrawWindowIcon();
void SetWindowIcon();

} // namespace app
