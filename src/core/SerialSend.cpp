/*
 * Writes a command to a meter's port at the pace its model takes, then blocks the caller until the
 * output queue drains, the time limit passes or the port fails. The probe tells whether a port can
 * be opened.
 */
#include "core/SerialSend.h"

#include "core/Globals.h"
#include "core/Trace.h"
#include "platform/basic/RuntimeError.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"

namespace ArkiFunz {

void SendCommand(platform::comm::MSComm& port, const QString& text, int16_t limit)
{
    using basic::PassOver;
    // The clock starts before the writing, so the pauses of an RQ 50277 count against limit: ten
    // characters use up at least 500 ms of it.
    const qint64 start = platform::GetTickCount();
    const QString model = Globals::CurrentModel.trimmed();

    if (model == QLatin1String("RQ 50984") || model == QLatin1String("RQ 50914")) {
        for (const QChar c : text) {
            PassOver([&] { port.Output(QString(c)); });
            Util::TraceSent(QString(c));
        }
    } else if (model == QLatin1String("RQ 50277")) {
        for (const QChar c : text) {
            PassOver([&] { port.Output(QString(c)); });
            Delay(50);
        }
        Util::TraceSent(text);
    } else {
        PassOver([&] { port.Output(text); });
        Util::TraceSent(text);
    }

    // Wait for the output queue to empty, asleep on the port. A port that
    // cannot report its queue (closed, gone) ends the wait at once.
    for (;;) {
        // Worked out afresh on each pass, because a wait may end with bytes still queued. A limit
        // of 0 returns here without waiting.
        const qint64 left = qint64(limit) - (platform::GetTickCount() - start);
        if (left <= 0)
            return;
        int queued = 0;
        if (!PassOver([&] { queued = port.OutBufferCount(); }) || queued <= 0)
            return;
        if (!PassOver([&] { port.WaitForOutput(int(left)); }))
            return;
    }
}

bool IsPortAvailable(platform::comm::MSComm& port)
{
    try {
        port.setPortOpen(true);
        port.setPortOpen(false);
        return true;
    } catch (const basic::RuntimeError&) {
        return false;
    }
}

} // namespace ArkiFunz
