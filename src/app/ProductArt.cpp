#include "app/ProductArt.h"

#include "core/Globals.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <memory>

namespace app {

namespace {

QSize drawnSize(const QSize& size)
{
    return size.isValid() && !size.isEmpty() ? size : QSize(1, 1);
}

const QString kSubtitle = QStringLiteral("Laboratory meters: live readings, logs and lots");

void draw(QPaintDevice& device, const QString& name, const QString& subtitle)
{
    QPainter p(&device);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, device.width(), device.height());
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0.0, QColor(0x10, 0x3a, 0x7a));
    sky.setColorAt(1.0, QColor(0x3f, 0x8f, 0xc8));
    p.fillRect(r, sky);

    // A trace of readings across the picture.
    QPen trace(QColor(255, 255, 255, 90), std::max(1.0, r.height() / 30.0));
    p.setPen(trace);
    QPainterPath path;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const double x = r.width() * i / steps;
        const double y = r.height() * (0.75 - 0.18 * ((i * 7) % 5) / 4.0 - 0.25 * i / steps);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.drawPath(path);

    p.setPen(Qt::white);
    QFont title(QStringLiteral("Times New Roman"));
    title.setBold(true);
    title.setPixelSize(std::max(8, int(r.height() * (subtitle.isEmpty() ? 0.6 : 0.45))));
    p.setFont(title);
    const QRectF titleBox = subtitle.isEmpty() ? r : QRectF(r.x(), r.y(), r.width(), r.height() * 0.62);
    p.drawText(titleBox, Qt::AlignCenter, name);
    if (!subtitle.isEmpty()) {
        QFont small(QStringLiteral("Arial"));
        small.setPixelSize(std::max(7, int(r.height() * 0.16)));
        p.setFont(small);
        p.drawText(QRectF(r.x(), r.height() * 0.62, r.width(), r.height() * 0.3), Qt::AlignCenter, subtitle);
    }
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

QPixmap drawPixmap(const QSize& size, const QString& subtitle)
{
    QPixmap pixmap(drawnSize(size));
    draw(pixmap, Globals::AppProductName, subtitle);
    return pixmap;
}

// Opaque, as a pixmap of the screen is: the same pixels as drawPixmap.
QImage drawImage(const QSize& size, const QString& name, const QString& subtitle)
{
    QImage image(drawnSize(size), QImage::Format_RGB32);
    draw(image, name, subtitle);
    return image;
}

} // namespace

QPixmap ProductPicture(const QSize& size)
{
    return drawPixmap(size, kSubtitle);
}

QPixmap ProductLogo(const QSize& size)
{
    return drawPixmap(size, QString());
}

QImage ProductPictureImage(const QSize& size, const QString& productName)
{
    return drawImage(size, productName, kSubtitle);
}

QImage ProductLogoImage(const QSize& size, const QString& productName)
{
    return drawImage(size, productName, QString());
}

std::future<QImage> DrawInBackground(std::function<QImage()> draw)
{
    auto promise = std::make_shared<std::promise<QImage>>();
    std::future<QImage> image = promise->get_future();
    QThreadPool::globalInstance()->start([promise, draw = std::move(draw)] {
        try {
            platform::ui::WaitForFontConfiguration();
            promise->set_value(draw());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return image;
}

namespace {
std::future<QImage>& windowIcon()
{
    static std::future<QImage> icon;
    return icon;
}
} // namespace

void DrawWindowIcon()
{
    windowIcon() =
        DrawInBackground([name = Globals::AppProductName] { return ProductLogoImage(QSize(64, 64), name); });
}

void SetWindowIcon()
{
    if (windowIcon().valid())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(windowIcon().get())));
}

} // namespace app
