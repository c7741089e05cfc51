#pragma once
// Controls drawn from pictures of their looks.
//
// A control is drawn again whenever its window repaints it: when a long wait
// on the meter puts the window in its busy look and back, for one, every
// button is drawn disabled and then enabled again, and each time the style
// draws its frame, its gradients and its caption anew although it looks the
// same as before. Drawn from a picture, the same look is one copy. A look
// not seen yet (another size, state, caption, font or palette) is drawn by
// the style into a new picture first. The pixels are the style's own.
#include <QByteArray>
#include <QPixmap>
#include <QProxyStyle>

#include <cstddef>
#include <functional>
#include <list>
#include <utility>

class QPainter;
class QWidget;

namespace platform::style {

// The last looks drawn, each kept as a picture.
class LookPictures {
public:
    explicit LookPictures(std::size_t keep) : m_keep(keep) {}

    // Whether a picture copied with painter gives the style's own pixels: a
    // painter that scales or rotates, blends otherwise or is not opaque
    // draws through the style instead.
    static bool copies(const QPainter* painter);

    // Draws the look (everything it is drawn from, but the place) into rect:
    // a copy of its picture, or, the first time, what paint draws into a
    // transparent picture of rect's size (origin at 0, 0).
    void draw(QPainter* painter, const QRect& rect, const QByteArray& look,
              const std::function<void(QPainter&)>& paint);

    // Looks drawn into new pictures so far.
    int drawn() const { return m_drawn; }

private:
    std::size_t m_keep;
    std::list<std::pair<QByteArray, QPixmap>> m_looks;   // the newest first
    int m_drawn = 0;
};

// A new instance of the application's style, to draw with beside it.
QStyle* NewApplicationStyle();

// Push buttons drawn from pictures of their looks, through a style of their
// own (a new instance of the application's style). Set on buttons with
// QWidget::setStyle; whoever sets it keeps it alive while they use it.
class ButtonPictures final : public QProxyStyle {
public:
    ButtonPictures();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

    // Looks drawn by the style so far.
    int drawnByStyle() const { return m_pictures.drawn(); }

private:
    mutable LookPictures m_pictures{64};
};

// Draws the push buttons under window from pictures of their looks; the
// style is owned by window.
void DrawButtonsFromPictures(QWidget* window);

} // namespace platform::style
