/*
 * Keeps a table of twips rectangles per widget and applies them to the widgets as pixel geometry.
 * All writing goes through place: the four setters read the current box, replace one number and
 * hand the full rectangle on. Readers take the stored box, and fall back on the widget's live
 * geometry while nothing is stored for it.
 */
#include "views/TwipsBox.h"

#include "platform/ui/ObjectData.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace bench::tw {

namespace {
// The boxes the procedures gave, and the windows marked as roots.
platform::ui::ObjectData<QRectF>& boxes()
{
    static auto& table = platform::ui::ObjectData<QRectF>::make();
    return table;
}
platform::ui::ObjectData<bool>& roots()
{
    static auto& table = platform::ui::ObjectData<bool>::make();
    return table;
}
} // namespace

QRectF box(const QWidget* w)
{
    if (const QRectF* b = boxes().find(w))
        return *b;
    const QRect g = w->geometry();
    return QRectF(platform::ui::pixelsToTwipsX(g.x(), w), platform::ui::pixelsToTwipsY(g.y(), w),
                  platform::ui::pixelsToTwipsX(g.width(), w), platform::ui::pixelsToTwipsY(g.height(), w));
}

QRect design(const QWidget* w)
{
    const QRectF* b = boxes().find(w);
    if (!b)
        return w->geometry();
    return platform::ui::twipsToRect(b->x(), b->y(), qMax(0.0, b->width()), qMax(0.0, b->height()), w);
}

void place(QWidget* w, double l, double t, double wd, double h)
{
    // The box is stored as given, so a negative width or height reads back unchanged; only the
    // geometry applied to the widget is held at 0 or more.
    boxes().set(w, QRectF(l, t, wd, h));
    platform::ui::setGeometryTwips(w, l, t, qMax(0.0, wd), qMax(0.0, h));
    // The window that fits its controls to their captions does so again
    // once the procedures that place them are done.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        // The walk starts at the parent and ends at the nearest marked ancestor, so a marked
        // window gets no event for being placed itself.
        if (roots().find(p)) {
            QCoreApplication::postEvent(p, new QEvent(QEvent::LayoutRequest));
            break;
        }
    }
}

void markRoot(QWidget* w)
{
    roots().set(w, true);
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
