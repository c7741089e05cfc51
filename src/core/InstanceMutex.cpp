/*
 * Holds a lock for the life of the process so that a second start can tell the program is already
 * running.
 */
#include "core/InstanceMutex.h"

#include "platform/os/InstanceLock.h"

#include <memory>

namespace Globals {

namespace {
std::unique_ptr<platform::os::InstanceLock> g_lock;
}

bool CreateInstanceMutex()
{
    auto lock = std::make_unique<platform::os::InstanceLock>();
    const auto result = lock->acquire();
    if (result == platform::os::InstanceLock::Result::AlreadyHeld)
        return false;
    if (result == platform::os::InstanceLock::Result::Acquired) {
        // Moved out of the local variable so that the lock outlives this call, until
        // CloseInstanceMutex resets it.
        g_lock = std::move(lock);
        InstanceMutexHandle = g_lock->handle();
    }
    return true;
}

void CloseInstanceMutex()
{
    if (InstanceMutexHandle != 0) {
        g_lock.reset();
        InstanceMutexHandle = 0;
    }
}

} // namespace Globals
