/*
 * Keeps one pointer value for the program and mirrors it as at most one entry on Qt's override
 * cursor stack; g_overriding tells whether that entry exists.
 */
#include "platform/cursor/MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {

namespace {

int g_pointer = MousePointer::Default;
bool g_overriding = false;

Qt::CursorShape shapeOf(int pointer)
{
    switch (pointer) {
    case MousePointer::Cross: return Qt::CrossCursor;
    case MousePointer::IBeam: return Qt::IBeamCursor;
    case MousePointer::Hourglass: return Qt::WaitCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

int screenMousePointer() { return g_pointer; }

void setScreenMousePointer(int pointer)
{
    g_pointer = pointer;
    // Without a GUI application the value is still kept, but no cursor is touched.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (pointer == MousePointer::Default) {
        if (g_overriding) {
            QGuiApplication::restoreOverrideCursor();
            g_overriding = false;
        }
        return;
    }
    const QCursor cursor(shapeOf(pointer));
    // Changing the entry instead of pushing another lets a single restore bring the windows' own
    // cursors back.
    if (g_overriding) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        g_overriding = true;
    }
}

} // namespace platform::ui
