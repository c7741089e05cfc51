/*
 * Converts between twips and pixels at the logical dpi of a widget's screen, with separate values
 * across and down. Both directions get their dpi through screenOf() and dpiOf(), which hold the
 * fallbacks. Pixels are rounded to whole numbers, twips stay fractional.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform::ui {

namespace {

QScreen* screenOf(const QWidget* w)
{
    if (QScreen* s = w ? w->screen() : nullptr)
        return s;
    // Qt has a primary screen only with a GUI application; otherwise null leads dpiOf() to 96.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
}

double dpiOf(const QScreen* s, bool vertical)
{
    const double dpi = !s ? 0 : vertical ? s->logicalDotsPerInchY() : s->logicalDotsPerInchX();
    // Never 0, as the conversion to twips divides by it.
    return dpi > 0 ? dpi : 96.0;
}

int toPixels(double twips, double dpi)
{
    // Rounds to the nearest pixel, halves away from zero: 100 twips at 96 dpi are 6.67, so 7
    // pixels.
    return int(std::lround(twips * dpi / TwipsPerInch));
}

} // namespace

double logicalDpiX(const QWidget* w)
{
    return dpiOf(screenOf(w), false);
}

double logicalDpiY(const QWidget* w)
{
    return dpiOf(screenOf(w), true);
}

int twipsToPixelsX(double twips, const QWidget* w)
{
    return toPixels(twips, logicalDpiX(w));
}

int twipsToPixelsY(double twips, const QWidget* w)
{
    return toPixels(twips, logicalDpiY(w));
}

double pixelsToTwipsX(int pixels, const QWidget* w) { return pixels * TwipsPerInch / logicalDpiX(w); }

double pixelsToTwipsY(int pixels, const QWidget* w) { return pixels * TwipsPerInch / logicalDpiY(w); }

QRect twipsToRect(double left, double top, double width, double height, const QWidget* w)
{
    // The widget's screen is looked up once for the four values.
    const QScreen* s = screenOf(w);
    const double x = dpiOf(s, false);
    const double y = dpiOf(s, true);
    return QRect(toPixels(left, x), toPixels(top, y), toPixels(width, x), toPixels(height, y));
}

void setGeometryTwips(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(twipsToRect(left, top, width, height, widget));
}

void resizeTwips(QWidget* widget, double width, double height)
{
    widget->resize(twipsToPixelsX(width, widget), twipsToPixelsY(height, widget));
}

QSizeF screenSizeTwips(const QWidget* w)
{
    const QScreen* s = screenOf(w);
    // Without a screen the result is 15360 by 11520 twips, at 96 dpi.
    const QSize px = s ? s->geometry().size() : QSize(1024, 768);
    return QSizeF(pixelsToTwipsX(px.width(), w), pixelsToTwipsY(px.height(), w));
}

} // namespace platform::ui
