/*
 * Fetches the log a photometer holds, decodes it and shows it in the sheet, for two meter families
 * whose differences sit in one LogFamily row each. A transfer leaves its text and count in
 * Globals, decoding fills YxxDecodedRecords in download order, the seconds are spread in that
 * table, ordering copies it into YxxRecords, and the fill writes entry i to sheet row i. The steps
 * must run in that order, as each reads what the one before left. YxxMethods must be loaded
 * beforehand, since names and units come from it. A transfer cut short passes its details to
 * DownloadLogIntoSheet through g_lostTransfer.
 */
#include "families/photometer/PhotometerLog.h"

#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "families/photometer/PhotometerSheet.h"
#include "families/photometer/PhotometerOptionsWindow.h"

#include "core/FailureText.h"
#include "core/Conversions.h"
#include "core/MeterFloat.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "database/LoggerSamples.h"
#include "database/LotTags.h"
#include "glp/GlpFields.h"
#include "logs/GetLogCommands.h"
#include "logs/LogDownload.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Waits.h"
#include "platform/comm/CommError.h"
#include "platform/comm/DeviceGone.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

namespace Modulo1 {

namespace {

using app::D;
using basic::PassOver;
namespace Mb = platform::ui::Mb;

constexpr int TagBytes = 7;

// The fields fill the 16 bytes without a gap, ending with the divisor in bytes 14 and 15. One
// character stands before record 1 in the reply, so record 1 starts at offset 1 and record 2 at
// offset 17.
const LogFamily Y644Row{
    .family = 644, .recordSize = 16, .firstRecordAt = 2, .sampleAt = 1, .tagSample = false, .methodAt = 2,
    .dateAt = 3, .floatAt = 8, .floatHighFirst = false, .rawAt = 12, .flagBit = false, .divisorAt = 14,
    .emptyTimeIsMidnight = false, .descendingTagTieHighest = false, .lotNameColumn = false,
    .otherDivisorMask = QString()};
// The seven tag bytes push the later fields back: method at 8, date at 9, divisor in bytes 20 and
// 21, the end of the 22-byte record. Nothing stands before record 1, so record 2 starts at offset
// 22.
const LogFamily RQ50277Row{
    .family = 502, .recordSize = 22, .firstRecordAt = 1, .sampleAt = 1, .tagSample = true, .methodAt = 8,
    .dateAt = 9, .floatAt = 14, .floatHighFirst = true, .rawAt = 18, .flagBit = true, .divisorAt = 20,
    .emptyTimeIsMidnight = true, .descendingTagTieHighest = true, .lotNameColumn = true,
    .otherDivisorMask = QStringLiteral("####0")};

// The record's bytes, each present or not.
class Bytes {
public:
    // Keeps only a reference, so the record text must outlive this object.
    explicit Bytes(const QString& record) : m_text(record) {}
    // Has to be asked before at(), which does no check of its own. A record cut off at the end of
    // the reply fails here for its missing fields only.
    bool has(int at, int count = 1) const { return at >= 0 && at + count <= m_text.size(); }
    uint8_t at(int i) const { return uint8_t(m_text.at(i).unicode() & 0xFF); }
    QString mid(int at, int count) const { return m_text.mid(at, count); }

private:
    const QString& m_text;
};

// Callers check has(at, 2) first, because mid() returns fewer characters at the end of the text
// instead of failing.
int16_t word(const Bytes& b, int at)
{
    return Util::Hex4ToInteger(Util::TextToHex(b.mid(at, 2)));
}

QString twoHex(uint8_t v)
{
    return PadToTwoDigits(QString::number(v, 16).toUpper());
}

// Hours and minutes of a "hh:mm" text: the Y644 reads each as a whole
// number (nullopt when one is not), the RQ 50277 its leading digits.
std::optional<std::pair<int, int>> hoursMinutes(const LogFamily& f, const QString& time)
{
    const QString h = basic::Mid(time, 1, 2);
    const QString m = basic::Mid(time, 4, 2);
    if (f.emptyTimeIsMidnight) {
        // Stops at the first character that is not a digit, so an empty text gives 0. That is how
        // a record without a time becomes 00:00.
        auto leading = [](const QString& t) {
            int v = 0;
            for (QChar c : t) {
                if (!c.isDigit())
                    break;
                v = v * 10 + c.digitValue();
            }
            return v;
        };
        return std::pair{leading(h), leading(m)};
    }
    bool okH = false;
    bool okM = false;
    const int hv = h.trimmed().toInt(&okH);
    const int mv = m.trimmed().toInt(&okM);
    if (!okH || !okM)
        return std::nullopt;
    return std::pair{hv, mv};
}

// At least one entry is made, because the counting code starts at begin() + 1 and entry 0 has to
// exist for that.
std::vector<YxxLogRecord> emptyTable(size_t entries)
{
    return std::vector<YxxLogRecord>(std::max<size_t>(entries, 1));
}

// One row of the sheet as the fill leaves it: active, shown, in AppFont,
// the selection on its first cell.
void styleRow(platform::book::Workbook& book, int row)
{
    // Each step has its own PassOver, so one that fails does not keep the later ones from running.
    // The font goes to the current selection, which is why the whole row is selected first and
    // reduced to one cell afterwards.
    PassOver([&] { book.SetActiveCell(row, 1); });
    PassOver([&] { book.ShowActiveCell(); });
    PassOver([&] {
        const QFont& font = Globals::AppFont;
        book.SetSelection(row, 1, row, book.MaxCol());
        book.SetFont(font.family(), font.pointSizeF(), font.bold(), font.italic(), false, false, 0, false, false);
    });
    PassOver([&] { book.SetSelection(row, 1, row, 1); });
    PassOver([&] { book.Refresh(); });
}

// "?LUR" until the meter reports records (or the fourth answer), then
// "?LOG"; five unanswered requests in a row fail the transfer.
// A log transfer cut short, by the device going away or by the meter
// falling silent in the middle of its log: the records that had arrived
// whole, how many the meter holds, and what happened (the control's text,
// or that the data came incomplete).
struct LostTransfer {
    int kept = 0;
    int count = 0;
    QString deviceText;
};
// Set by transfer() when it keeps part of a log, and taken out by DownloadLogIntoSheet. Every
// transfer that gets past the busy check resets it, so an old loss is not reported again.
std::optional<LostTransfer> g_lostTransfer;

// Runs in two stages, the count request and then the log request, each with its own count of
// failed tries. YxxBusy shuts out a second call while one is running; that call returns 1 without
// touching any state. Every return after that goes through done() or fail(), which release the
// busy mark and the hourglass. The twin502 flag changes the style of the failure message and how
// the count is waited for.
int16_t transfer(platform::comm::MSComm& port, PhotometerWindow& w, bool twin502)
{
    if (YxxBusy)
        return 1;
    const QString caption = w.putmsg(D(240));
    YxxBusy = true;
    auto hourglass = std::make_unique<platform::ui::HourglassGuard>();
    Globals::YxxRetryCount = 0;
    g_lostTransfer.reset();
    // One try a call; the tries after a failed one are tries of the same
    // request (the line is not settled between them).
    auto once = [](int retries) { return ExchangeOptions{.attempts = 1, .again = retries > 0, .requestTries = 5}; };
    auto fail = [&](const QString& deviceText = {}) -> int16_t {
        platform::ui::MsgBox(app::FailureText(25, deviceText), twin502 ? Mb::OKOnly : Mb::OKOnly + Mb::Critical);
        DisconnectPhotometer(port, w);
        hourglass.reset();
        YxxBusy = false;
        return 1;
    };
    auto done = [&]() -> int16_t {
        Globals::YxxRetryCount = 0;
        hourglass.reset();
        w.putmsg(caption);
        YxxBusy = false;
        return 0;
    };
    // The records that arrived whole in the log's reply so far.
    auto whole = [] {
        // The division drops a partial record at the end, and the clamp keeps the result between 0
        // and the announced count. With 22-byte records, 71 characters hold 3 whole records and 5
        // characters left over, so the result is 3.
        const LogFamily& f = LogFamilyOf(Globals::PhotometerFamily);
        const int count = std::max<int>(0, Globals::YxxRecordCount);
        const qsizetype body = Globals::YxxRecordText.size() - (f.firstRecordAt - 1);
        return int(std::clamp<qsizetype>(body / f.recordSize, 0, count));
    };
    // The try that brought the most whole records, its text as it came.
    int most = 0;
    QString mostText;
    auto weigh = [&] {
        // Only a strictly better try replaces the kept text, so of two equal tries the earlier one
        // stays.
        if (const int kept = whole(); kept > most) {
            most = kept;
            mostText = Globals::YxxRecordText;
        }
    };
    // Only the whole records of the best try are kept: the log as far as it
    // came, with the reason it ended there.
    auto keepMost = [&](const QString& reason) {
        // The announced count is read before YxxRecordCount is overwritten with the kept number;
        // LostTransfer needs both to tell how many records were left out.
        const int count = std::max<int>(0, Globals::YxxRecordCount);
        Globals::YxxRecordText = mostText;
        Globals::YxxRecordCount = int16_t(most);
        g_lostTransfer = LostTransfer{most, count, reason};
        return done();
    };
    const bool rq50277Model = app::model() == QLatin1String("RQ 50277");
    int retries = 0;
    try {
        // n grows on failed requests too, while retries counts only failures in a row and goes
        // back to 0 with each answer.
        for (int n = 1;; ++n) {
            if (Exchange(port, Kind::LogCount, QStringLiteral("?LUR"), once(retries)) == 0) {
                Globals::YxxRetryCount = int16_t(++retries);
                if (retries >= 5 || YxxReplyEndless)
                    return fail();
                continue;
            }
            retries = 0;
            const int16_t count = Globals::YxxRecordCount;
            // From the fourth request on, an answer settles the matter: a count of 0 ends the
            // transfer as an empty log, anything else goes on to the log request.
            if (n >= 4) {
                if (count == 0)
                    return done();
                break;
            }
            // For this model, when called through DownloadLog, only -1 means asking again; a count
            // of 0 goes straight on to the log request. In the other cases 0 is what repeats the
            // question.
            if (!twin502 && rq50277Model) {
                if (count == -1)
                    continue;
                break;
            }
            if (count != 0)
                break;
        }
        retries = 0;
        // Without this, a device lost before its first log reply would have older text weighed as
        // if it had just arrived.
        Globals::YxxRecordText.clear();
        // A reply short of the records its count announced (a refusal, a
        // reply cut short, a meter fallen silent) is a failed try and the
        // log is asked again; when the tries run out, the whole records of
        // the best try are kept.
        while (Exchange(port, Kind::LogData, QStringLiteral("?LOG"), once(retries)) == 0) {
            // An endless reply is not weighed, and it also ends the tries below, so only records
            // from earlier tries can still be kept.
            if (!YxxReplyEndless)
                weigh();
            // Ended by the user: the records read so far are the log.
            if (platform::WaitCancelled()) {
                // g_lostTransfer stays empty here, so the caller shows the records without a loss
                // message. If no whole record had arrived, the text is empty and the count 0.
                Globals::YxxRecordText = mostText;
                Globals::YxxRecordCount = int16_t(most);
                return done();
            }
            Globals::YxxRetryCount = int16_t(++retries);
            if (retries >= 5 || YxxReplyEndless)
                return most > 0 ? keepMost(D(139)) : fail();
        }
    } catch (const std::exception& e) {
        // Only an exception that means the device has gone is handled here; an empty text marks
        // some other error, which is passed on.
        const QString gone = platform::comm::deviceGoneText(e);
        if (gone.isEmpty())
            throw;
        // The records that arrived whole before the device went are kept.
        weigh();
        if (most == 0)
            return fail(gone);
        return keepMost(gone);
    }
    return done();
}

void decodeAll(const LogFamily& f, const QString& text)
{
    // A negative count is treated as 0. The table gets count + 1 entries because entry 0 is
    // unused.
    const int count = std::max<int>(0, Globals::YxxRecordCount);
    YxxDecodedRecords = emptyTable(size_t(count) + 1);
    for (int i = 1; i <= count; ++i) {
        // With the Y644 layout, record 3 starts at 1 + 16 * 2 = 33. Records past the end of the
        // text keep their blank entries, which later steps recognise by the empty RecordNo.
        const qsizetype start = f.firstRecordAt - 1 + qsizetype(f.recordSize) * (i - 1);
        if (start >= text.size())
            break;
        YxxDecodedRecords[size_t(i)] = DecodeLogRecord(f, text.mid(start, f.recordSize));
    }
}

void clearTables()
{
    Globals::YxxRecordCount = 0;
    Globals::YxxRecordText.clear();
    YxxDecodedRecords = emptyTable(1);
    YxxRecords = emptyTable(1);
}

// Writes entry i to row i, and mark() relies on that when it turns selected rows back into
// records. Each cell is written under its own PassOver, so one that fails leaves the others of the
// row to be filled.
void fill(const LogFamily& f, int16_t n, PhotometerWindow& w)
{
    platform::book::Workbook& book = w.F1Book1();
    Globals::SheetRow = 0;
    // Entry 0 is not a record, so the last usable index is the size less one, however large n is.
    const int last = std::min<int>(n, int(YxxRecords.size()) - 1);
    // The lot name takes column 7, so the parameter name, float and remark move from columns 7, 8
    // and 9 to 8, 9 and 10.
    const int shift = f.lotNameColumn ? 1 : 0;
    int i = 1;
    for (; i <= last; ++i) {
        const YxxLogRecord& r = YxxRecords[size_t(i)];
        Globals::SheetRow += 1;
        auto cell = [&](int col, const QString& text) { PassOver([&] { book.SetTextRC(i, col, text); }); };
        cell(1, r.DateText);
        cell(2, r.TimeWithSeconds);
        if (const auto value = ValueCellText(f, r.RawValue, r.Divisor))
            cell(3, *value);
        bool numeric = false;
        // An empty ParameterId fails the conversion and leaves the unit cell alone. The range
        // check keeps the index inside YxxMethods.
        const int method = r.ParameterId.toInt(&numeric);
        if (numeric && method >= 0 && method <= MaxMethods)
            cell(4, YxxMethods[size_t(method)].Unit);
        cell(5, r.RecordNo);
        cell(6, r.SampleId);
        if (f.lotNameColumn)
            cell(7, Globals::GetLotNameByTag(r.SampleId));
        cell(7 + shift, r.ParameterName);
        cell(8 + shift, r.FloatText);
        cell(9 + shift, r.Remark);
        PassOver([&] { book.Refresh(); });
        w.setToBeSaved(true);
        styleRow(book, i);
    }
    // After the loop i is one past the last record, so the row below the data is styled and holds
    // the selection; with no records that is row 1.
    styleRow(book, i);
}

int16_t mark(PhotometerWindow& w)
{
    for (YxxLogRecord& r : YxxRecords)
        r.Selected = false;
    const int last = int(YxxRecords.size()) - 1;
    platform::book::Workbook& book = w.F1Book1();
    PassOver([&] {
        for (int s = 0; s < book.SelectionCount(); ++s) {
            int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            book.GetSelection(s, r1, c1, r2, c2);
            // Whole columns (or a range down to the sheet's end) mark nothing.
            if (r1 < 1 || r2 < 1 || r2 >= book.MaxRow())
                continue;
            // A range may run upwards, so its ends are put in order and then cut to the rows that
            // hold entries. Rows 8 to 3 with 5 records mark 3, 4 and 5.
            for (int r = std::max(1, std::min(r1, r2)); r <= std::min(std::max(r1, r2), last); ++r)
                if (!YxxRecords[size_t(r)].TimeWithSeconds.isEmpty())
                    YxxRecords[size_t(r)].Selected = true;
        }
    });
    // Counting the marks afterwards, not while setting them, makes a record covered by two
    // overlapping ranges count once.
    return int16_t(std::count_if(YxxRecords.begin() + 1, YxxRecords.end(),
                                 [](const YxxLogRecord& r) { return r.Selected; }));
}

} // namespace

const LogFamily& LogFamilyY644()
{
    return Y644Row;
}

const LogFamily& LogFamilyRQ50277()
{
    return RQ50277Row;
}

const LogFamily& LogFamilyOf(int16_t photometerFamily)
{
    return photometerFamily == 502 ? RQ50277Row : Y644Row;
}

// The byte 0x25 gives 2 * 10 + 5 = 25, while 0x1A gives nullopt because its low digit is above 9.
std::optional<int> PackedDecimal(uint8_t byte)
{
    const int hi = byte >> 4;
    const int lo = byte & 0x0F;
    if (hi > 9 || lo > 9)
        return std::nullopt;
    return hi * 10 + lo;
}

QString PadToTwoDigits(const QString& text)
{
    return text.size() == 1 ? QStringLiteral("0") + text : text;
}

// Each field is read only if all its bytes are present, so a short record still yields its leading
// fields. The parameter name is looked up in YxxMethods at this moment; loading another method
// table later does not change records already decoded.
YxxLogRecord DecodeLogRecord(const LogFamily& f, const QString& record)
{
    YxxLogRecord r;
    const Bytes b(record);
    if (b.has(0))
        r.RecordNo = QString::number(b.at(0));
    if (f.tagSample) {
        if (b.has(f.sampleAt, TagBytes)) {
            r.SampleId = Util::TextToHex(b.mid(f.sampleAt, TagBytes));
            PassOver([&] { r.SampleIdValue = Globals::HexPairsToDecimal(r.SampleId); });
        }
    } else if (b.has(f.sampleAt)) {
        r.SampleId = QString::number(b.at(f.sampleAt));
    }
    if (b.has(f.methodAt)) {
        const int method = b.at(f.methodAt);
        r.ParameterId = QString::number(method);
        if (method <= MaxMethods)
            r.ParameterName = YxxMethods[size_t(method)].Name;
    }
    // Date and time: packed-decimal bytes; out-of-range parts roll over.
    std::optional<double> date;
    std::optional<double> time;
    if (b.has(f.dateAt, 3)) {
        const auto yy = PackedDecimal(b.at(f.dateAt));
        const auto mm = PackedDecimal(b.at(f.dateAt + 1));
        const auto dd = PackedDecimal(b.at(f.dateAt + 2));
        if (yy && mm && dd)
            PassOver([&] { date = glpfields::calendarDate(*yy, *mm, *dd); });
    }
    int hour = 0;
    int minute = 0;
    if (b.has(f.dateAt + 3, 2)) {
        const auto hh = PackedDecimal(b.at(f.dateAt + 3));
        const auto mi = PackedDecimal(b.at(f.dateAt + 4));
        if (hh && mi) {
            hour = *hh;
            minute = *mi;
            time = basic::TimeSerial(hour, minute, 0);
        }
    }
    if (date)
        r.DateText = basic::FormatDate(*date, QStringLiteral("Short Date"));
    if (time)
        r.TimeText = basic::FormatDate(*time, QStringLiteral("hh:mm"));
    // Moment and Stamp need both parts; if either is missing they stay 0, and the record is
    // ordered by date as 0. Stamp counts whole minutes, so 10:30 adds 630 to the day's share, and
    // records of the same minute tie.
    if (date && time) {
        r.Moment = *date + *time;
        if (f.tagSample)
            r.DateTimeText = basic::FormatDate(r.Moment, QString());
        r.Stamp = int32_t((std::llround(*date) - 4) * 1440 + hour * 60 + minute);
    }
    if (b.has(f.floatAt, 4)) {
        QString bytes = b.mid(f.floatAt, 4);
        // The bytes are turned round because the decoder is given the least significant byte first
        // for both families.
        if (f.floatHighFirst)
            std::reverse(bytes.begin(), bytes.end());
        PassOver([&] {
            r.FloatValue = EEPFloat::DecodeMeterFloatValue(bytes);
            r.FloatText = basic::CStrSingle(r.FloatValue);
        });
    }
    if (b.has(f.rawAt, 2)) {
        const int high = b.at(f.rawAt);
        const int low = b.at(f.rawAt + 1);
        if (f.flagBit) {
            // Bit 7 is taken off before the count is built. High byte 0x81 with low byte 0x05
            // gives (129 - 128) * 256 + 5 = 261, with Flagged set to 1.
            if (high & 0x80) {
                r.Flagged = 1;
                r.Remark = D(328);
                r.HighByteText = QString::number(high - 128);
                r.RawValue = (high - 128) * 256 + low;
            } else {
                r.RawValue = high * 256 + low;
            }
        } else {
            r.RawValue = word(b, f.rawAt);
        }
    }
    if (b.has(f.divisorAt, 2)) {
        r.Divisor = word(b, f.divisorAt);
        if (f.tagSample)
            r.DivisorHex = twoHex(b.at(f.divisorAt)) + twoHex(b.at(f.divisorAt + 1));
    }
    return r;
}

// A raw count of 1234 with divisor 100 is shown through the two-decimal mask as 12.34. The zero
// test comes first because the quotient is formed before the switch.
std::optional<QString> ValueCellText(const LogFamily& f, double raw, int16_t divisor)
{
    if (divisor == 0)
        return std::nullopt;
    const double q = raw / divisor;
    switch (divisor) {
    case 1: return basic::Format(q, QStringLiteral("####0"));
    case 10: return basic::Format(q, QStringLiteral("####0.0"));
    case 100: return basic::Format(q, QStringLiteral("####0.00"));
    case 1000: return basic::Format(q, QStringLiteral("####0.000"));
    default: break;
    }
    return f.otherDivisorMask.isEmpty() ? basic::CStr(q) : basic::Format(q, f.otherDivisorMask);
}

// Gives neighbouring records with the same minute distinct, rising seconds, as the meter sends
// none. It must run on the download order and before sorting, which copies the results.
void SpreadSeconds(const LogFamily& f, std::vector<YxxLogRecord>& records, int n)
{
    n = std::min<int>(n, int(records.size()) - 1);
    auto alone = [&](int i) { return f.emptyTimeIsMidnight && records[size_t(i)].TimeText.isEmpty(); };
    int i = 1;
    while (i <= n) {
        int j = i;
        // A record without a time forms a run of its own in the RQ 50277 family, so it gets second
        // 0 and does not widen its neighbours' run.
        if (!alone(i))
            while (j < n && !alone(j + 1) && records[size_t(j + 1)].TimeText == records[size_t(i)].TimeText)
                ++j;
        const int g = j - i + 1;
        // Three records in one minute give 60 / 5 = 12, so they get seconds 0, 12 and 24. Adding 2
        // to the run length keeps the last one below 60. From 59 records on, the whole-number
        // division gives 0 and all share second 0.
        const int step = g >= 2 ? 60 / (g + 2) : 0;
        for (int k = 0; k < g; ++k) {
            YxxLogRecord& r = records[size_t(i + k)];
            const auto hm = hoursMinutes(f, r.TimeText);
            if (!hm)
                continue;
            PassOver([&] {
                r.TimeWithSeconds =
                    basic::FormatDate(basic::TimeSerial(hm->first, hm->second, k * step), QStringLiteral("hh:mm:ss"));
            });
            // A Moment of 0 means the date or time is unknown, so no seconds are added to it.
            // 86400 is the number of seconds in a day, the unit of the date serial.
            if (f.emptyTimeIsMidnight && r.Moment != 0) {
                r.Moment += double(k * step) / 86400.0;
                r.DateTimeText = basic::FormatDate(r.Moment, QString());
            }
        }
        i = j + 1;
    }
}

// Sorts a list of indexes by precomputed keys and copies each record once at the end. Entry 0 of
// the result stays blank. Any key other than 2 or 3 orders by date, and any order other than 6 is
// ascending.
std::vector<YxxLogRecord> OrderRecords(const LogFamily& f, const std::vector<YxxLogRecord>& from, int n,
                                       int16_t key, int16_t order)
{
    n = std::max(0, std::min<int>(n, int(from.size()) - 1));
    std::vector<YxxLogRecord> out(static_cast<size_t>(n) + 1);
    std::vector<double> keys(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        const YxxLogRecord& r = from[size_t(i)];
        switch (key) {
        case 2: keys[size_t(i)] = f.tagSample ? r.SampleIdValue : basic::Val(r.SampleId); break;
        case 3: keys[size_t(i)] = basic::Val(r.ParameterId); break;
        default: keys[size_t(i)] = r.Stamp; break;
        }
    }
    std::vector<int> idx(static_cast<size_t>(n));
    std::iota(idx.begin(), idx.end(), 1);
    const bool descending = order == 6;
    // The stable sort keeps equal keys in the order it finds them, so reversing the indexes first
    // puts the later record ahead. If records 1 and 4 carry the same tag, 4 comes before 1.
    if (descending && key == 2 && f.descendingTagTieHighest)
        std::reverse(idx.begin(), idx.end());
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
        return descending ? keys[size_t(a)] > keys[size_t(b)] : keys[size_t(a)] < keys[size_t(b)];
    });
    for (int p = 1; p <= n; ++p)
        out[size_t(p)] = from[size_t(idx[size_t(p - 1)])];
    return out;
}

