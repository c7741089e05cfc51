#pragma once
// What every portable lot download shares while it reads a lot reply: the
// progress shown, the reply awaited and a Disconnect left for the end of Get
// Lot.
#include "views/LotProgress.h"

#include <QtGlobal>

namespace platform::comm {
class MSComm;
}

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
// True while a Disconnect asked that way waits to be taken.
bool DisconnectAfterLotAsked();
// The try of the Get Lot # click under way (1 for the first, set by the
// dispatch): a download tried again keeps what its earlier tries are owed.
int LotTry();
void SetLotTry(int n);
// A try found the meter talking on past anything a lot can be: further tries
// are of no use, and Get Lot # tells the user at once (set by the download,
// taken by the dispatch).
void EndLotTries();
bool TakeLotTriesEnded();

// One try of a lot download as the user waits it: the pause before the read,
// the time the longest reply taken (longestBytes) takes on the line at the
// port's rate, and the silence that ends the reply. A meter that never
// answers or never stops is told within the tries and one such window more.
qint64 LotWindowMs(const platform::comm::MSComm& port, qint64 longestBytes, int silenceMs, int pauseMs);
// The time `bytes` bytes take on the line at the port's rate (9600 baud when
// unknown), ten bits a byte.
qint64 LineMs(const platform::comm::MSComm& port, qint64 bytes);

} // namespace portable
