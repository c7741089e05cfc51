#pragma once
// Calls of the bench window into procedures of other subsystems that the
// workbook layer's registry (workbook/Services.h) holds by name.
#include "workbook/Services.h"

namespace bench {

// For the start-up and exit bookkeeping of subsystems that may be absent from
// the program (logger settings, log arrays, unit tables): runs the procedure
// when it is registered, else nothing.
inline void CallIfProvided(const QString& name)
{
    if (auto f = workbook::services().find<void()>(name))
        (*f)();
}

} // namespace bench
