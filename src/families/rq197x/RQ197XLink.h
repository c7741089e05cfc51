#pragma once
// The RQ 1977 / RQ 1979 on the bench link: the command transactions of the
// bench and the portable port, the bench connect, the reading poll and the
// sample cycle with its change re-reads, and the reads of the factory,
// setup and calibration data.
//
// The family works on the bench window through the bench link it is attached
// to (benchlink::Link attaches itself when it is made); without a link every
// bench exchange fails quietly. The portable transaction works on the port
// attached with AttachPortablePort.
#include <QString>
#include <cstdint>
#include <functional>

namespace benchlink {
class Link;
}
namespace platform::comm {
class MSComm;
}

namespace RQ197X {

void AttachLink(benchlink::Link* link);
void DetachLink(benchlink::Link* link);
// The portable port and the disconnect of the portable side.
void AttachPortablePort(platform::comm::MSComm* port, std::function<void()> unconnect);

// ---- transactions -------------------------------------------------------------
// The command (without checksum and CR) on the bench port, up to 5 tries:
// True with the decoded reply in RQ197XReply.Reply. False at once, sending
// nothing, while RQ197XBusy. CommErrorState is cleared when the exchange
// starts; after the last try it says why (9 busy to the end, 10 silence,
// 11 the meter kept asking for the command again, 0 no accepted reply) and
// the link is closed unless it is 9 or 10.
bool BenchCommand(const QString& command);
// The same on the portable port (5 tries; a transfer command is retried as
// ":LASTR"): after the last try 10 tells the user (dictionary 25) and closes
// the portable link, 9 keeps it, anything else closes it.
bool PortableCommand(const QString& command);
// A portable exchange waits for its reply; events run meanwhile, so a
// click may arrive: Disconnect breaks the exchange off (it fails without a
// message, CommErrorState 6, and the portable link closes), nothing else may
// start another one (PortableCommand refuses while one waits).
bool PortableExchangeWaiting();
void BreakPortableExchange();
// The last portable exchange was broken off by the user.
bool PortableExchangeBroken();
// The portable port is attached and open.
bool PortableLinkOpen();
void SetBenchBaudTimeOut();
void SetPortableBaudTimeOut();

// ---- connect ----------------------------------------------------------------------
// 0 connected, -1 not (the caller shows the message of CommErrorState; none
// for 255, the wrong model, which is told here).
int16_t BenchConnect();

// ---- readings ----------------------------------------------------------------------
// 0 the reply is in LastSample.Reply; 1 refused (an exchange runs, or no
// meter is connected); 2 failed: message shown, autolog stopped, link closed.
int16_t PollReading(int channel);
// One sample of a channel: poll, parse, re-read what the meter flags as
// changed, repaint. The result of the poll (1 also after a run-time error).
int16_t GetSample(int channel);
void ReReadChanged(int channel, int mode);

// ---- calibration (GLP) reads ---------------------------------------------------------
bool ReadGlp();
bool ReadPhGlp(int channel);
bool ReadIseGlp(int channel);
bool ReadRelMvGlp(int channel);
bool ParseGlp();
bool ParseChannelGlp1977(int channel);
bool ParseChannelGlp1979(int channel);

// ---- setup reads ------------------------------------------------------------------------
bool ReadSetups();
bool ReadPhSetup(int channel);
bool ReadRelMvSetup(int channel);
bool ReadIseSetup(int channel);
bool ReadCommonSetup(int channel);
bool ParseSetups();
bool ParseChannelSetups(int channel);

// ---- factory data --------------------------------------------------------------------------
bool ReadFactoryData();

} // namespace RQ197X
