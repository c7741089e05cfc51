/*
 * Places windows: a top-level window in the middle of its screen, an MDI child in a cascade.
 * Centring is worked out in twips and turned into pixels only for the move. CascadeSubWindow picks
 * a position and then hands over to FitSubWindow, which can also be called alone and has the last
 * word on size and place.
 */
#include "core/CenterForm.h"

#include "platform/ui/Twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ArkiFunz {

int CenteredOffsetTwips(double screenExtent, double windowExtent)
{
    // 15360 - 4801.5 = 10558.5 rounds to 10558 and gives 5279. A window larger than the screen
    // gives a negative offset.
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
    // The offsets count from the screen's own corner, which is not (0, 0) on a second monitor.
    const QPoint origin = window->screen() ? window->screen()->geometry().topLeft() : QPoint();
    window->move(origin + QPoint(twipsToPixelsX(left, window), twipsToPixelsY(top, window)));
}

void CascadeSubWindow(QMdiSubWindow* sub)
{
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    QMdiSubWindow* before = nullptr;
    // Creation order makes the last match the newest child; hidden, minimised and maximised ones
    // give no usable position.
    for (QMdiSubWindow* other : area->subWindowList(QMdiArea::CreationOrder))
        if (other != sub && !other->isHidden() && !other->isMinimized() && !other->isMaximized())
            before = other;
    QPoint at;
    if (before) {
        const int step = std::max(16, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
        at = before->pos() + QPoint(step, step);
        const QSize room = area->viewport()->size();
        // In an area 800 wide, a window 600 wide may start at 500 at most; beyond that the cascade
        // starts again at the top left.
        if (at.x() + sub->width() / 2 > room.width() || at.y() + sub->height() / 2 > room.height())
            at = QPoint();
    }
    sub->move(at);
    FitSubWindow(sub);
}

void FitSubWindow(QMdiSubWindow* sub)
{
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || !area->isVisible() || sub->isMinimized() || sub->isMaximized())
        return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty())
        return;
    QRect g = sub->geometry();
    // Shrinking comes first: it keeps the upper bounds of the two clamps below from going
    // negative, which std::clamp does not allow.
    g.setSize(g.size().boundedTo(room));
    g.moveLeft(std::clamp(g.left(), 0, room.width() - g.width()));
    g.moveTop(std::clamp(g.top(), 0, room.height() - g.height()));
    if (g != sub->geometry())
        sub->setGeometry(g);
}

} // namespace ArkiFunz
