#include "platform/book/ScrollBarCache.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QStyleOptionSlider>

namespace platform::book {

namespace {

// Everything of the option a scroll bar is drawn from, but its place.
QByteArray lookOf(const QStyleOptionSlider& o)
{
    QByteArray key;
    QDataStream s(&key, QIODevice::WriteOnly);
    s << int(o.state) << int(o.direction) << o.palette.cacheKey() << int(o.subControls) << int(o.activeSubControls)
      << int(o.orientation) << o.minimum << o.maximum << o.sliderPosition << o.sliderValue << o.singleStep
      << o.pageStep << o.upsideDown;
    return key;
}

} // namespace

// The proxy owns the instance it draws with; the application's own style is
// left as it is.
ScrollBarCache::ScrollBarCache() : QProxyStyle(platform::style::NewApplicationStyle()) {}

void ScrollBarCache::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || bar->rect.isEmpty() || !platform::style::LookPictures::copies(painter)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    m_pictures.draw(painter, bar->rect, lookOf(*bar), [&](QPainter& p) {
        QStyleOptionSlider at(*bar);
        at.rect.moveTo(0, 0);
        QProxyStyle::drawComplexControl(control, &at, &p, widget);
    });
}

} // namespace platform::book
