/*
 * Takes one sample from the connected photometer by a fixed series of questions: which method is
 * active, what the display shows and, if that is a reading, its value. Each answer arrives in the
 * global YxxReply, which the next exchange overwrites, so it has to be evaluated before going on.
 * The results are left in the YxxSample globals, and the bench window's display is updated on the
 * way. Two entry points share one dialogue, with a flag choosing the RQ 50277's reader, status
 * table and shorter sequence.
 */
#include "families/photometer/PhotometerSample.h"

#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "core/PhotometerModels.h"
#include "families/photometer/PhotometerSheet.h"

#include "core/FailureText.h"
#include "core/Conversions.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Waits.h"
#include "platform/comm/CommError.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/DeviceGone.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "core/PhotometerGlobals.h"

#include <cmath>
#include <memory>

namespace Modulo1 {

namespace {

using app::D;
namespace Mb = platform::ui::Mb;
using platform::ui::MsgBox;

// Families 644, 944 and 502 get no prefix. For the others the answer decides more than the prefix:
// sample also asks "?FWC" first, which makes four exchanges instead of three.
bool sendsPrefix()
{
    const int16_t f = Globals::PhotometerFamily;
    return f != 644 && f != 944 && f != 502;
}

// Tests the model recorded for the connection, not app::model(), which the method and unit
// functions use. It changes the words for codes 3 and 6 and, in sample, the unit shown.
bool isCalModel()
{
    return YxxConnectedModel == QLatin1String("Y994") || YxxConnectedModel == QLatin1String("Y975");
}

// The status code of a "?ERR" reply: the first character of the cleaned text
// minus 48; -1 when nothing is left.
int statusCode(const QString& reply)
{
    // One character carries codes above 9 as well, because the characters after '9' continue the
    // count: '5' gives 53 - 48 = 5, '<' gives 12 and 'C' gives 19.
    const QString cleaned = StripReplyFraming(CutAtEnd(reply));
    return cleaned.isEmpty() ? -1 : int(cleaned.front().unicode()) - 48;
}

// A word always fills the optional, so the callers write it to the display. std::nullopt instead
// leaves the display as it is.
DisplayWord word(DisplayWord::Action a, const char* text)
{
    return DisplayWord{a, QString::fromLatin1(text)};
}

} // namespace

// Only codes 0 and 5 lead on to a reading, and sample tests those two numbers itself instead of
// the action. A further Reading code would therefore have to be added there as well. Failure makes
// ShowDisplayWord report 255, which ends in a disconnect.
DisplayWord DisplayWordFor(int code, bool family644, bool calModel)
{
    using A = DisplayWord;
    switch (code) {
    case 0: return DisplayWord{A::Reading, std::nullopt};
    case 1: return word(A::NoReading, "CAP");
    case 2: return word(A::NoReading, "-HI-");
    case 3: return word(A::NoReading, calModel ? "CAL" : "ZErO");
    case 4: return word(A::NoReading, "-LO-");
    case 5: return word(A::Reading, "----");
    case 6: return word(A::NoReading, calModel ? "100.0" : "-0.0-");
    case 7: return word(A::NoReading, "TIMED");
    case 8: return word(A::NoReading, "ConF");
    case 9: return word(A::NoReading, "-bA-");
    case 12: return word(A::NoReading, family644 ? "-HI-" : "L Hi");
    case 14: return word(A::NoReading, family644 ? "-LO-" : "L Lo");
    case 15: return word(A::NoReading, family644 ? "-LO-" : "no L");
    case 16: return word(A::NoReading, "-SA-");
    case 17: return word(A::NoReading, "Inv");
    case 18: return word(A::NoReading, family644 ? "ErrC" : "");
    case 19: return family644 ? DisplayWord{A::Battery, std::nullopt} : word(A::NoReading, "");
    default: return DisplayWord{A::Failure, std::nullopt};   // 10, 11, 13, below 0, above 19
    }
}

// Numbered differently from the other table: "Inv" is 11 here and 17 there, "-SA-" is 22 here and
// 16 there. There is no Failure action, so an unknown code ends the sample without a reading but
// keeps the connection.
DisplayWord DisplayWordForRQ50277(int code)
{
    using A = DisplayWord;
    switch (code) {
    case 0: return DisplayWord{A::Reading, std::nullopt};
    case 1: return word(A::NoReading, "CAP");
    case 2: return word(A::NoReading, "-HI-");
    case 3: return word(A::NoReading, "ZErO");
    case 4: return word(A::NoReading, "-LO-");
    case 5: return word(A::Reading, "----");
    case 6: return word(A::NoReading, "-0.0-");
    case 8: return word(A::NoReading, "Conf");
    case 9: return word(A::NoReading, "-bA-");
    case 11: return word(A::NoReading, "Inv");
    case 12: return word(A::NoReading, "L Hi");
    case 14: return word(A::NoReading, "L Lo");
    case 15: return word(A::NoReading, "no L");
    case 22: return word(A::NoReading, "-SA-");
    default: return word(A::NoReading, "");
    }
}

// Reads the mask from its fourth character leftwards and counts the zeros, or other digits, passed
// before the first 1: "0001" gives 0, "0010" gives 1, "1000" gives 3. A non-digit met before the
// 1, a mask without a 1 or one shorter than four characters gives no value.
std::optional<int> DecimalsOfMask(const QString& mask)
{
    if (mask.size() < 4)
        return std::nullopt;
    for (int i = 3, passed = 0; i >= 0; --i, ++passed) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('1'))
            return passed;
        if (!c.isDigit())
            return std::nullopt;
    }
    return std::nullopt;
}

