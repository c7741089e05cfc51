#include "portable/LotReply.h"

#include <utility>

namespace portable {

namespace {
bool g_lotReplyPending = false;
bool g_disconnectAfterLot = false;
int g_lotTry = 1;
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

int LotTry()
{
    return g_lotTry;
}

void SetLotTry(int n)
{
    g_lotTry = n;
}

} // namespace portable
