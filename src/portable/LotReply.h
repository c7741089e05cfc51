#pragma once
// What every portable lot download shares while it reads a lot reply: the
// progress shown, the reply awaited and a Disconnect left for the end of Get
// Lot.
#include "views/LotProgress.h"

namespace portable {

// Marks a lot reply as awaited for as long as it lives.
struct ReplyPending {
    ReplyPending();
    ~ReplyPending();
    ReplyPending(const ReplyPending&) = delete;
    ReplyPending& operator=(const ReplyPending&) = delete;
};

// A lot reply of the binary loggers, the single-lot meters or the RQ 53377
// is being read: Disconnect then ends the download through its failure path
// (the reader sees CommuBreak) and the link closes after it.
bool LotReplyPending();
// Disconnect came while a lot reply was awaited (set by Disconnect, taken by
// Get Lot, which then ends the link).
void AskDisconnectAfterLot();
bool TakeDisconnectAfterLot();
// The try of the Get Lot # click under way (1 for the first, set by the
// dispatch): a download tried again keeps what its earlier tries are owed.
int LotTry();
void SetLotTry(int n);

} // namespace portable
