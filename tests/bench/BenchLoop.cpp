/*
 * Puts the silent peer behind COM1 by replacing the port lookup; the destructor restores the
 * former lookup before unregistering the device.
 */
#include "BenchLoop.h"

namespace {
const QString kDevice = QStringLiteral("loop:bench-test");
}

SilentMeter::SilentMeter()
{
    platform::comm::registerLoopDevice(kDevice, this);
    m_previous = platform::comm::setPortLookup(
        [](const QString& key) { return key == QLatin1String("COM1") ? kDevice : QString(); });
}

SilentMeter::~SilentMeter()
{
    platform::comm::setPortLookup(m_previous);
    platform::comm::unregisterLoopDevice(kDevice);
}
