#pragma once
// The single-instance guard of the program.
#include <QtGlobal>

namespace Globals {

// The guard held by this process; 0 when there is none.
inline qint32 InstanceMutexHandle = 0;

// True when this process is the only instance (it now holds the guard);
// False when another instance holds it. A guard that cannot be created at
// all is not detected: the program runs as the first instance.
bool CreateInstanceMutex();
// Releases the guard when held and sets InstanceMutexHandle to 0.
void CloseInstanceMutex();

} // namespace Globals
