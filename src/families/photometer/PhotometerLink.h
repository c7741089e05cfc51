#pragma once
// The photometer link: how every photometer command goes out on the bench
// port and how its reply is collected, judged, traced and cleaned.
//
// A command is its text and CR. A reply is every byte that arrives until the
// port has been silent for the reader's window W; no marker ends it early
// (only the RQ 50277 tag read ends at its CR). A reply heard without its end
// (PhotometerAnswerEnd) waits one window more for its rest, and is joined to
// what the next try hears when that does not bring it. Photometers answer in three
// reply families: 644, 502 (the RQ 50277) and every other value (944 and the
// rest). Which window, which acceptance test and which clean-up a reply gets
// is one row of the family x kind table below; the readers only collect by
// the row and apply it.
//
// Frame characters: ACK 6, NAK 21, CAN 24, CR 13. Every received byte is one
// character of its own code, so BCD and other raw bytes pass unchanged.
#include "core/PhotometerGlobals.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform::comm { class MSComm; }

namespace Modulo1 {

constexpr char16_t ACK = 6;
constexpr char16_t NAK = 21;
constexpr char16_t CAN = 24;
constexpr char16_t CR = 13;

// Reply kinds: which exchange the next read belongs to.
namespace Kind {
constexpr int None = 1;        // nothing is sent; the disconnect resets to it
constexpr int Identify = 2;    // "?MOD" and the "?R" that follows it
constexpr int Firmware = 3;    // "?FWC"
constexpr int Display = 4;     // "?ERR"
constexpr int Program = 5;     // "?PR#"
constexpr int Battery = 6;     // "?BAT"
constexpr int LogData = 8;     // "?LOG"
constexpr int LogCount = 9;    // "?LUR"
constexpr int EraseOne = 10;   // "/LD"
constexpr int EraseAll = 11;   // "/LAL", "/LDA"
constexpr int Date = 12;       // "?DAT", "?GDT"
constexpr int Time = 13;       // "?TIM"
constexpr int SetDate = 14;    // "/D"
constexpr int SetTime = 15;    // "/T"
constexpr int SetYear = 16;    // "/Y", "/YR"
constexpr int Reading = 17;    // "?CNQ"
constexpr int TagId = 18;      // "?TAG"
constexpr int Last = 18;
} // namespace Kind

// ---- the link's globals ---------------------------------------------------

// The reply being collected; after a read, the reply as its reader cleaned
// it (or the rejected text as collected).
inline QString YxxReply;
inline int YxxReplyKind = Kind::None;
// Status code of the last reply of each kind (index = kind), written by the
// two family classifiers; never reset.
inline std::array<int, Kind::Last + 1> YxxReplyStatus{};
// Characters expected in the log-data reply: 0 while the count is read, then
// the count times 16 (family 644) or 22 (family 502). 32-bit, so a long log
// still drives the percent bar.
inline int32_t YxxExpectedLength = 0;
// Program number of the connected meter, from characters 9-10 of its
// identify reply.
inline int YxxProgramNumber = 0;
// A photometer command procedure is running.
inline bool YxxBusy = false;
// The Special Functions window is loaded.
inline bool SpecialFunctionOpen = false;
// The last reply never ended: its reader stopped at the longest reply of
// its kind (ReplyByteLimit of the expected log length for the log data) or
// the time that many bytes take, and the exchange makes no more attempts.
inline bool YxxReplyEndless = false;
// The last log-data reply held fewer records than its count announced (a
// refusal, or a reply cut short): its reader gave no reply and left the
// text as it came in YxxRecordText.
inline bool YxxReplyCut = false;

struct YxxDateTime {
    QString Century;
    QString YearInCentury;
    QString Year;
    QString Month;
    QString Day;
    bool DateValid = false;
    QString Hour;
    QString Minute;
    bool TimeValid = false;
};
// Entry 1: the meter's date and time as last read; entry 2: the date and time
// typed in the Special Functions window.
inline std::array<YxxDateTime, 3> YxxDateTimes{};

// Where the erase replies (kinds 10 and 11) report while the Special
// Functions window is open: its status bar caption. Empty: nowhere.
inline std::function<void(const QString&)> SpecialFunctionStatus;

// ---- the family x kind table ----------------------------------------------

// The reply family of a PhotometerFamily value: 644, 502, or 0 for every
// other value.
int ReplyFamily(int16_t photometerFamily);

enum class Test {
    A,   // first character ACK or last character CR
    C,   // last character CR
};
enum class Cleanup {
    DropLast,        // the last character goes
    LogData,         // drop the last; the text is the log data (YxxRecordText)
    LogCount,        // 4 characters from the 2nd (from the 1st on an RQ 50277): the record count
    Erase,           // 4 characters from the 2nd; the status bar says ACK or not
    FourFromSecond,  // 4 characters from the 2nd
    DateTime,        // 4 characters from the 2nd, decoded as date (kind 12) or time (13)
    First7DateTime,  // the first 7 characters, decoded as date and time (RQ 50277)
    TagId,           // the RQ 50277 tag read's own rules
};

struct ReaderRow {
    int windowMs = 3000;      // silence that ends the reply
    Test test = Test::A;
    Cleanup cleanup = Cleanup::DropLast;
    bool classify = false;    // the family classifier stores a status code
    bool stopAtWindow = false;// a byte arriving as the window closes waits for the next read
    bool yields = false;      // window events are handled while waiting
};

// The row of a reply family (ReplyFamily) and kind.
ReaderRow ReaderRowOf(int replyFamily, int kind);

// The clean-up of a collected text by its row: nullopt when the text is
// empty or fails the row's test, else the cleaned text. rq50277Model is the
// RQ 50277 rule of the record count (4 characters from the 1st).
std::optional<QString> CleanReply(const ReaderRow& row, const QString& text, bool rq50277Model);

// ---- pure helpers -----------------------------------------------------------

// Status codes of a collected text (before clean-up); case-sensitive, first
// matching rule wins. Family 644: empty 200, ACK + "Invalid Date" 201, ACK +
// "Invalide Time" 202, other ACK 6, NAK 21, anything else 0. Family 502:
// empty 200, "Invalid Date" 201, "Invalide Time" 202, a digit or one of
// ":;<>?FG" or "END" 6, a CR in a text of 7 or 14 characters 6, else
// nothing (nullopt: the element keeps its code).
int ClassifyY644(const QString& text);
std::optional<int> ClassifyRQ50277(const QString& text);
// The same, stored into element `kind` of YxxReplyStatus.
void ClassifyReplyY644(int kind, const QString& text);
void ClassifyReplyRQ50277(int kind, const QString& text);

// The text shortened before its "end" marker: with 9 or more characters and
// an "end", its first p - 6 characters (p the 1-based position of the first
// "end"); a marker before the 6th character leaves nothing. Otherwise the
// text unchanged.
QString CutAtEnd(const QString& text);
// The text without its leading framing: NAK and the character after it
// (nothing left of 1 or 2 characters), or a leading ACK.
QString StripReplyFraming(const QString& text);
// The four-character model code of an identify reply: from character 3 in
// family 644, from character 2 otherwise. Sets YxxProgramNumber to the
// number characters 9-10 begin with (0 when none).
QString ExtractModelCode(const QString& text);
// The number a text begins with (Val of the original), as an integer.
int LeadingNumber(const QString& text);

// The meter's date and time into entry 1 of YxxDateTimes; part 1 date, 2
// time. 0, or 1 when the text was too short (the part is then invalid).
int DecodeDateTimeY644(int part, const QString& text);
int DecodeDateTimeRQ50277(int part, const QString& text);

// How a log-data reply of the reply family, as collected, stands against the
// `expected` (YxxExpectedLength, more than 0) characters of records its
// count announced. The Y644's records follow its lead ACK, the RQ 50277's
// begin with the first character; a whole reply holds the records and at
// most its end CR. Whole: the log. Short: the start of the log (nothing, a
// refusal, a reply cut short), a failed try whose whole records may be
// kept. Foreign: longer than whole, or led by anything else (the late end
// of an earlier reply ahead of this one), a failed try whose records are
// not where they belong and are never kept. With an expected length of 0
// or less every reply is Foreign (the reader's acceptance test judges it).
enum class LogReplyShape { Whole, Short, Foreign };
LogReplyShape JudgeLogReply(int replyFamily, const QString& text, int32_t expected);
// JudgeLogReply gives Whole.
bool LogReplyWhole(int replyFamily, const QString& text, int32_t expected);

// ---- readers and the exchange frame -----------------------------------------

// Collects one reply of YxxReplyKind on the port by the row of the selected
// family, classifies, traces and cleans it. The length of the cleaned
// YxxReply; 0 when no acceptable reply came (YxxReply then holds what came).
// A device that went away ends the read: what arrived stays in YxxReply
// (and, for the log data, in YxxRecordText) and the error is raised.
int ReadReply(platform::comm::MSComm& port);
int ReadReplyY644(platform::comm::MSComm& port);
// For kind 18 the result is the tag read's: the tag's length, 7 cancelled
// with nothing received, 2 a lone CAN, 3 a lone NAK, 0 nothing usable.
int ReadReplyRQ50277(platform::comm::MSComm& port);

// Where the answer to a command of the kind ends in the bytes heard (the
// meter's lead, ACK or NAK and one more character, counted): the length of
// the first whole answer, 0 while they are only its start, -1 when they
// cannot be its answer (foreign). A text answer ends at its CR; the family
// 644 leads every answer by ACK or NAK; "?PR#" is answered by a number; the
// "?R" index is one byte and CR; the log data is its lead and the records
// its count announced (`expected`), and its end CR when it follows; a NAK
// and CR is a refusal, whole.
qsizetype PhotometerAnswerEnd(int replyFamily, int kind, const QString& command, int32_t expected,
                              const QByteArray& bytes);

// One request: up to `attempts` times wait dlyprefix ms, set YxxReplyKind,
// send the command and CR, wait extraWaitMs when given, read with the reader.
// YxxRetryCount counts the failed attempts and is 0 again after a reply. The
// reader's result (0: every attempt failed, or a reply never ended).
// Every try sent may still be answered (the port's OwedAnswers): before the
// request's first try the line settles while tries of an earlier request
// may still be answered; what arrives while tries of this request are owed
// answers this request; a try that heard nothing is asked again at once; a
// start heard is joined to what follows; a reply that cannot answer this
// command is a failed try and never its answer. A caller that makes the
// tries of one request one call at a time passes `again` on every call but
// the first, and the request's tries in all. A user who ended the wait gets
// 0 and nothing more is sent.
struct ExchangeOptions {
    int extraWaitMs = 0;
    int attempts = 5;
    int (*reader)(platform::comm::MSComm&) = &ReadReply;
    bool again = false;     // a further try of the request the last exchange began
    int requestTries = 0;   // the request's tries in all (0: attempts)
};
int Exchange(platform::comm::MSComm& port, int kind, const QString& command, const ExchangeOptions& options = {});

// Sends the model's prefix character alone (no reply is read for it).
void SendPrefix(platform::comm::MSComm& port);
// Takes everything waiting on the port, traces it and empties YxxReply.
void Flush(platform::comm::MSComm& port);

} // namespace Modulo1
