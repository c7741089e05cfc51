#pragma once
// The silence collector: reads a port until it has been quiet for a while,
// within bounds, so that a peer that never stops sending cannot hold it.
#include "platform/comm/CommError.h"

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace platform::comm {

class MSComm;

// The bounds of a silence read: it also ends once it holds maxBytes bytes
// or once maxMs have passed since it began (0: no bound of that kind).
struct SilenceBounds {
    qint64 maxBytes = 0;
    qint64 maxMs = 0;
};

// The most bytes a reply announced as `expected` bytes long may run to: a
// quarter more and a kilobyte, for what a meter sends around it.
qint64 ReplyByteLimit(qint64 expected);

// The bounds of a reply of at most maxBytes bytes on a line of baud bits per
// second (9600 when unknown): that many bytes, and the time twice as many
// take on the line, plus a silence before the first byte, the silence that
// ends the reply and five seconds more.
SilenceBounds ReplyBounds(qint64 maxBytes, int baud, int silenceMs);
// The same at the port's own line rate.
SilenceBounds ReplyBounds(const MSComm& port, qint64 maxBytes, int silenceMs);

// What a silence read took; `bounded` when a bound ended it before the line
// fell silent (the peer was still sending); `lost` the control's error when
// the device went away during the read (what came before is kept).
struct SilenceReply {
    QByteArray bytes;
    bool bounded = false;
    std::optional<CommError> lost;
};

// Reads everything the port receives until nothing is waiting and more than
// silenceMs passed since the last byte (or since the start), or until a
// bound is reached. Restarts the program's stopwatch
// (ArkiFunz::StartTimeout) at the start and at every chunk. onChunk, when
// given, sees each chunk and the length so far. Sleeps on the port between
// chunks; lets no event through.
SilenceReply ReadUntilSilence(MSComm& port, int silenceMs, const SilenceBounds& bounds,
                              const std::function<void(const QByteArray&, qint64)>& onChunk = {});

// Reads and drops what waits on the port until the line has been quiet for
// more than quietMs, or for maxMs in all (a peer that never stops cannot hold
// it): before a command is asked again, so that the late end of an earlier
// answer is never read as the answer to the next one. Restarts the stopwatch
// as ReadUntilSilence does; a device gone meanwhile raises its error. Returns
// the bytes dropped.
QByteArray DropUntilQuiet(MSComm& port, int quietMs, qint64 maxMs);

} // namespace platform::comm