int16_t DownloadLog(platform::comm::MSComm& port, PhotometerWindow& w)
{
    return transfer(port, w, false);
}

int16_t TransferLogRQ50277(platform::comm::MSComm& port, PhotometerWindow& w)
{
    return transfer(port, w, true);
}

void DecodeLogRecords(const QString& text)
{
    decodeAll(Y644Row, text);
}

void DecodeLogRecordsRQ50277(const QString& text)
{
    decodeAll(RQ50277Row, text);
}

void ClearRecordTable()
{
    clearTables();
}

void ClearRecordTableRQ50277()
{
    clearTables();
}

void ClearSortedRecords()
{
    // The size is kept, so sheet rows still have an entry behind them, though a blank one that
    // cannot be marked.
    YxxRecords = emptyTable(YxxRecords.size());
}

void SpreadSecondsInMinute(int16_t n)
{
    SpreadSeconds(Y644Row, YxxDecodedRecords, n);
}

void SpreadSecondsInMinuteRQ50277(int16_t n)
{
    SpreadSeconds(RQ50277Row, YxxDecodedRecords, n);
}

void SortLogRecords(int16_t n)
{
    // Replaces YxxRecords as a whole, so marks set earlier are lost. YxxDecodedRecords is left as
    // it was, which allows sorting again under another key without a new download.
    YxxRecords = OrderRecords(Y644Row, YxxDecodedRecords, n, Globals::YxxSortKey, Globals::YxxSortOrder);
}

