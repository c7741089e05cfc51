#pragma once
// Run-wide values of the bench link: the command row of the selected bench
// model, the outcome codes of the meter links, and the sample state shared by
// the bench port's samplers. One GUI thread reads and writes them.
#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

// One row of table Bench of instr.mdb: how the selected bench model is asked
// for its readings. Index 0 of the arrays is unused (readings count from 1).
struct BenchCommandSet {
    QString Model;
    int16_t cmdprefix = 0;
    int16_t nmisure = 0;
    std::array<QString, 5> set{};
    std::array<QString, 5> cmd{};
    std::array<QString, 5> um{};
    int16_t dlyprefix = 0;
    int16_t dlyset2cmd = 0;
    int16_t dlycmd2set = 0;
    int16_t TimeOut = 0;
};
// The row of the model selected in the bench window (pH / mV option applied).
inline BenchCommandSet BenchCommands;

// Outcome of the last meter transaction (values of LinkErrorCodes); cleared
// only by the Connect buttons and the bench window's load, never by a
// transaction.
inline int16_t CommErrorState = 0;
// Failure code of the last portable or RQ197X operation.
inline int16_t CommErrorCode = 0;

// A sample exchange of the bench port is running.
inline bool SampleBusy = false;
// Automatic logging runs.
inline bool AutologOn = false;

// Set to 2 when the user abandons a connect at its save-or-clear prompt
// (KTXYZ-like group, RQ 988); the family handshakes set them back to 0.
inline int16_t ConnectStage = 0;
inline int16_t RQ988ConnectStage = 0;
// Connected flags of the bench families not kept by the workbook layer.
inline bool RQ197XConnected = false;
inline bool RQ56XYZConnected = false;
inline bool YxxPortOpened = false;
// The reported model name of a connected RQ 997 / 999 / 996.
inline QString RQ99XMeterModel;

// Receive state of the bench port's event: a TZ 9444-77 log request waits
// for its answer; the text the thermometers sent by themselves.
inline bool SbtRequestPending = false;
inline QString RQ56XYZRxBuffer;

// Windows that belong to a connection are loaded.
inline bool GlpFormOpen = false;
inline bool ChangeRngFormOpen = false;
inline bool ChangeRangeFormOpen = false;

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
