#pragma once
// Run-time errors of the serial control: the numbers and texts that the
// error handlers of the links test and show.
#include "platform/basic/RuntimeError.h"

namespace platform::comm {

namespace CommErr {
constexpr int InvalidPropertyValue = 380;  // a settings text or value out of range
constexpr int PortOpened = 8000;           // operation not valid while the port is open
constexpr int InvalidPort = 8002;          // no such port (missing device)
constexpr int PortAlreadyOpen = 8005;      // this control has the port open already
constexpr int BaudUnsupported = 8007;
constexpr int ByteSizeInvalid = 8008;
constexpr int HardwareUnavailable = 8010;  // the device is held by another program
constexpr int DeviceNotOpen = 8012;        // closing a port that is not open
constexpr int PortNotOpen = 8018;          // operation valid only when the port is open
constexpr int ReadError = 8020;            // the device failed or went away while open
} // namespace CommErr

// The control's text for an error number.
QString commErrorText(int number);

// A run-time error of the serial control. detail() is what the system said
// about the device, e.g. "/dev/ttyS0: Permission denied" (may be empty).
class CommError : public basic::RuntimeError {
public:
    CommError(int number, QString description, QString detail)
        : basic::RuntimeError(number, std::move(description)), m_detail(std::move(detail)) {}
    const QString& detail() const noexcept { return m_detail; }

private:
    QString m_detail;
};

// Throws the numbered error as CommError; detail, when given, is appended to
// the text.
[[noreturn]] void raiseCommError(int number, const QString& detail = {});

} // namespace platform::comm