void SortLogRecordsRQ50277(int16_t n)
{
    YxxRecords = OrderRecords(RQ50277Row, YxxDecodedRecords, n, Globals::YxxSortKey, Globals::YxxSortOrder);
}

void FillSheetFromLog(int16_t n, PhotometerWindow& w)
{
    fill(Y644Row, n, w);
}

void FillSheetFromLogRQ50277(int16_t n, PhotometerWindow& w)
{
    fill(RQ50277Row, n, w);
}

int16_t MarkSelectedRecords(PhotometerWindow& w)
{
    return mark(w);
}

int16_t MarkSelectedRecordsRQ50277(PhotometerWindow& w)
{
    return mark(w);
}

int DecodedRecordCount()
{
    // Counts the display table, so it is right only after sorting. RecordNo is filled whenever the
    // first byte of a record was there.
    return int(std::count_if(YxxRecords.begin() + 1, YxxRecords.end(),
                             [](const YxxLogRecord& r) { return !r.RecordNo.isEmpty(); }));
}

std::vector<RQ50277::LogSample> LoggerSamplesOf(const std::vector<YxxLogRecord>& records)
{
    // Entry 0 is a filler, matching the record tables. Blank records are skipped and the rest move
    // up, so a sample's index can differ from its record's: with entry 2 of 3 blank, record 3
    // becomes sample 2.
    std::vector<RQ50277::LogSample> out(1);
    for (size_t i = 1; i < records.size(); ++i) {
        const YxxLogRecord& r = records[i];
        if (r.RecordNo.isEmpty())
            continue;
        RQ50277::LogSample s;
        s.present = true;
        s.When = r.Moment;
        s.Raw = int32_t(r.RawValue);
        s.Divisor = r.Divisor;
        s.Value = r.FloatValue;
        s.TagID = r.SampleId;
        s.Parameter = int16_t(r.ParameterId.toInt());
        s.Remark = r.Remark;
        s.ParameterName = r.ParameterName;
        out.push_back(s);
    }
    return out;
}

