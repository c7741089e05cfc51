#pragma once
// The serial trace: every text sent to or received from a meter, while
// Globals::DebugTraceOn is set.
#include <QString>

namespace Util {
void TraceSent(const QString& text);
void TraceReceived(const QString& text);
} // namespace Util
