/*
 * Draws push buttons by copying stored pictures of them. ButtonPictures packs what a button's
 * appearance depends on into a byte key, and LookPictures finds the picture for that key or has
 * the style paint a new one. DrawButtonsFromPictures puts one such style on the buttons of a
 * window, so buttons that look alike share a picture.
 */
#include "platform/style/LookPictures.h"

#include <QApplication>
#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace platform::style {

bool LookPictures::copies(const QPainter* painter)
{
    // QTransform orders its types by complexity, so the comparison admits no transform or a plain
    // shift.
    return painter->worldTransform().type() <= QTransform::TxTranslate && painter->opacity() == 1.0
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

void LookPictures::draw(QPainter* painter, const QRect& rect, const QByteArray& look,
                        const std::function<void(QPainter&)>& paint)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Size and pixel ratio join the key because the picture depends on both: a button of 80 by 24
    // at ratio 2 needs 160 by 48 pixels.
    QByteArray key = look;
    {
        QDataStream s(&key, QIODevice::Append);
        s << rect.size() << ratio;
    }
    auto it = m_looks.begin();
    while (it != m_looks.end() && it->first != key)
        ++it;
    if (it == m_looks.end()) {
        QPixmap picture(rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            // The block ends this painter before the pixmap is moved into the list.
            QPainter p(&picture);
            p.setRenderHints(painter->renderHints());
            p.setFont(painter->font());
            paint(p);
        }
        ++m_drawn;
        m_looks.emplace_front(std::move(key), std::move(picture));
        // The list runs from newest to oldest use, so the last entry goes. m_keep must be at least
        // 1, as the front is read below.
        if (m_looks.size() > m_keep)
            m_looks.pop_back();
    } else if (it != m_looks.begin()) {
        // Moves the entry to the front without copying; both branches thus leave the wanted
        // picture there for drawPixmap.
        m_looks.splice(m_looks.begin(), m_looks, it);
    }
    painter->drawPixmap(rect.topLeft(), m_looks.front().second);
}

QStyle* NewApplicationStyle()
{
    QStyle* style = QStyleFactory::create(QApplication::style()->name());
    return style ? style : QStyleFactory::create(QStringLiteral("Fusion"));
}

// The proxy owns the instance it draws with; the application's own style is
// left as it is.
ButtonPictures::ButtonPictures() : QProxyStyle(NewApplicationStyle()) {}

void ButtonPictures::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || !button || button->rect.isEmpty() || !LookPictures::copies(painter)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Everything the button is drawn from: its caption in its font, its
    // icon, its state and its palette.
    QByteArray look;
    {
        QDataStream s(&look, QIODevice::WriteOnly);
        s << int(button->state) << int(button->direction) << button->palette.cacheKey() << int(button->features)
          << button->text << button->icon.cacheKey() << button->iconSize << painter->font().toString()
          << (widget ? widget->font().toString() : QString());
    }
    m_pictures.draw(painter, button->rect, look, [&](QPainter& p) {
        // The picture starts at 0, 0, so a copy of the option is moved there.
        QStyleOptionButton at(*button);
        at.rect.moveTo(0, 0);
        QProxyStyle::drawControl(element, &at, &p, widget);
    });
}

void DrawButtonsFromPictures(QWidget* window)
{
    auto* pictures = new ButtonPictures();
    // QWidget::setStyle takes no ownership, hence the parent. Buttons added to the window later
    // are not covered.
    pictures->setParent(window);
    for (QPushButton* b : window->findChildren<QPushButton*>())
        b->setStyle(pictures);
}

} // namespace platform::style
