#pragma once
// Writing to a meter's port, paced by model, and the port probe of the
// settings dialogs.
#include <QString>
#include <cstdint>

namespace platform::comm {
class MSComm;
}

namespace ArkiFunz {

// Writes the text and waits, without letting any event through, until the
// port's output queue is empty or limit ms have passed. "RQ 50984" and
// "RQ 50914" get the text one character at a time with a trace line each;
// "RQ 50277" one character at a time with 50 ms after each, then one trace
// line; every other model the whole text, then one trace line. Port errors
// are passed over: a closed port makes it a no-op apart from the trace.
void SendCommand(platform::comm::MSComm& port, const QString& text, int16_t limit);

// Opens the port and closes it again; true when both worked. A port that is
// already open gives false and stays open.
bool IsPortAvailable(platform::comm::MSComm& port);

} // namespace ArkiFunz
