#pragma once
// Positions and sizes of the bench window's controls kept in twips, as the
// window's procedures compute them, and applied to the widgets in pixels.
// Reading a position back gives the twips value that was set, not a value
// rounded through pixels.
#include <QRect>
#include <QRectF>

class QWidget;

namespace bench::tw {

// The geometry in pixels that the window's procedures last gave the widget
// (its current geometry when they never placed it).
QRect design(const QWidget* w);

QRectF box(const QWidget* w);
void place(QWidget* w, double left, double top, double width, double height);
double left(const QWidget* w);
double top(const QWidget* w);
double width(const QWidget* w);
double height(const QWidget* w);
void setLeft(QWidget* w, double v);
void setTop(QWidget* w, double v);
void setWidth(QWidget* w, double v);
void setHeight(QWidget* w, double v);

// Marks the window whose controls are placed here: it receives a posted
// QEvent::LayoutRequest whenever one of them is placed anew.
void markRoot(QWidget* w);

} // namespace bench::tw
