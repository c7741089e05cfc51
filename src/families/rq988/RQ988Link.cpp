// The RQ 988 command transaction, the connect handshake, the "PAR" reply and
// the Change Mode menu.
#include "families/rq988/RQ988Code.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/SerialSend.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "views/BenchRequest.h"
#include "core/link/LinkGlobals.h"
#include "glp/GlpFields.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Prompts.h"
#include "workbook/RQ988Globals.h"

#include <algorithm>

namespace RQ988Code {

namespace {

using app::D;
using basic::Mid;
using namespace platform::ui;

// Held without ownership: nothing here deletes the link, so whoever attached it must detach it
// before destroying it.
benchlink::Link* g_link = nullptr;
bool g_failureShown = false;

constexpr int CommandTries = 6;

} // namespace

benchlink::Link* AttachedLink()
{
    return g_link;
}

void AttachLink(benchlink::Link* link)
{
    g_link = link;
}

void DetachLink(benchlink::Link* link)
{
    // Only the link that is attached now can clear the pointer, so a late detach of an older link
    // leaves its successor in place.
    if (g_link == link)
        g_link = nullptr;
}

// Sorts one reply into accepted, failed with an error state, or neither. An incomplete frame, NAK
// or CAN returns with the verdict as the type initialises it, and BenchCommand then goes on to its
// next try. The text is filled in for every outcome, because BenchCommand looks in it for "Err"
// before showing a message.
CommandJudgement JudgeCommandReply(const QString& gathered)
{
    CommandJudgement j;
    // Drops the first and last characters, the STX and ETX of a whole frame. Text under two
    // characters is kept as it is.
    j.text = gathered.size() >= 2 ? gathered.mid(1, gathered.size() - 2) : gathered;
    if (!benchlink::ReplyComplete(gathered, benchlink::Framing::StxEtx))
        return j;
    if (j.text.startsWith(benchlink::NAK) || j.text.startsWith(benchlink::CAN))
        return j;
    if (j.text.contains(QLatin1String("Err7"))) {
        j.verdict = CommandJudgement::Fail;
        j.errorState = 7;
    } else if (j.text.contains(QLatin1String("Err8"))) {
        j.verdict = CommandJudgement::Fail;
        j.errorState = 8;
    } else {
        j.verdict = CommandJudgement::Accept;
    }
    return j;
}

// Sends the command up to six times and returns true at the first accepted reply, whose unframed
// text is left in RQ988LastSample.Reply. Err7 or Err8 ends the tries at once and sets
// CommErrorState. With no link attached it returns false with no message and no disconnect.
bool BenchCommand(const QString& command, bool tellUser)
{
    using namespace Globals;
    // Cleared first, so that after a failure the caller finds an empty reply and not the answer to
    // an earlier command.
    RQ988LastSample.Reply.clear();
    g_failureShown = false;
    if (!g_link)
        return false;
    const auto& c = BenchCommands;
    QString last;
    try {
        benchlink::BenchRequest line(g_link->view().MSComm1(), benchlink::Framing::StxEtx, CommandTries, c.TimeOut);
        bool failed = false;
        for (int tries = CommandTries; tries > 0 && !failed; --tries) {
            g_link->sendPrefix();
            ArkiFunz::Delay(c.dlyprefix);
            g_link->sendText(command + QString(benchlink::CR));
            line.sent();
            QStringList replies = line.read();
            ArkiFunz::Delay(c.dlycmd2set);
            // A try that brought no whole reply is judged by what it heard.
            if (replies.isEmpty())
                replies << line.heard();
            for (const QString& reply : replies) {
                const CommandJudgement j = JudgeCommandReply(reply);
                last = j.text;
                if (j.verdict == CommandJudgement::Accept) {
                    RQ988LastSample.Reply = j.text;
                    return true;
                }
                if (j.verdict == CommandJudgement::Fail) {
                    CommErrorState = j.errorState;
                    failed = true;
                    break;
                }
            }
        }
    } catch (const basic::RuntimeError&) {
        // As for used-up tries: the port failed under the exchange.
    }
    // A last reply containing "Err" gets no box here; ShowFailureMessage has the texts for states
    // 7 and 8. The flag records that the general message was already shown, which a caller can ask
    // through ExchangeFailureShown.
    if (tellUser && !last.contains(QLatin1String("Err"))) {
        MsgBox(D(25), Mb::OKOnly);
        g_failureShown = true;
    }
    // Reached after used-up tries, a refused command or a port error alike: each of them closes
    // the connection.
    if (g_link)
        g_link->bench_unconnect();
    return false;
}

bool ExchangeFailureShown()
{
    return g_failureShown;
}

void ShowFailureMessage()
{
    const int16_t s = Globals::CommErrorState;
    const QString cr(QChar(13));
    // States 7 and 8 have their own texts, while 0, 6 and 255 stay silent. Any other state gets
    // the general message, the same one BenchCommand shows.
    if (s == 7)
        MsgBox(D(210) + cr + D(211), Mb::Exclamation);
    else if (s == 8)
        MsgBox(D(217) + cr + D(211), Mb::Exclamation);
    else if (s != 0 && s != 6 && s != 255)
        MsgBox(D(25), Mb::OKOnly);
}

bool IsSelectedModel(const QString& mdrReply, const QString& model)
{
    // Mid counts from 1, so the reply's first character is skipped. Characters 2 to 3 and 4 to 6
    // are joined with a blank: "RQ" and "988" give "RQ 988", compared with the first six
    // characters of the model name.
    return Mid(mdrReply, 2, 2) + QLatin1Char(' ') + Mid(mdrReply, 4, 3) == basic::Left(model, 6);
}

// Returns 0 only when MDR, PAR and GLP were all answered and the model matches; otherwise -1.
// State is reset before the first command, so a failed attempt also leaves the defaults behind.
int16_t BenchConnect()
{
    using namespace Globals;
    int16_t result = -1;
    try {
        RQ988ConnectStage = 0;
        RQ988SkipCount = 2;
        RQ988SkippedSample = 0;
        RQ988Mode = 0;
        RQ988PrevMode = 255;
        RQ988Resolution = 2;
        RQ988PrevSheetMode = 1;
        RQ988SheetMode = 1;
        RQ988SheetOperation = 255;
        RQ988TickFlag = true;
        // Entries 1 to 6 match the live sheet numbers, mode + 1. The limit is kept at 1 or more
        // even if MaxSamples is 0.
        for (int i = 1; i <= 6; ++i)
            RQ988SheetTable[size_t(i)].MaxRows = std::max<int32_t>(MaxSamples, 1);
        CheckModeMenu();
        RQ988Range = 0;
        ResetGlpData();

        if (!BenchCommand(QStringLiteral("MDR")))
            return result;
        RQ988Connected = true;
        if (g_link)
            g_link->view().setEnabled(benchlink::Control::b_open, false);
        const QString identify = RQ988LastSample.Reply;
        if (!IsSelectedModel(identify, CurrentModel)) {
            MsgBox(D(126), Mb::OKOnly);
            CommErrorState = LinkErrorCodes::WrongModel;
            return result;
        }
        FirmwareVersion = Mid(identify, 17, 2);

        if (!BenchCommand(QStringLiteral("PAR")))
            return result;
        ParseParReply(RQ988LastSample.Reply);
        if (!BenchCommand(QStringLiteral("GLP")))
            return result;
        // A GLP reply that doesn't parse to 0 only skips the display; the connection still
        // succeeds.
        if (ParseGlpReply(RQ988LastSample.Reply) == 0)
            DisplayGLPInfo();

        // The logging and function controls are enabled only now, once all three replies are in.
        if (g_link) {
            auto& v = g_link->view();
            for (auto c : {benchlink::Control::GLPCmd, benchlink::Control::LogCmd, benchlink::Control::FunctionCmd})
                v.setEnabled(c, true);
            v.setEnabled(benchlink::Control::b_logsample, true);
            v.setEnabled(benchlink::Control::b_autolog, true);
        }
        RQ988SkipReadings = false;
        result = 0;
    } catch (const basic::RuntimeError&) {
        // The handshake ends with the result it holds.
    }
    return result;
}

// Reads fixed-width fields in sequence, 41 characters in all, so changing one width shifts every
// field after it. The hour, for example, follows 1 + 6 + 5 + 5 + 5 + 4 = 26 characters and sits at
// 27 to 28.
void ParseParReply(const QString& reply, InstrumentInfoRecord& info)
{
    int p = 1;
    // Each call moves p forward, so the order of the calls is the field order. Hour, minute, year,
    // month and day are taken in separate statements because C++ leaves the evaluation order of
    // function arguments open.
    auto take = [&](int width) {
        const QString s = Mid(reply, p, width);
        p += width;
        return s;
    };
    auto integerText = [](const QString& s) { return QString::number(basic::CInt(s)); };
    try {
        info.CalExpiryDays = integerText(take(1));
        info.InfoText2 = take(6);
        info.TdsSetting = basic::Format(basic::Val(take(5)), QStringLiteral("##0.00"));
        info.InfoText4 = basic::Format(basic::Val(take(5)), QStringLiteral("##0.00"));
        info.InfoText5 = basic::Format(basic::Val(take(5)), QStringLiteral("##0.0"));
        info.InstrumentId = basic::Format(basic::Val(take(4)), QStringLiteral("0000"));
        const int hour = int(basic::Val(take(2)));
        const int minute = int(basic::Val(take(2)));
        info.InfoTime = basic::TimeSerial(hour, minute, 0);
        const int year = int(basic::Val(take(2)));
        const int month = int(basic::Val(take(2)));
        const int day = int(basic::Val(take(2)));
        info.InfoDate = glpfields::calendarDate(year, month, day);
        info.SettingsFlagsText = integerText(take(1));
        info.InfoText10 = integerText(take(4));
    } catch (const basic::RuntimeError&) {
        // The fields stored so far keep their new values.
    }
}

void ParseParReply(const QString& reply)
{
    ParseParReply(reply, Globals::InstrumentInfo);
}

// Advances the sample counter, so it must be called once per sample; SetSampleTime doesn't count.
void SetSampleDate(const QString& date)
{
    // A new sample is being taken.
    ++Globals::RQ988SampleNumber;
    Globals::RQ988LastSample.SampleDate = date;
}

void SetSampleTime(const QString& time)
{
    Globals::RQ988LastSample.SampleTime = time;
}

void CheckModeMenu()
{
    using benchlink::ModeMenuItem;
    const int mode = Globals::RQ988Mode;
    if (!g_link || mode < 0 || mode > 5)
        return;
    const int r = Globals::RQ988Resolution;
    // Runs parallel to items below, so both need the same order. Mode 0 with resolution 2 checks
    // Res001 and with 1 checks Res01; any other resolution leaves all seven unchecked.
    const bool checks[] = {mode == 0 && r == 2, mode == 0 && r == 1, mode == 1, mode == 2,
                           mode == 3,           mode == 4,           mode == 5};
    const ModeMenuItem items[] = {ModeMenuItem::Res001, ModeMenuItem::Res01, ModeMenuItem::mV, ModeMenuItem::RelmV,
                                  ModeMenuItem::EC,     ModeMenuItem::TDS,   ModeMenuItem::NaCl};
    for (int i = 0; i < 7; ++i)
        basic::PassOver([&] { g_link->view().setModeMenuChecked(items[i], checks[i]); });
}

} // namespace RQ988Code
