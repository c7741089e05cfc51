#pragma once
// Which device a port number names, and which link opens it.
//   serial port n  -> [Ports] COMn of 8944.ini when set, else /dev/ttyS<n-1>
//   USB port n     -> [Ports] USBn of 8944.ini when set, else /dev/ttyUSB<n-1>
// The program installs the lookup of [Ports] at start; without one the
// default names are used.
#include "platform/comm/Link.h"

#include <functional>
#include <memory>

namespace platform::comm {

enum class PortKind { Serial, Usb };

// Returns the device for a key such as "COM3" or "USB1", or an empty text
// when the key is not set.
using PortLookup = std::function<QString(const QString& key)>;
// Installs the lookup (an empty function removes it); returns the previous one.
PortLookup setPortLookup(PortLookup lookup);

QString portKey(int port, PortKind kind);
QString defaultDevicePath(int port, PortKind kind);
QString devicePath(int port, PortKind kind);

// Makes the link for a device: a LoopLink for a registered loop device,
// otherwise a TtyLink.
std::unique_ptr<Link> makeLink(const QString& device);

} // namespace platform::comm
