/*
 * Shows the wait cursor from construction to destruction, in GUI programs only.
 */
#include "platform/ui/Hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {

HourglassGuard::HourglassGuard()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_set = true;
    }
}

HourglassGuard::~HourglassGuard()
{
    // Override cursors stack, so a restore without its own set would pop another holder's.
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform::ui
