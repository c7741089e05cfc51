/*
 * Decides from the bytes collected so far where an answer ends and whether it is whole, then turns
 * it into payloads, counts, record fields and sheet or LCD text. A log record passes through
 * RecordPayload, ReadRecord and CellsOf in that order, as the later two cut and convert by
 * position. No function touches the port or keeps state between calls: the autolog functions move
 * marks that their caller holds. Malformed input mostly comes back as nullopt, 0, -1 or an empty
 * result, but a date or time field that is not digits raises an error.
 */
#include "families/tz944477/TZ944477Protocol.h"

#include "core/Conversions.h"
#include "core/ModelText.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "core/link/PortableFrame.h"

namespace TZ944477 {

using app::D;

namespace {
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
const QString CrLf = QStringLiteral("\r\n");

int digits(const QByteArray& field)
{
    const std::optional<int> v = RQ56246::DigitsValue(field);
    if (!v)
        throw basic::RuntimeError(basic::Err::TypeMismatch, QStringLiteral("Type mismatch"));
    return *v;
}
} // namespace

const QByteArray SbtRequestFrame = QByteArrayLiteral("SBT\r") + StxEtxCheckFrame::Frame("02");

Unframed UnframeReply(const QByteArray& reply)
{
    Unframed out;
    if (reply.isEmpty())
        return out;
    // The codes 1 to 3 overlap with payload lengths: a framed "12" also gives 2, and only `text`
    // tells it from a lone CAN.
    if (reply.size() == 1) {
        out.text = reply;
        out.result = reply.at(0) == 0x18 ? 2 : reply.at(0) == 0x0F ? 3 : 1;
        return out;
    }
    QByteArray text = reply;
    RQ56246::CleanTurbidityReply(text);
    if (!text.startsWith(STX))
        return out;
    text.remove(0, 1);
    // The last byte but one is tested first because the check byte may itself be 0x03. Testing the
    // end first would then chop one byte and leave an ETX in the payload.
    if (text.size() >= 2 && text.at(text.size() - 2) == ETX)
        text.chop(2);   // ETX and the check byte, whatever the check byte is
    else if (text.endsWith(ETX))
        text.chop(1);
    else if (text.size() <= 2)
        return out;
    out.text = text;
    out.result = int(text.size());
    return out;
}

std::optional<int> LogCount(const QByteArray& payload)
{
    int32_t count = 0;
    try {
        count = basic::CLng(QString::fromLatin1(payload));
    } catch (const basic::RuntimeError&) {
        return std::nullopt;
    }
    if (count < 0 || count > MaxLogCount)
        return std::nullopt;
    return count;
}

namespace {
// STX first, ETX before the check byte, neither between.
bool oneFrame(const QByteArray& frame)
{
    const qsizetype n = frame.size();
    if (n < 3 || frame.at(0) != STX || frame.at(n - 2) != ETX)
        return false;
    // The check byte is left out, since its value may equal either mark. For STX, "120", ETX and
    // check byte, n is 6 and mid(1, 3) is "120". Two answers run together fail on the marks
    // between them.
    const QByteArray inside = frame.mid(1, n - 3);
    return !inside.contains(STX) && !inside.contains(ETX);
}
} // namespace

bool CountReplyWhole(const QByteArray& reply)
{
    QByteArray text = reply;
    RQ56246::CleanTurbidityReply(text);
    return oneFrame(text);
}

bool CalibrationReplyWhole(const QByteArray& reply)
{
    // The size must match exactly, because the records are cut at 0, 20 and 40 without searching
    // for their STX.
    if (reply.size() != CalibrationBytes)
        return false;
    for (int k = 0; k < 3; ++k)
        if (!oneFrame(reply.mid(k * RecordBytes, RecordBytes)))
            return false;
    return true;
}

qsizetype IdentityAnswerEnd(const QByteArray& bytes)
{
    const qsizetype cr = bytes.indexOf('\r');
    const qsizetype lf = bytes.indexOf('\n');
    if (cr >= 0 && (lf < 0 || cr < lf)) {
        // The meter ends its lines CR LF: a CR last of all waits for what
        // follows it, so that its LF is never left to the next answer.
        if (cr + 1 == bytes.size())
            return 0;
        // "AB", CR, LF ends at 4; "AB", CR, "C" ends at 3 and leaves the "C" for the next answer.
        return bytes.at(cr + 1) == '\n' ? cr + 2 : cr + 1;
    }
    return lf < 0 ? 0 : lf + 1;
}

qsizetype CountAnswerEnd(const QByteArray& bytes)
{
    const qsizetype stx = bytes.indexOf(STX);
    const qsizetype etx = stx < 0 ? -1 : bytes.indexOf(ETX, stx + 1);
    // ETX plus 2 takes in the check byte, which may not have arrived yet: STX, "12", ETX gives end
    // 5 with 4 bytes present, so the result is 0 until the fifth comes.
    const qsizetype end = etx < 0 ? 0 : etx + 2;
    if (end > CountReplyLimit || (end == 0 && bytes.size() >= CountReplyLimit))
        return -1;
    return end <= bytes.size() ? end : 0;
}

qsizetype CalibrationAnswerEnd(const QByteArray& bytes)
{
    if (!bytes.isEmpty() && bytes.at(0) != STX)
        return -1;
    return bytes.size() >= CalibrationBytes ? CalibrationBytes : 0;
}

qsizetype LogAnswerEnd(const QByteArray& bytes, qint64 expected)
{
    return bytes.size() >= expected ? qsizetype(expected) : 0;
}

std::optional<int> RepeatedLogCount(const QByteArray& unending)
{
    const qsizetype first = unending.indexOf(STX);
    const qsizetype second = first < 0 ? -1 : unending.indexOf(STX, first + 1);
    if (second < 0)
        return std::nullopt;
    const QByteArray frame = unending.mid(first, second - first);
    // mid() stops at the end of the data, so a second copy that was cut off is shorter than the
    // first and does not match.
    if (unending.mid(second, frame.size()) != frame)
        return std::nullopt;
    const Unframed u = UnframeReply(frame);
    if (u.result <= 1)
        return std::nullopt;
    return LogCount(u.text);
}

std::optional<QByteArray> RecordPayload(const QByteArray& record)
{
    if (record.size() != RecordBytes)
        return std::nullopt;
    QByteArray payload;
    if (StxEtxCheckFrame::TestRecord(record, &payload) != StxEtxCheckFrame::Test::Ok)
        return std::nullopt;
    return payload;
}

QList<QByteArray> ReceivedRecords(const QByteArray& data, int count)
{
    QList<QByteArray> out;
    // The start slides byte by byte only until one record verifies; from there the inner loop
    // moves in steps of 20 and the first bad record ends the run. With 3 stray bytes, two good
    // records and 7 bytes of a third, start reaches 3, records are taken at 3 and 23, and 43 + 20
    // exceeds the 50 bytes.
    for (qsizetype start = 0; start + RecordBytes <= data.size() && out.isEmpty(); ++start) {
        for (qsizetype at = start; at + RecordBytes <= data.size() && out.size() < count; at += RecordBytes) {
            const std::optional<QByteArray> payload = RecordPayload(data.mid(at, RecordBytes));
            if (!payload)
                break;
            out.append(*payload);
        }
    }
    return out;
}

RecordFields ReadRecord(const QByteArray& payload)
{
    RecordFields f;
    // The day comes before the month. "20240503143012.50" is 5 March 2024, 14:30, value "12.50".
    f.year = digits(payload.mid(0, 4));
    f.day = digits(payload.mid(4, 2));
    f.month = digits(payload.mid(6, 2));
    f.hour = digits(payload.mid(8, 2));
    f.minute = digits(payload.mid(10, 2));
    f.value = QString::fromLatin1(payload.mid(12, 5));
    f.point = f.value.contains(QLatin1Char('.'));
    return f;
}

Identity IdentityOf(const QByteArray& answer)
{
    if (answer.isEmpty())
        return Identity::None;
    // The model number is looked for before the line end, so an answer cut off after it still
    // counts as identified.
    if (answer.contains("9444-77"))
        return Identity::Ours;
    return answer.endsWith('\r') || answer.endsWith('\n') ? Identity::Other : Identity::Unended;
}

int IdentityMessage(Identity before, Identity last)
{
    switch (last) {
    case Identity::Ours:
        return 0;
    case Identity::Other:
        return 126;
    case Identity::Unended:
        return before == Identity::Unended ? 126 : 139;
    case Identity::None:
        break;
    }
    return before == Identity::Unended ? 139 : 141;
}

bool IsErrorFrame(const QByteArray& cleaned)
{
    return basic::Val(QString::fromLatin1(cleaned.mid(1, 6))) == 0 && cleaned.contains('4');
}

bool IsCapRecord(const QByteArray& payload)
{
    // Both fields must read 0: a true reading of zero carries a year and stays an ordinary record.
    return basic::Val(QString::fromLatin1(payload.mid(0, 4))) == 0
           && basic::Val(QString::fromLatin1(payload.mid(12, 5))) == 0;
}

RecordCells CellsOf(const RecordFields& f)
{
    RecordCells c;
    c.date = Util::DateEntry(basic::DateSerial(f.year, f.month, f.day));
    c.time = basic::FormatDate(basic::TimeSerial(f.hour, f.minute, 0), QStringLiteral("Short Time"));
    // The meter writes its value with a point whatever the regional settings.
    double v = double(basic::CSng(basic::Val(f.value)));
    if (f.point) {
        c.format = QStringLiteral("0.00");
        c.entry = basic::Format(v, QStringLiteral("#0.00"));
        c.lcd = c.entry;
        return c;
    }
    c.format = QStringLiteral("#####");
    // The LCD text is set before v becomes 1000, as the entry below is formatted from the changed
    // value. A value with a point has already returned above, so it is never marked over range.
    if (v == 1001) {
        c.overRange = true;
        c.lcd = QStringLiteral("Ovr ");
        v = 1000;
    } else {
        c.lcd = basic::Format(v, QStringLiteral("###00"));
    }
    c.entry = basic::Format(v, QStringLiteral("###00"));
    return c;
}

int NextRecordRow(int lastRow, bool getLotPending, int meterLogCount, bool sheetEmpty)
{
    int r = lastRow;
    if (getLotPending)
        r = meterLogCount;
    if (sheetEmpty)
        r = 0;
    if (r != 0)
        return r + 1;
    // Reached with a count only when the sheet is empty, which has just cleared r: a pending
    // download of 25 records still gives row 26, not 1.
    if (getLotPending && meterLogCount != 0)
        return meterLogCount + 1;
    return 1;
}

InstrumentText InstrumentInformation(const QByteArray& reply, int count)
{
    InstrumentText out;
    if (reply.isEmpty())
        return out;
    out.shown = true;
    QString& t = out.text;
    t = CrLf + D(136) + QString::number(count) + CrLf;
    // Offsets 25 and 45 are the day fields of the second and third records: 20 or 40, plus the STX
    // and four year digits. A day of "00" in either replaces the whole list with one message.
    if (reply.mid(25, 2) == "00" || reply.mid(45, 2) == "00") {
        t += CrLf + D(140) + CrLf;
        return out;
    }
    static const char* const labels[] = {"    0 NTU", "    10 NTU", "    500 NTU"};
    QByteArray rest = reply;
    for (int i = 1; i <= 3; ++i) {
        if (rest.size() < RecordBytes)
            break;
        // Records are taken from the end, so the labels run upwards: bytes 40 to 59 are 0 NTU, 20
        // to 39 are 10 NTU and 0 to 19 are 500 NTU.
        const QByteArray record = rest.right(RecordBytes);
        rest.chop(RecordBytes);
        if (record.mid(5, 2) == "00")
            continue;
        const std::optional<QByteArray> payload = RecordPayload(record);
        if (!payload)
            break;
        const RecordFields f = ReadRecord(*payload);
        t += CrLf + D(132) + QString::number(i) + QStringLiteral(": ");
        t += CrLf + QString::fromLatin1(labels[i - 1]) + CrLf;
        t += QStringLiteral("    ") + D(192) + QStringLiteral(": ")
             + basic::FormatDate(basic::DateSerial(f.year, f.month, f.day), QStringLiteral("Short Date")) + CrLf;
        t += QStringLiteral("    ") + D(193) + QStringLiteral(": ")
             + basic::FormatDate(basic::TimeSerial(f.hour, f.minute, 0), QStringLiteral("Short Time")) + CrLf;
        t += QStringLiteral("    ") + D(133) + QStringLiteral(": ")
             + basic::Format(basic::Val(f.value), f.point ? QStringLiteral("#0.00") : QStringLiteral("####0")) + CrLf;
    }
    return out;
}

bool AutologStep(qint64 now, qint64& lastTick, bool autologOn, int32_t period, int32_t& countdown)
{
    const qint64 d = now - lastTick;
    if (d < AutologStepMs)
        return false;
    // Adding the step rather than storing now keeps the grid free of timer delay. The mark also
    // moves while autolog is off, one step per call.
    lastTick += AutologStepMs;
    if (!autologOn)
        return false;
    if (countdown > 0) {
        // The cap keeps the 32-bit subtraction from overflowing after a very long gap.
        countdown -= int32_t(qMin<qint64>(d, INT32_MAX / 2));
        if (countdown > 0)
            return false;
    }
    // Adding the period carries any overshoot into the next wait. With period and countdown at
    // 60000 and ticks exactly 20000 apart, the countdown goes 40000, 20000, 0, and the third step
    // is due. A countdown starting at 0 is due at the first step.
    countdown += period;
    return true;
}

void SkipPassedSteps(qint64 now, qint64& lastTick)
{
    // The integer division drops the part step: 50000 ms behind moves the mark by 40000, so the
    // next step falls 10000 ms from now.
    if (now - lastTick >= AutologStepMs)
        lastTick += (now - lastTick) / AutologStepMs * AutologStepMs;
}

} // namespace TZ944477