// Letters are case-sensitive: 'm' is ppm for most models, while the RQ 50277 accepts only 'M'. The
// Y997 ignores the letter. With no match the caller keeps the unit it had.
std::optional<QString> UnitOfLetter(const QString& model, QChar letter)
{
    const QString m = model.trimmed();
    if (m == QLatin1String("Y997"))
        return QStringLiteral("brix");
    if (m == QLatin1String("RQ 50277")) {
        if (letter == QLatin1Char('M'))
            return QStringLiteral("mg/L");
        return std::nullopt;
    }
    switch (letter.unicode()) {
    case 'm': return QStringLiteral("ppm");
    case 't': return QStringLiteral("ppt");
    case 'h': return QStringLiteral("pH");
    case 'b': return QStringLiteral("ppb");
    case 'u': return QStringLiteral("PCU");
    case '%': return QStringLiteral("%");
    default: return std::nullopt;
    }
}

// Counted from 1, positions 1 to 4 hold the number, 6 to 9 the decimals mask and 11 the unit
// letter. So " 125 0010 m" gives 125 with one decimal, 12.5 ppm. If number or mask cannot be read,
// a message is shown and no sample global is changed.
bool ParseConcentration(const QString& reply, int displayStatus)
{
    const QString number = reply.left(4);
    const std::optional<int> decimals = DecimalsOfMask(basic::Mid(reply, 6, 4));
    bool ok = number.size() == 4;
    int value = 0;
    if (ok)
        value = number.trimmed().toInt(&ok);
    if (!ok || !decimals) {
        MsgBox(D(188), Mb::OKOnly + Mb::Exclamation);
        return false;
    }
    YxxSampleDecimals = *decimals;
    // With status 5 the display shows dashes, so NoValue is stored in place of the number. The
    // number must still have parsed, or the function has already returned false.
    YxxSampleValue = displayStatus == 5 ? NoValue : value / std::pow(10.0, *decimals);
    const QString letter = basic::Mid(reply, 11, 1);
    if (const auto unit = UnitOfLetter(app::model(), letter.isEmpty() ? QChar() : letter.front()))
        YxxSampleUnit = *unit;
    return true;
}

// For families 644 and 502 the caller's string is cleaned in place. A number that cannot be read
// or is out of range shows a message and leaves YxxSampleMethod unchanged.
void SetSampleMethod(QString& reply)
{
    const int16_t f = Globals::PhotometerFamily;
    if (f == 644 || f == 502)
        reply = StripReplyFraming(CutAtEnd(reply));
    // The Y997 takes entry 1 whatever number was sent.
    if (app::model() == QLatin1String("Y997")) {
        YxxSampleMethod = YxxMethods[1].Name;
        return;
    }
    bool ok = false;
    const int n = reply.trimmed().toInt(&ok);
    // A number equal to YxxMethodCount is accepted, so the table must have an entry at that index.
    if (!ok || n < 0 || n > YxxMethodCount) {
        MsgBox(D(187), Mb::OKOnly + Mb::Exclamation);
        return;
    }
    YxxSampleMethod = YxxMethods[size_t(n)].Name;
}

