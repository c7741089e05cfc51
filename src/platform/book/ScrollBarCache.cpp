#include "platform/book/ScrollBarCache.h"

#include <QApplication>
#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace platform::book {

namespace {

QStyle* newApplicationStyle()
{
    QStyle* style = QStyleFactory::create(QApplication::style()->name());
    return style ? style : QStyleFactory::create(QStringLiteral("Fusion"));
}

// Everything of the option a scroll bar is drawn from, and the pixel ratio
// it is drawn at.
QByteArray lookOf(const QStyleOptionSlider& o, qreal ratio)
{
    QByteArray key;
    QDataStream s(&key, QIODevice::WriteOnly);
    s << o.rect.size() << ratio << int(o.state) << int(o.direction) << o.palette.cacheKey()
      << int(o.subControls) << int(o.activeSubControls) << int(o.orientation) << o.minimum << o.maximum
      << o.sliderPosition << o.sliderValue << o.singleStep << o.pageStep << o.upsideDown;
    return key;
}

} // namespace

// The proxy owns the instance it draws with; the application's own style is
// left as it is.
ScrollBarCache::ScrollBarCache() : QProxyStyle(newApplicationStyle()) {}

void ScrollBarCache::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Only a plain copy keeps the style's pixels: a painter that scales or
    // rotates, blends otherwise or is not opaque draws from the style.
    const bool copyable = control == CC_ScrollBar && bar && !bar->rect.isEmpty()
                          && painter->worldTransform().type() <= QTransform::TxTranslate && painter->opacity() == 1.0
                          && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!copyable) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QByteArray look = lookOf(*bar, ratio);
    auto it = m_looks.begin();
    while (it != m_looks.end() && it->first != look)
        ++it;
    if (it == m_looks.end()) {
        QPixmap picture(bar->rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHints(painter->renderHints());
            QStyleOptionSlider at(*bar);
            at.rect.moveTo(0, 0);
            QProxyStyle::drawComplexControl(control, &at, &p, widget);
        }
        ++m_drawn;
        m_looks.emplace_front(look, std::move(picture));
        if (m_looks.size() > kLooks)
            m_looks.pop_back();
    } else if (it != m_looks.begin()) {
        m_looks.splice(m_looks.begin(), m_looks, it);
    }
    painter->drawPixmap(bar->rect.topLeft(), m_looks.front().second);
}

} // namespace platform::book
