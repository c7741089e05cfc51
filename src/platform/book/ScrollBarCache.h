#pragma once
// Scroll bars drawn from pictures of themselves.
//
// A scroll bar is drawn again whenever its window repaints: when a long wait
// on the meter puts the window in its busy look and back, for one. Drawn by
// the style, a tall scroll bar costs far more than its size suggests (its
// long edges and gradients are handed to a pool of threads in slices), and
// it looks the same each time. ScrollBarCache draws each look of a scroll
// bar once, through the style it holds, and copies that picture afterwards;
// a look not seen yet (another position, size, state or palette) is drawn
// anew. The pixels are the style's own.
//
// Set on the scroll bars of a view (QWidget::setStyle); the owner keeps the
// object alive while they use it. Every other control goes to the style as
// it is.
#include "platform/style/LookPictures.h"

#include <QProxyStyle>

namespace platform::book {

class ScrollBarCache final : public QProxyStyle {
public:
    // A new instance of the application's style to draw with.
    ScrollBarCache();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

    // Looks drawn by the style so far.
    int drawnByStyle() const { return m_pictures.drawn(); }

private:
    mutable platform::style::LookPictures m_pictures{8};   // the last looks kept
};

} // namespace platform::book
