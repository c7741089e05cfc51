#pragma once
// Telling the error of a serial device that went away while open from the
// other errors a read or a write raises.
#include <QString>
#include <exception>

namespace platform::comm {

// The error's text when it is the one of a device that went away while open
// (CommErr::ReadError); empty for every other error.
QString deviceGoneText(const std::exception& e);

} // namespace platform::comm
