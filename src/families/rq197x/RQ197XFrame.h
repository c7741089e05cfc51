#pragma once
// The command frame of the RQ 1977 / RQ 1979 and the rules by which a reply
// is judged. Pure functions: texts in (one character per byte, as read from
// the port), verdicts out.
//
// A command is ":" and five upper-case letters (some with an argument), its
// checksum as one or two upper-case hex digits (no leading zero) and CR. A
// reply is one leading character (never examined), the payload (hex pairs or
// a status letter), two checksum digits over everything before them (leading
// character included, leading zero kept) and CR. The checksum of a text is
// (256 - XOR of its character codes) mod 256.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace RQ197X {

// The text as sent: command, checksum, CR.
QString CommandFrame(const QString& command);
// The reply received so far is complete and right: at least minLength
// characters (4 on the bench port, 5 on the portable port), ending in the
// checksum of all characters before it as two upper-case digits and CR.
bool ReplyAccepted(const QString& received, int minLength);
// The received text without its first and its last character (empty when it
// has fewer than two).
QString ReplyText(const QString& received);
// Hex pairs to one character per byte (a last single digit counts as that
// digit followed by 0); a text with any character outside "0123456789ABCDEF"
// comes back unchanged.
QString DecodeHexReply(const QString& text);
// Every character an upper-case hex digit (and at least one).
bool IsUpperHex(const QString& text);

// Extra reply time of the bench transaction for a port's Settings text
// ("9600,n,8,1"): 1200 baud 10000 ms, 2400 7000, 4800 5000, 9600 1000, any
// other rate 0.
int32_t BaudExtraTimeFor(const QString& settings);

// What one try of a transaction does next.
enum class TryVerdict { Done, Retry, Stop };

struct TryJudgement {
    TryVerdict verdict = TryVerdict::Retry;
    int16_t errorState = -1;    // new CommErrorState, -1 to leave it
};

// A try of the bench transaction: an accepted reply with "W" (either case)
// is busy (9); with "N" the meter asks for the command again (11); a reply
// that is not accepted is retried.
TryJudgement JudgeBenchTry(const QString& received);
// A try of the portable transaction: as on the bench port, with 5 characters
// at least; an unaccepted reply of 5 or more characters is a checksum fault
// (31), an empty one silence (10).
TryJudgement JudgePortableTry(const QString& received);
// A try of the reading poll (":MES"): a CR-ended reply with an upper-case
// "W" or starting with ACK, CAN or NAK is retried; "Er6" / "Err6" retried
// with 6; "Err7" / "Err8" stop with 7 / 8. Anything else is a reading only
// when it is one whole 32-byte record in upper-case hex with a right
// checksum, no shorter and no longer; otherwise the try is retried.
TryJudgement JudgePollTry(const QString& received);

// Where a reply ends, for the exchanges that keep a meter's late answers
// apart: the length of the first whole reply at the start of the bytes, up
// to and with its CR (the leading character is never examined, so it may be
// a CR itself); 0 while no reply has ended; -1 when the bytes after the
// leading character are no reply text (a stray ACK or garbage on the line,
// benchlink::IsReplyText).
qsizetype ReplyEnd(const QByteArray& bytes);
// A reading (":MES") as received: leading character, the record (32 bytes
// and the checksum byte as hex pairs) and CR.
constexpr qsizetype ReadingReplyBytes = 68;
// The same for a reading: -1 when the bytes run longer than a whole reading
// before their end (no reading of this channel, nor of the other).
qsizetype ReadingReplyEnd(const QByteArray& bytes);

// Transfer commands are retried as ":LASTR" on the portable port.
bool IsTransferCommand(const QString& command);

} // namespace RQ197X
