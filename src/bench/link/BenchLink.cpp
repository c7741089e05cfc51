/*
 * Runs the bench window's dialogue with the meter on the serial port: connecting, setup reads,
 * samples, the LCD, sheet rows and disconnecting. get_benchcmd loads the command row into
 * Globals::BenchCommands, and the prefix, pauses and time-out of later exchanges come from there,
 * so it has to run before them. Accepted replies go into Readings, from which the painters and row
 * writers take their values, while CommErrorState carries the reason of a failure to the message.
 * Nearly every step chooses by model text between generic code here and a family module, and
 * failed exchanges end in bench_unconnect.
 */
#include "bench/link/BenchLink.h"

#include "core/ModelGroups.h"
#include "workbook/KTXYZLayouts.h"

#include "core/Conversions.h"
#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "core/ModelText.h"
#include "core/SerialSend.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/link/BenchCommands.h"
#include "core/link/RQ99X.h"
#include "families/rq99x/RQ99XProcedures.h"
#include "families/benchtable/SetupParsers.h"
#include "bench/link/SheetModes.h"
#include "families/ktxyz/KTXYZLink.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "families/ktxyz/KTXYZLiveRows.h"
#include "families/ktxyz/KTXYZReadings.h"
#include "families/photometer/PhotometerConnect.h"
#include "core/PhotometerModels.h"
#include "families/rq988/RQ988Code.h"
#include "families/photometer/PhotometerSheet.h"
#include "families/rq197x/RQ197XLcd.h"
#include "families/rq197x/RQ197XLink.h"
#include "families/rq197x/RQ197XRows.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/CommError.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "workbook/Family.h"
#include "workbook/LoggedRows.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "views/BenchRequest.h"
#include "views/MeterPanel.h"
#include "families/rq556xx/RQ556XX.h"
#include "families/tz944477/TZ944477.h"
#include "workbook/RQ988Globals.h"
#include "core/PhotometerGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"
#include "families/rq197x/RQ197XGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QCoreApplication>

#include <algorithm>

