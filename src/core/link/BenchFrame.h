#pragma once
// The bench command frame and the rules by which the bench link judges a
// meter's reply. Pure functions: a reply text in (one character per byte, as
// read from the port), a verdict out.
//
// A command travels as the prefix character (code cmdprefix) sent alone, a
// pause, then the command text and CR. A reply is either framed by STX and
// ETX (the STX models) or ended by CR (every other model); it is complete
// only when its last character is the ending one (and, for STX..ETX, its
// first is STX), so anything after the ending character keeps it incomplete.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace benchlink {

inline constexpr QChar STX = QChar(2);
inline constexpr QChar ETX = QChar(3);
inline constexpr QChar ACK = QChar(6);
inline constexpr QChar CR = QChar(13);
inline constexpr QChar DLE = QChar(16);
inline constexpr QChar NAK = QChar(21);
inline constexpr QChar CAN = QChar(24);

enum class Framing { StxEtx, CrEnded };

// The models whose replies are framed by STX and ETX (compared trimmed).
bool IsStxModel(const QString& model);
// The pH meters that make no pause after the prefix in the live sampler.
bool IsNoPrefixPauseModel(const QString& model);
// RQ 50914 and RQ 50984: closing command after every sample.
bool SendsClosingCommand(const QString& model);
// The framing of Fbench.GetCalStatus for a model.
Framing CalStatusFraming(const QString& model);

// Groups of the live sampler's rules.
enum class SampleGroup { Stx, RQ988, RQ9144, Plain };
SampleGroup SampleGroupOf(const QString& model);
// Tries of one reading: 8 for the STX models, the RQ 988 and the RQ 9144,
// 4 for the others.
int SampleTries(SampleGroup group);

// The closing command of RQ 50914 / RQ 50984 (sent without prefix).
QString ClosingCommand();

bool ReplyComplete(const QString& reply, Framing framing);
// Whether the bytes from `from` up to `to` can be the text of a meter's reply
// whose payload begins at `from`: any character of the meter's code page (a
// byte above 127 is one, "25.3\xB0C"), the line's own TAB, CR and LF, and
// ACK, NAK or CAN as the payload's first character, where a meter puts its
// refusal. Any other control character, or ACK, NAK or CAN further on, is a
// byte the line put there (a stray ACK, garbage run into a reply paused):
// the bytes are no reply of any framing that carries text.
bool IsReplyText(const QByteArray& bytes, qsizetype from, qsizetype to);
// Whether the start of a reply, heard and never ended, answered a try: only
// when it holds a character of its payload after its first one. A lone byte
// (or one and a refusal character) cannot be told from a stray ACK on the
// line, which answers nothing: counted, it would let the next request begin
// while this one's answers are still to come, and one of them be read as
// the next request's.
bool StartAnsweredTry(const QByteArray& start);
// Where the first reply in bytes read from the bench port ends (the meter's
// answers come one after the other on the line): its length when it is
// whole, 0 while only its start has come, -1 when the bytes cannot be a
// reply of this framing. A CR-ended reply is text ended at its CR (a LF
// right after it belongs to it); an STX..ETX reply ends at its ETX, or where
// the next STX begins before it (a reply cut short, never complete), and
// bytes that do not begin with STX are none. In both the text between the
// frame characters must be reply text (IsReplyText), a degree sign or a
// micro sign included; a frame's ACK is its whole payload (a stray ACK that
// runs into a frame on its way makes "\x02\x06" and the frame's text). Nor is a reply longer than any a bench meter sends
// (MaxReplyBytes): a line that never stops talking.
qsizetype ReplyEnd(Framing framing, const QByteArray& bytes);
// The longest reply of each framing, its end included: the setup and
// calibration texts of the CR-ended meters are a few dozen characters, the
// STX frames a few hundred.
qsizetype MaxReplyBytes(Framing framing);
// Payload of an STX..ETX reply: the first and the last character dropped
// from a reply of two or more characters (complete or not).
QString StxPayload(const QString& reply);

enum class Verdict { Accept, Retry, Fail };
// What a judged reply does to the resend mark of the live sampler.
enum class Mark { Keep, Clear, Set };

struct Judgement {
    Verdict verdict = Verdict::Retry;
    Mark mark = Mark::Keep;
    // New value of CommErrorState, -1 to leave it.
    int16_t errorState = -1;
    // The status panel shows dictionary entry 29 (a NAK or CAN retry).
    bool retryStatus = false;
    // On Accept: the reading (STX..ETX payload, or the reply without its CR).
    QString text;
};

// Fbench.GetCalStatus.
Judgement JudgeCalStatus(const QString& reply, Framing framing);
// Fbench.GetQSBParam and Fbench.gettdsfac (always CR-ended).
Judgement JudgeQsbParam(const QString& reply);
// One reading of the live sampler.
Judgement JudgeSample(const QString& reply, SampleGroup group);
// The RQ 9144's answer to a set command: Accept (go on to the query), Retry
// (CAN or NAK: resend prefix and set command, one try used) or Fail (Err 7 /
// Err 8, with the error state).
Judgement JudgeRQ9144SetAnswer(const QString& answer);

} // namespace benchlink
