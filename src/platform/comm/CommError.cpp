/*
 * Turns the serial control's error numbers into texts and exceptions, and picks the error of a
 * vanished device out of the exceptions a caller caught.
 */
#include "platform/comm/CommError.h"
#include "platform/comm/DeviceGone.h"

namespace platform::comm {

QString commErrorText(int number)
{
    switch (number) {
    case CommErr::InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case CommErr::PortOpened: return QStringLiteral("Operation not valid while the port is opened");
    case CommErr::InvalidPort: return QStringLiteral("Invalid Port Number");
    case CommErr::PortAlreadyOpen: return QStringLiteral("Port already open");
    case CommErr::BaudUnsupported: return QStringLiteral("The device's baud rate is unsupported");
    case CommErr::ByteSizeInvalid: return QStringLiteral("The specified byte size is invalid");
    case CommErr::HardwareUnavailable:
        return QStringLiteral("The hardware is not available (locked by another device)");
    case CommErr::DeviceNotOpen: return QStringLiteral("The device is not open");
    case CommErr::PortNotOpen: return QStringLiteral("Operation valid only when the port is open");
    case CommErr::ReadError: return QStringLiteral("Error reading comm device");
    default: return QStringLiteral("Communication error");
    }
}

QString deviceGoneText(const std::exception& e)
{
    // The pointer form of the cast yields null for unrelated exceptions instead of throwing, so
    // they end in an empty text.
    const auto* error = dynamic_cast<const basic::RuntimeError*>(&e);
    return error && error->number() == CommErr::ReadError ? error->description() : QString();
}

void raiseCommError(int number, const QString& detail)
{
    // Number 8002 with detail "/dev/ttyS0" gives "Invalid Port Number (/dev/ttyS0)". The detail
    // also travels separately in the exception, so a handler needn't cut it out of the text.
    QString text = commErrorText(number);
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    throw CommError(number, text, detail);
}

} // namespace platform::comm
