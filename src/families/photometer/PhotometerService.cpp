/*
 * Erases log records and reads or sets the meter's clock through one shared frame, run, to which
 * the public functions hand a list of commands. To set the clock, IsValideDate and IsValideTime
 * first store the typed texts in entry 2 of YxxDateTimes; payloadOf then turns that entry into
 * bytes, just before each command is sent. YxxBusy keeps a second exchange out while one runs, and
 * YxxReplyStatus carries the meter's verdict from the reply back to run.
 */
#include "families/photometer/PhotometerService.h"

#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"

#include "core/FailureText.h"
#include "core/Conversions.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Waits.h"
#include "platform/comm/CommError.h"
#include "platform/comm/DeviceGone.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "core/PhotometerGlobals.h"

#include <QDate>
#include <memory>
#include <optional>
#include <vector>

namespace Modulo1 {

namespace {

using app::D;

// One step of an exchange. The kind also picks the YxxReplyStatus element that run judges; a part
// needs a payload function given to run, as only the two clock settings do.
struct Command {
    int kind;
    QString text;                 // without payload and CR
    std::optional<int16_t> part;  // clock part whose payload follows the text
};

enum class Failure { Erase, Request, Set };

// The frame of every service exchange: refused while busy; status text,
// hourglass; each command up to 5 attempts. The result of a command that
// was answered is judged: an erase that the meter did not acknowledge, and
// a year, date or time that the meter refused ("Invalid Date", "Invalide
// Time"), end the procedure with 1, the link staying up. A command that was
// never answered, or a device that went away, ends the link.
int16_t run(platform::comm::MSComm& port, PhotometerWindow& w, int statusText, const std::vector<Command>& commands,
            Failure failure, QString (*payload)(int16_t) = nullptr, StatusLine status = nullptr)
{
    // Tested before the caption and the flag are touched, so a refused call leaves those of the
    // running exchange as they are.
    if (YxxBusy)
        return 1;
    const QString caption = w.putmsg(D(statusText));
    YxxBusy = true;
    // Held by pointer so that the lambdas below can end the hourglass before run returns.
    auto hourglass = std::make_unique<platform::ui::HourglassGuard>();
    Globals::YxxRetryCount = 0;
    qint64 done = 0;
    auto refused = [&] {
        hourglass.reset();
        w.putmsg(caption);
        YxxBusy = false;
        return int16_t(1);
    };
    // The message comes first, while YxxBusy is still set, so an exchange started while the box is
    // open is refused at the top of run.
    auto linkFailed = [&](const QString& deviceText) {
        platform::ui::MsgBox(app::FailureText(25, deviceText), platform::ui::Mb::OKOnly);
        DisconnectPhotometer(port, w);
        hourglass.reset();
        if (failure == Failure::Set)
            w.putmsg(caption);
        if (failure != Failure::Request)
            YxxBusy = false;
        return int16_t(1);
    };
    for (const Command& c : commands) {
        // Counts the commands already finished: a clock setting reports 0, 1 and 2 of 3.
        platform::ReportWaitProgress(done++, qint64(commands.size()));
        QString text = c.text;
        if (c.part) {
            const QString bytes = payload(*c.part);
            // Payloads are built one by one, so with a valid date and no valid time the year and
            // the date have already been sent when the time stops the procedure here.
            if (bytes.isEmpty()) {
                if (status)
                    status(D(274));
                return refused();
            }
            text += bytes;
        }
        const bool erase = c.kind == Kind::EraseOne || c.kind == Kind::EraseAll;
        const bool setting = c.kind == Kind::SetYear || c.kind == Kind::SetDate || c.kind == Kind::SetTime;
        // An erase and a clock setting are judged by their own reply only.
        if (erase || setting)
            YxxReplyStatus[size_t(c.kind)] = 0;
        int answered = 0;
        try {
            answered = Exchange(port, c.kind, text);
        } catch (const std::exception& e) {
            // An empty text means the exception is not a lost device; it is passed on to the
            // caller.
            const QString gone = platform::comm::deviceGoneText(e);
            if (gone.isEmpty())
                throw;
            return linkFailed(gone);
        }
        if (answered == 0)
            return linkFailed({});
        const int code = YxxReplyStatus[size_t(c.kind)];
        // If the reply leaves the status at the 0 set above, an erase counts as refused, since it
        // needs the 6, but a setting counts as accepted, since just 201 and 202 refuse it.
        if ((erase && code != 6) || (setting && (code == 201 || code == 202)))
            return refused();
    }
    hourglass.reset();
    w.putmsg(caption);
    YxxBusy = false;
    return 0;
}

// One character stands for one byte. A value outside 0 to 255 raises an error that payloadOf turns
// into an empty payload.
QString byte(int value)
{
    if (value < 0 || value > 255)
        throw basic::RuntimeError(6, QStringLiteral("Overflow"));
    return QString(QChar(char16_t(value)));
}

// Blanks around the number are allowed; an empty text is no number and raises the error too.
int number(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw basic::RuntimeError(13, QStringLiteral("Type mismatch"));
    return v;
}

// The year and the month with day share DateValid, the time has its own flag. A failed conversion
// clears the flag, so later calls return empty at the first test until a newly typed text is
// accepted.
QString payloadOf(int16_t part, bool rq50277)
{
    YxxDateTime& e = YxxDateTimes[2];
    const bool date = part == 3 || part == 4;
    if ((date && !e.DateValid) || (part == 5 && !e.TimeValid) || part < 3 || part > 5)
        return QString();
    try {
        switch (part) {
        case 3:
            if (rq50277)
                return byte(number(e.YearInCentury) % 256);
            else {
                // The two texts are joined, not added: "20" and "24" give 2024, sent high byte
                // first as 7 and 232 (7 * 256 + 232).
                const int y = number(e.Century + e.YearInCentury);
                return byte(y / 256) + byte(y % 256);
            }
        case 4: return byte(number(e.Month)) + byte(number(e.Day));
        // Only part 5 gets here, the others outside 3 and 4 having returned above.
        default: return byte(number(e.Hour)) + byte(number(e.Minute));
        }
    } catch (const basic::RuntimeError&) {
        if (date)
            e.DateValid = false;
        else
            e.TimeValid = false;
        return QString();
    }
}

// Fixes the family argument, because run takes a plain function pointer with the part as its one
// parameter.
QString payload644(int16_t part)
{
    return payloadOf(part, false);
}

QString payload502(int16_t part)
{
    return payloadOf(part, true);
}

// The number of characters from..from+count-1 (1-based), blanks around it
// allowed; nullopt when they are no whole number.
std::optional<int> field(const QString& text, int from, int count)
{
    bool ok = false;
    const int v = basic::Mid(text, from, count).trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

int16_t EraseLogRecord(platform::comm::MSComm& port, PhotometerWindow& w, int16_t& recordNo)
{
    // The number as hex digits read back as a byte: 0 to 255 is the number
    // itself; above, its first two hex digits.
    QString hex = QString::number(uint16_t(recordNo), 16).toUpper();
    // Record 200 is "C8" and comes back as 200; the mask keeps the character code within one byte.
    const int16_t value = Util::HexPairToByte(hex);
    return run(port, w, 243, {{Kind::EraseOne, QStringLiteral("/LD") + QChar(char16_t(value & 0xFF)), {}}},
               Failure::Erase);
}

int16_t EraseAllLogRecords(platform::comm::MSComm& port, PhotometerWindow& w)
{
    return run(port, w, 243, {{Kind::EraseAll, QStringLiteral("/LAL"), {}}}, Failure::Erase);
}

int16_t EraseAllLogRecordsRQ50277(platform::comm::MSComm& port, PhotometerWindow& w)
{
    return run(port, w, 243, {{Kind::EraseAll, QStringLiteral("/LDA"), {}}}, Failure::Erase);
}

// Neither command is an erase or a setting, so run does not judge the reply: 0 means that both
// were answered. If "?DAT" fails, "?TIM" is not sent.
int16_t RequestDateTime(platform::comm::MSComm& port, PhotometerWindow& w)
{
    return run(port, w, 269, {{Kind::Date, QStringLiteral("?DAT"), {}}, {Kind::Time, QStringLiteral("?TIM"), {}}},
               Failure::Request);
}

int16_t RequestDateTimeRQ50277(platform::comm::MSComm& port, PhotometerWindow& w)
{
    return run(port, w, 269, {{Kind::Date, QStringLiteral("?GDT"), {}}}, Failure::Request);
}

// The numbers 3, 4 and 5 are the parts payloadOf knows. A refused year leaves the date and time
// unsent.
int16_t SetDateTime(platform::comm::MSComm& port, PhotometerWindow& w, StatusLine status)
{
    return run(port, w, 270,
               {{Kind::SetYear, QStringLiteral("/Y"), 3}, {Kind::SetDate, QStringLiteral("/D"), 4},
                {Kind::SetTime, QStringLiteral("/T"), 5}},
               Failure::Set, &payload644, status);
}

int16_t SetDateTimeRQ50277(platform::comm::MSComm& port, PhotometerWindow& w, StatusLine status)
{
    return run(port, w, 270,
               {{Kind::SetYear, QStringLiteral("/YR"), 3}, {Kind::SetDate, QStringLiteral("/D"), 4},
                {Kind::SetTime, QStringLiteral("/T"), 5}},
               Failure::Set, &payload502, status);
}

// Not a pure query: a value that cannot be converted clears the flag in entry 2.
QString BuildClockPayload(int16_t part)
{
    return payload644(part);
}

QString BuildClockPayloadRQ50277(int16_t part)
{
    return payload502(part);
}

void ClearDateTimes()
{
    YxxDateTimes[1] = YxxDateTime{};
    YxxDateTimes[2] = YxxDateTime{};
}

bool IsValideDate(const QString& text)
{
    YxxDateTime& e = YxxDateTimes[2];
    if (text.size() != 10)
        return false;
    // Cleared before the checks, so a 10-character text that fails also drops the date accepted
    // earlier; a text of another length returns above and leaves it in force.
    e.DateValid = false;
    const auto year = field(text, 1, 4);
    const auto month = field(text, 6, 2);
    const auto day = field(text, 9, 2);
    // Each field is tested for a number before its value is read, and the month must be in range
    // before QDate is asked for its length.
    if (!year || *year < 2000 || *year > 2099 || !month || *month < 1 || *month > 12 || !day || *day < 1)
        return false;
    // A day beyond its month's length (2023/02/31) is no date.
    if (*day > QDate(*year, *month, 1).daysInMonth())
        return false;
    // These positions count from 0, those of field from 1: mid(5, 2) is the month read at 6. A
    // blank as in " 3" is stored too, and number trims it later.
    e.Year = text.left(4);
    e.Century = text.left(2);
    e.YearInCentury = text.mid(2, 2);
    e.Month = text.mid(5, 2);
    e.Day = text.mid(8, 2);
    e.DateValid = true;
    return true;
}

bool IsValideTime(const QString& text)
{
    YxxDateTime& e = YxxDateTimes[2];
    if (text.size() != 5)
        return false;
    e.TimeValid = false;
    const auto hour = field(text, 1, 2);
    const auto minute = field(text, 4, 2);
    // The lower bounds matter because "-1" fits in two characters and reads as a number.
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return false;
    // Rebuilt from the number with two digits, so an hour typed as " 9" is stored as "09".
    e.Hour = QStringLiteral("%1").arg(*hour, 2, 10, QLatin1Char('0'));
    e.Minute = QStringLiteral("%1").arg(*minute, 2, 10, QLatin1Char('0'));
    e.TimeValid = true;
    return true;
}

} // namespace Modulo1
