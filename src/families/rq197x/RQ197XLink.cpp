#include "families/rq197x/RQ197XLink.h"

#include "families/rq197x/RQ197XDecode.h"
#include "families/rq197x/RQ197XFrame.h"
#include "families/rq197x/RQ197XLayouts.h"
#include "families/rq197x/RQ197XLcd.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XReports.h"
#include "families/rq197x/RQ197XShared.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/SerialSend.h"
#include "core/Trace.h"
#include "core/link/BenchFrame.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "core/link/LinkGlobals.h"
#include "families/ktxyz/KTXYZLink.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZRange.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/OwedAnswers.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "core/link/PrinterCommands.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <utility>

namespace RQ197X {

namespace {

using app::D;
using namespace platform::ui;

benchlink::Link* g_link = nullptr;
platform::comm::MSComm* g_portablePort = nullptr;
std::function<void()> g_portableUnconnect;
// A portable exchange waits for its reply (and runs pending events); the
// user asked to break it off.
bool g_portableWaiting = false;
bool g_portableBreak = false;

constexpr QChar CR = QChar(13);

bool isFamilyModel()
{
    return app::isModel({"RQ 1977", "RQ 1979"});
}

bool is1977()
{
    return app::model() == QLatin1String("RQ 1977");
}

// TimeOut and extra time as one wait (ms), never overflowing.
int32_t waitLimit(int32_t timeout, int32_t extra)
{
    return std::clamp<int32_t>(timeout + extra, 0, std::numeric_limits<int16_t>::max());
}

// A reply on the line is taken this many characters at a time, as many as a
// UART's receive FIFO holds.
constexpr int ReplyStretch = 16;

// The length of the last reply taken whole: the replies of a transfer (and
// of the readings) come at one length, so the next one is expected at it.
qsizetype g_lastReplyLength = 0;

// One try's read, right after the try went out, keeping the rule of the
// port's owed answers: it waits up to the window for a whole reply (end
// tells where one ends), joined to the start of one an earlier try heard;
// a try that heard part of a reply waits for the rest until the line has
// been quiet for one window. All within the request's budget. The wait
// sleeps on the port; with yield, pending events run after every look at
// the port (when no window guards the operation), and stop ends it.
QByteArray readTry(platform::comm::MSComm& port, platform::comm::OwedAnswers& owed,
                   const platform::comm::AnswerEnd& end, qint64 window, bool yield,
                   const std::function<bool()>& stop = {})
{
    QByteArray got = owed.join({});
    // The start of a reply an earlier try heard, still open.
    qsizetype open = got.size();
    const qint64 start = platform::GetTickCount();
    qint64 last = start;
    // Characters came since the last wait: the reply is on the line.
    bool flowing = false;
    for (;;) {
        if ((stop && stop()) || platform::WaitCancelled())
            break;
        if (!got.isEmpty() && end(got) != 0) {
            // The open start and what this try heard make no reply: the
            // start was a reply cut short for good, or a stray byte on the
            // line. What this try heard is judged alone.
            if (end(got) < 0 && open > 0 && got.size() > open && end(got.mid(open)) >= 0) {
                if (benchlink::StartAnsweredTry(got.left(open)))
                    owed.answered();
                got.remove(0, std::exchange(open, 0));
                continue;
            }
            break;
        }
        if (port.InBufferCount() > 0) {
            got += port.InputBytes();
            last = platform::GetTickCount();
            flowing = true;
            continue;
        }
        const qint64 now = platform::GetTickCount();
        const qint64 until = got.isEmpty() ? start + window : std::max(start + window, last + window);
        const qint64 left = std::min(until - now, owed.budgetLeftMs());
        if (left <= 0)
            break;
        if (std::exchange(flowing, false)
            && got.size() + ReplyStretch < std::max(g_lastReplyLength, qsizetype(ReplyStretch))) {
            // While it flows the reply is taken a stretch at a time, what came
            // in the time a stretch takes on the line: one wake-up per stretch,
            // not per character. Its last stretch (by the length of the last
            // reply) is waited for on the port, so that its end is seen as it
            // comes: a nap there would hold every reply of a transfer up to a
            // stretch's time. A meter that pauses is waited for as before.
            port.NapForInput(int(std::min<qint64>(left, port.LineTimeMs(ReplyStretch) + 1)));
        } else {
            port.WaitForInput(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
        }
        // A window busy with the operation runs its events from the wait.
        if (yield && !platform::waitHost())
            QCoreApplication::processEvents();
    }
    if (const qsizetype n = end(got); n > 0)
        g_lastReplyLength = n;
    return got;
}

// What one try brought: the first whole reply in it (every whole reply is
// counted as answered, a trailing part stays open for the next try), or,
// when none, what it heard; bytes that cannot be a reply of the command are
// a failed try and are dropped with what follows until the line is quiet.
QString takeTry(platform::comm::MSComm& port, platform::comm::OwedAnswers& owed,
                const platform::comm::AnswerEnd& end, const QByteArray& got)
{
    if (end(got) < 0) {
        Util::TraceReceived(QString::fromLatin1(owed.dropForeign(port)));
        return QString::fromLatin1(got);
    }
    const QByteArray answer = owed.takeAnswers(got);
    return QString::fromLatin1(answer.isEmpty() ? got : answer);
}

void traceDropped(const QByteArray& dropped)
{
    if (!dropped.isEmpty())
        Util::TraceReceived(QString::fromLatin1(dropped));
}

// The exchanges of a bench connect, counted for the progress it shows.
int g_connectExchanges = 0;
int g_connectDone = 0;

// Counts the connect's exchanges while it lasts: the identification, the
// factory data, and per channel the setups and calibration blocks.
struct ConnectCount {
    ConnectCount(bool family, bool rq1979, int channels)
    {
        g_connectDone = 0;
        g_connectExchanges = family ? 2 + channels * ((rq1979 ? 4 : 3) + (rq1979 ? 3 : 2)) : 1;
    }
    ~ConnectCount() { g_connectExchanges = 0; }
};

// Clears RQ197XBusy on every way out.
struct BusyMark {
    BusyMark() { RQ197XBusy = true; }
    ~BusyMark() { RQ197XBusy = false; }
};

void closeBenchLink()
{
    if (g_link)
        basic::PassOver([] { g_link->bench_unconnect(); });
}

// A single read: the command of a set or block for a channel, on the bench
// port in Bench-Top operation and on the portable port in Portable operation.
bool exchange(const QString& command, bool portableAllowed)
{
    if (portableAllowed && Globals::PortableMode != 0)
        return PortableCommand(command);
    return BenchCommand(command);
}

QString channelCommand(const char* head, int channel)
{
    return QString::fromLatin1(head) + QString::number(channel) + QLatin1Char('R');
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

void AttachPortablePort(platform::comm::MSComm* port, std::function<void()> unconnect)
{
    g_portablePort = port;
    g_portableUnconnect = std::move(unconnect);
}

// ---- transactions --------------------------------------------------------------

bool BenchCommand(const QString& command)
{
    if (RQ197XBusy)
        return false;
    BusyMark busy;
    RQ197XReply.Reply.clear();
    // This exchange's own outcome decides its message and the disconnect.
    Globals::CommErrorState = 0;
    QString text;
    bool done = false;
    try {
        if (!g_link)
            return false;
        auto& port = g_link->view().MSComm1();
        const int32_t limit = waitLimit(Globals::BenchCommands.TimeOut, BaudExtraTime);
        constexpr int Tries = 5;
        platform::comm::OwedAnswers& owed = port.owedAnswers();
        // What earlier requests may still be answered settles first.
        traceDropped(owed.begin(port, {ReplyEnd, limit, Tries}));
        // No retry once the request's budget is spent (a meter that never
        // stops talking).
        for (int tries = Tries; tries > 0 && !done && (tries == Tries || owed.budgetLeftMs() > 0); --tries) {
            ArkiFunz::SendCommand(port, CommandFrame(command), int16_t(limit));
            owed.sent();
            const QByteArray got = readTry(port, owed, ReplyEnd, limit, false);
            const QString received = takeTry(port, owed, ReplyEnd, got);
            Util::TraceReceived(QString::fromLatin1(got) + QLatin1Char(' ')
                                + QStringLiteral("%1").arg(tries, 4, 10, QLatin1Char('0')));
            text = ReplyText(received);
            const TryJudgement j = JudgeBenchTry(received);
            if (j.errorState >= 0)
                Globals::CommErrorState = j.errorState;
            done = j.verdict == TryVerdict::Done;
        }
    } catch (const basic::RuntimeError& e) {
        Globals::LastError = {e.number(), e.description(), QStringLiteral("RQ197X.BenchCommand")};
        done = false;
    }
    if (g_connectExchanges > 0)
        platform::ReportWaitProgress(++g_connectDone, g_connectExchanges);
    if (done) {
        RQ197XReply.Reply = DecodeHexReply(text);
        return true;
    }
    if (text.trimmed().isEmpty())
        Globals::CommErrorState = LinkErrorCodes::RQ197XSilent;
    const int16_t s = Globals::CommErrorState;
    if (s != 7 && s != 9 && s != 10)
        closeBenchLink();
    return false;
}

bool PortableCommand(const QString& command)
{
    RQ197XReply.Reply.clear();
    RQ197XReply.Hex = false;
    Globals::CommErrorState = 0;
    g_portableBreak = false;
    // Nothing goes to a link that a failure or Disconnect has closed.
    if (!g_portablePort || !g_portablePort->PortOpen())
        return false;
    if (g_portableWaiting)
        return false;
    QString text;
    bool done = false;
    struct Waiting {
        Waiting() { g_portableWaiting = true; }
        ~Waiting() { g_portableWaiting = false; }
    } waiting;
    try {
        auto& port = *g_portablePort;
        const int32_t limit = waitLimit(Globals::PrinterCommands.TimeOut, 0);
        constexpr int Tries = 5;
        QString sent = command;
        platform::comm::OwedAnswers& owed = port.owedAnswers();
        // What earlier requests may still be answered settles first; a
        // transfer's retries (":LASTR") ask for the same block.
        traceDropped(owed.begin(port, {ReplyEnd, limit, Tries}));
        for (int tries = Tries; tries > 0 && !done && !g_portableBreak && (tries == Tries || owed.budgetLeftMs() > 0);
             --tries) {
            ArkiFunz::SendCommand(port, CommandFrame(sent), int16_t(limit));
            owed.sent();
            const QByteArray got = readTry(port, owed, ReplyEnd, limit, true, [] { return g_portableBreak; });
            if (g_portableBreak)
                break;
            const QString received = takeTry(port, owed, ReplyEnd, got);
            Util::TraceReceived(QString::fromLatin1(got) + QStringLiteral("  ")
                                + QStringLiteral("%1").arg(tries, 2, 10, QLatin1Char('0')));
            text = ReplyText(received);
            const TryJudgement j = JudgePortableTry(received);
            if (j.errorState >= 0)
                Globals::CommErrorState = j.errorState;
            done = j.verdict == TryVerdict::Done;
            // A transfer is resumed with the last block; "N" resends the same text.
            if (!done && j.errorState != LinkErrorCodes::RQ197XRefused && IsTransferCommand(sent))
                sent = QStringLiteral(":LASTR");
        }
    } catch (const basic::RuntimeError& e) {
        Globals::LastError = {e.number(), e.description(), QStringLiteral("RQ197X.PortableCommand")};
        done = false;
    }
    if (done) {
        const QString decoded = DecodeHexReply(text);
        RQ197XReply.Reply = decoded.isEmpty() ? text : decoded;
        RQ197XReply.Hex = !text.isEmpty() && IsUpperHex(text);
        return true;
    }
    if (g_portableBreak) {
        // Disconnect during the wait: the exchange fails without a message
        // and the link closes now that nothing waits on it.
        Globals::CommErrorState = 6;
        if (g_portableUnconnect)
            basic::PassOver([] { g_portableUnconnect(); });
        return false;
    }
    if (text.trimmed().isEmpty())
        Globals::CommErrorState = LinkErrorCodes::RQ197XSilent;
    const int16_t s = Globals::CommErrorState;
    if (s == 7 || s == 9)
        return false;
    if (s == 10)
        MsgBox(D(25), Mb::OKOnly + Mb::Critical);
    if (g_portableUnconnect)
        basic::PassOver([] { g_portableUnconnect(); });
    return false;
}

bool PortableExchangeWaiting()
{
    return g_portableWaiting;
}

void BreakPortableExchange()
{
    if (g_portableWaiting)
        g_portableBreak = true;
}

bool PortableExchangeBroken()
{
    return g_portableBreak;
}

bool PortableLinkOpen()
{
    return g_portablePort && g_portablePort->PortOpen();
}

void SetBenchBaudTimeOut()
{
    if (g_link)
        BaudExtraTime = BaudExtraTimeFor(g_link->view().MSComm1().Settings());
}

void SetPortableBaudTimeOut()
{
    if (g_portablePort)
        BaudExtraTime = BaudExtraTimeFor(g_portablePort->Settings());
}

// ---- connect -----------------------------------------------------------------------

int16_t BenchConnect()
{
    using namespace Globals;
    try {
        SetBenchBaudTimeOut();
        InitIonUnitNames();
        for (int c = 1; c <= 2; ++c) {
            ChannelMode.Current[size_t(c)] = 1;
            ChannelMode.Previous[size_t(c)] = 255;
        }
        for (int n = 1; n <= 8; ++n)
            SheetTable[size_t(n)].MaxRows = MaxSamples > 0 ? MaxSamples : 1;
        KTXYZCode::SetModeMenuChecks();
        SetChannelCount(CurrentModel.trimmed());
        const ConnectCount counted(isFamilyModel(), CurrentModel.trimmed() == QLatin1String("RQ 1979"),
                                   std::clamp<int>(RQ197XChannelCount, 0, 2));

        if (!BenchCommand(QStringLiteral(":INFOR")))
            return -1;
        RQ197XConnected = true;
        if (g_link)
            g_link->view().setEnabled(benchlink::Control::b_open, false);
        const QString identify = RQ197XReply.Reply;
        if (identify.left(7) != CurrentModel.left(7)) {
            CommErrorState = LinkErrorCodes::WrongModel;
            MsgBox(D(126), Mb::OKOnly + Mb::Exclamation);
            return -1;
        }
        // Kept as the meter family always read it: from the model name's
        // last character on.
        FirmwareVersion = identify.mid(6, 9);
        LayoutSheets();
        auto status = [](int n) {
            if (g_link)
                g_link->view().putmsg(D(n));
        };
        status(519);
        ReadFactoryData();
        status(517);
        if (!ReadSetups())
            return -1;
        if (ParseSetups())
            SetupReport();
        status(516);
        if (!ReadGlp())
            return -1;
        if (ParseGlp())
            GlpReport();
        status(33);
        if (g_link)
            g_link->view().EnableBenchCommands();
        return 0;
    } catch (const basic::RuntimeError& e) {
        Globals::LastError = {e.number(), e.description(), QStringLiteral("RQ197X.BenchConnect")};
        return -1;
    }
}

// ---- readings --------------------------------------------------------------------------

int16_t PollReading(int channel)
{
    using namespace Globals;
    if (RQ197XBusy || !RQ197XConnected || !g_link)
        return 1;
    if (channel == 1 || channel == 2)
        ChannelReading[size_t(channel)].Valid = false;
    auto& view = g_link->view();
    const QString kept = view.putmsg(D(33));
    bool success = false;
    {
        BusyMark busy;
        HourglassGuard pointer;
        const double now = basic::Now();
        KTXYZCode::SetSampleDate(basic::FormatDate(now, QStringLiteral("Short Date")));
        KTXYZCode::SetSampleTime(basic::FormatDate(now, QStringLiteral("hh:mm:ss")));
        // This poll's own outcome decides its message.
        CommErrorState = 0;
        try {
            auto& port = view.MSComm1();
            const int32_t limit = waitLimit(BenchCommands.TimeOut, 0);
            const QString command = QStringLiteral(":MES") + QString::number(channel) + QLatin1Char('R');
            constexpr int Tries = 3;
            platform::comm::OwedAnswers& owed = port.owedAnswers();
            // Before this channel is asked, every earlier request (the other
            // channel's late reading included) has been answered or the line
            // has been quiet as long as this meter has been late.
            traceDropped(owed.begin(port, {ReadingReplyEnd, limit, Tries}));
            for (int tries = Tries; tries > 0 && (tries == Tries || owed.budgetLeftMs() > 0); --tries) {
                ArkiFunz::SendCommand(port, CommandFrame(command), int16_t(limit));
                owed.sent();
                LastSample.Reply.clear();
                const QByteArray got = readTry(port, owed, ReadingReplyEnd, limit, false);
                const QString received = takeTry(port, owed, ReadingReplyEnd, got);
                Util::TraceReceived(QString::fromLatin1(got));
                LastSample.Reply = ReplyText(received);
                const TryJudgement j = JudgePollTry(received);
                if (j.errorState >= 0)
                    CommErrorState = j.errorState;
                if (j.verdict == TryVerdict::Done) {
                    success = true;
                    break;
                }
                if (j.verdict == TryVerdict::Stop)
                    break;
            }
        } catch (const basic::RuntimeError& e) {
            LastError = {e.number(), e.description(), QStringLiteral("RQ197X.PollReading")};
        }
    }
    if (success) {
        view.putmsg(kept);
        return 0;
    }
    const int16_t s = CommErrorState;
    if (s == 6)
        MsgBox(D(215) + QString(CR) + D(211), Mb::OKOnly + Mb::Exclamation);
    else if (s == 7 || s == 8)
        MsgBox(D(210) + QString(CR) + D(211), Mb::OKOnly + Mb::Exclamation);
    else
        MsgBox(D(25), Mb::OKOnly + Mb::Critical);
    if (AutologOn)
        basic::PassOver([&view] { view.autolog_stop(); });
    closeBenchLink();
    return 2;
}

int16_t GetSample(int channel)
{
    try {
        const int16_t result = PollReading(channel);
        // Only what this channel's poll got in this sample is parsed: never a
        // reply left from the other channel or from a link that failed.
        if (result == 0 && isFamilyModel() && ParseReading(Globals::LastSample.Reply, channel)) {
            ReReadChanged(channel, ChannelReading[size_t(channel)].Mode);
            LcdRefresh(channel);
        }
        return result;
    } catch (const basic::RuntimeError& e) {
        Globals::LastError = {e.number(), e.description(), QStringLiteral("RQ197X.GetSample")};
        return 1;
    }
}

void ReReadChanged(int channel, int mode)
{
    if (channel != 1 && channel != 2)
        return;
    ChannelReadingRecord& r = ChannelReading[size_t(channel)];
    bool ChannelReadingRecord::*flag = nullptr;
    switch (mode) {
    case 0: flag = &ChannelReadingRecord::PhGlpChanged; break;
    case 1:
    case 2: flag = &ChannelReadingRecord::MvGlpChanged; break;
    case 3: flag = &ChannelReadingRecord::IonGlpChanged; break;
    default: return;
    }
    r.*flag = r.GlpChanged;
    if (r.*flag) {
        r.*flag = false;
        bool ok = false;
        if (mode == 0)
            ok = ReadPhGlp(channel) && ParseGlpHeader(channel) && ParsePhGlp(channel);
        else if (mode == 3)
            ok = ReadIseGlp(channel) && ParseGlpHeader(channel) && ParseIseGlp(channel);
        else
            ok = ReadRelMvGlp(channel) && ParseGlpHeader(channel) && ParseRelMvGlp(channel);
        if (!ok)
            return;
        if (is1977())
            GlpReport1977(channel);
        else if (app::model() == QLatin1String("RQ 1979"))
            GlpReport1979(channel);
        PollReading(channel);
    }
    if (r.SetupChanged) {
        r.SetupChanged = false;
        bool ok = ReadCommonSetup(channel);
        if (ok)
            ok = mode == 0 ? ReadPhSetup(channel) : mode == 3 ? ReadIseSetup(channel) : ReadRelMvSetup(channel);
        ok = ok && ParseCommonSetup(channel);
        if (ok)
            ok = mode == 0 ? ParsePhSetup(channel) : mode == 3 ? ParseIseSetup(channel) : ParseRelMvSetup(channel);
        if (ok) {
            SetupReport();
            PollReading(channel);
        }
    }
}

// ---- calibration reads -----------------------------------------------------------------

namespace {

enum class GlpBlock { Ph, Ise, RelMv };

bool readGlp(GlpBlock block, int channel)
{
    if (!isFamilyModel())
        return true;
    if (channel != 1 && channel != 2)
        return false;
    static const char* const heads[] = {":PGL", ":IGL", ":MGL"};
    if (!BenchCommand(channelCommand(heads[int(block)], channel)))
        return false;
    const QString reply = RQ197XReply.Reply;
    // A reply too short for the header is no calibration record.
    if (reply.size() < 74)
        return false;
    ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    g.RawHeader = reply.left(74);
    const QString rest = reply.mid(74);
    switch (block) {
    case GlpBlock::Ph: g.RawPhBlock = rest; break;
    case GlpBlock::Ise: g.RawIseBlock = rest; break;
    case GlpBlock::RelMv: g.RawRelMvBlock = rest; break;
    }
    return true;
}

} // namespace

bool ReadPhGlp(int channel) { return readGlp(GlpBlock::Ph, channel); }
bool ReadIseGlp(int channel) { return readGlp(GlpBlock::Ise, channel); }
bool ReadRelMvGlp(int channel) { return readGlp(GlpBlock::RelMv, channel); }

bool ReadGlp()
{
    const QString m = app::model();
    const bool rq1979 = m == QLatin1String("RQ 1979");
    if (!rq1979 && m != QLatin1String("RQ 1977"))
        return true;
    for (int c = 1; c <= RQ197XChannelCount && c <= 2; ++c) {
        if (!ReadPhGlp(c)) {
            Globals::CommErrorCode = 13;
            return false;
        }
        if (rq1979 && !ReadIseGlp(c)) {
            Globals::CommErrorCode = 15;
            return false;
        }
        if (!ReadRelMvGlp(c)) {
            Globals::CommErrorCode = 14;
            return false;
        }
    }
    return true;
}

bool ParseChannelGlp1977(int channel)
{
    return ParseGlpHeader(channel) && ParsePhGlp(channel) && ParseRelMvGlp(channel);
}

bool ParseChannelGlp1979(int channel)
{
    auto step = [](bool ok, int16_t code) {
        if (!ok)
            Globals::CommErrorCode = code;
        return ok;
    };
    return step(ParseGlpHeader(channel), 25) && step(ParsePhGlp(channel), 21) && step(ParseIseGlp(channel), 23)
           && step(ParseRelMvGlp(channel), 22);
}

bool ParseGlp()
{
    const QString m = app::model();
    const bool rq1979 = m == QLatin1String("RQ 1979");
    if (!rq1979 && m != QLatin1String("RQ 1977"))
        return true;
    for (int c = 1; c <= RQ197XChannelCount && c <= 2; ++c)
        if (!(rq1979 ? ParseChannelGlp1979(c) : ParseChannelGlp1977(c)))
            return false;
    return true;
}

// ---- setup reads ------------------------------------------------------------------------

namespace {

bool readSetup(const char* head, QString& raw, int channel)
{
    if (!isFamilyModel())
        return true;
    if (!exchange(channelCommand(head, channel), true))
        return false;
    raw = RQ197XReply.Reply;
    return true;
}

bool validChannel(int channel)
{
    return channel == 1 || channel == 2;
}

} // namespace

bool ReadPhSetup(int c) { return validChannel(c) ? readSetup(":PHS", PhSetups[size_t(c)].RawReply, c) : !isFamilyModel(); }
bool ReadRelMvSetup(int c) { return validChannel(c) ? readSetup(":MVS", RelMvSetups[size_t(c)].RawReply, c) : !isFamilyModel(); }
bool ReadIseSetup(int c) { return validChannel(c) ? readSetup(":ISS", IseSetups[size_t(c)].RawReply, c) : !isFamilyModel(); }
bool ReadCommonSetup(int c) { return validChannel(c) ? readSetup(":CHS", CommonSetups[size_t(c)].RawReply, c) : !isFamilyModel(); }

bool ReadSetups()
{
    if (!isFamilyModel())
        return true;
    const bool rq1979 = app::model() == QLatin1String("RQ 1979");
    for (int c = 1; c <= RQ197XChannelCount && c <= 2; ++c) {
        auto read = [](bool ok, int16_t code) {
            if (!ok)
                Globals::CommErrorCode = code;
            return ok;
        };
        if (!read(ReadPhSetup(c), 17) || (rq1979 && !read(ReadIseSetup(c), 19)) || !read(ReadRelMvSetup(c), 18)
            || !read(ReadCommonSetup(c), 20))
            return false;
    }
    return true;
}

bool ParseChannelSetups(int channel)
{
    if (!isFamilyModel())
        return true;
    const bool rq1979 = app::model() == QLatin1String("RQ 1979");
    auto step = [](bool ok, int16_t code) {
        if (!ok)
            Globals::CommErrorCode = code;
        return ok;
    };
    return step(ParsePhSetup(channel), 26) && (!rq1979 || step(ParseIseSetup(channel), 28))
           && step(ParseRelMvSetup(channel), 27) && step(ParseCommonSetup(channel), 29);
}

bool ParseSetups()
{
    if (!isFamilyModel())
        return true;
    for (int c = 1; c <= RQ197XChannelCount && c <= 2; ++c)
        if (!ParseChannelSetups(c))
            return false;
    return true;
}

// ---- factory data --------------------------------------------------------------------------

bool ReadFactoryData()
{
    ResetFactoryData();
    if (isFamilyModel()) {
        if (!BenchCommand(QStringLiteral(":FACTR")))
            return false;
        FactoryData.FactoryText = RQ197XReply.Reply;
    }
    return ParseFactoryData();
}

} // namespace RQ197X
