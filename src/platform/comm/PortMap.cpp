/*
 * Turns a port number into a device path, and a device path into a link. devicePath() asks the
 * installed lookup first and falls back to the Linux default name.
 */
#include "platform/comm/PortMap.h"

#include "platform/comm/LoopLink.h"
#include "platform/comm/TtyLink.h"

namespace platform::comm {

namespace {
PortLookup g_lookup;
}

PortLookup setPortLookup(PortLookup lookup)
{
    PortLookup previous = std::move(g_lookup);
    g_lookup = std::move(lookup);
    return previous;
}

QString portKey(int port, PortKind kind)
{
    return (kind == PortKind::Usb ? QStringLiteral("USB") : QStringLiteral("COM")) +
           QString::number(port);
}

QString defaultDevicePath(int port, PortKind kind)
{
    // Ports count from 1, device nodes from 0: serial port 3 gives /dev/ttyS2.
    return (kind == PortKind::Usb ? QStringLiteral("/dev/ttyUSB") : QStringLiteral("/dev/ttyS")) +
           QString::number(port - 1);
}

QString devicePath(int port, PortKind kind)
{
    if (g_lookup) {
        // A value made of blanks only trims to empty and so counts as not set.
        const QString mapped = g_lookup(portKey(port, kind)).trimmed();
        if (!mapped.isEmpty())
            return mapped;
    }
    return defaultDevicePath(port, kind);
}

std::unique_ptr<Link> makeLink(const QString& device)
{
    if (LoopPeer* peer = loopDevice(device))
        return std::make_unique<LoopLink>(peer);
    return std::make_unique<TtyLink>(device);
}

} // namespace platform::comm
