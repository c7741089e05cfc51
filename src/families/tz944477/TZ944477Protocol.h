#pragma once
// The TZ 9444-77 turbidity meter's side of the line, as pure functions: the
// log-sample request, the unframing of a framed reply, the 20-byte record
// (STX, year, day, month, hour, minute, a 5-character NTU value, ETX, check
// byte), the error and "CAP" answers, the instrument-information text, the
// row a new record goes to and the 20-second autolog step.
//
// The check byte is the one of every STX/ETX check frame of the program
// (StxEtxCheckFrame, shared with the portable turbidity meters and the
// RQ556XX family).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace TZ944477 {

// "SBT", CR and the frame of the payload "02": the log-sample request,
// written as it stands (no CR after the check byte).
extern const QByteArray SbtRequestFrame;

// ReadTurbidityReply once the reply is complete: 0 nothing usable (empty,
// no STX after cleaning, or two characters or fewer without ETX), 2 a lone
// CAN, 3 a lone 0x0F, 1 another single character, else the payload's length.
// `text` is the payload (the single character unchanged). A frame that ends
// with ETX and a check byte loses both, also when the check byte is itself
// 0x03; one without its check byte loses its ETX. The check byte is not
// compared.
struct Unframed {
    int result = 0;
    QByteArray text;
};
Unframed UnframeReply(const QByteArray& reply);

// An answer to the identification request: none; the meter's (it holds its
// model number "9444-77"); another meter's (a line ended by CR or LF without
// it); or text that names no model and has no line end, which a meter that
// stopped in the middle of its answer leaves (it is asked again).
enum class Identity { None, Ours, Other, Unended };
Identity IdentityOf(const QByteArray& answer);
// The dictionary entry to tell once the requests are over, from the answers
// to the last two (`before` None when one request was made): 0 for the
// meter identified, 126 another meter (also one that answers with the same
// kind of unended text twice), 139 an answer cut short (the meter fell
// silent after part of it), 141 no answer at all.
int IdentityMessage(Identity before, Identity last);

// The log count of the payload of a log-count answer: a whole number from 0
// to MaxLogCount; nothing for a payload that reads otherwise (not a number,
// negative, or more records than a log of the meter holds).
std::optional<int> LogCount(const QByteArray& payload);

// A log-count answer came whole: cleaned, it is one frame, STX, the
// payload, ETX and the check byte, and nothing else. A meter that paused in
// the middle of its answer leaves a head without its end, or the rest of
// it before the next answer: neither gives a count.
bool CountReplyWhole(const QByteArray& reply);
// A calibration answer came whole: its three records of RecordBytes bytes
// each, every one from STX to ETX and its check byte (not compared), and
// nothing more.
bool CalibrationReplyWhole(const QByteArray& reply);

// Where the meter's answers end, for the answers a meter still owes on its
// port: the length of the first whole answer at the start of the bytes, 0
// while it has not ended, -1 when the bytes cannot be one.
// An identification: text up to its line end (CR LF, LF, or a CR that
// something other than LF follows).
qsizetype IdentityAnswerEnd(const QByteArray& bytes);
// A log count: one frame, STX, the digits, ETX and the check byte (what
// comes before the STX belongs to it); longer than CountReplyLimit before
// its end, none.
qsizetype CountAnswerEnd(const QByteArray& bytes);
// The calibration: its three records, the first beginning with STX.
qsizetype CalibrationAnswerEnd(const QByteArray& bytes);
// A log transfer of `expected` bytes.
qsizetype LogAnswerEnd(const QByteArray& bytes, qint64 expected);

// The log count a log-count answer that never ended keeps repeating: its
// first frame (from an STX to the next STX), when the frame after it is the
// same and its payload is a log count. Nothing otherwise.
std::optional<int> RepeatedLogCount(const QByteArray& unending);

// The payload (17 characters) of a whole, valid record: 20 bytes, STX, ETX
// before the check byte and the check byte right. nullopt otherwise.
std::optional<QByteArray> RecordPayload(const QByteArray& record);

// The payloads of the whole, valid records of a log transfer that ended
// early or never ended: from the first place a valid record begins, the
// records that follow one another, at most `count`, in the order received.
QList<QByteArray> ReceivedRecords(const QByteArray& data, int count);

// The fields of a verified payload, by position.
struct RecordFields {
    int year = 0, day = 0, month = 0, hour = 0, minute = 0;
    QString value;            // the 5 characters of the NTU value
    bool point = false;       // the value has decimals
};
// Raises a type mismatch (13) when a date or time field is not all digits.
RecordFields ReadRecord(const QByteArray& payload);

// The answer to a log sample, cleaned: characters 2 to 7 read 0 and a "4"
// somewhere.
bool IsErrorFrame(const QByteArray& cleaned);
// Year and value both read 0: the meter shows "CAP".
bool IsCapRecord(const QByteArray& payload);

// The record's cells: the date in the short date format, the time
// "Short Time", the value entry with its number format, the LCD text and
// whether it is the over-range mark (1001 without a point: 1000 in the
// sheet, "Ovr " on the LCD, the remark beside it).
struct RecordCells {
    QString date, time, entry, format, lcd;
    bool overRange = false;
};
RecordCells CellsOf(const RecordFields& f);

// The row of the next received record: after the last one written, after a
// downloaded log, or row 1 on an empty sheet.
int NextRecordRow(int lastRow, bool getLotPending, int meterLogCount, bool sheetEmpty);

// The instrument-information text from the calibration reply (three records,
// 500, 10 and 0 NTU) and the log count; `shown` false for an empty reply
// (the frame stays as it was). A reply too short for its records ends the
// text where its records end.
struct InstrumentText {
    bool shown = false;
    QString text;
};
InstrumentText InstrumentInformation(const QByteArray& reply, int count);

// One tick of the 20-second autolog grid at now: true when a log-sample
// request is due. The step mark grows by exactly 20000 ms per step.
bool AutologStep(qint64 now, qint64& lastTick, bool autologOn, int32_t period, int32_t& countdown);
// Autolog switched on at now: the steps of the grid that passed before are
// no requests. The step mark moves on by whole steps to the last step at or
// before now, so that the first request falls on the next 20-second step.
void SkipPassedSteps(qint64 now, qint64& lastTick);

constexpr int32_t AutologStepMs = 20000;
constexpr int32_t RecordBytes = 20;
// The calibration answer: three records.
constexpr int32_t CalibrationBytes = 3 * RecordBytes;
// The longest log-count reply: a frame of a few digits, with room for what
// the meter may send around it.
constexpr int32_t CountReplyLimit = 256;
// The most records the log count of a meter reads: the program counts the
// meter's log and the rows of a download in 16 bits.
constexpr int MaxLogCount = 32767;

} // namespace TZ944477
