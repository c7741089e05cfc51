/*
 * Covers a visible widget with a snapshot of itself. The count is a property of the widget, so
 * separate holds on it share one picture.
 */
#include "platform/ui/ViewHold.h"

#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace platform::ui {

namespace {
constexpr char kHolds[] = "viewHolds";
constexpr char kPicture[] = "viewHoldPicture";
} // namespace

ViewHold::ViewHold(QWidget* widget) : m_widget(widget)
{
    if (!m_widget)
        return;
    const int holds = m_widget->property(kHolds).toInt();
    m_widget->setProperty(kHolds, holds + 1);
    // Only the first hold takes a picture; a later grab would catch the changed contents.
    if (holds > 0 || !m_widget->isVisible())
        return;
    // The picture as it stands now covers the widget until the hold ends.
    auto* picture = new QLabel(m_widget);
    picture->setObjectName(QLatin1String(kPicture));
    picture->setPixmap(m_widget->grab());
    picture->setGeometry(m_widget->rect());
    picture->show();
    picture->raise();
}

ViewHold::~ViewHold()
{
    if (!m_widget)
        return;
    const int holds = m_widget->property(kHolds).toInt() - 1;
    // An invalid QVariant removes the property.
    m_widget->setProperty(kHolds, holds > 0 ? QVariant(holds) : QVariant());
    // Direct children only, so a held child widget keeps its own picture.
    if (holds <= 0)
        delete m_widget->findChild<QLabel*>(QLatin1String(kPicture), Qt::FindDirectChildrenOnly);
}

} // namespace platform::ui
