/*
 * Paints the product picture and logo in code and delivers them either at once or from a
 * background thread. One painting routine serves pixmaps and images alike. For background work the
 * caller passes in the product name, the job fills a promise, and a watcher living with the
 * widgets turns the finished image into a pixmap. A failed drawing travels through the future as
 * an exception and is dropped there, so the windows carry on without the picture.
 */
#include "app/ProductArt.h"

#include "core/Globals.h"
#include "platform/os/Processors.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QGlyphRun>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <memory>

namespace app {

namespace {

// An empty size would give a null pixmap or image, which cannot be painted on, so one pixel is the
// least.
QSize drawnSize(const QSize& size)
{
    return size.isValid() && !size.isEmpty() ? size : QSize(1, 1);
}

const QString kSubtitle = QStringLiteral("Laboratory meters: live readings, logs and lots");

// One line of text centred in box. The pictures are drawn on threads beside
// the windows, so their faces come from the font configuration itself (see
// systemRawFont): the glyphs stand at their own advances.
void drawCentred(QPainter& p, const QRectF& box, const QRawFont& font, const QString& text)
{
    if (!font.isValid() || text.isEmpty())
        return;
    // Glyphs are placed by hand: each starts where the advances before it end, and the final sum
    // is the line width used for centring.
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal width = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(width, 0));
        width += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // y grows downwards, so the baseline lies below the centre: with centre 50, ascent 12 and
    // descent 4 it is 54, and the text spans 42 to 58.
    const qreal baseline = box.center().y() + (font.ascent() - font.descent()) / 2;
    p.drawGlyphRun(QPointF(box.center().x() - width / 2, baseline), run);
}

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
        // The remainder makes the zigzag and the last term the climb: the line starts at 0.75 of
        // the height and ends at 0.75 - 0.135 - 0.25 = 0.365.
        const double y = r.height() * (0.75 - 0.18 * ((i * 7) % 5) / 4.0 - 0.25 * i / steps);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.drawPath(path);

    p.setPen(Qt::white);
    // At height 100 the title is 45 with a subtitle and 60 without; the floor of 8 keeps it from
    // vanishing in small pictures.
    const int titleSize = std::max(8, int(r.height() * (subtitle.isEmpty() ? 0.6 : 0.45)));
    const QRectF titleBox = subtitle.isEmpty() ? r : QRectF(r.x(), r.y(), r.width(), r.height() * 0.62);
    drawCentred(p, titleBox, platform::ui::systemRawFont(QStringLiteral("Times New Roman"), titleSize, true), name);
    if (!subtitle.isEmpty()) {
        const int smallSize = std::max(7, int(r.height() * 0.16));
        drawCentred(p, QRectF(r.x(), r.height() * 0.62, r.width(), r.height() * 0.3),
                    platform::ui::systemRawFont(QStringLiteral("Arial"), smallSize, false), subtitle);
    }
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    // The half-pixel inset centres the one-pixel pen on the edge pixels, so no part of the frame
    // falls outside.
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
    // The image starts uninitialised; this is fine because draw fills the whole rectangle first.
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

QFuture<QImage> DrawInBackground(std::function<QImage()> draw)
{
    // QPromise can only be moved, so a shared pointer lets the job be copied and keeps the promise
    // alive until the thread is done with it.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> image = promise->future();
    promise->start();
    platform::os::StartBesideWindows([promise, draw = std::move(draw)] {
        try {
            // The wait happens on the background thread, so the caller gets its future back
            // without delay.
            platform::ui::WaitForFontConfiguration();
            promise->addResult(draw());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // Reached after success and failure alike; without it the watchers would never report
        // finished.
        promise->finish();
    });
    return image;
}

void ShowWhenDrawn(QLabel* label, std::function<QImage()> draw)
{
    // The label owns the watcher, so deleting the label removes the watcher and its connection
    // too.
    auto* picture = new QFutureWatcher<QImage>(label);
    QObject::connect(picture, &QFutureWatcherBase::finished, label, [label, picture] {
        picture->deleteLater();
        try {
            label->setPixmap(QPixmap::fromImage(picture->result()));
        } catch (...) {
            // Not drawn: the place stays empty.
        }
    });
    // Set after connecting, so that a quick drawing cannot finish unnoticed.
    picture->setFuture(DrawInBackground(std::move(draw)));
}

void ShowWindowIcon()
{
    // The flag is a plain bool without a lock, so calls belong on the application's main thread.
    static bool started = false;
    if (started)
        return;
    started = true;
    // Drawn in the background, put on the application once drawn (the
    // windows shown meanwhile take it up then).
    auto* icon = new QFutureWatcher<QImage>(qApp);
    QObject::connect(icon, &QFutureWatcherBase::finished, qApp, [icon] {
        icon->deleteLater();
        try {
            QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon->result())));
        } catch (...) {
            // Not drawn: the windows keep the look they have.
        }
    });
    // The name is copied here, before the job starts, so the drawing thread does not read Globals.
    icon->setFuture(
        DrawInBackground([name = Globals::AppProductName] { return ProductLogoImage(QSize(64, 64), name); }));
}

} // namespace app
