#pragma once
// Run-wide values of the bench link beside those of the bench window
// (core/link/BenchGlobals.h: the command row BenchCommands, CommErrorState,
// SampleBusy, AutologOn, the connected flags and window flags it shares with
// the clock). One GUI thread reads and writes them.
#include "core/link/BenchGlobals.h"

#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

// Failure code of the last portable or RQ197X operation.
inline int16_t CommErrorCode = 0;

// Set to 2 when the user abandons a connect at its save-or-clear prompt
// (KTXYZ-like group; the RQ 988 keeps its own, RQ988ConnectStage); the
// family handshakes set it back to 0.
inline int16_t ConnectStage = 0;
// One of the range dialogs is loaded.
inline bool ChangeRngFormOpen = false;

} // namespace Globals

// Values of CommErrorState.
namespace LinkErrorCodes {
constexpr int16_t None = 0;
constexpr int16_t Err6 = 6;          // "Err6" / "Er6" / "Err 6": the transaction goes on trying
constexpr int16_t Err7 = 7;          // "Err7" / "Err 7": the transaction stops at once
constexpr int16_t Err8 = 8;          // "Err8" / "Err 8": the transaction stops at once
constexpr int16_t RQ197XBusy = 9;    // a "W" in an RQ197X reply
constexpr int16_t RQ197XSilent = 10; // no reply at all in the last try
constexpr int16_t RQ197XRefused = 11;// "N" on the portable port
constexpr int16_t RQ197XChecksum = 31;
constexpr int16_t WrongModel = 255;  // the connected meter is not the model chosen
} // namespace LinkErrorCodes
