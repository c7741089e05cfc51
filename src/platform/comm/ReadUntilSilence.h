#pragma once
// The silence collector: reads a port until it has been quiet for a while.
#include <QByteArray>
#include <QtGlobal>
#include <functional>

namespace platform::comm {

class MSComm;

// Reads everything the port receives until nothing is waiting and more than
// silenceMs passed since the last byte (or since the start). Restarts the
// program's stopwatch (ArkiFunz::StartTimeout) at the start and at every
// chunk. onChunk, when given, sees each chunk and the length so far. Sleeps
// on the port between chunks; lets no event through.
QByteArray ReadUntilSilence(MSComm& port, int silenceMs,
                            const std::function<void(const QByteArray&, qint64)>& onChunk = {});

} // namespace platform::comm
