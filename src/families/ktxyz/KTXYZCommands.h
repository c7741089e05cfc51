#pragma once
// The KTXYZ command frame as pure rules: when a gathered reply is a complete
// frame, how a reply to a command exchange and a reply to a live-reading
// request are judged, which reading command a model sends in a measuring
// mode, and the field tables of the reading reply per model. No port, no
// window, no clock.
//
// Host to meter: the model's prefix character, the command, CR (the RAS and
// RDO requests send the prefix alone first). Meter to host: STX, the reply,
// ETX; the reply counts only when the gathered text begins with STX and ends
// with ETX, so a byte before STX or after ETX spoils the try.
#include "core/link/KTXYZLinkGlobals.h"

#include <QString>
#include <cstdint>

namespace KTXYZCode {

constexpr QChar STX(2), ETX(3), ACK(6), NAK(21), CAN(24), CR(13);
constexpr int ExchangeTries = 6;
constexpr int RequestTries = 12;
// "W" answers (the meter reports its measuring mode) repeat a request try
// without counting it; after this many in one request each further "W" uses
// a try, so a meter or a line that keeps answering "W" cannot hold the
// program.
constexpr int MaxModeAnswers = 12;

// The gathered text begins with STX and ends with ETX.
bool FrameComplete(const QString& gathered);

// One try of the command exchange (KTXYZCode.BenchCommand).
struct ExchangeJudgement {
    enum Verdict { Retry, Accept, ErrorAnswer } verdict = Retry;
    int16_t errorState = 0;   // 6, 7 or 8 with ErrorAnswer
    QString content;          // the reply without its first and last character
};
// Rules in order: a reply of two or more characters loses its first and last
// character (complete or not); an incomplete frame, or content beginning with
// NAK or CAN, uses the try; "Err6", "Err7", "Err8" anywhere end the exchange
// with that state; anything else (ACK included, and the empty frame) is
// accepted.
ExchangeJudgement JudgeExchangeReply(const QString& gathered);

// The five live-reading requests.
enum class Request { RAS, Ph, Ec, PhEc, Do };
// The request of a model (trimmed name); RAS for a model outside the KT group.
Request RequestOf(const QString& model);
// The reading command of a request in a measuring mode; empty when the
// request sends nothing in that mode (KT 704 outside modes 1, 3, 4, 5).
QString RequestCommand(Request request, int16_t mode);
// RAS and RDO send the prefix alone, then the command in a second write.
bool SplitRequest(Request request);

// One try of a live-reading request.
struct RequestJudgement {
    enum Verdict { Retry, Accept, ModeAnswer, Stop } verdict = Retry;
    int16_t errorState = -1;  // 6, 7 or 8 when the reply set it
    int16_t mode = -1;        // the mode of a "W" answer
    QString content;          // the reply without STX and ETX
};
// Rules in order: no complete frame uses the try; in a KT request (not RAS) a
// reply beginning with "W" reports the mode in characters 2-3 (a reply whose
// mode characters are not a number uses the try); ACK, CAN or NAK first uses
// the try; exactly "Er6" or beginning with "Err6": state 6, the try is used;
// "Err7": state 7, stop; "Err8" or "Err 8": state 8, stop; anything else is
// the reading.
RequestJudgement JudgeRequestReply(const QString& gathered, Request request);

// The field tables of a model (trimmed name): rows 1 to 8 and fields 1 to 4
// are width 0 / divisor 1 but the model's entries; another model keeps them
// so.
void FillReadingFieldTables(const QString& model, Globals::ReadingFieldTable& widths,
                            Globals::ReadingFieldTable& divisors);

} // namespace KTXYZCode
