#include "families/photometer/PhotometerLink.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/SerialSend.h"
#include "core/Trace.h"
#include "core/link/BenchFrame.h"
#include "core/link/BenchGlobals.h"
#include "logs/GetLogCommands.h"
#include "logs/LogDownload.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/OwedAnswers.h"
#include "platform/comm/ReadUntilSilence.h"
#include "platform/cursor/Hourglass.h"
#include "core/PhotometerGlobals.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Modulo1 {

namespace {

using basic::Mid;

QString twoDigits(int n)
{
    return n < 10 && n >= 0 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

int bcd(const QString& text, int position)
{
    uint8_t b = uint8_t(text.at(position - 1).unicode() & 0xFF);
    return Util::BcdToNumber(b);
}

} // namespace

// ---- the family x kind table ----------------------------------------------

int ReplyFamily(int16_t photometerFamily)
{
    return photometerFamily == 644 || photometerFamily == 502 ? photometerFamily : 0;
}

ReaderRow ReaderRowOf(int replyFamily, int kind)
{
    ReaderRow r;
    if (replyFamily == 644) {
        r.classify = true;
        const bool ownWindow = kind == Kind::Battery || (kind >= Kind::LogData && kind <= Kind::SetYear);
        r.windowMs = ownWindow ? 3000 : 1000;
        r.stopAtWindow = ownWindow;
        switch (kind) {
        case Kind::LogData: r.cleanup = Cleanup::LogData; break;
        case Kind::LogCount: r.cleanup = Cleanup::LogCount; break;
        case Kind::EraseOne:
        case Kind::EraseAll: r.cleanup = Cleanup::Erase; break;
        case Kind::Date:
        case Kind::Time: r.cleanup = Cleanup::DateTime; break;
        case Kind::SetDate:
        case Kind::SetTime:
        case Kind::SetYear: r.cleanup = Cleanup::FourFromSecond; break;
        default: r.cleanup = Cleanup::DropLast; break;
        }
        return r;
    }
    if (replyFamily == 502) {
        r.classify = true;
        switch (kind) {
        case Kind::EraseOne: r.windowMs = 10000; break;
        case Kind::EraseAll: r.windowMs = 25000; break;
        case Kind::TagId: r.windowMs = 20000; break;
        default: r.windowMs = 3000; break;
        }
        r.stopAtWindow = kind == Kind::EraseOne || kind == Kind::EraseAll || kind == Kind::TagId;
        r.yields = kind == Kind::EraseAll || kind == Kind::TagId;
        switch (kind) {
        case Kind::Battery: r.test = Test::A; r.cleanup = Cleanup::DropLast; break;
        case Kind::LogData: r.test = Test::A; r.cleanup = Cleanup::LogData; break;
        case Kind::LogCount: r.test = Test::A; r.cleanup = Cleanup::LogCount; break;
        case Kind::EraseOne:
        case Kind::EraseAll: r.test = Test::A; r.cleanup = Cleanup::Erase; break;
        case Kind::Date: r.test = Test::C; r.cleanup = Cleanup::First7DateTime; break;
        case Kind::Time: r.test = Test::A; r.cleanup = Cleanup::DateTime; break;
        case Kind::SetDate:
        case Kind::SetTime:
        case Kind::SetYear: r.test = Test::A; r.cleanup = Cleanup::FourFromSecond; break;
        case Kind::TagId: r.test = Test::A; r.cleanup = Cleanup::TagId; break;
        default: r.test = Test::C; r.cleanup = Cleanup::DropLast; break;
        }
        return r;
    }
    // Every other family: one 3000 ms reader, test A, the last character dropped.
    return r;
}

std::optional<QString> CleanReply(const ReaderRow& row, const QString& text, bool rq50277Model)
{
    if (text.isEmpty())
        return std::nullopt;
    const bool endsCr = text.back() == QChar(CR);
    if (row.cleanup == Cleanup::TagId)
        return endsCr ? text.left(text.size() - 1) : text;
    const bool passes = row.test == Test::C ? endsCr : (text.front() == QChar(ACK) || endsCr);
    if (!passes)
        return std::nullopt;
    switch (row.cleanup) {
    case Cleanup::DropLast:
    case Cleanup::LogData:
        return text.left(text.size() - 1);
    case Cleanup::LogCount:
        return rq50277Model ? text.left(4) : Mid(text, 2, 4);
    case Cleanup::Erase:
    case Cleanup::FourFromSecond:
    case Cleanup::DateTime:
        return Mid(text, 2, 4);
    case Cleanup::First7DateTime:
        return text.left(7);
    case Cleanup::TagId:
        break;
    }
    return text;
}

// ---- pure helpers -----------------------------------------------------------

int ClassifyY644(const QString& text)
{
    if (text.isEmpty())
        return 200;
    if (text.front() == QChar(ACK)) {
        if (text.contains(QLatin1String("Invalid Date")))
            return 201;
        if (text.contains(QLatin1String("Invalide Time")))
            return 202;
        return 6;
    }
    return text.front() == QChar(NAK) ? 21 : 0;
}

std::optional<int> ClassifyRQ50277(const QString& text)
{
    if (text.isEmpty())
        return 200;
    if (text.contains(QLatin1String("Invalid Date")))
        return 201;
    if (text.contains(QLatin1String("Invalide Time")))
        return 202;
    static const QString listed = QStringLiteral("0123456789:;<>?FG");
    for (const QChar c : text)
        if (listed.contains(c))
            return 6;
    if (text.contains(QLatin1String("END")))
        return 6;
    if (text.contains(QChar(CR)) && (text.size() == 7 || text.size() == 14))
        return 6;
    return std::nullopt;
}

void ClassifyReplyY644(int kind, const QString& text)
{
    if (kind >= 0 && kind <= Kind::Last)
        YxxReplyStatus[size_t(kind)] = ClassifyY644(text);
}

void ClassifyReplyRQ50277(int kind, const QString& text)
{
    if (kind < 0 || kind > Kind::Last)
        return;
    if (const auto code = ClassifyRQ50277(text))
        YxxReplyStatus[size_t(kind)] = *code;
}

QString CutAtEnd(const QString& text)
{
    if (text.size() < 9)
        return text;
    const qsizetype p = text.indexOf(QLatin1String("end"));
    if (p < 0)
        return text;
    // p is 0-based: the 1-based position is p + 1, and p + 1 - 6 remain.
    return p - 5 > 0 ? text.left(p - 5) : QString();
}

QString StripReplyFraming(const QString& text)
{
    if (text.isEmpty())
        return text;
    if (text.front() == QChar(NAK))
        return text.size() >= 3 ? text.mid(2) : QString();
    if (text.front() == QChar(ACK))
        return text.mid(1);
    return text;
}

namespace {
// Characters of a log-data reply before its first record.
int logLead(int replyFamily)
{
    return replyFamily == 644 ? 1 : 0;
}
} // namespace

LogReplyShape JudgeLogReply(int replyFamily, const QString& text, int32_t expected)
{
    if (expected <= 0)
        return LogReplyShape::Foreign;
    if (text.isEmpty())
        return LogReplyShape::Short;
    const int lead = logLead(replyFamily);
    if (lead > 0 && text.front() != QChar(ACK))
        return LogReplyShape::Foreign;
    const qsizetype body = text.size() - lead;
    if (body < expected)
        return LogReplyShape::Short;
    // The records alone (the end character lost), or the records and CR.
    if (body == expected || (body == qsizetype(expected) + 1 && text.back() == QChar(CR)))
        return LogReplyShape::Whole;
    return LogReplyShape::Foreign;
}

bool LogReplyWhole(int replyFamily, const QString& text, int32_t expected)
{
    return JudgeLogReply(replyFamily, text, expected) == LogReplyShape::Whole;
}

namespace {
// A refusal: NAK, at most one more character, and CR.
bool refusal(const QByteArray& bytes)
{
    return bytes.size() >= 2 && bytes.size() <= 3 && bytes.front() == char(NAK) && bytes.back() == char(CR);
}

// A number as a meter writes it: blanks, a sign, digits, blanks.
bool numberText(const QByteArray& bytes, bool whole)
{
    const QByteArray t = bytes.trimmed();
    const qsizetype from = t.startsWith('-') || t.startsWith('+') ? 1 : 0;
    if (whole && t.size() == from)
        return false;
    return std::all_of(t.begin() + from, t.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

qsizetype PhotometerAnswerEnd(int replyFamily, int kind, const QString& command, int32_t expected,
                              const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    if (bytes.front() == char(NAK)) {
        const qsizetype cr = bytes.indexOf(char(CR));
        if ((cr >= 0 && cr <= 2) || kind != Kind::LogData)
            return platform::comm::CrEndedAnswer(bytes);
    }
    const bool ack = bytes.front() == char(ACK);
    if (replyFamily == 644 && !ack && bytes.front() != char(NAK))
        return -1;
    const qsizetype lead = replyFamily == 644 ? 1 : 0;
    if (kind == Kind::LogData && expected > 0) {
        const qsizetype whole = lead + expected;
        if (bytes.size() < whole)
            return 0;
        return bytes.size() > whole && bytes.at(whole) == char(CR) ? whole + 1 : whole;
    }
    if (kind == Kind::Identify && command.startsWith(QLatin1String("?R"))) {
        // The index byte (any value) after the lead, and CR.
        const qsizetype whole = lead + 2;
        if (bytes.size() < whole)
            return 0;
        return bytes.at(whole - 1) == char(CR) ? whole : -1;
    }
    const qsizetype end = platform::comm::CrEndedAnswer(bytes);
    // The answers of a sample and of the identification are text, led by
    // ACK where the meter leads them: a stray ACK or garbage on the line is
    // no part of one. (The date, time, log and erase answers carry raw
    // bytes.)
    const bool text = kind == Kind::Identify || kind == Kind::Firmware || kind == Kind::Display
        || kind == Kind::Program || kind == Kind::Battery || kind == Kind::LogCount || kind == Kind::Reading;
    if (text && !benchlink::IsReplyText(bytes, 0, end > 0 ? end : bytes.size()))
        return -1;
    if (kind != Kind::Date && kind != Kind::Time && kind != Kind::LogData) {
        // One answer holds one lead, first: a lead after it begins the next
        // answer, ahead of which what came before was cut short or no
        // answer at all (a lone ACK, garbage without its CR). Only binary
        // answers may hold the lead's byte.
        const QByteArray answer = end > 0 ? bytes.left(end) : bytes;
        if (answer.indexOf(char(ACK), 1) >= 0 || answer.indexOf(char(NAK), 1) >= 0)
            return -1;
    }
    if (kind == Kind::Display && replyFamily == 502) {
        // The RQ 50277 display status: one code character, "0" to "F"
        // (codes 0 to 22), after its lead when it has one.
        const qsizetype from = ack ? 1 : 0;
        if (bytes.size() > from && (bytes.at(from) < '0' || bytes.at(from) > '0' + 22))
            return -1;
    }
    if (kind == Kind::Program) {
        // A number, blanks around it, an "end" marker after it.
        const qsizetype from = ack ? 1 : 0;
        if (end == 0)
            return numberText(bytes.mid(from, 1), false) ? 0 : -1;
        const qsizetype cr = bytes.indexOf(char(CR));
        if (!numberText(CutAtEnd(QString::fromLatin1(bytes.mid(from, cr - from))).toLatin1(), true))
            return -1;
    }
    return end;
}

int LeadingNumber(const QString& text)
{
    const double v = basic::Val(text);
    return v > 32767 ? 32767 : v < -32768 ? -32768 : int(v);
}

QString ExtractModelCode(const QString& text)
{
    YxxProgramNumber = LeadingNumber(Mid(text, 9, 2));
    return Mid(text, Globals::PhotometerFamily == 644 ? 3 : 2, 4);
}

namespace {

// Date from C (or "20"), Y, M, D into entry 1; false when invalid.
void storeDate(YxxDateTime& e, int century, int year, int month, int day)
{
    const int full = (twoDigits(century) + twoDigits(year)).toInt();
    if (full < 2000 || full > 2099 || month < 1 || month > 12 || day < 1 || day > 31) {
        e.DateValid = false;
        e.Century = e.YearInCentury = e.Month = e.Day = QStringLiteral("00");
        e.Year = QStringLiteral("0000");
        return;
    }
    e.DateValid = true;
    e.Century = twoDigits(century);
    e.YearInCentury = twoDigits(year);
    e.Month = twoDigits(month);
    e.Day = twoDigits(day);
    e.Year = e.Century + e.YearInCentury;
}

void storeTime(YxxDateTime& e, int hour, int minute)
{
    if (hour > 23 || minute > 59) {
        e.TimeValid = false;
        return;
    }
    e.TimeValid = true;
    e.Hour = twoDigits(hour);
    e.Minute = twoDigits(minute);
}

} // namespace

int DecodeDateTimeY644(int part, const QString& text)
{
    YxxDateTime& e = YxxDateTimes[1];
    if (part == 1) {
        if (text.size() < 4) {
            e.DateValid = false;
            return 1;
        }
        storeDate(e, bcd(text, 1), bcd(text, 2), bcd(text, 3), bcd(text, 4));
        return 0;
    }
    if (part == 2) {
        if (text.size() < 2) {
            e.TimeValid = false;
            return 1;
        }
        storeTime(e, bcd(text, 1), bcd(text, 2));
    }
    return 0;
}

int DecodeDateTimeRQ50277(int part, const QString& text)
{
    if (part != 1)
        return 0;
    YxxDateTime& e = YxxDateTimes[1];
    if (text.size() < 5) {
        e.DateValid = false;
        return 1;
    }
    storeDate(e, 20, bcd(text, 1), bcd(text, 2), bcd(text, 3));
    storeTime(e, bcd(text, 4), bcd(text, 5));
    return 0;
}

// ---- readers ------------------------------------------------------------------

namespace {

bool isRQ50277Model()
{
    return app::model() == QLatin1String("RQ 50277");
}

// The command of the request being read, for the shape of its answer.
QString g_command;
// A log of this request was heard cut or foreign: what a later try hears
// may begin with the rest of it, so its bytes are never split into answers.
bool g_logCut = false;

// The reply family a reader reads by.
int readerFamily(int (*reader)(platform::comm::MSComm&))
{
    if (reader == &ReadReplyRQ50277)
        return 502;
    if (reader == &ReadReplyY644)
        return 644;
    return ReplyFamily(Globals::PhotometerFamily);
}

// The most bytes a reply of the kind may run to: the log data as long as
// the record count announced (the longest log when it announced none),
// every other reply a few dozen bytes.
qint64 byteLimit(int kind)
{
    if (kind != Kind::LogData)
        return platform::comm::ReplyByteLimit(0);
    const qint64 expected = YxxExpectedLength > 0 ? YxxExpectedLength : qint64(32767) * 22;
    return platform::comm::ReplyByteLimit(expected);
}

// Collects into YxxReply until the port has been silent for the row's
// window, or until the reply's bounds are reached (YxxReplyEndless). A
// device that went away ends the collecting; its error is returned.
std::optional<platform::comm::CommError> collect(platform::comm::MSComm& port, const ReaderRow& row, int kind)
{
    auto& clock = platform::clock();
    logs::ProgressPanel* bar = kind == Kind::LogData ? logs::CurrentProgressPanel() : nullptr;
    if (bar)
        bar->begin();
    const bool tag = row.cleanup == Cleanup::TagId;
    const platform::comm::SilenceBounds bounds = platform::comm::ReplyBounds(port, byteLimit(kind), row.windowMs);
    const qint64 begun = clock.now();
    qint64 last = begun;
    YxxReplyEndless = false;
    std::optional<platform::comm::CommError> lost;
    try {
        for (;;) {
            if (tag && TagReadCancel)
                break;
            if (platform::WaitCancelled())
                break;
            if (YxxReply.size() >= bounds.maxBytes || clock.now() - begun >= bounds.maxMs) {
                YxxReplyEndless = true;
                break;
            }
            if (port.InBufferCount() > 0) {
                YxxReply += port.Input();
                last = clock.now();
                if (bar && YxxExpectedLength >= 1)
                    bar->setPercent(int(std::min<qint64>(100, qint64(YxxReply.size()) * 100 / YxxExpectedLength)));
                continue;
            }
            if (tag && YxxReply.contains(QChar(CR)))
                break;
            const qint64 left = row.windowMs - (clock.now() - last);
            if (left <= 0) {
                // The readers without a window of their own go on while bytes wait.
                if (!row.stopAtWindow && port.InBufferCount() > 0)
                    continue;
                break;
            }
            const qint64 wait = std::clamp<qint64>(bounds.maxMs - (clock.now() - begun), 1, left);
            if (row.yields)
                platform::WaitYielding(std::min<qint64>(wait, 50),
                                       [&] { return port.InBufferCount() > 0 || (tag && TagReadCancel); });
            else
                port.WaitForInput(int(wait));
        }
    } catch (const platform::comm::CommError& e) {
        if (e.number() != platform::comm::CommErr::ReadError)
            throw;
        lost = e;
    }
    if (bar) {
        // The bar is shown while the reply comes: whatever it brought, the
        // panel shows its caption again.
        bar->setPercent(100);
        bar->end();
    }
    return lost;
}

void trace(const QString& text)
{
    if (!text.isEmpty())
        Util::TraceReceived(text);
}

int tagResult(const QString& text)
{
    if (text.isEmpty())
        return TagReadCancel ? 7 : 0;
    if (text.size() == 1)
        return text.front() == QChar(CAN) ? 2 : text.front() == QChar(NAK) ? 3 : 0;
    return -1;
}

// What of a log-data reply that was no log is kept for the transfer to
// weigh its whole records: the start of a log as it came, nothing of a
// reply whose records are not where they belong.
QString logStart(int family, const QString& text)
{
    if (YxxExpectedLength > 0 && JudgeLogReply(family, text, YxxExpectedLength) == LogReplyShape::Foreign)
        return QString();
    return text;
}

// One read of a reply family: collect, classify, trace, clean by the row.
int readReply(platform::comm::MSComm& port, int family)
{
    const int kind = YxxReplyKind;
    const ReaderRow row = ReaderRowOf(family, kind);
    platform::ui::HourglassGuard hourglass;
    if (row.cleanup == Cleanup::LogCount)
        YxxExpectedLength = 0;
    YxxReplyCut = false;
    const bool log = row.cleanup == Cleanup::LogData;
    // Every read but the tag read's answers a try the meter owes: a start
    // of an answer heard before and left open is joined to what comes.
    const bool owes = row.cleanup != Cleanup::TagId;
    platform::comm::OwedAnswers& owed = port.owedAnswers();
    const QByteArray open = owes ? owed.join({}) : QByteArray();
    YxxReply = QString::fromLatin1(open);
    // >0 a whole answer of that length; 0 the start of one; -1 foreign.
    auto judge = [&](const QByteArray& bytes) -> qsizetype {
        if (log && YxxExpectedLength > 0 && !refusal(bytes)) {
            switch (JudgeLogReply(family, QString::fromLatin1(bytes), YxxExpectedLength)) {
            case LogReplyShape::Whole: return bytes.size();
            case LogReplyShape::Short: return 0;
            case LogReplyShape::Foreign: {
                // Read from an answer's start, with more than one try owed:
                // the log and what follows of the next try's answer.
                const qsizetype whole = PhotometerAnswerEnd(family, kind, g_command, YxxExpectedLength, bytes);
                return !g_logCut && open.isEmpty() && owed.owed() > 1 && whole > 0 && whole < bytes.size()
                               && PhotometerAnswerEnd(family, kind, g_command, YxxExpectedLength, bytes.mid(whole)) >= 0
                           ? whole
                           : -1;
            }
            }
        }
        return PhotometerAnswerEnd(family, kind, g_command, YxxExpectedLength, bytes);
    };
    std::optional<platform::comm::CommError> lost = collect(port, row, kind);
    // A start and no end after the window's silence: the answer may have
    // paused; its rest is waited for until the line has been quiet one
    // window more.
    if (owes && !lost && !YxxReplyEndless && !platform::WaitCancelled() && !YxxReply.isEmpty()
        && judge(YxxReply.toLatin1()) == 0)
        lost = collect(port, row, kind);
    QString text = YxxReply;
    const QString heard = text.mid(open.size());
    // A log's reply the user ended: what came is kept for its whole records.
    if (!lost && log && platform::WaitCancelled()) {
        trace(heard);
        Globals::YxxRecordText = logStart(family, text);
        return 0;
    }
    if (lost) {
        trace(heard);
        if (log)
            Globals::YxxRecordText = logStart(family, text);
        throw *lost;
    }
    if (row.classify) {
        if (family == 644)
            ClassifyReplyY644(kind, text);
        else
            ClassifyReplyRQ50277(kind, text);
    }
    trace(heard);
    // A reply that never ended is no reply, whatever it holds.
    if (YxxReplyEndless)
        return 0;
    if (owes) {
        QByteArray got = text.toLatin1();
        qsizetype n = judge(got);
        if (n < 0 && !open.isEmpty() && got.size() > open.size()) {
            // The start kept open was an answer cut short for good (which
            // answered its try), or a stray byte on the line (which
            // answered none): what this try heard is judged alone.
            const QByteArray fresh = got.mid(open.size());
            if (judge(fresh) >= 0) {
                if (benchlink::StartAnsweredTry(open))
                    owed.answered();
                got = fresh;
                n = judge(got);
            }
        }
        if (n < 0) {
            // No answer of this command (the end of another one ahead of
            // it, or more than a whole one): a failed try, nothing of it
            // kept or shown.
            if (log) {
                g_logCut = true;
                YxxReplyCut = true;
                Globals::YxxRecordText.clear();
            }
            return 0;
        }
        if (n == 0) {
            // Only the start of an answer: a failed try. A text's start
            // stays open and the next try's bytes are joined to it; a log
            // cut short is weighed for its whole records on its own (its
            // records say nothing of where a later reply's begin).
            if (log && YxxExpectedLength > 0) {
                g_logCut = g_logCut || !got.isEmpty();
                YxxReplyCut = !got.isEmpty();
                Globals::YxxRecordText = logStart(family, QString::fromLatin1(got));
            } else {
                owed.keepOpen(got);
            }
            return 0;
        }
        // The first whole answer (every whole answer heard is counted; a
        // start after them stays open).
        text = QString::fromLatin1(owed.takeAnswers(got));
        YxxReply = text;
    }
    // A log is judged by the records its count announced: its lead, all of
    // them and at most its end CR make it whole; with fewer (a refusal, a
    // reply cut short) it is none, and what came is kept for the transfer
    // to weigh its whole records; with more, or another lead (the late end
    // of an earlier reply ahead of it), it is none and nothing is kept.
    if (log && YxxExpectedLength > 0) {
        if (!LogReplyWhole(family, text, YxxExpectedLength)) {
            YxxReplyCut = !text.isEmpty();
            Globals::YxxRecordText = logStart(family, text);
            return 0;
        }
        // The last character goes only when it is the end CR: a log without
        // its end character keeps its last record whole.
        YxxReply = text.left(text.size() - 1);
        Globals::YxxRecordText = text.back() == QChar(CR) ? YxxReply : text;
        return int(YxxReply.size());
    }
    if (row.cleanup == Cleanup::TagId) {
        const int code = tagResult(text);
        if (code >= 0)
            return code;
    }
    const std::optional<QString> cleaned = CleanReply(row, text, family == 502 && isRQ50277Model());
    if (!cleaned)
        return 0;
    YxxReply = *cleaned;
    switch (row.cleanup) {
    case Cleanup::LogData:
        // No count to go by: the reply as the acceptance test took it.
        Globals::YxxRecordText = YxxReply;
        break;
    case Cleanup::LogCount: {
        const int perRecord = family == 502 ? 22 : 16;
        int32_t count = family == 502 ? -1 : 0;
        if (basic::IsNumeric(YxxReply)) {
            const double v = basic::Val(YxxReply);
            if (v >= -32768 && v <= 32767)
                count = int32_t(v);
        }
        Globals::YxxRecordCount = int16_t(count);
        YxxExpectedLength = count * perRecord;
        break;
    }
    case Cleanup::Erase:
        if (SpecialFunctionOpen && SpecialFunctionStatus)
            SpecialFunctionStatus(app::D(text.front() == QChar(ACK) ? 247 : 248));
        break;
    case Cleanup::DateTime:
        if (family == 644)
            DecodeDateTimeY644(kind == Kind::Date ? 1 : 2, YxxReply);
        else
            DecodeDateTimeRQ50277(2, YxxReply);
        break;
    case Cleanup::First7DateTime:
        DecodeDateTimeRQ50277(1, YxxReply);
        break;
    default:
        break;
    }
    return int(YxxReply.size());
}

} // namespace

int ReadReplyY644(platform::comm::MSComm& port)
{
    return readReply(port, 644);
}

int ReadReplyRQ50277(platform::comm::MSComm& port)
{
    return readReply(port, 502);
}

int ReadReply(platform::comm::MSComm& port)
{
    return readReply(port, ReplyFamily(Globals::PhotometerFamily));
}

int Exchange(platform::comm::MSComm& port, int kind, const QString& command, const ExchangeOptions& options)
{
    const auto& row = Globals::BenchCommands;
    Globals::YxxRetryCount = 0;
    const int family = readerFamily(options.reader);
    g_command = command;
    platform::comm::OwedAnswers& owed = port.owedAnswers();
    if (!options.again) {
        g_logCut = false;
        // A new request: the line settles while tries of an earlier one
        // may still be answered.
        const int32_t expected = YxxExpectedLength;
        platform::comm::AnswerShape shape{
            [family, kind, command, expected](const QByteArray& bytes) {
                return PhotometerAnswerEnd(family, kind, command, expected, bytes);
            },
            ReaderRowOf(family, kind).windowMs, options.requestTries > 0 ? options.requestTries : options.attempts};
        trace(QString::fromLatin1(owed.begin(port, shape)));
    }
    for (int attempt = 0; attempt < options.attempts; ++attempt) {
        if (platform::WaitCancelled())
            return 0;
        ArkiFunz::Delay(row.dlyprefix);
        if (platform::WaitCancelled())
            return 0;
        YxxReplyKind = kind;
        ArkiFunz::SendCommand(port, command + QChar(CR), int16_t(std::clamp<int32_t>(row.TimeOut, 0, 32767)));
        owed.sent();
        if (options.extraWaitMs > 0)
            ArkiFunz::Delay(options.extraWaitMs);
        // A try that heard nothing waited its window in silence: the next
        // goes at once.
        const int r = options.reader(port);
        if (r != 0) {
            Globals::YxxRetryCount = 0;
            return r;
        }
        ++Globals::YxxRetryCount;
        // A meter that never ends its reply will not end the next one.
        if (YxxReplyEndless)
            break;
    }
    return 0;
}

void SendPrefix(platform::comm::MSComm& port)
{
    const auto& row = Globals::BenchCommands;
    ArkiFunz::SendCommand(port, QString(QChar(row.cmdprefix)), int16_t(std::clamp<int32_t>(row.TimeOut, 0, 32767)));
}

void Flush(platform::comm::MSComm& port)
{
    trace(port.Input());
    YxxReply.clear();
}

} // namespace Modulo1
