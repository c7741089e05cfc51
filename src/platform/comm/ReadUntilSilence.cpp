/*
 * Collects a reply whose end is told only by the line falling silent, and works out the limits for
 * such a read. The loop alternates between taking what waits and sleeping on the port; each chunk
 * restarts the stopwatch that measures the silence.
 */
#include "platform/comm/ReadUntilSilence.h"

#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"

#include <algorithm>

namespace platform::comm {

qint64 ReplyByteLimit(qint64 expected)
{
    // For 1000 expected bytes this gives 1250 + 1024 = 2274; a negative length counts as 0 and
    // gives 1024.
    return std::max<qint64>(expected, 0) * 5 / 4 + 1024;
}

SilenceBounds ReplyBounds(qint64 maxBytes, int baud, int silenceMs)
{
    // Example: 960 bytes at 9600 baud with 500 ms of silence give 2000 + 1000 + 5000 = 8000 ms.
    const qint64 bitsPerSecond = baud > 0 ? baud : 9600;
    const qint64 bytes = std::max<qint64>(maxBytes, 1);
    // Ten bits a byte, twice over; the silence before the first byte and
    // the one that ends the reply.
    return {bytes, bytes * 10 * 1000 * 2 / bitsPerSecond + 2 * qint64(std::max(silenceMs, 0)) + 5000};
}

SilenceBounds ReplyBounds(const MSComm& port, qint64 maxBytes, int silenceMs)
{
    const std::optional<LineSettings> line = parseSettings(port.Settings());
    return ReplyBounds(maxBytes, line ? line->baud : 0, silenceMs);
}

SilenceReply ReadUntilSilence(MSComm& port, int silenceMs, const SilenceBounds& bounds,
                              const std::function<void(const QByteArray&, qint64)>& onChunk)
{
    SilenceReply reply;
    ArkiFunz::StartTimeout();
    const qint64 begun = platform::GetTickCount();
    qint64 start = begun;
    auto overTime = [&] { return bounds.maxMs > 0 && platform::GetTickCount() - begun >= bounds.maxMs; };
    try {
        for (;;) {
            // The user ended the wait: the port's waits return at once from
            // here on, so the read ends with what it holds.
            if (platform::WaitCancelled())
                break;
            // The buffer is looked at before the stopwatch, so bytes that came in just before the
            // silence ran out are still read.
            if (port.InBufferCount() <= 0 && ArkiFunz::TimeoutElapsed(silenceMs))
                break;
            if (overTime()) {
                reply.bounded = true;
                break;
            }
            const QByteArray chunk = port.InputBytes();
            if (!chunk.isEmpty()) {
                ArkiFunz::StartTimeout();
                start = platform::GetTickCount();
                reply.bytes.append(chunk);
                if (onChunk)
                    onChunk(chunk, reply.bytes.size());
                if (bounds.maxBytes > 0 && reply.bytes.size() >= bounds.maxBytes) {
                    reply.bounded = true;
                    break;
                }
            } else {
                // One millisecond past the silence, because it must be exceeded; at least 1, so
                // the loop does not spin. The time bound can only shorten the wait.
                qint64 wait = std::max<qint64>(1, silenceMs + 1 - (platform::GetTickCount() - start));
                if (bounds.maxMs > 0)
                    wait = std::clamp<qint64>(bounds.maxMs - (platform::GetTickCount() - begun), 1, wait);
                port.WaitForInput(int(wait));
            }
        }
    } catch (const CommError& e) {
        // A read error ends the read but keeps the bytes so far; other errors go on to the caller.
        if (e.number() != CommErr::ReadError)
            throw;
        reply.lost = e;
    }
    return reply;
}

QByteArray DropUntilQuiet(MSComm& port, int quietMs, qint64 maxMs)
{
    SilenceReply dropped = ReadUntilSilence(port, quietMs, {0, maxMs});
    if (dropped.lost)
        throw *dropped.lost;
    return dropped.bytes;
}

} // namespace platform::comm