// Leaves its result in YxxDisplayStatus: -1 for an empty reply, 255 for a failure, otherwise the
// code. A reply with nothing left after cleaning counts as a failure, unlike one that was empty
// from the start.
void ShowDisplayWord(const QString& reply, PhotometerWindow& w, platform::comm::MSComm& port)
{
    YxxDisplayStatus = 0;
    if (reply.isEmpty()) {
        YxxDisplayStatus = -1;
        return;
    }
    const int code = statusCode(reply);
    YxxDisplayStatus = code;
    const bool family644 = Globals::PhotometerFamily == 644;
    const DisplayWord d = DisplayWordFor(code, family644, isCalModel());
    if (d.action == DisplayWord::Failure) {
        YxxDisplayStatus = 255;
        return;
    }
    if (d.word)
        w.setLcd(0, *d.word);
    // Only the battery status goes on to ask a further question. If that fails, the user gets a
    // message but the status stays 19, so sample ends without a reading and does not disconnect.
    if (d.action != DisplayWord::Battery)
        return;
    // The battery charge, rounded to a multiple of 5.
    if (Exchange(port, Kind::Battery, QStringLiteral("?BAT")) == 0) {
        w.putmsg(D(32));
        MsgBox(D(189), Mb::OKOnly);
        return;
    }
    // sample passes YxxReply itself as reply, so since the battery exchange both names hold the
    // new answer and the display status can no longer be read from either.
    YxxReply = StripReplyFraming(CutAtEnd(YxxReply));
    bool ok = false;
    const int charge = YxxReply.trimmed().toInt(&ok);
    if (!ok || charge < -32768 || charge > 32767) {
        MsgBox(D(189), Mb::OKOnly);
        return;
    }
    w.setLcd(0, Util::RoundToMultipleOf5(QString::number(charge)));
    w.setUm(0, QStringLiteral("%"));
    w.setLcd(1, QStringLiteral("bAt"));
}

void ShowDisplayWordRQ50277(const QString& reply, PhotometerWindow& w)
{
    YxxDisplayStatusRQ50277 = 0;
    if (reply.isEmpty()) {
        YxxDisplayStatusRQ50277 = -1;
        return;
    }
    const int code = statusCode(reply);
    YxxDisplayStatusRQ50277 = code;
    const DisplayWord d = DisplayWordForRQ50277(code);
    if (d.word)
        w.setLcd(0, *d.word);
}