namespace benchlink {

namespace {

using namespace platform::ui;

// The line under the connect failure message: the device and what the system
// said about it ("/dev/ttyUSB0: Permission denied", "... No such file or
// directory", "... in use by another program"), or the run-time error's text.
QString connectFailureReason(const basic::RuntimeError& e, const QString& device)
{
    // A detail that already names the device is shown as it is; otherwise the device is put in
    // front, so the line tells in either case which port was meant.
    if (const auto* comm = dynamic_cast<const platform::comm::CommError*>(&e);
        comm && comm->detail().contains(device))
        return comm->detail();
    return device + QStringLiteral(": ") + e.description();
}

using app::D;
using app::IsOneOf;
using app::model;

// The TZ 9444-77 and the RQ556XX family work on the bench window's panel;
// without a loaded bench window there is nothing to work on.
template <typename F>
void withMeterPanel(const QString& m, F f)
{
    // The flag handed to f tells the two users of the panel apart: true for the TZ 9444-77, false
    // for the RQ556XX family.
    if (const auto p = bench::CurrentMeterPanel())
        f(*p, m == QLatin1String("TZ 9444-77"));
}

bool is567147(const QString& m)
{
    return IsOneOf(m, {"RQ 567147", "RQ 507147", "PH 947", "PH 944", "PH 979", "PH 976"});
}
bool newFirmware()
{
    // Evaluated afresh at each call from the global version text. Sampling, painting, clearing and
    // row writing all ask here, so they choose the same protocol generation only while that text
    // stays the same between them.
    return KTXYZCode::IsNewFirmware(Globals::FirmwareVersion);
}

// Keeps the screen's pointer and shows the hourglass; puts the pointer back.
class PointerGuard {
public:
    PointerGuard() : m_kept(screenMousePointer()) { setScreenMousePointer(MousePointer::Hourglass); }
    ~PointerGuard() { restore(); }
    // Puts the pointer back once only. get_sample_old calls this before it shows a message or
    // disconnects; the destructor then does nothing and leaves the default pointer that the
    // disconnect has set.
    void restore()
    {
        if (m_active)
            setScreenMousePointer(m_kept);
        m_active = false;
    }

private:
    int m_kept;
    bool m_active = true;
};

} // namespace

// Hands this engine to the three family modules, whose functions are called below without a link
// argument.
LinkEngine::LinkEngine(BenchView& view) : Link(view)
{
    KTXYZCode::AttachLink(this);
    RQ988Code::AttachLink(this);
    RQ197X::AttachLink(this);
}

// Detaches from the same three modules before the object goes, so that they do not keep a link to
// a destroyed engine. A module added to the constructor needs its counterpart here.
LinkEngine::~LinkEngine()
{
    KTXYZCode::DetachLink(this);
    RQ988Code::DetachLink(this);
    RQ197X::DetachLink(this);
}

// ---- command rows -----------------------------------------------------------

void LinkEngine::get_benchcmd()
{
    // The table stays open until the next load replaces it (closed at the
    // program's end by the instrument database itself).
    Globals::OpenInstrumentTable(Globals::AppPath, Globals::BenchTable, Globals::BenchRecordset);
    // The recordset is dereferenced here, so the table must have been opened just before. The row
    // depends on the model list and on the pH/mV option, which is why each connect loads it again.
    LoadBenchCommands(*Globals::BenchRecordset, m_view.modelListText(), m_view.phMvOption());
}

void LinkEngine::Option1_Click(int16_t index)
{
    // For photometer models the index plays no part: the method table is loaded again and, if a
    // window is attached, its sheet is set up anew.
    if (Modulo1::IsListedModel(model())) {
        Globals::YxxWarnNoAnswer = true;
        Modulo1::LoadMethodTable();
        if (Modulo1::PhotometerWindow* w = Modulo1::AttachedWindow())
            Modulo1::SetupFamilySheet(*w, 1);
        return;
    }
    if (model() != QLatin1String("RQ 50984"))
        return;
    // Rows taken under the former option are dealt with before the command row changes, since the
    // new heading would not describe them.
    if (m_view.F1Book1().LastRow() > 0)
        m_view.ClearSheet(true);
    // This comes before lcd_clear because the generic clearing takes its content from
    // BenchCommands. An index other than 1 counts as option 0.
    ApplyPhMvOption(Globals::BenchCommands, index == 1 ? 1 : 0);
    lcd_clear();
    m_view.intesta_foglio();
    m_view.setLcdPanelWidthTwips(5535);
}

void LinkEngine::SelectPhOption()
{
    // The state is noted before it is set, so the click's work, which may clear the sheet, runs
    // only when the option really changes.
    const bool wasSelected = m_view.phMvOption() == 0;
    m_view.setPhMvOption(0);
    if (!wasSelected)
        Option1_Click(0);
}

// ---- port helpers -----------------------------------------------------------

QString LinkEngine::takeInput()
{
    // Reading Input takes the characters out of the port's buffer, so they are traced here and
    // must be used by the caller; a second call will not return them.
    const QString in = m_view.MSComm1().Input();
    Util::TraceReceived(in);
    return in;
}

void LinkEngine::sendPrefix()
{
    // The prefix is kept as a character code and goes out by itself, without a CR, so that callers
    // can pause between it and the command.
    ArkiFunz::SendCommand(m_view.MSComm1(), QString(QChar(Globals::BenchCommands.cmdprefix)),
                          Globals::BenchCommands.TimeOut);
}

void LinkEngine::sendText(const QString& text)
{
    ArkiFunz::SendCommand(m_view.MSComm1(), text, Globals::BenchCommands.TimeOut);
}

// ---- transactions -------------------------------------------------------------

bool LinkEngine::transaction(const QString& command, TxKind kind)
{
    // One command with up to four tries, each being prefix, pause, command and CR. Accept and Fail
    // end the exchange at once; any other verdict goes on to the next reply and then to the next
    // try. On failure the link is already closed when the caller gets false.
    const auto& c = Globals::BenchCommands;
    // Emptied so that a failed command cannot leave the previous command's answer to be parsed.
    // The TDS factor has its own field and leaves Readings as it is.
    if (kind != TxKind::TdsFactor)
        Readings[2].clear();
    const Framing framing = kind == TxKind::CalStatus ? CalStatusFraming(model()) : Framing::CrEnded;
    constexpr int Tries = 4;
    BenchRequest request(m_view.MSComm1(), framing, Tries, c.TimeOut);
    for (int t = 0; t < Tries; ++t) {
        sendPrefix();
        ArkiFunz::Delay(c.dlyprefix);
        sendText(command + QString(CR));
        request.sent();
        QStringList replies = request.read();
        // The pause follows each read, an accepted one included, so the next command never goes
        // out right behind a reply.
        ArkiFunz::Delay(c.dlycmd2set);
        // A try that brought no whole reply is judged by what it heard.
        if (replies.isEmpty())
            replies << request.heard();
        for (const QString& reply : replies) {
            const Judgement j = kind == TxKind::CalStatus ? JudgeCalStatus(reply, framing) : JudgeQsbParam(reply);
            // A negative state means that the reply says nothing about the error, and the state
            // noted earlier stays.
            if (j.errorState >= 0)
                Globals::CommErrorState = j.errorState;
            if (j.retryStatus)
                m_view.putmsg(D(29));
            if (j.verdict == Verdict::Accept) {
                if (kind == TxKind::TdsFactor)
                    TdsFactor = basic::Val(j.text);
                else
                    Readings[2] = j.text;
                return true;
            }
            if (j.verdict == Verdict::Fail) {
                bench_unconnect();
                return false;
            }
        }
    }
    // All four tries are used up without a verdict that ends the exchange; this is handled like a
    // Fail.
    bench_unconnect();
    return false;
}

// True means that the accepted text is in Readings[2]. The next command overwrites it, so callers
// have to parse it first.
bool LinkEngine::GetCalStatus(const QString& command)
{
    return transaction(command, TxKind::CalStatus);
}

bool LinkEngine::GetQSBParam(const QString& command)
{
    return transaction(command, TxKind::QsbParam);
}

// Leaves the number the answer begins with in TdsFactor, which lcd_refresh later hands to the RQ
// 5469 painter.
bool LinkEngine::gettdsfac()
{
    return transaction(QStringLiteral("TF?"), TxKind::TdsFactor);
}

// ---- live samples ---------------------------------------------------------------

int16_t LinkEngine::get_sample()
{
    // Chooses the sampler by model. The results follow get_sample_old: 0 for a sample taken, 1 for
    // one already running, 2 for a failure.
    const QString m = model();
    if (IsOneOf(m, {"RQ 779", "RQ 776", "RQ 794", "RQ 797", "RQ 799"}))
        return KTXYZCode::RequestSampleRAS();
    if (m == QLatin1String("KT 704"))
        return KTXYZCode::RequestSamplePh();
    if (m == QLatin1String("KT 724"))
        return KTXYZCode::RequestSampleEc();
    if (m == QLatin1String("KT 734"))
        return KTXYZCode::RequestSamplePhEc();
    if (m == QLatin1String("KT 754"))
        return KTXYZCode::RequestSampleDo();
    if (bench::IsRQ99X(m))
        return get_sample_old();
    // The newer firmware is sampled by the same request as the RQ 77x and RQ 79x models, the older
    // one through the command row.
    if (bench::IsRQ98X(m))
        return newFirmware() ? KTXYZCode::RequestSampleRAS() : get_sample_old();
    if (m == QLatin1String("RQ 1977"))
        return RQ197X::GetSample(1);
    if (m == QLatin1String("RQ 1979")) {
        RQ197X::GetSample(1);
        return RQ197X::GetSample(2);
    }
    // Nothing is requested from a thermometer: its characters arrive by themselves and are
    // gathered in MSComm1_OnComm. Without this line the model would fall through to the
    // command-row sampler.
    if (bench::IsThermometer(m))
        return 0;
    return get_sample_old();
}

int16_t LinkEngine::get_sample_old()
{
    // Refused before anything is changed, so the running sample keeps its message, its time stamp
    // and its readings.
    if (Globals::SampleBusy)
        return 1;
    const QString m = model();
    const QString kept = m_view.putmsg(D(33));
    // Cleared on every way out, an error raised by a painter included: a
    // mark left standing would refuse every later sample.
    struct Busy {
        Busy() { Globals::SampleBusy = true; }
        ~Busy() { Globals::SampleBusy = false; }
    } busy;
    PointerGuard pointer;

    // Both texts are made from one clock reading; two readings taken around midnight could pair
    // the old date with the new time.
    const double now = basic::Now();
    const QString date = basic::FormatDate(now, QStringLiteral("Short Date"));
    const QString time = basic::FormatDate(now, QStringLiteral("hh:mm:ss"));
    // The RQ 988 keeps its time stamp in its own module; for the other models indexes 0 and 1 are
    // taken by it, and the measured values start at index 2.
    if (m == QLatin1String("RQ 988")) {
        RQ988Code::SetSampleDate(date);
        RQ988Code::SetSampleTime(time);
    } else {
        Readings[0] = date;
        Readings[1] = time;
    }

    const SampleGroup group = SampleGroupOf(m);
    // A row describes at most four readings; a larger count is taken as four.
    const int count = std::clamp<int>(Globals::BenchCommands.nmisure, 0, 4);
    bool mark = false;
    bool ok = true;
    // The first failed reading ends the loop, and the sample then counts as failed even if earlier
    // readings were accepted.
    for (int k = 1; k <= count && ok; ++k)
        ok = sampleReading(k, group, mark);

    // Sent after a failure as well, while the port is still open; an error of the port is passed
    // over so that it does not hide the sample's own result.
    if (SendsClosingCommand(m))
        basic::PassOver([this] { sendText(ClosingCommand()); });
    if (ok) {
        // Only the RQ 988 is painted from here; for the other models this function leaves the LCD
        // as it is.
        if (m == QLatin1String("RQ 988"))
            lcd_refresh();
        pointer.restore();
        m_view.restoremsg(kept);
        return 0;
    }
    // The pointer goes back first, so the message does not appear under an hourglass.
    pointer.restore();
    showFailure();
    // Must be asked before bench_unconnect, which sets AutologOn to False and would make this test
    // fail.
    if (Globals::AutologOn)
        m_view.autolog_stop();
    bench_unconnect();
    return 2;
}

void LinkEngine::showFailure()
{
    ShowStateMessage();
}

// Takes reading k with the pair set[k] and cmd[k] and leaves it in Readings[k + 1]: reading 1 goes
// to index 2, reading 4 to index 5. The result is true only when a reply was accepted; a false
// result can leave the last raw reply in the slot.
bool LinkEngine::sampleReading(int k, SampleGroup group, bool& mark)
{
    const auto& c = Globals::BenchCommands;
    const QString m = model();
    const QString& command = c.cmd[k];
    // These two groups answer in STX..ETX frames. The flag also drops the pauses after the prefix,
    // the check of joined replies and the memory of reply shapes.
    const bool stxLike = group == SampleGroup::Stx || group == SampleGroup::RQ988;
    const bool noPause = IsNoPrefixPauseModel(m);
    const Framing framing = stxLike ? Framing::StxEtx : Framing::CrEnded;
    const int tries = SampleTries(group);
    int left = tries;
    auto& port = m_view.MSComm1();
    const qint64 asked = platform::GetTickCount();
    // Each reading starts with its own set command: a resend mark left by
    // the reading before would skip it and read another quantity.
    mark = false;
    // A port that fails under the exchange (the device went away) ends the
    // reading at once: no further try can reach the meter.
    try {
        // One request for the reading: its set commands and its query's
        // tries.
        BenchRequest query(port, framing, tries, c.TimeOut, asked);
        for (;;) {
            QString setAnswer;
            // A framed meter whose reply set the mark is only queried again. CR-ended meters get
            // their set command on each try, whatever the mark says.
            if (!c.set[k].isEmpty() && !(mark && stxLike)) {
                sendPrefix();
                if (!noPause && !stxLike)
                    ArkiFunz::Delay(c.dlyprefix);
                sendText(c.set[k] + QString(CR));
                ArkiFunz::Delay(c.dlyset2cmd);
                setAnswer = query.setAnswer();
            } else {
                // The pause is kept even when no set command is sent, so that the query still
                // stands clear of the exchange before it.
                ArkiFunz::Delay(c.dlyset2cmd);
            }
            if (group == SampleGroup::RQ9144) {
                const Judgement s = JudgeRQ9144SetAnswer(setAnswer);
                if (s.verdict == Verdict::Fail) {
                    Globals::CommErrorState = s.errorState;
                    return false;
                }
                if (s.verdict == Verdict::Retry) {
                    // A refused set answer costs a try from the same count as the queries, so a
                    // meter that keeps refusing cannot hold the loop for ever.
                    if (--left <= 0)
                        return false;
                    mark = true;
                    continue;
                }
            }
            sendPrefix();
            // The RQ 9144 pauses after the prefix of its set command but not after that of its
            // query, hence the extra condition here.
            if (!noPause && !stxLike && group != SampleGroup::RQ9144)
                ArkiFunz::Delay(c.dlyprefix);
            sendText(command + QString(CR));
            query.sent();
            QStringList replies = query.read();
            // The reading's time is up (a line that never stops talking):
            // no further try can be answered within it.
            if (replies.isEmpty() && query.timeUp())
                return false;
            ArkiFunz::Delay(c.dlycmd2set);
            // A try that brought no whole reply is judged by what it heard.
            const bool whole = !replies.isEmpty();
            // From here on the list has an entry even after silence, so JudgeSample also decides
            // about fragments and missing answers.
            if (!whole)
                replies << query.heard();
            // A CR-ended reply joined across a silence longer than its
            // window ("7" of a reply cut short for good, then "6.99") is
            // taken only when it looks like the meter's earlier answer to
            // the command; otherwise it is a failed try, and the next
            // answer (read on for one window) is judged in its place. Only
            // the first reply of a read is judged.
            if (!stxLike && whole) {
                // Walks to the first reply worth judging. With a misfit joined reply at 0 and an
                // ordinary one at 1, the first is refused, at becomes 1 and the loop stops there.
                // When the list runs out, another read starts again at 0, because joined() is
                // asked by position in the current list.
                qsizetype at = 0;
                for (;;) {
                    if (at == replies.size()) {
                        replies = query.read();
                        at = 0;
                        if (replies.isEmpty())
                            break;
                    }
                    if (!query.joined(at) || m_shapes.fits(command, replies.at(at)))
                        break;
                    m_shapes.refuse(command, replies.at(at));
                    ++at;
                }
                // Keeps the chosen reply alone. If the further read brought nothing, the list
                // stays empty, nothing is judged below and only the try is counted.
                replies = replies.mid(at, 1);
            }
            for (const QString& reply : replies) {
                // The raw reply is stored first and replaced by the judged text on acceptance.
                Readings[k + 1] = reply;
                const Judgement j = JudgeSample(reply, group);
                if (j.errorState >= 0)
                    Globals::CommErrorState = j.errorState;
                if (j.mark == Mark::Set)
                    mark = true;
                else if (j.mark == Mark::Clear)
                    mark = false;
                if (j.verdict == Verdict::Accept) {
                    // Only accepted replies are remembered, each under its command, so a refused
                    // one cannot become the pattern for later ones.
                    if (!stxLike)
                        m_shapes.keep(command, reply);
                    Readings[k + 1] = j.text;
                    return true;
                }
                if (j.verdict == Verdict::Fail)
                    return false;
            }
            if (--left <= 0)
                return false;
        }
    } catch (const basic::RuntimeError&) {
        // The port's error ends here and does not reach the caller; the sample fails in the
        // ordinary way, with CommErrorState as the tries before left it.
        return false;
    }
}

// ---- setup reads ------------------------------------------------------------------

void LinkEngine::FormatFrame1()
{
    // Fills the settings frame for the model. A model without a frame layout only gets the frame
    // hidden; its caption and rows are not touched.
    const FrameLayout f = Frame1Layout(model());
    m_view.setVisible(Control::Frame1, f.visible);
    if (!f.visible)
        return;
    m_view.setFrameCaption(D(f.captionEntry));
    for (int n = 1; n <= 10; ++n) {
        // Entry 0 stands for an unused row, which is emptied and hidden, so nothing remains from
        // the model shown before.
        const int e = f.rowEntries[n];
        m_view.setFrameRow(n, e ? D(e) : QString(), e != 0);
    }
}

bool LinkEngine::FormatQSBParams()
{
    // The result is reversed against GetQSBParam: true here means failure, as bench_connect
    // expects. The first command that fails ends the list, and the values written before it are no
    // longer there, since the failed exchange has disconnected and emptied the boxes.
    for (const QsbCommand& q : QsbCommands()) {
        if (!GetQSBParam(QString::fromLatin1(q.command)))
            return true;
        // A command with row 0 is still asked, but its answer goes into no box.
        if (q.row)
            m_view.setText(q.row, QsbValueText(q.kind, Readings[2]));
    }
    return false;
}

bool LinkEngine::Format50984Params()
{
    // True means failure; the exchange has then already closed the link.
    if (!GetCalStatus(QStringLiteral("CS?")))
        return true;
    const FrameRows rows = ParseCalStatus50984(Readings[2]);
    // Only rows that the answer supplies are written; a row without a value leaves its box alone.
    for (int n = 1; n <= 10; ++n)
        if (rows[n])
            m_view.setText(n, *rows[n]);
    return false;
}

bool LinkEngine::FormatPH6XXParams()
{
    if (!GetCalStatus(QStringLiteral("FA?")))
        return true;
    const auto rows = ParseFaAnswer(model(), Readings[2]);
    if (!rows) {
        // An answer that cannot be parsed is no failed connect: the frame caption says so and the
        // result is false. unconnect_family recognises the caption by entry 47 and puts the plain
        // one back.
        m_view.setFrameCaption(D(82) + QStringLiteral(": ") + D(47) + QStringLiteral("!"));
        return false;
    }
    for (int n = 1; n <= 10; ++n)
        if ((*rows)[n])
            m_view.setText(n, *(*rows)[n]);
    return false;
}

// ---- LCD --------------------------------------------------------------------------

void LinkEngine::applyPaint(const LcdPaint& p)
{
    // Each slot is optional. One that the painter left unset keeps what the window shows, so a
    // painter has to set whatever it wants replaced.
    for (int i = 0; i < 4; ++i) {
        if (p.lcd[i])
            m_view.setLcd(i, *p.lcd[i]);
        if (p.um[i])
            m_view.setUm(i, *p.um[i]);
        if (p.resetFont[i])
            m_view.setLcdFontSize(i, 24);
    }
}

void LinkEngine::lcd_refresh()
{
    // The first matching branch wins. For the RQ 98X the test with the new firmware therefore has
    // to stand before the one without it, which takes whatever is left of that family.
    const QString m = model();
    const auto& c = Globals::BenchCommands;
    if (m == QLatin1String("RQ 5469"))
        applyPaint(Paint5469(Readings, c, TdsFactor));
    else if (is567147(m))
        applyPaint(Paint567147(Readings, c));
    else if (m == QLatin1String("RQ 779"))
        KTXYZCode::LcdRefreshRQ779();
    else if (m == QLatin1String("RQ 776"))
        KTXYZCode::LcdRefreshRQ776();
    else if (IsOneOf(m, {"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"}))
        KTXYZCode::LcdRefreshKT7X4();
    else if (bench::IsRQ99X(m))
        applyPaint(PaintRQ99X(m, Readings, c));
    else if (bench::IsRQ98X(m) && newFirmware())
        KTXYZCode::LcdRefresh();
    else if (bench::IsRQ98X(m))
        LcdRefreshRQ98XOld(*this);
    else if (m == QLatin1String("RQ 988"))
        RQ988Code::LcdRefresh(Readings[2]);
    else if (m == QLatin1String("RQ 1977"))
        RQ197X::LcdRefresh(1);
    else if (m == QLatin1String("RQ 1979")) {
        RQ197X::LcdRefresh(1);
        RQ197X::LcdRefresh(2);
    } else
        applyPaint(PaintGeneric(m, Readings, c));
}

void LinkEngine::lcd_clear()
{
    // Chooses much as lcd_refresh does, but the RQ 99X models and the RQ 98X with old firmware
    // have no branch of their own and reach the generic clearing at the end.
    const QString m = model();
    if (m == QLatin1String("RQ 779"))
        KTXYZCode::LcdClear_RQ779();
    else if (m == QLatin1String("RQ 776"))
        KTXYZCode::LcdClear_RQ776();
    else if (IsOneOf(m, {"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"}))
        KTXYZCode::LcdClear_RQ79X();
    else if (bench::IsRQ98X(m) && newFirmware()) {
        if (m == QLatin1String("RQ 984"))
            KTXYZCode::LcdClear_RQ984();
        else if (m == QLatin1String("RQ 987"))
            KTXYZCode::LcdClear_RQ987();
        else if (m == QLatin1String("RQ 986"))
            KTXYZCode::LcdClear_RQ986();
        else
            KTXYZCode::LcdClear_RQ981();
    }
    else if (m == QLatin1String("RQ 988"))
        RQ988Code::SetLcdUnits();
    else if (m == QLatin1String("RQ 1977"))
        RQ197X::LcdClearChannel(QStringLiteral("1"));
    else if (m == QLatin1String("RQ 1979"))
        RQ197X::LcdClear();
    else if (bench::IsThermometer(m))
        RQ56XYZ::LcdClear(*this);
    else {
        // The generic clearing works from the loaded command row, so BenchCommands has to match
        // the model by the time this runs.
        applyPaint(ClearGeneric(Globals::BenchCommands));
        m_view.refreshLcd(0);
    }
}

void LinkEngine::SetModeFromSelectedSheet()
{
    using namespace Globals;
    // Lets the sheet in front choose the measuring mode while no meter is connected. In each
    // family the connected flag ends the routine early, so that turning to another sheet does not
    // change the mode of a running session.
    const QString m = model();
    auto sheet = [this] { return m_view.F1Book1().Sheet(); };
    const bool kt = IsOneOf(m, {"KT 704", "KT 724", "KT 734", "KT 754"});
    const bool rq79x = IsOneOf(m, {"RQ 794", "RQ 797", "RQ 799"});
    if (kt || rq79x) {
        if (KtxyzConnected)
            return;
        // A sheet without a mode of its own leaves mode and subtype as they were, and the
        // comparison below then works with the old mode.
        if (const auto mode = KtxyzModeForSheet(m, SheetMode, sheet())) {
            ReadingMode = int16_t(mode->first);
            ModeSubtype = int16_t(mode->second);
        }
        // The LCD is cleared only when the mode differs from the one last shown. Going from one
        // sheet to another of the same mode leaves the display alone, even if the subtype has
        // changed.
        if (ReadingMode != PrevReadingMode) {
            if (kt)
                KTXYZCode::LcdClear_RQ79X();
            else
                lcd_clear();
            PrevReadingMode = ReadingMode;
        }
    } else if (m == QLatin1String("RQ 988")) {
        if (RQ988Connected)
            return;
        // Works as above: no entry for the sheet means no change, and the units are set again only
        // after a real change of mode.
        if (const auto mode = RQ988ModeForSheet(RQ988SheetMode, sheet())) {
            RQ988Mode = int16_t(mode->first);
            RQ988Range = int16_t(mode->second);
        }
        if (RQ988Mode != RQ988PrevMode) {
            RQ988Code::SetLcdUnits();
            RQ988PrevMode = RQ988Mode;
        }
    } else if (bench::IsRQ197X(m)) {
        if (RQ197XConnected)
            return;
        // A sheet that belongs to no channel, or a sheet mode outside 1 to
        // 4, changes nothing (as for the other families).
        const auto channel = RQ197XChannelForSheet(m, sheet());
        if (!channel || SheetMode < 1 || SheetMode > 4)
            return;
        const auto [c, mode] = *channel;
        RQ197X::ChannelMode.Current[size_t(c)] = int16_t(mode);
        // In sheet modes 2 and 4 the channel's LCD is left as it stands; the unit label is placed
        // in all four modes.
        if (SheetMode == 1 || SheetMode == 3)
            RQ197X::LcdClearChannel(QString::number(c));
        RQ197X::PlaceUnitLabel(c, mode);
    }
}

// ---- rows -------------------------------------------------------------------------

void LinkEngine::sheet_refresh()
{
    using namespace Globals;
    // Appends the current readings as one row. Room is checked first, for the sheet that the row
    // will go to; then the family's writer runs, and rows counted by SheetRow are selected and
    // given the font at the end.
    const QString m = model();
    auto& book = m_view.F1Book1();
    int s = book.Sheet();
    // A KTXYZ reading goes to the sheet of its measuring mode, which need
    // not be the sheet the user has in front: that sheet must have room.
    if (bench::IsKtxyzFamily(m)) {
        // A target of 0 or less means that the mode names no sheet, and the one in front is
        // checked instead.
        if (const int target = KTXYZCode::LiveRowSheet(m, ReadingMode, newFirmware()); target > 0)
            s = target;
    }
    // So does an RQ 988 reading (sheet mode + 1).
    if (m == QLatin1String("RQ 988") && RQ988Mode >= 0 && RQ988Mode <= 5)
        s = RQ988Mode + 1;
    // These families share SheetTable, the RQ 988 has its own table, and the remaining models
    // count their rows in SheetRow alone.
    const bool familyCount = bench::IsKtxyzFamily(m) || bench::IsRQ197X(m) || bench::IsThermometer(m);
    bool full = false;
    int limit = MaxSamples;
    if (familyCount || m == QLatin1String("RQ 988")) {
        const auto& table = familyCount ? SheetTable : RQ988SheetTable;
        // A sheet beyond the table has no entry: it takes no rows.
        full = s < 0 || s >= int(table.size()) || table[s].CurRow >= table[s].MaxRows;
        // Gives the message the limit of the sheet that is full. For a sheet outside the table it
        // stays at MaxSamples.
        if (s >= 0 && s < int(table.size()))
            limit = table[s].MaxRows;
    } else {
        // SheetRow holds the last row written, so row MaxSamples can still be filled and the next
        // one is refused.
        full = SheetRow >= MaxSamples;
    }
    if (full) {
        // The row is refused: autolog ends, and the user learns why, once
        // per refused row (autolog asks no more once it has stopped).
        m_view.autolog_stop();
        workbook::TellSheetFull(limit);
        return;
    }

    const auto& c = BenchCommands;
    // Cleared by the branches that leave the row to family code. The selection at the end goes by
    // SheetRow, which most of those branches do not advance.
    bool selectRow = true;
    if (m == QLatin1String("RQ 5469")) {
        // Counted up before writing: after SheetRow has been set to 0 the first reading lands in
        // row 1.
        ++SheetRow;
        WriteRow5469(book, SheetRow, Readings);
    } else if (is567147(m)) {
        ++SheetRow;
        WriteRow567147(book, SheetRow, Readings, c);
    } else if (m == QLatin1String("RQ 779")) {
        KTXYZCode::AppendReadingRQ779();
        selectRow = false;
    } else if (m == QLatin1String("RQ 776")) {
        KTXYZCode::AppendReadingRQ776();
        selectRow = false;
    } else if (IsOneOf(m, {"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 734"})) {
        KTXYZCode::AppendReadingRQ79X();
        selectRow = false;
    } else if (m == QLatin1String("KT 754")) {
        KTXYZCode::AppendReadingKT754();
        selectRow = false;
    } else if (m == QLatin1String("KT 724")) {
        KTXYZCode::AppendReadingKT724();
        selectRow = false;
    } else if (bench::IsRQ99X(m)) {
        ++SheetRow;
        // The calibration summary of the meter's setup and GLP reading.
        const Globals::RQ99XGlpRecord& g = Globals::RQ99XGlpData;
        // The calibration summary comes from the GLP record and from text boxes 3 to 6 as they
        // stand now. A disconnect empties those boxes, so the row has to be written while the link
        // is up.
        RQ99XRowContext x;
        x.CalDate = basic::SerialToDate(g.CalDate);
        x.Percent1Text = g.Percent1Text;
        x.Percent2Text = g.Percent2Text;
        x.Text3 = m_view.text(3);
        x.Text4 = m_view.text(4);
        x.Text5 = m_view.text(5);
        x.Text6 = m_view.text(6);
        x.today = basic::SerialToDate(basic::Today());
        WriteRowRQ99X(book, SheetRow, m, Readings, c, x);
    } else if (bench::IsRQ98X(m)) {
        if (newFirmware()) {
            if (m == QLatin1String("RQ 984"))
                KTXYZCode::AppendReadingRQ984New();
            else if (m == QLatin1String("RQ 987"))
                KTXYZCode::AppendReadingRQ987New();
            else if (m == QLatin1String("RQ 986"))
                KTXYZCode::AppendReadingRQ986New();
            else
                KTXYZCode::AppendReadingRQ981New();
        } else {
            // The old writer gets no row number, so the count has to be advanced before the call.
            ++SheetRow;
            AppendRowRQ98XOld(*this);
        }
        selectRow = false;
    } else if (m == QLatin1String("RQ 988")) {
        RQ988Code::AppendReading();
        selectRow = false;
    } else if (m == QLatin1String("RQ 9144")) {
        ++SheetRow;
        WriteRowRQ9144(book, SheetRow, Readings, c);
    } else if (m == QLatin1String("RQ 1977")) {
        RQ197X::AppendReading(int16_t(1));
        selectRow = false;
    } else if (m == QLatin1String("RQ 1979")) {
        // One sample of this model gives two appends, one for each channel.
        RQ197X::AppendReading(int16_t(1));
        RQ197X::AppendReading(int16_t(2));
        selectRow = false;
    } else if (bench::IsThermometer(m)) {
        RQ56XYZ::AppendReading(*this);
        selectRow = false;
    } else {
        ++SheetRow;
        WriteGenericRow(book, SheetRow, m, Readings, c);
    }
    if (!selectRow)
        return;

    const int r = SheetRow;
    book.SetActiveCell(r, 1);
    book.ShowActiveCell();
    // The whole row is selected because SetFont works on the selection; max keeps the range valid
    // when the sheet has no column yet. Afterwards the selection shrinks to the first cell.
    book.SetSelection(r, 1, r, std::max(1, book.LastCol()));
    const QFont& f = AppFont;
    // Qt gives a point size of -1 for a font set in pixels; 10 is used then.
    book.SetFont(f.family(), f.pointSizeF() > 0 ? f.pointSizeF() : 10, f.bold(), f.italic(), false, false, 0,
                 false, false);
    book.SetSelection(r, 1, r, 1);
}

// ---- connect and disconnect ----------------------------------------------------------

void LinkEngine::b_connect_KeyDown(int16_t& keyCode)
{
    // Swallows the space bar: the key is cancelled and the click that may still follow it is
    // marked to be ignored, so a space cannot connect or disconnect.
    if (keyCode == 32) {
        keyCode = 0;
        SkipConnectClick = true;
    }
}

// Works as a switch on the port's state: an open port is disconnected, a closed one connected.
// Each family is prepared in its own way first, and several of these preparations can end the
// connect before the port is opened.
void LinkEngine::b_connect_Click()
{
    // The mark holds for one click only; the next one works again.
    if (SkipConnectClick) {
        SkipConnectClick = false;
        return;
    }
    // Cleared so that a failure message speaks of this connect and not of an earlier one.
    Globals::CommErrorState = 0;
    auto& port = m_view.MSComm1();
    const QString m = model();
    const bool photometer = Modulo1::IsListedModel(m);
    if (port.PortOpen()) {
        const QString line = QStringLiteral("--- Disconnect ---");
        // Written to both traces, so that each shows where a session ends.
        Util::TraceSent(line);
        Util::TraceReceived(line);
        if (photometer && Modulo1::AttachedWindow())
            Modulo1::DisconnectPhotometer(port, *Modulo1::AttachedWindow());
        else if (m == QLatin1String("TZ 9444-77") || bench::IsRQ556XX(m))
            withMeterPanel(m, [](const bench::MeterPanel& p, bool turbidity) {
                // These two families have their own disconnect on the panel and do not go through
                // bench_unconnect.
                turbidity ? TZ944477::DisconnectTurbidityMeter(p) : RQ556XX::Disconnect(p);
            });
        else
            bench_unconnect();
        return;
    }

    const QString line = QStringLiteral("--- Connect ---COM:") + QString::number(port.CommPort())
                         + QStringLiteral("  ") + port.Settings();
    Util::TraceSent(line);
    Util::TraceReceived(line);
    Globals::SheetMode = 1;
    if (photometer) {
        const int16_t r = m_view.ClearSheetBeforeSampleLog(true);
        // Both 2 and 0 mean that the user's sheet stays and no connect is made; the RQ 99X branch
        // below reads its answer the same way.
        if (r != 2 && r != 0 && Modulo1::AttachedWindow())
            Modulo1::ConnectPhotometer(port, *Modulo1::AttachedWindow());
        return;
    }
    if (m == QLatin1String("TZ 9444-77") || bench::IsRQ556XX(m)) {
        withMeterPanel(m, [this](const bench::MeterPanel& p, bool turbidity) {
            if (turbidity) {
                // The command row has to be loaded before the connect that uses it.
                TZ944477::LoadBenchCommands(p);
                TZ944477::ConnectTurbidityMeter(p);
            } else {
                RQ556XX::LoadBenchCommands(p);
                m_view.clearInstInfoLabel();
                RQ556XX::ConnectBenchMeter(p);
            }
        });
        return;
    }
    // Loaded before any of the branches below, since bench_connect and the setup reads take their
    // prefix, pauses and time-out from it.
    get_benchcmd();
    if (bench::IsKtxyzFamily(m) || bench::IsRQ99X(m) || bench::IsRQ197X(m) || m == QLatin1String("RQ 988")) {
        m_view.clearInstInfoLabel();
        Globals::RQ99XMeterModel.clear();
    }
    if (m == QLatin1String("RQ 988")) {
        // True puts the connect off: stage 2 is noted and the routine ends with the port still
        // closed.
        if (RQ988Code::ClearLogSheetsForNewLog(1)) {
            Globals::RQ988ConnectStage = 2;
            return;
        }
        // Order matters: the sheets are reset, then laid out for the live session, then sheet 1 is
        // brought to the front, all before the first reading can arrive.
        RQ988Code::ResetSheets();
        RQ988Code::SetConnectedSheets();
        basic::PassOver([this] { m_view.F1Book1().SetSheet(1); });
        bench_connect();
    } else if (bench::IsKtxyzFamily(m) || bench::IsRQ197X(m) || bench::IsThermometer(m)) {
        // The same scheme as for the RQ 988, but with ConnectStage and the shared workbook
        // routines.
        if (KTXYZCode::ClearLogSheetsForNewLog(1)) {
            Globals::ConnectStage = 2;
            return;
        }
        KTXYZCode::ResetWorkbook();
        KTXYZCode::SetLiveSheetLayout();
        basic::PassOver([this] { m_view.F1Book1().SetSheet(1); });
        bench_connect();
    } else if (bench::IsRQ99X(m)) {
        const int16_t r = m_view.ClearSheetBeforeConnect(true);
        if (r == 2 || r == 0)
            return;
        bench_connect();
    } else {
        bench_connect();
    }
    SkipConnectClick = false;
}

// Opens the port, wakes the meter, puts the window into its connected state and then runs the
// model's setup read. Failure has two ways out: a setup read that answers failed, and a run-time
// error, which lands in the catch below.
void LinkEngine::bench_connect()
{
    auto& port = m_view.MSComm1();
    // Reply shapes learned in an earlier session may belong to another meter and would make good
    // answers look wrong.
    m_shapes.forget();
    bool afterStep10 = false;
    try {
        m_view.putmsg(D(34));
        QString m = model();
        // These models run at a fixed speed. The port's settings are replaced, and the global text
        // and list index are kept in step with them.
        if (m == QLatin1String("RQ 50984") || m == QLatin1String("RQ 50914")) {
            Globals::BaudRateText = QStringLiteral("2400");
            Globals::BaudListIndex = 1;
            port.setSettings(QStringLiteral("2400,n,8,1"));
        } else if (bench::IsThermometer(m)) {
            Globals::BaudRateText = QStringLiteral("1200");
            Globals::BaudListIndex = 0;
            port.setSettings(QStringLiteral("1200,n,8,1"));
        }
        // A port that cannot be opened raises an error here, before any control has been changed,
        // so afterStep10 is still false in the catch.
        port.setPortOpen(true);
        port.setOutBufferCount(0);
        // The wake-up goes out as it stands, in one piece and one trace line
        // each, whatever pacing the model's commands get.
        if (!bench::IsThermometer(m)) {
            port.Output(QStringLiteral("zzzz"));
            Util::TraceSent(QStringLiteral("zzzz"));
            if (m == QLatin1String("RQ 9144") || m == QLatin1String("RQ 501144")) {
                port.Output(QString(CR));
                Util::TraceSent(QString(CR));
            }
        }
        ArkiFunz::Delay(2000);
        // Whatever came in reply to the wake-up is taken out of the buffer and only traced; left
        // there, it would be read as the start of the first answer.
        Util::TraceReceived(port.Input());

        const bool textBoxLayout = bench::IsKtxyzFamily(m) || m == QLatin1String("RQ 988") || bench::IsRQ197X(m);
        if (bench::IsRQ99X(m)) {
            m_view.placeInstInfo(false);
            m_view.setVisible(Control::b_LOG_Download, false);
            m_view.setVisible(Control::fraInstInfo, false);
            m_view.setVisible(Control::lblInstInfo, false);
            m_view.setEnabled(Control::b_logsample, true);
            m_view.setEnabled(Control::b_autolog, true);
            m_view.setEnabled(Control::b_open, false);
        } else if (textBoxLayout) {
            m_view.setEnabled(Control::b_open, false);
            m_view.placeInstInfo(true);
            m_view.setVisible(Control::b_LOG_Download, false);
            m_view.setVisible(Control::fraInstInfo, false);
            m_view.setVisible(Control::txtInstInfo, false);
            m_view.setVisible(Control::lblInstInfo, false);
            m_view.clearInstInfoText();
        } else if (m == QLatin1String("RQ 50277")) {
            m_view.setEnabled(Control::b_open, false);
        } else {
            m_view.setEnabled(Control::b_logsample, true);
            m_view.setEnabled(Control::b_autolog, true);
        }

        // The model list is locked while the link is up because the routines here ask for the
        // model again at each step; a change would send one family's commands to another family's
        // meter.
        for (Control c : {Control::b_exit, Control::Channelfrm, Control::Option1_0, Control::Option1_1,
                          Control::cmb_model})
            m_view.setEnabled(c, false);
        m_view.setConnectCaption(D(4));
        Globals::CurrentModel = m_view.modelListText();
        // Read again now that CurrentModel has been taken from the list, so that the choice below
        // goes by the model being connected.
        m = model();
        m_view.enable_timer(true);
        // From here on an error also has to undo the window's connected state, not just close the
        // port.
        afterStep10 = true;

        // Three conventions meet here: gettdsfac answers true for success and is negated, the
        // Format routines answer true for failure, and the family connects give a number other
        // than 0 for failure. A model without a branch needs no setup read and counts as
        // connected.
        bool failed = false;
        if (m == QLatin1String("RQ 5469")) {
            failed = !gettdsfac();
        } else if (m == QLatin1String("RQ 50984") || m == QLatin1String("RQ 50914")) {
            failed = Format50984Params();
        } else if (IsOneOf(m, {"RQ 56867R", "RQ 56887R"})) {
            failed = RQ56XYZ::BenchConnectOneProbe(*this) != 0;
        } else if (IsOneOf(m, {"RQ 56869R", "RQ 56889R"})) {
            failed = RQ56XYZ::BenchConnectTwoProbes(*this) != 0;
        } else if (IsOneOf(m, {"QSB 644", "QSB 647"})) {
            failed = FormatQSBParams();
        } else if (IsOneOf(m, {"PH 644", "PH 647", "PH 649"})) {
            failed = FormatPH6XXParams();
        } else if (bench::IsRQ99X(m)) {
            failed = FormatRQ99XParams(*this);
        } else if (bench::IsKtxyzFamily(m) && !m.startsWith(QLatin1String("KT"))) {
            // The KT models are kept out because each has its own connect further down.
            failed = KTXYZCode::BenchConnectRQ() != 0;
        } else if (m == QLatin1String("KT 704")) {
            failed = KTXYZCode::BenchConnectKT704() != 0;
        } else if (m == QLatin1String("KT 724")) {
            failed = KTXYZCode::BenchConnectKT724() != 0;
        } else if (m == QLatin1String("KT 734")) {
            failed = KTXYZCode::BenchConnectKT734() != 0;
        } else if (m == QLatin1String("KT 754")) {
            failed = KTXYZCode::BenchConnectKT754() != 0;
        } else if (m == QLatin1String("RQ 988")) {
            failed = RQ988Code::BenchConnect() != 0;
        } else if (bench::IsRQ197X(m)) {
            failed = RQ197X::BenchConnect() != 0;
        }
        if (!failed) {
            if (bench::IsKtxyzFamily(m) || bench::IsRQ99X(m) || bench::IsRQ197X(m))
                m_view.setEnabled(Control::b_open, false);
            m_view.putmsg(D(31));
            return;
        }
        m_view.setEnabled(Control::b_open, true);
        // A failed connect is always reported: the stage flags that could
        // silence the message hold values of earlier, abandoned connects.
        // A KTXYZ exchange that ran out of tries has told the user already;
        // the failure is reported once.
        const bool shown = bench::IsKtxyzFamily(m) && Globals::CommErrorState == 0 && KTXYZCode::ExchangeFailureShown();
        if (m == QLatin1String("RQ 988")) {
            if (!RQ988Code::ExchangeFailureShown())
                RQ988Code::ShowFailureMessage();
        } else if (Globals::CommErrorState != 255 && !shown) {
            // State 255 is the one that brings up no message.
            ShowStateMessage();
        }
        // An exchange that failed in transaction() has closed the port already; this covers setup
        // reads that give up with the port still open.
        if (port.PortOpen()) {
            port.setPortOpen(false);
            CloseAllOpenedForms();
        }
        // Runs even if a failed exchange has disconnected before, so the window ends in the same
        // state whichever setup read failed.
        bench_unconnect();
    } catch (const basic::RuntimeError& e) {
        m_view.setEnabled(Control::b_open, true);
        Globals::LastError = {e.number(), e.description(), QStringLiteral("Fbench")};
        if (e.number() == basic::Err::DialogCancelled)
            return;
        MsgBox(Util::FormatMessage(D(436)) + QStringLiteral("\r\r") + connectFailureReason(e, port.device()),
               Mb::OKOnly + Mb::Critical, D(25));
        // Closing a port that has just failed may raise an error again; it is passed over so that
        // the status line below is still reached.
        basic::PassOver([&port, this] {
            if (port.PortOpen()) {
                port.setPortOpen(false);
                CloseAllOpenedForms();
            }
        });
        m_view.putmsg(D(32));
        // Once the window was set up as connected (clock on, list disabled),
        // put it back into its disconnected state.
        if (afterStep10)
            bench_unconnect();
    }
}

// The window's part comes first because it closes the port and stops the timer; the family's flags
// and forms follow once nothing can be exchanged any more.
void LinkEngine::bench_unconnect()
{
    m_shapes.forget();
    unconnect_window();
    unconnect_family();
}

// Each step stands in its own PassOver: the routine also runs after port errors, and one control
// that fails must not leave the rest looking connected.
void LinkEngine::unconnect_window()
{
    using basic::PassOver;
    auto& v = m_view;
    PassOver([&v] { v.MSComm1().setPortOpen(false); });
    Globals::YxxPortOpened = false;
    for (Control c : {Control::b_LOG_Download, Control::fraInstInfo})
        PassOver([&v, c] { v.setVisible(c, false); });
    PassOver([&v] { v.setEnabled(Control::b_logsample, false); });
    PassOver([&v] { v.setEnabled(Control::b_autolog, false); });
    for (Control c : {Control::b_exit, Control::b_open, Control::b_connect, Control::b_settings})
        PassOver([&v, c] { v.setEnabled(c, true); });
    PassOver([&v] { v.setConnectCaption(D(3)); });
    PassOver([&v] { v.stopTimer(); });
    Globals::AutologOn = false;
    for (Control c : {Control::cmb_model, Control::Channelfrm, Control::Option1_0, Control::Option1_1})
        PassOver([&v, c] { v.setEnabled(c, true); });
    PassOver([&v] { v.putmsg(D(32)); });
    // Clears by the current model, so for the RQ 98X the firmware version still decides which
    // display is reset.
    PassOver([this] { lcd_clear(); });
    for (int n = 1; n <= 10; ++n)
        PassOver([&v, n] { v.setText(n, QString()); });
}

void LinkEngine::unconnect_family()
{
    using basic::PassOver;
    auto& v = m_view;
    Globals::YxxPortOpened = false;
    for (Control c : {Control::lblInstInfo, Control::txtInstInfo})
        PassOver([&v, c] { v.setVisible(c, false); });
    PassOver([&v] {
        // The test for an empty entry is needed because contains() answers true for an empty
        // string, which would replace any caption.
        const QString e47 = D(47);
        if (!e47.isEmpty() && v.frameCaption().contains(e47))
            v.setFrameCaption(D(82));
    });
    for (int n = 11; n <= 17; ++n)
        PassOver([&v, n] { v.setText(n, QString()); });
    const QString m = model();
    const bool family = bench::IsKtxyzFamily(m) || m == QLatin1String("RQ 988") || bench::IsRQ197X(m);
    if (family) {
        for (Control c : {Control::GLPCmd, Control::FunctionCmd, Control::LogCmd})
            PassOver([&v, c] { v.setEnabled(c, false); });
        PassOver([&v] { v.setEnabled(Control::b_open, true); });
        // With the flag down, SetModeFromSelectedSheet follows the sheet in front again for this
        // family.
        if (bench::IsKtxyzFamily(m))
            Globals::KtxyzConnected = false;
        else if (m == QLatin1String("RQ 988"))
            Globals::RQ988Connected = false;
        else
            Globals::RQ197XConnected = false;
        PassOver([this] { CloseAllOpenedForms(); });
    }
    // Set outright, not restored, so an hourglass left by an interrupted step does not stay.
    setScreenMousePointer(MousePointer::Default);
}

// Unloads the windows that belong to a connected meter, each only if its flag says that it is
// open.
void LinkEngine::CloseAllOpenedForms()
{
    // Also a window that a report loaded hidden after the bench window's
    // layout had cleared the flag: it is not left behind.
    if (Globals::GlpFormOpen || RQ988GLPFrm::instance())
        m_view.unloadForm(QStringLiteral("RQ988GLPFrm"));
    if (Globals::ChangeRngFormOpen)
        m_view.unloadForm(QStringLiteral("ChangeRngXYZForm"));
    if (Globals::ChangeRangeFormOpen)
        m_view.unloadForm(QStringLiteral("ChangeRangeForm"));
    if (Globals::OperationsFormOpen)
        m_view.unloadForm(QStringLiteral("RQ988Operations"));
}

void LinkEngine::MSComm1_OnComm()
{
    // An error inside the event ends here and does not travel out into the port's event handling.
    basic::PassOver([this] {
        auto& port = m_view.MSComm1();
        const int event = port.CommEvent();
        const QString m = model();
        const bool turbidity = m == QLatin1String("TZ 9444-77");
        if (event == platform::comm::comEvCD && turbidity) {
            if (const auto p = bench::CurrentMeterPanel())
                TZ944477::PortEvent(*p, event);
        } else if ((event == platform::comm::comEventFrame || event == platform::comm::comEvReceive) && turbidity) {
            // Characters that arrive without a pending request are not fetched here. With one
            // pending, the pause lets the rest of the reply come in before it is read.
            if (Globals::SbtRequestPending) {
                ArkiFunz::Delay(Globals::BenchCommands.dlycmd2set);
                if (const auto p = bench::CurrentMeterPanel())
                    TZ944477::ReceiveTurbidityData(*p);
            }
        } else if (event == platform::comm::comEvReceive && bench::IsThermometer(m)) {
            // Appended, not assigned: a message may arrive in several pieces, and each event
            // delivers only what has come in so far.
            Globals::RQ56XYZRxBuffer += port.Input();
        } else if (event == platform::comm::comEvCD && bench::IsThermometer(m)) {
            RQ56XYZ::PortEvent(*this, event);
        }
    });
}

} // namespace benchlink
