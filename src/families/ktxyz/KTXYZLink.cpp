/*
 * Carries the conversation between the program and a bench meter over the link held in g_link,
 * which is null while none is attached. Setup commands go through BenchCommand, which leaves the
 * accepted reply in LastSample.Reply; the connect handshakes chain such exchanges, first
 * identifying the meter and then reading and decoding its records. The live-reading entry points
 * share request(), which sends, judges the replies, shows an accepted reading and closes the link
 * when the request fails for good. Both paths report errors in CommErrorState and clear it before
 * they send, so its value belongs to the latest exchange.
 */
#include "families/ktxyz/KTXYZLink.h"

#include "families/ktxyz/KTXYZCommands.h"
#include "workbook/KTXYZLayouts.h"
#include "families/ktxyz/KTXYZModeView.h"
#include "families/ktxyz/KTXYZRange.h"
#include "families/ktxyz/KTXYZReadings.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "views/BenchRequest.h"
#include "core/link/LinkGlobals.h"
#include "glp/GlpDecoders.h"
#include "glp/GlpRecord.h"
#include "glp/GlpReports.h"
#include "platform/basic/Basic.h"
#include "platform/clock/Clock.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "workbook/WorkbookGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <algorithm>
#include <optional>

namespace KTXYZCode {

namespace {

using namespace platform::ui;
using basic::Mid;

// Not owned. AttachLink stores the pointer and DetachLink clears it, so code that can run without
// a link tests it first.
benchlink::Link* g_link = nullptr;
// Tells the caller of a failed handshake that BenchCommand has already shown its message. Each
// exchange and each handshake starts by clearing it.
bool g_failureShown = false;

using app::D;
using app::model;

// Needs an attached link: BenchCommand and request() test g_link before anything here is reached.
void send(const QString& text)
{
    g_link->sendText(text);
}

QString prefix()
{
    return QString(QChar(Globals::BenchCommands.cmdprefix));
}

// A request of the family's STX..ETX replies on the bench port.
benchlink::BenchRequest beginRequest(int tries)
{
    // Both callers pass the same count of tries here that drives their own loop.
    return benchlink::BenchRequest(g_link->view().MSComm1(), benchlink::Framing::StxEtx, tries,
                                   Globals::BenchCommands.TimeOut);
}

// The replies a try brought, oldest first; when it brought no whole one,
// what it heard, so that the try is judged by it.
QStringList repliesOf(benchlink::BenchRequest& request)
{
    QStringList replies = request.read();
    // The list is thus never empty, and the caller's loop judges at least one text per try, even
    // after silence.
    if (replies.isEmpty())
        replies << request.heard();
    return replies;
}

// Does nothing without a link, so a failure path may call it even if the link detached itself in
// the meantime.
void closeLink()
{
    if (g_link)
        g_link->bench_unconnect();
}

// The reading state a handshake starts from.
void resetReadingState(int16_t mode, int lastSheet)
{
    using namespace Globals;
    ConnectStage = 0;
    SkipCount = 2;
    ReadingMode = mode;
    // 255 is none of the measuring modes 0 to 10, so no real mode counts as the previous one after
    // a connect.
    PrevReadingMode = 255;
    PhResolution = 2;
    LayoutMode = 1;
    SheetMode = 1;
    SheetOperation = 255;
    AllowReRead = true;
    ReadingValid = false;
    // Sheets count from 1. The limit is at least 1, so a MaxSamples of 0 still leaves room for one
    // row.
    for (int i = 1; i <= lastSheet; ++i)
        SheetTable[size_t(i)].MaxRows = std::max<int32_t>(MaxSamples, 1);
    ModeSubtype = 0;
}

// The model in the identify reply ("MDR" / "MDL") is the model selected:
// characters 2-3 and 4-6 joined by a blank equal the first six characters of
// CurrentModel (untrimmed, case included).
bool isSelectedModel(const QString& reply)
{
    // Positions count from 1: a reply with "KT" in characters 2-3 and "724" in 4-6 gives "KT 724".
    return Mid(reply, 2, 2) + QLatin1Char(' ') + Mid(reply, 4, 3) == basic::Left(Globals::CurrentModel, 6);
}

// The RQ meters have no entry, because handshake() tells them apart by its rq argument.
enum class KtModel { KT704, KT724, KT734, KT754 };

// Returns 0 when connected and -1 on failure, the reverse of BenchCommand, where -1 is success;
// each comparison with -1 below therefore catches a failure. The order matters: the state is reset
// before the first command, and the identify reply must match the selected model before further
// records are requested. With rq true, kt is ignored.
int16_t handshake(bool rq, KtModel kt)
{
    using namespace Globals;
    g_failureShown = false;
    try {
        // For the KT meters these start modes are ones that LiveRowSheet maps to sheet 1: mode 6
        // for KT 724, mode 10 for KT 754 and mode 1 for KT 704 and KT 734.
        const int16_t mode = rq ? 1 : kt == KtModel::KT724 ? 6 : kt == KtModel::KT754 ? 10 : 1;
        // KT 724 uses three sheets, the ones LiveRowSheet gives for modes 6 to 8. The other meters
        // get their row limit on sheets 1 to 6.
        resetReadingState(mode, !rq && kt == KtModel::KT724 ? 3 : 6);
        SetModeMenuChecks();
        ModeSubtype = 0;
        ResetGLPData();
        if (!rq && kt == KtModel::KT724)
            ResetInstrumentInfo();

        // A failed exchange has already told the user or closed the link where its error called
        // for that, so the handshake just returns.
        if (BenchCommand(rq ? QStringLiteral("MDR") : QStringLiteral("MDL")) != -1)
            return -1;
        SetReadingFieldWidths();
        KtxyzConnected = true;
        if (g_link)
            g_link->view().setEnabled(benchlink::Control::b_open, false);
        const QString identify = LastSample.Reply;
        if (!isSelectedModel(identify)) {
            CommErrorState = LinkErrorCodes::WrongModel;
            MsgBox(D(126), rq ? Mb::OKOnly : Mb::OKOnly + Mb::Exclamation);
            return -1;
        }
        // An RQ version is characters 12 to 15. A KT version joins characters 11-12 with 14-16 and
        // leaves out character 13, which makes five characters.
        FirmwareVersion = rq ? Mid(identify, 12, 4) : Mid(identify, 11, 2) + Mid(identify, 14, 3);

        if (rq) {
            if (BenchCommand(QStringLiteral("PAR")) != -1)
                return -1;
            // Every BenchCommand clears LastSample.Reply, so this reply has to be decoded before
            // "GLP" is sent.
            DecodeParReply(LastSample.Reply);
            SetLiveSheetLayout();
            if (BenchCommand(QStringLiteral("GLP")) != -1)
                return -1;
            // The report is made only when the decoder returns 0.
            if (Numeric::DecodeGlpRecord(LastSample.Reply) == 0)
                GlpReport();
        } else {
            if (BenchCommand(QStringLiteral("INF")) != -1)
                return -1;
            // The same "INF" command is answered per model: KT 704 has its own decoder and report,
            // KT 724 and KT 734 share one pair, and the KT 754 record is decoded without a report.
            switch (kt) {
            case KtModel::KT704:
                if (DecodeGlpRQ797(LastSample.Reply) == 0)
                    GlpReportRQ797();
                break;
            case KtModel::KT724:
            case KtModel::KT734:
                if (DecodeGlpKT724(LastSample.Reply) == 0)
                    GlpReport();
                break;
            case KtModel::KT754:
                DecodeInfKT754(LastSample.Reply);
                break;
            }
        }

        // Without a link the first exchange would have failed, so this test matters only if the
        // link detached itself during the handshake.
        if (g_link) {
            g_link->view().SetBenchSheetNames(1);
            g_link->view().EnableBenchCommands();
        }
        SkipReading = false;
        return 0;
    } catch (const basic::RuntimeError&) {
        // A runtime error counts as a failed connect. No message is shown here;
        // ExchangeFailureShown tells the caller whether an exchange has shown one.
        return -1;
    }
}

// ---- live-reading requests --------------------------------------------------

// Sends one try of a reading request; false when the mode has no command
// to send. What waits in the port is left for the request's read: it may
// be a late answer of an earlier try.
bool sendRequest(Request request)
{
    const auto& c = Globals::BenchCommands;
    const QString command = RequestCommand(request, Globals::ReadingMode);
    switch (request) {
    case Request::RAS:
    case Request::Do:
        // These two requests send the prefix by itself and pause twice, so the command that
        // follows carries no prefix. The other requests send prefix and command as one text.
        g_link->sendPrefix();
        ArkiFunz::Delay(c.dlyset2cmd);
        ArkiFunz::Delay(c.dlyprefix);
        send(command + QString(CR));
        return true;
    case Request::Ph:
        // On false, request() skips line.sent() but still reads, so a late answer can be accepted
        // in this try too.
        if (command.isEmpty())
            return false;
        send(prefix() + command + QString(CR));
        return true;
    case Request::Ec:
        send(prefix() + command + QString(CR));
        return true;
    case Request::PhEc:
        ArkiFunz::Delay(c.dlyprefix);
        send(prefix() + command + QString(CR));
        return true;
    }
    return false;
}

// Called only after request() has set ReadingValid. RAS readings take the link's own refresh,
// while the others go straight to the view of their KT group.
void showReading(Request request)
{
    switch (request) {
    case Request::RAS:
        g_link->lcd_refresh();
        break;
    case Request::Do:
        LcdRefreshKT754();
        break;
    default:
        LcdRefreshKT7X4();
        break;
    }
}

// Runs one live reading from the command to the display. Every try sends, reads what came back and
// judges each reply in order until one is accepted or ends the request; the outcome then picks
// between showing the reading, keeping the link with a message, and closing it.
int16_t request(Request kind)
{
    using namespace Globals;
    // Catches re-entry: a request started while another one waits or shows its message returns
    // here and changes nothing.
    if (ReadingRequestBusy)
        return 1;
    if (!g_link)
        return 2;
    benchlink::BenchView& view = g_link->view();
    ReadingValid = false;
    const QString kept = view.putmsg(D(33));
    // Clears the flag on every way out, exceptions included. It lives until the function returns,
    // so the flag is still set while a message box below is open.
    struct Busy {
        Busy() { ReadingRequestBusy = true; }
        ~Busy() { ReadingRequestBusy = false; }
    } busy;
    // Optional, so that the hourglass can end before a message box opens instead of at the end of
    // the function.
    std::optional<HourglassGuard> pointer(std::in_place);

    // One clock value serves both texts, so date and time cannot fall on different sides of
    // midnight. SetSampleDate also advances the sample number, so a failed request uses one up
    // too.
    const double now = basic::Now();
    SetSampleDate(basic::FormatDate(now, QStringLiteral("Short Date")));
    SetSampleTime(basic::FormatDate(now, QStringLiteral("hh:mm:ss")));
    // This request's own outcome decides its message.
    CommErrorState = 0;

    bool accepted = false;
    try {
        benchlink::BenchRequest line = beginRequest(RequestTries);
        int tries = RequestTries;
        int modeAnswers = 0;
        bool stop = false;
        while (tries > 0 && !accepted && !stop) {
            if (sendRequest(kind))
                line.sent();
            const QStringList replies = repliesOf(line);
            bool modeRetry = false;
            for (const QString& reply : replies) {
                LastSample.Reply = reply;
                const RequestJudgement j = JudgeRequestReply(reply, kind);
                // A negative errorState leaves the state reported by an earlier reply in place.
                if (j.errorState >= 0)
                    CommErrorState = j.errorState;
                if (j.verdict == RequestJudgement::Accept) {
                    LastSample.Reply = j.content;
                    accepted = true;
                    break;
                }
                if (j.verdict == RequestJudgement::Stop) {
                    stop = true;
                    break;
                }
                if (j.verdict == RequestJudgement::ModeAnswer) {
                    // The next try picks its command by this mode. The first MaxModeAnswers such
                    // answers cost no try, later ones do, so a meter that keeps answering this way
                    // cannot hold the loop forever. Were the limit 2, the third mode answer would
                    // be the first to lower tries.
                    ReadingMode = j.mode;
                    if (++modeAnswers <= MaxModeAnswers)
                        modeRetry = true;
                }
            }
            if (!accepted && !stop && !modeRetry)
                --tries;
            // A line that talked through the request's span: told now.
            if (!accepted && !stop && line.timeUp())
                break;
        }
    } catch (const basic::RuntimeError&) {
        // The port failed under the request (the device went away): no
        // further try can reach the meter.
        accepted = false;
    }

    if (accepted) {
        // Set before the display step, because the decode dispatcher works only while ReadingValid
        // holds.
        ReadingValid = true;
        showReading(kind);
        pointer.reset();
        view.putmsg(kept);
        return 0;
    }

    pointer.reset();
    // For these meters state 7 is no reason to drop the link: the caller gets 1 and may ask again.
    // Any other failure goes on to close it.
    if (CommErrorState == 7 && app::isModel({"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"})) {
        // The link stays up: the status panel gives back what it showed.
        view.putmsg(kept);
        MsgBox(D(423), Mb::OKOnly + Mb::Exclamation);
        return 1;
    }
    benchlink::ShowStateMessage();
    if (AutologOn)
        view.autolog_stop();
    closeLink();
    return 2;
}

} // namespace

void AttachLink(benchlink::Link* link)
{
    g_link = link;
}

void DetachLink(benchlink::Link* link)
{
    if (g_link == link)
        g_link = nullptr;
}

benchlink::Link* AttachedLink()
{
    return g_link;
}

// ---- command exchange -----------------------------------------------------------

int16_t BenchCommand(const QString& command)
{
    using namespace Globals;
    // Cleared ahead of the link test, so a call without a link leaves no earlier reply or error
    // behind.
    ReadingValid = false;
    LastSample.Reply.clear();
    CommErrorState = 0;
    g_failureShown = false;
    if (!g_link)
        return 0;
    const auto& c = BenchCommands;
    QString last;
    bool errorAnswer = false;
    try {
        benchlink::BenchRequest line = beginRequest(ExchangeTries);
        for (int tries = ExchangeTries; tries > 0 && !errorAnswer; --tries) {
            send(prefix() + command + QString(CR));
            line.sent();
            const QStringList replies = repliesOf(line);
            // The pause comes before judging, so it also separates an accepted reply from the
            // command the caller sends next.
            ArkiFunz::Delay(c.dlycmd2set);
            for (const QString& reply : replies) {
                const ExchangeJudgement j = JudgeExchangeReply(reply);
                // Kept for the end, where the last reply judged decides whether the user gets a
                // message.
                last = j.content;
                if (j.verdict == ExchangeJudgement::Accept) {
                    LastSample.Reply = j.content;
                    return -1;
                }
                if (j.verdict == ExchangeJudgement::ErrorAnswer) {
                    CommErrorState = j.errorState;
                    errorAnswer = true;
                    break;
                }
            }
        }
    } catch (const basic::RuntimeError&) {
        // As for used-up tries.
    }
    // The caller sees only 0 here and has to read CommErrorState to learn the cause; the link
    // stays open.
    if (errorAnswer && (CommErrorState == 6 || CommErrorState == 7))
        return 0;
    // The search is case-sensitive. Silence leaves a text without "Err", so a meter that does not
    // answer does bring the message.
    if (!last.contains(QLatin1String("Err"))) {
        MsgBox(D(25), Mb::OKOnly + Mb::Critical);
        g_failureShown = true;
    }
    closeLink();
    return 0;
}

bool ExchangeFailureShown()
{
    return g_failureShown;
}

// ---- handshakes -------------------------------------------------------------------

int16_t BenchConnectRQ()
{
    // The model argument is only a filler, as handshake() does not look at it when its first
    // argument is true.
    return handshake(true, KtModel::KT704);
}

int16_t BenchConnectKT704()
{
    return handshake(false, KtModel::KT704);
}

int16_t BenchConnectKT724()
{
    return handshake(false, KtModel::KT724);
}

int16_t BenchConnectKT734()
{
    return handshake(false, KtModel::KT734);
}

int16_t BenchConnectKT754()
{
    return handshake(false, KtModel::KT754);
}

// ---- parameters reply -------------------------------------------------------------

int16_t DecodeParReply(QString& reply)
{
    using namespace Globals;
    // Resetting first means that fields the decoding does not reach hold their reset values, not
    // those of an earlier meter.
    ResetInstrumentInfo();
    const QString r = reply;
    const QString m = model();
    auto& info = InstrumentInfo;
    try {
        // The reply has fixed columns counted from 1: id 1-4, days 5-6, flags 7-8, language 9-11,
        // switch 12, buffers 13-19 and 20-26, option 27-28. The id is padded to four digits, so 12
        // becomes "0012".
        info.InstrumentId = basic::Format(basic::Val(Mid(r, 1, 4)), QStringLiteral("0000"));
        // Characters 5-6 that are not a number end the decoding here.
        info.CalExpiryDays = QString::number(basic::CInt(Mid(r, 5, 2)));
        info.SettingsFlagsText = Mid(r, 7, 2);
        const bool withSettings = m == u"RQ 794" || m == u"RQ 799";
        const bool withOption = m == u"RQ 797" || m == u"KT 704" || m == u"KT 724" || m == u"KT 734" || m == u"KT 754";
        // Models in neither group have only the three fields above decoded.
        if (!withSettings && !withOption)
            return 0;
        const int flags = int(basic::RoundHalfEven(basic::Val(info.SettingsFlagsText)));
        // Bit value 4 selects the unit text: flags "04" give entry 449, flags "03" give entry 450.
        info.TemperatureUnitText = D((flags & 4) ? 449 : 450);
        const QString language = basic::UCase(basic::Trim(Mid(r, 9, 3)));
        const int languageEntry = language == u"ENG"   ? 425
                                : language == u"ITA" ? 426
                                : language == u"ESP" ? 427
                                : language == u"FRA" ? 428
                                                     : 0;
        // An unknown language code leaves the text empty instead of showing a caption without a
        // value.
        info.LanguageText = languageEntry ? D(424) + QStringLiteral(": ") + D(languageEntry) : QString();
        const QString switch1 = basic::Trim(Mid(r, 12, 1));
        info.OnOffSettingText = switch1 == u"0" ? D(429) : switch1 == u"1" ? D(430) : QString();
        // The text "-02.010" is handled as a marker and shown as entry 431; any other text is
        // formatted as a pH value with three decimals.
        auto buffer = [](const QString& text, const char* n) {
            if (text.contains(QLatin1String("-02.010")))
                return D(331) + QStringLiteral(" %1 ").arg(QLatin1String(n)) + D(431);
            return D(331) + QStringLiteral(" %1 = ").arg(QLatin1String(n))
                 + basic::Format(text, QStringLiteral("#0.000")) + QStringLiteral(" pH");
        };
        info.CustomBuffer1Text = buffer(Mid(r, 13, 7), "1");
        info.CustomBuffer2Text = buffer(Mid(r, 20, 7), "2");
        if (withOption) {
            const QString option = Mid(r, 27, 2);
            info.IseSettingText = D(418) + QLatin1Char(' ')
                                + (basic::Trim(option) == u"+3" ? D(417) : option);
        }
    } catch (const basic::RuntimeError&) {
        // The fields decoded so far stay.
    }
    return 0;
}

// ---- field tables -------------------------------------------------------------------

void SetReadingFieldWidths()
{
    FillReadingFieldTables(Globals::CurrentModel, Globals::ReadingFieldWidths, Globals::ReadingFieldDivisors);
}

void SetReadingFieldTables()
{
    SetReadingFieldWidths();
}

// ---- requests -------------------------------------------------------------------------

int16_t RequestSampleRAS()
{
    return request(Request::RAS);
}

int16_t RequestSamplePh()
{
    return request(Request::Ph);
}

int16_t RequestSampleEc()
{
    return request(Request::Ec);
}

int16_t RequestSamplePhEc()
{
    return request(Request::PhEc);
}

int16_t RequestSampleDo()
{
    return request(Request::Do);
}

// Also marks the start of a new sample, so call it once per sample. SetSampleTime only stores its
// text.
void SetSampleDate(const QString& date)
{
    // A new sample is being taken.
    ++Globals::ReadingSampleNumber;
    Globals::LastSample.SampleDate = date;
}

void SetSampleTime(const QString& time)
{
    Globals::LastSample.SampleTime = time;
}

} // namespace KTXYZCode
