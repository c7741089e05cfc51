/*
 * Saves the pointer before setting the hourglass, so nested guards each put back what they found.
 */
#include "platform/cursor/Hourglass.h"

#include "platform/cursor/MousePointer.h"

namespace platform::ui {

HourglassGuard::HourglassGuard() : m_previous(screenMousePointer())
{
    setScreenMousePointer(MousePointer::Hourglass);
}

HourglassGuard::~HourglassGuard() { setScreenMousePointer(m_previous); }

} // namespace platform::ui
