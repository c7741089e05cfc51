#include "platform/ui/Hourglass.h"

#include "platform/ui/MousePointer.h"

namespace platform::ui {

HourglassGuard::HourglassGuard() : m_previous(screenMousePointer())
{
    setScreenMousePointer(MousePointer::Hourglass);
}

HourglassGuard::~HourglassGuard() { setScreenMousePointer(m_previous); }

} // namespace platform::ui
