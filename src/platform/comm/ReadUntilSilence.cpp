#include "platform/comm/ReadUntilSilence.h"

#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"

#include <algorithm>

namespace platform::comm {

QByteArray ReadUntilSilence(MSComm& port, int silenceMs,
                            const std::function<void(const QByteArray&, qint64)>& onChunk)
{
    QByteArray reply;
    ArkiFunz::StartTimeout();
    qint64 start = platform::GetTickCount();
    for (;;) {
        if (port.InBufferCount() <= 0 && ArkiFunz::TimeoutElapsed(silenceMs))
            break;
        const QByteArray chunk = port.InputBytes();
        if (!chunk.isEmpty()) {
            ArkiFunz::StartTimeout();
            start = platform::GetTickCount();
            reply.append(chunk);
            if (onChunk)
                onChunk(chunk, reply.size());
        } else {
            port.WaitForInput(int(std::max<qint64>(1, silenceMs + 1 - (platform::GetTickCount() - start))));
        }
    }
    return reply;
}

} // namespace platform::comm
