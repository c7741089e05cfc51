/*
 * Keeps the state of a lot reply in flags shared by the whole program, and works out waiting times
 * from the port's settings. A ReplyPending object holds the pending flag up for as long as it
 * lives; the Take functions read a flag and clear it in one step, so a request is answered once.
 */
#include "portable/LotReply.h"

#include "platform/comm/MSComm.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace portable {

namespace {
bool g_lotReplyPending = false;
bool g_disconnectAfterLot = false;
int g_lotTry = 1;
bool g_lotTriesEnded = false;
} // namespace

ReplyPending::ReplyPending()
{
    g_lotReplyPending = true;
}

ReplyPending::~ReplyPending()
{
    g_lotReplyPending = false;
}

bool LotReplyPending()
{
    return g_lotReplyPending;
}

void AskDisconnectAfterLot()
{
    g_disconnectAfterLot = true;
}

bool TakeDisconnectAfterLot()
{
    return std::exchange(g_disconnectAfterLot, false);
}

bool DisconnectAfterLotAsked()
{
    return g_disconnectAfterLot;
}

int LotTry()
{
    return g_lotTry;
}

void SetLotTry(int n)
{
    g_lotTry = n;
}

void EndLotTries()
{
    g_lotTriesEnded = true;
}

bool TakeLotTriesEnded()
{
    return std::exchange(g_lotTriesEnded, false);
}

qint64 LineMs(const platform::comm::MSComm& port, qint64 bytes)
{
    const std::optional<platform::comm::LineSettings> line = platform::comm::parseSettings(port.Settings());
    const qint64 baud = line && line->baud > 0 ? line->baud : 9600;
    // Ten bits per byte, rounded up: 18 bytes at 9600 baud give 19 ms. Unreadable settings count
    // as 9600 baud.
    return (std::max<qint64>(bytes, 0) * 10 * 1000 + baud - 1) / baud;
}

qint64 LotWindowMs(const platform::comm::MSComm& port, qint64 longestBytes, int silenceMs, int pauseMs)
{
    return std::max(pauseMs, 0) + LineMs(port, longestBytes) + std::max(silenceMs, 1);
}

} // namespace portable
