#pragma once
// The message of an exchange with a meter that failed.
#include "core/ModelText.h"

namespace app {

// Dictionary entry n and, under it when given, what the port said (the text
// of a device that went away).
inline QString FailureText(int n, const QString& deviceText = {})
{
    return deviceText.isEmpty() ? D(n) : D(n) + QLatin1Char('\r') + deviceText;
}

} // namespace app
