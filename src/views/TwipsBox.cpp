#include "views/TwipsBox.h"

#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace bench::tw {

namespace {
const char* const kProperty = "twipsBox";
const char* const kRoot = "twipsRoot";
}

QRectF box(const QWidget* w)
{
    const QVariant v = w->property(kProperty);
    if (v.isValid())
        return v.toRectF();
    const QRect g = w->geometry();
    return QRectF(platform::ui::pixelsToTwipsX(g.x(), w), platform::ui::pixelsToTwipsY(g.y(), w),
                  platform::ui::pixelsToTwipsX(g.width(), w), platform::ui::pixelsToTwipsY(g.height(), w));
}

QRect design(const QWidget* w)
{
    const QVariant v = w->property(kProperty);
    if (!v.isValid())
        return w->geometry();
    const QRectF b = v.toRectF();
    return platform::ui::twipsToRect(b.x(), b.y(), qMax(0.0, b.width()), qMax(0.0, b.height()), w);
}

void place(QWidget* w, double l, double t, double wd, double h)
{
    w->setProperty(kProperty, QRectF(l, t, wd, h));
    platform::ui::setGeometryTwips(w, l, t, qMax(0.0, wd), qMax(0.0, h));
    // The window that fits its controls to their captions does so again
    // once the procedures that place them are done.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->property(kRoot).toBool()) {
            QCoreApplication::postEvent(p, new QEvent(QEvent::LayoutRequest));
            break;
        }
    }
}

void markRoot(QWidget* w)
{
    w->setProperty(kRoot, true);
}

double left(const QWidget* w) { return box(w).x(); }
double top(const QWidget* w) { return box(w).y(); }
double width(const QWidget* w) { return box(w).width(); }
double height(const QWidget* w) { return box(w).height(); }

void setLeft(QWidget* w, double v) { const QRectF b = box(w); place(w, v, b.y(), b.width(), b.height()); }
void setTop(QWidget* w, double v) { const QRectF b = box(w); place(w, b.x(), v, b.width(), b.height()); }
void setWidth(QWidget* w, double v) { const QRectF b = box(w); place(w, b.x(), b.y(), v, b.height()); }
void setHeight(QWidget* w, double v) { const QRectF b = box(w); place(w, b.x(), b.y(), b.width(), v); }

} // namespace bench::tw