bool DownloadLogIntoSheet(platform::comm::MSComm& port, PhotometerWindow& w)
{
    // The family is read once, so every step from clearing to filling uses the same record layout.
    const bool rq = Globals::PhotometerFamily == 502;
    SetupFamilySheet(w, 2);
    if (rq)
        ClearRecordTableRQ50277();
    else
        ClearRecordTable();
    // The tables were cleared before this, so a failed transfer leaves no records of an earlier
    // download behind for callers to use.
    if ((rq ? TransferLogRQ50277(port, w) : DownloadLog(port, w)) != 0)
        return false;
    // The transfer was cut short: the records that arrived whole are shown,
    // then the link ends with the message and the counts.
    const std::optional<LostTransfer> lost = std::exchange(g_lostTransfer, std::nullopt);
    // Read only after the transfer, which lowers the count to the whole records it kept.
    const int16_t n = Globals::YxxRecordCount;
    if (rq) {
        DecodeLogRecordsRQ50277(Globals::YxxRecordText);
        SpreadSecondsInMinuteRQ50277(n);
        SortLogRecordsRQ50277(n);
        FillSheetFromLogRQ50277(n, w);
    } else {
        DecodeLogRecords(Globals::YxxRecordText);
        SpreadSecondsInMinute(n);
        SortLogRecords(n);
        FillSheetFromLog(n, w);
    }
    // The link is closed before the message, and the sheet is already filled by then. If 120
    // records were announced and 87 kept, the counts passed are 87 and 33.
    if (lost) {
        DisconnectPhotometer(port, w);
        platform::ui::MsgBox(app::FailureText(25, lost->deviceText) + logs::RecordCountLines(lost->kept, lost->count - lost->kept),
                             Mb::OKOnly + Mb::Critical);
    }
    return true;
}

void DownloadLogRQ50277(platform::comm::MSComm& port, PhotometerWindow& w)
{
    DownloadLogIntoSheet(port, w);
    // Only records really decoded are stored: a failed transfer stores nothing.
    const std::vector<RQ50277::LogSample> samples = LoggerSamplesOf(YxxRecords);
    // The vector always has its filler entry, so a size of 1 means there is nothing to store, and
    // the number of samples is the size less one.
    if (samples.size() > 1)
        RQ50277::SaveSamples(samples, int32_t(samples.size()) - 1);
    MarkSelectedRecordsRQ50277(w);
    YxxSpecialFunction::SetEraseLogRecOptionsIfLoaded();
}

} // namespace Modulo1
