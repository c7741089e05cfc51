/*
 * Puts a window in the middle of its own screen, working out the offsets in twips and turning them
 * into pixels only for the move.
 */
#include "app/CenterForm.h"

#include "platform/ui/Twips.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

namespace ArkiFunz {

int CenteredOffsetTwips(double screenExtent, double windowExtent)
{
    // A difference of 2.5 becomes 2 and gives 1; 3.5 becomes 4 and gives 2.
    const double difference = std::nearbyint(screenExtent - windowExtent);  // half to even
    return int(difference) / 2;
}

void CenterForm(QWidget* window)
{
    if (!window)
        return;
    using namespace platform::ui;
    const QSizeF screen = screenSizeTwips(window);
    const QRect frame = window->frameGeometry();
    const int left = CenteredOffsetTwips(screen.width(), pixelsToTwipsX(frame.width(), window));
    const int top = CenteredOffsetTwips(screen.height(), pixelsToTwipsY(frame.height(), window));
    // Offsets count from the screen's own corner, which need not be (0, 0).
    const QPoint origin = window->screen() ? window->screen()->geometry().topLeft() : QPoint();
    window->move(origin + QPoint(twipsToPixelsX(left, window), twipsToPixelsY(top, window)));
}

} // namespace ArkiFunz