namespace {

// The sample dialogue of both procedures; rq50277 selects LogSampleAlt's
// differences (no "?FWC", no prefix, its own reader and display words).
int16_t sample(platform::comm::MSComm& port, PhotometerWindow& w, bool rq50277)
{
    // A second request during a running sample is turned away before it touches the window or the
    // port. A new way out of this function must go through done or failure, or clear YxxBusy
    // itself.
    if (YxxBusy)
        return 1;
    const QString kept = w.putmsg(D(33));
    YxxBusy = true;
    // Held by pointer so that the cursor can be given back before the function ends.
    auto hourglass = std::make_unique<platform::ui::HourglassGuard>();
    const bool prefix = !rq50277 && sendsPrefix();
    ExchangeOptions options;
    if (rq50277)
        options.reader = &ReadReplyRQ50277;
    // The window shows the sample's share, a step at each exchange: one bar
    // through the whole sample, not one a second through each of its pauses.
    const qint64 exchanges = prefix ? 4 : 3;
    qint64 exchanged = 0;
    // The step is reported before its exchange, so four exchanges show 0, 1, 2 and 3 of 4.
    // Exchange returns 0 when it fails, the opposite of this function, where 0 is success.
    auto exchange = [&](int kind, const QString& command, const ExchangeOptions& o) {
        platform::ReportWaitProgress(exchanged++, exchanges);
        return Exchange(port, kind, command, o);
    };
    // Clearing the share in a destructor covers each return as well as an exception.
    struct ShareForgotten {
        ~ShareForgotten() { platform::ReportWaitProgress(0, 0); }
    } forgotten;
    platform::ReportWaitProgress(0, exchanges);

    // Tells the user first, then stops a running autolog and disconnects. Unlike done, it does not
    // put the earlier status text back.
    auto failure = [&](const QString& deviceText = {}) -> int16_t {
        MsgBox(app::FailureText(25, deviceText), Mb::OKOnly + Mb::Critical);
        if (Globals::AutologOn)
            SetAutologStopped(w);
        DisconnectPhotometer(port, w);
        hourglass.reset();
        YxxBusy = false;
        return 2;
    };
    auto done = [&](int16_t result) -> int16_t {
        hourglass.reset();
        w.putmsg(kept);
        YxxBusy = false;
        return result;
    };

    // A device that went away ends the sample as every failed exchange
    // does, its text under the message.
    try {
        Flush(port);
        if (prefix) {
            SendPrefix(port);
            // A missing answer to "?FWC" is tolerated and the sample goes on. An answer naming an
            // unlisted model ends it, and a listed model other than the current one has the method
            // table loaded again before the method number is looked up.
            if (exchange(Kind::Firmware, QStringLiteral("?FWC"), options) != 0) {
                const QString reported = ExtractModelCode(YxxReply);
                if (!IsListedModel(reported)) {
                    MsgBox(D(126), Mb::OKOnly);
                    return failure();
                }
                if (reported != app::model())
                    LoadMethodTable();
            }
        }

        // Date and time come from one clock value, so they cannot fall on different sides of
        // midnight. They mark the moment before the method is asked for, not the arrival of the
        // reading.
        const double now = basic::Now();
        YxxSampleDate = basic::FormatDate(now, QStringLiteral("Short Date"));
        YxxSampleTime = basic::FormatDate(now, QStringLiteral("hh:mm:ss"));
        Flush(port);

        if (prefix)
            SendPrefix(port);
        if (exchange(Kind::Program, QStringLiteral("?PR#"), options) == 0)
            return failure();
        SetSampleMethod(YxxReply);
        Flush(port);
        if (prefix)
            SendPrefix(port);

        if (exchange(Kind::Display, QStringLiteral("?ERR"), options) == 0)
            return failure();
        int status = 0;
        if (rq50277) {
            ShowDisplayWordRQ50277(YxxReply, w);
            status = YxxDisplayStatusRQ50277;
        } else {
            ShowDisplayWord(YxxReply, w, port);
            status = YxxDisplayStatus;
            if (status == 255)
                return failure();
        }
        // Any status but 0 and 5 means there is no value to fetch, so "?CNQ" is never sent and the
        // result is 3.
        if (status != 0 && status != 5) {
            // An RQ 50277 status without a word leaves the display empty:
            // the user is told that no reading was taken.
            const bool unread = rq50277 && DisplayWordForRQ50277(status).word.value_or(QString()).isEmpty();
            if (!rq50277 && isCalModel())
                w.setUm(0, status == 6 ? QStringLiteral("%") : QString());
            else if (status != 19)
                w.setUm(0, QString());
            hourglass.reset();
            w.putmsg(kept);
            // Status 19 is left out because the battery branch has already put its own text there.
            if (status != 19)
                w.setLcd(1, YxxSampleMethod);
            // Cleared before the message box, which waits for the user and would otherwise keep
            // further samples blocked.
            YxxBusy = false;
            if (unread)
                MsgBox(D(188), Mb::OKOnly + Mb::Exclamation);
            return 3;
        }

        Flush(port);
        if (prefix)
            SendPrefix(port);
        // A copy, so that the extra wait applies to the reading alone.
        ExchangeOptions reading = options;
        reading.extraWaitMs = Globals::BenchCommands.dlycmd2set;
        if (exchange(Kind::Reading, QStringLiteral("?CNQ"), reading) == 0)
            return failure();
        if (!ParseConcentration(StripReplyFraming(CutAtEnd(YxxReply)), status))
            return failure();
        return done(0);
    } catch (const std::exception& e) {
        // An empty text means the exception was not about a lost device, and it is passed on to
        // the caller.
        const QString gone = platform::comm::deviceGoneText(e);
        if (gone.isEmpty())
            throw;
        return failure(gone);
    }
}

} // namespace

// Returns 0 for a stored sample, 1 when another is still running, 2 after a failure that
// disconnected the meter and 3 when the display showed no reading.
int16_t LogSample(platform::comm::MSComm& port, PhotometerWindow& w)
{
    return sample(port, w, false);
}

int16_t LogSampleAlt(platform::comm::MSComm& port, PhotometerWindow& w)
{
    return sample(port, w, true);
}

} // namespace Modulo1
