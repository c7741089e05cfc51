#pragma once
// Positions and sizes in twips (1440 per inch): 15 twips per pixel at 96 dpi,
// the screen's logical dpi otherwise.
#include <QRect>
#include <QSize>

class QWidget;

namespace platform::ui {

constexpr int TwipsPerInch = 1440;

// Logical dpi of the widget's screen (the primary screen without a widget;
// 96 without a screen).
double logicalDpiX(const QWidget* w = nullptr);
double logicalDpiY(const QWidget* w = nullptr);

int twipsToPixelsX(double twips, const QWidget* w = nullptr);
int twipsToPixelsY(double twips, const QWidget* w = nullptr);
double pixelsToTwipsX(int pixels, const QWidget* w = nullptr);
double pixelsToTwipsY(int pixels, const QWidget* w = nullptr);

QRect twipsToRect(double left, double top, double width, double height, const QWidget* w = nullptr);
// Places a widget (its frame-less geometry) from twips.
void setGeometryTwips(QWidget* widget, double left, double top, double width, double height);
void resizeTwips(QWidget* widget, double width, double height);
// The screen's size in twips.
QSizeF screenSizeTwips(const QWidget* w = nullptr);

} // namespace platform::ui
