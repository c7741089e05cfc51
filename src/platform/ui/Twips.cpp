#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform::ui {

namespace {

QScreen* screenOf(const QWidget* w)
{
    if (w && w->screen())
        return w->screen();
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
}

} // namespace

double logicalDpiX(const QWidget* w)
{
    const QScreen* s = screenOf(w);
    return s && s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : 96.0;
}

double logicalDpiY(const QWidget* w)
{
    const QScreen* s = screenOf(w);
    return s && s->logicalDotsPerInchY() > 0 ? s->logicalDotsPerInchY() : 96.0;
}

int twipsToPixelsX(double twips, const QWidget* w)
{
    return int(std::lround(twips * logicalDpiX(w) / TwipsPerInch));
}

int twipsToPixelsY(double twips, const QWidget* w)
{
    return int(std::lround(twips * logicalDpiY(w) / TwipsPerInch));
}

double pixelsToTwipsX(int pixels, const QWidget* w) { return pixels * TwipsPerInch / logicalDpiX(w); }

double pixelsToTwipsY(int pixels, const QWidget* w) { return pixels * TwipsPerInch / logicalDpiY(w); }

QRect twipsToRect(double left, double top, double width, double height, const QWidget* w)
{
    return QRect(twipsToPixelsX(left, w), twipsToPixelsY(top, w), twipsToPixelsX(width, w),
                 twipsToPixelsY(height, w));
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
    const QSize px = s ? s->geometry().size() : QSize(1024, 768);
    return QSizeF(pixelsToTwipsX(px.width(), w), pixelsToTwipsY(px.height(), w));
}

} // namespace platform::ui
