// The portable link of the main window: protocol row, frames, answer check,
// packet readers, break handling, identification, connect and disconnect.
#include "families/rq197x/RQ197XLink.h"
#include "families/rq197x/RQ197XLots.h"
#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "portable/Fprinter.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/Subsystems.h"
#include "core/link/LinkGlobals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/clock/Clock.h"
#include "platform/cursor/Hourglass.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "platform/comm/ReadUntilSilence.h"
#include "portable/KTXYZPortable.h"
#include "portable/LotReply.h"
#include "core/link/PortableFrame.h"
#include "portable/PortableAnswers.h"
#include "portable/PortableLink.h"
#include "portable/SingleLotStatus.h"
#include "portable/StatusDecode.h"
#include "portable/PortableText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>
#include <functional>

namespace {

using platform::ui::Mb::Critical;
using platform::ui::Mb::Exclamation;
using platform::ui::Mb::OKOnly;

using portable::D;
using portable::isModel;
using portable::model;
using portable::row;

QString text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

// A loaded window of the program by its name: a top-level window or the
// widget of an MDI child.
QWidget* loadedWindow(const QString& name)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() != name)
            continue;
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

void unloadWindow(const QString& name)
{
    QWidget* w = loadedWindow(name);
    if (!w)
        return;
    QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QWidget* target = frame ? frame : w;
    target->close();
    target->deleteLater();
    // The name is free at once, also before the deferred deletion.
    w->setObjectName(QString());
}

void setWindowCaption(const QString& name, const QString& caption)
{
    if (QWidget* w = loadedWindow(name)) {
        w->setWindowTitle(caption);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            frame->setWindowTitle(caption);
    }
}

// The status panel as a flood bar (left to right, white text, percentage).
void setFlood(QLabel* panel, bool on)
{
    if (on) {
        panel->setProperty("floodCaption", panel->text());
        panel->setText(QStringLiteral("0%"));
        panel->setStyleSheet(QStringLiteral("color: white; background: gray;"));
    } else {
        panel->setStyleSheet(QString());
        panel->setText(panel->property("floodCaption").toString());
    }
    panel->repaint();
}

void setFloodPercent(QLabel* panel, int percent)
{
    const double stop = std::clamp(percent, 0, 100) / 100.0;
    panel->setText(QStringLiteral("%1%").arg(percent));
    panel->setStyleSheet(
        QStringLiteral("color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 navy, "
                       "stop:%1 navy, stop:%2 gray, stop:1 gray);")
            .arg(stop)
            .arg(std::min(1.0, stop + 0.0001)));
    panel->repaint();
}

// The shared stopwatch and a local copy of its start, so that a wait on the
// port can sleep until the limit instead of polling.
// The longest status, identification or setting packet is a few dozen
// bytes; a meter that sends more than this without ending its packet never
// will.
constexpr qint64 PacketByteLimit = 4096;

class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart()
    {
        ArkiFunz::StartTimeout();
        m_start = platform::GetTickCount();
    }
    // Milliseconds until more than limit ms have passed (at least 1).
    int remaining(int limit) const
    {
        return int(std::max<qint64>(1, limit + 1 - (platform::GetTickCount() - m_start)));
    }

private:
    qint64 m_start = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// Protocol row

void Fprinter::get_printercmd()
{
    if (!Globals::PrinterRecordset || !Globals::PrinterRecordset->isOpen())
        return;
    const std::optional<PrinterCommandSet> found =
        portable::LookupPrinterRow(*Globals::PrinterRecordset, cmb_model->currentText());
    if (!found)
        return;
    Globals::PrinterCommands = *found;
    if (auto& layout = portable::Seams().LayoutStatusHeading)
        layout(model());
}

// ---------------------------------------------------------------------------
// Frames

namespace {

void writeSteps(platform::comm::MSComm* port, const QList<portable::FrameStep>& steps, bool trace)
{
    for (const portable::FrameStep& step : steps) {
        if (!step.bytes.isEmpty()) {
            port->Output(step.bytes);
            if (trace)
                Util::TraceSent(text(step.bytes));
        }
        ArkiFunz::Delay(step.pauseMs);
    }
}

} // namespace

void Fprinter::req_cmd(const QString& cmd)
{
    platform::ui::HourglassGuard hourglass;
    writeSteps(MSComm1, portable::RequestFrame(row(), model(), cmd), true);
}

bool Fprinter::set_cmd(const QString& cmd, const QString& par, bool mustwait)
{
    bool result = true;
    {
        platform::ui::HourglassGuard hourglass;
        writeSteps(MSComm1, portable::SetFrame(row(), model(), cmd, par), false);
    }
    if (mustwait) {
        // A set frame whose answer is awaited is a try that may still be
        // answered.
        MSComm1->owedAnswers().sent();
        result = chk_answer();
    }
    ArkiFunz::Delay(row().cmd2cmddelay);
    return result;
}

bool Fprinter::chk_answer()
{
    platform::ui::HourglassGuard hourglass;
    // A fixed wait, however soon the answer comes.
    ArkiFunz::Delay(row().TimeOut);
    if (MSComm1->InBufferCount() <= 0)
        return false;
    platform::comm::OwedAnswers& owed = MSComm1->owedAnswers();
    const QByteArray answer = owed.join(MSComm1->InputBytes());
    // Whatever came answers the try; nothing that came is left for the
    // next request.
    owed.answered();
    Util::TraceReceived(text(answer));
    const portable::AnswerCheck check =
        portable::CheckAnswer(answer, row().ACK, portable::FamilyOf(model()) == portable::Family::KTXYZ);
    if (check.errorCode != 0)
        Globals::CommErrorCode = int16_t(check.errorCode);
    return check.accepted;
}

QString Fprinter::get_token(QString& inpstr)
{
    return portable::get_token(inpstr);
}

bool Fprinter::set_baud()
{
    if (Globals::BaudListIndex == 0)
        return true;
    BeginExchange(SetFrameShape());
    if (!set_cmd(row().baudcmd, portable::BaudCode(Globals::BaudListIndex), true))
        return false;
    MSComm1->setSettings(Globals::BaudRateText + QStringLiteral(",n,8,1"));
    return true;
}

int Fprinter::Delay(int dtime)
{
    ArkiFunz::Delay(dtime);
    return 0;
}

// ---------------------------------------------------------------------------
// Packet readers

namespace {

// A read of an exchange ends within the exchange's time; one outside any
// (its time long run out) keeps the reply's own bound.
qint64 exchangeBound(const platform::comm::OwedAnswers& owed, qint64 maxMs)
{
    const qint64 left = owed.budgetLeftMs();
    return left > 0 ? std::min(maxMs, left) : maxMs;
}

qint64 packetLimit(int numBytes, qint64 maxBytes)
{
    const qint64 limit = numBytes > 0 ? numBytes : maxBytes;
    return limit > 0 ? std::min(limit, portable::TextPacketCeiling) : portable::TextPacketCeiling;
}

} // namespace

bool Fprinter::get_packet(QString& buffer, int numBytes, qint64 maxBytes)
{
    platform::ui::HourglassGuard hourglass;
    const bool progress = numBytes > 0;
    if (progress)
        setFlood(status, true);
    buffer.clear();
    // The packet is read as the answer of the request sent last: a start of
    // it heard before (a paused answer) is joined to what comes; a tail alone
    // or a reply longer than the packet can be is no answer.
    platform::comm::OwedAnswers& owed = MSComm1->owedAnswers();
    const platform::comm::AnswerShape shape = TextPacketShape(numBytes, maxBytes);
    const qint64 limit = packetLimit(numBytes, maxBytes);
    const int timeout = row().TimeOut;
    // A meter that never stops sending holds the read no longer than a
    // packet as long as the limit takes on the line.
    const platform::comm::SilenceBounds bounds = platform::comm::ReplyBounds(*MSComm1, limit, timeout);
    QByteArray got = owed.join({});
    qsizetype whole = got.isEmpty() ? 0 : shape.end(got);
    const qint64 begun = platform::GetTickCount();
    qint64 start = begun;
    while (whole == 0) {
        if (CommuBreak) {
            if (progress)
                setFlood(status, false);
            return false;
        }
        const qint64 now = platform::GetTickCount();
        if (now - start >= timeout || now - begun >= bounds.maxMs)
            break;
        if (MSComm1->InBufferCount() > 0) {
            start = platform::GetTickCount();
            got += MSComm1->InputBytes();
            whole = shape.end(got);
            if (progress)
                setFloodPercent(status, int(std::min<qint64>(100, qRound64(double(got.size()) * 100.0 / numBytes))));
        } else {
            MSComm1->WaitForInput(int(std::max<qint64>(1, timeout - (now - start))));
        }
    }
    buffer = text(got);
    Util::TraceReceived(buffer);
    if (progress)
        setFloodPercent(status, 100);
    if (progress)
        setFlood(status, false);
    if (whole > 0) {
        const QByteArray packet = portable::TextPacketOf(owed.takeAnswers(got), char(row().end));
        buffer = text(packet.size() > 2 ? packet.mid(1, packet.size() - 2) : packet);
        return true;
    }
    if (whole < 0) {
        // No answer of the request: it counts as the try's answer, and what
        // follows it is dropped once the line is quiet.
        const QByteArray dropped = owed.dropForeign(*MSComm1);
        Util::TraceReceived(text(dropped));
        owed.answered();
        return false;
    }
    // Silence before the end: the start stays open, so that the rest, when
    // it comes, is joined to it and dropped with it before the next request.
    if (!got.isEmpty())
        owed.keepOpen(got);
    return false;
}

int16_t Fprinter::get_packet_2(QString& buffer)
{
    platform::ui::HourglassGuard hourglass;
    MSComm1->setNullDiscard(false);
    MSComm1->setInputMode(platform::comm::comInputModeBinary);
    // The packet is read as the answer owed to the request sent last: a
    // start heard before is joined to what comes; a reply that does not begin
    // with STX, or runs longer than any packet, is no answer; a start that
    // the window's silence cut off is none either, and stays open so that
    // its rest is dropped before the next request.
    platform::comm::OwedAnswers& owed = MSComm1->owedAnswers();
    const bool turbidity = portable::FamilyOf(model()) == portable::Family::Turbidity;
    const int timeout = row().TimeOut;
    const platform::comm::AnswerShape shape = FramedReplyShape();
    // A meter that never stops sending holds the read no longer than the
    // exchange's time.
    const platform::comm::SilenceBounds bounds = platform::comm::ReplyBounds(*MSComm1, PacketByteLimit, timeout);
    const qint64 maxMs = exchangeBound(owed, bounds.maxMs);
    const qint64 begun = platform::GetTickCount();
    QByteArray got = owed.join({});
    qsizetype whole = shape.end(got);
    bool broken = false;
    bool bounded = false;
    Stopwatch watch;
    for (;;) {
        if (whole < 0 || (whole > 0 && !turbidity))
            break;
        if (ArkiFunz::TimeoutElapsed(timeout))
            break;
        if (got.size() >= bounds.maxBytes || platform::GetTickCount() - begun >= maxMs) {
            bounded = true;
            break;
        }
        if (CommuBreak) {
            broken = true;
            break;
        }
        const QByteArray chunk = MSComm1->InputBytes();
        Util::TraceReceived(text(chunk));
        if (!chunk.isEmpty()) {
            got += chunk;
            whole = shape.end(got);
            watch.restart();
        } else {
            // A turbidity meter's packet ends with the silence after its
            // check byte.
            const qint64 left = std::max<qint64>(1, maxMs - (platform::GetTickCount() - begun));
            MSComm1->WaitForInput(int(std::min<qint64>(watch.remaining(timeout), left)));
        }
    }
    buffer.clear();
    if (broken)
        return 0;
    if (bounded) {
        // Still sending when the exchange's time ran out: no answer.
        owed.answered();
        return 0;
    }
    if (whole > 0) {
        buffer = text(portable::FramedPayload(owed.takeAnswers(got)));
        return int16_t(std::min<qsizetype>(buffer.size(), 32767));
    }
    if (whole < 0) {
        // A failed try: what follows is dropped once the line is quiet.
        Util::TraceReceived(text(owed.dropForeign(*MSComm1)));
        owed.answered();
        return 0;
    }
    if (!got.isEmpty())
        owed.keepOpen(got);
    return 0;
}

int16_t Fprinter::GetPacket3(QString& buffer, portable::Packet3* seen)
{
    platform::ui::HourglassGuard hourglass;
    MSComm1->setNullDiscard(false);
    MSComm1->setInputMode(platform::comm::comInputModeBinary);
    buffer.clear();
    // The reply ends with a silence, as ever; it is read as the answer owed
    // to the request sent last (a start heard before is joined to it), and
    // a meter that never stops holds the read no longer than the exchange's
    // time.
    platform::comm::OwedAnswers& owed = MSComm1->owedAnswers();
    constexpr int Silence = portable::Packet3SilenceMs;
    platform::comm::SilenceBounds bounds = platform::comm::ReplyBounds(*MSComm1, PacketByteLimit, Silence);
    bounds.maxMs = exchangeBound(owed, bounds.maxMs);
    const platform::comm::SilenceReply read = platform::comm::ReadUntilSilence(*MSComm1, Silence, bounds);
    if (read.lost)
        throw *read.lost;
    Util::TraceReceived(text(read.bytes));
    const QByteArray reply = owed.join(read.bytes);
    const qsizetype whole = Packet3Shape().end(reply);
    portable::Packet3 packet;
    if (whole == 0 && !reply.isEmpty() && !read.bounded) {
        // Cut off by the silence: no answer; the start stays open for the
        // rest, which is dropped with it before the next request.
        owed.keepOpen(reply);
    } else if (!reply.isEmpty()) {
        // The try has its reply (a lone character, a frame, or bytes that
        // are none); a meter that was still sending when the exchange's time
        // ran out gave no answer.
        if (whole > 0)
            owed.takeAnswers(reply);
        else
            owed.answered();
        if (!read.bounded)
            packet = portable::UnframePacket3(reply, portable::HasCheckByteReplies(model()));
    }
    // A reply that is no frame leaves the buffer empty; `seen` keeps it.
    const bool invalid = packet.kind == portable::Packet3::Kind::Invalid;
    buffer = invalid ? QString() : text(packet.payload);
    if (seen) {
        *seen = packet;
        if (invalid)
            seen->payload = reply;
    }
    return packet.result;
}

void Fprinter::mscomm1_OnComm()
{
    if (MSComm1->CommEvent() == platform::comm::comEventBreak)
        CommuBreak = true;
    if (CommuBreak && MSComm1->PortOpen()) {
        BreakDiscard = MSComm1->Input();
        Util::TraceReceived(BreakDiscard);
    }
}

void Fprinter::DrainInput()
{
    const QString waiting = MSComm1->Input();
    Util::TraceReceived(waiting);
}

void Fprinter::BeginExchange(const platform::comm::AnswerShape& shape)
{
    const QByteArray dropped = MSComm1->owedAnswers().begin(*MSComm1, shape);
    Util::TraceReceived(text(dropped));
}

void Fprinter::RequestTry(const QString& cmd)
{
    req_cmd(cmd);
    MSComm1->owedAnswers().sent();
}

void Fprinter::SettleLine()
{
    BeginExchange({{}, std::max(1, int(row().TimeOut)), 1});
}

void Fprinter::SettleBeforeEnd()
{
    const platform::comm::OwedAnswers& owed = MSComm1->owedAnswers();
    if (MSComm1->PortOpen() && (owed.owed() > 0 || !owed.open().isEmpty()) && MSComm1->InBufferCount() == 0)
        MSComm1->WaitForInput(std::max(1, int(row().TimeOut)));
    SettleLine();
}

platform::comm::AnswerShape Fprinter::TextPacketShape(int numBytes, qint64 maxBytes, int extraMs) const
{
    return portable::TextPacketAnswer(row().start, row().end, packetLimit(numBytes, maxBytes),
                                      std::max(1, int(row().TimeOut)) + extraMs);
}

platform::comm::AnswerShape Fprinter::SetFrameShape() const
{
    return portable::SetAnswer(row().ACK, row().NAK, std::max(1, int(row().TimeOut)));
}

platform::comm::AnswerShape Fprinter::FramedReplyShape(int tries) const
{
    // get_packet_2 takes the check byte only from a turbidity meter.
    return portable::FramedReplyAnswer(portable::FamilyOf(model()) == portable::Family::Turbidity, false,
                                       PacketByteLimit, std::max(1, int(row().TimeOut)), tries);
}

platform::comm::AnswerShape Fprinter::Packet3Shape(int extraMs) const
{
    return portable::FramedReplyAnswer(portable::HasCheckByteReplies(model()), true, PacketByteLimit,
                                       portable::Packet3SilenceMs + std::max(0, extraMs), 1);
}

// ---------------------------------------------------------------------------
// Identification

bool Fprinter::printer_connect()
{
    using portable::Family;
    const QString m = model();
    const Family family = portable::FamilyOf(m);
    const bool identified = portable::IsIdentifiedLogger(m);
    if (!identified && family != Family::Turbidity)
        return true;

    // Each request begins once what earlier ones may still be answered has
    // come (a connect that failed may have left one owed).
    QString reply;
    BeginExchange(FramedReplyShape());
    RequestTry(QStringLiteral("MOD"));
    if (get_packet_2(reply) == 0)
        return false;

    if (m == QLatin1String("KT 640")) {
        if (reply.size() < 4)
            return false;
        if (reply.mid(1, 5) != QLatin1String("KT640")) {
            platform::ui::MsgBox(D(122), OKOnly | Exclamation);
            return false;
        }
        DrainInput();
        DrainInput();
        b_open->setEnabled(false);
        return true;
    }

    if (family == Family::Turbidity) {
        const bool y791 = m == QLatin1String("Y 791");
        const QString expected = y791 ? QStringLiteral("791") : QStringLiteral("56246-77");
        if (reply.size() < expected.size() + 1)
            return false;
        if (reply.mid(y791 ? 2 : 1, expected.size()) != expected) {
            platform::ui::MsgBox(D(122), OKOnly);
            return false;
        }
        DrainInput();
        return true;
    }

    const QString expected = m.mid(3);
    if (reply.size() < expected.size() + 1)
        return false;
    const int from = m.startsWith(QLatin1String("PH")) ? 3 : 1;
    if (reply.mid(from, expected.size()) != expected) {
        platform::ui::MsgBox(D(122), OKOnly | Exclamation);
        return false;
    }
    DrainInput();
    if (m == QLatin1String("PH 614"))
        Globals::PortableCelsius = true;
    if (portable::IsParModel(m)) {
        BeginExchange(FramedReplyShape());
        RequestTry(QStringLiteral("PAR"));
        if (get_packet_2(reply) == 0)
            return false;
        const QString tail = reply.right(5);
        Globals::PortableCelsius = tail.left(2) != QLatin1String("^F");
    }
    DrainInput();
    b_open->setEnabled(false);
    return true;
}

// ---------------------------------------------------------------------------
// Status read frame

bool Fprinter::get_status(bool& nolot)
{
    bool result = false;
    basic::PassOver([&] {
        MSComm1->setNullDiscard(false);
        MSComm1->setInputMode(platform::comm::comInputModeBinary);
        const int branch = portable::StatusBranch(model());
        if (branch >= 5) {
            // The generic directory is a text packet, read after the pause:
            // its window is the pause and the row's TimeOut.
            constexpr int StatusPauseMs = 1000;
            if (branch == 7 && model() != QLatin1String("RQ 53377")) {
                BeginExchange(TextPacketShape(0, portable::GenericStatusLimit, StatusPauseMs));
            } else {
                // A binary directory ends with a silence; it is whole once it
                // reads as a directory.
                const bool tagged = model() == QLatin1String("RQ 53377");
                const int silenceMs = branch == 5 ? 2000 : 1000;
                BeginExchange({[tagged](const QByteArray& bytes) -> qsizetype {
                                   return portable::DecodeLotDirectory(bytes, tagged) ? bytes.size() : 0;
                               },
                               StatusPauseMs + silenceMs, 1});
            }
            RequestTry(row().status);
            ArkiFunz::Delay(StatusPauseMs);
        }
        switch (branch) {
        case 1: {
            bool told = false;
            result = RQ56246::TurbidityStatus(told);
            if (told)
                nolot = true;   // the read has told the user
            return;
        }
        case 2:
            result = portable::StatusParGlp(*this, false);
            return;
        case 3:
            result = portable::StatusParGlp(*this, true);
            return;
        case 4:
            result = portable::StatusRpa(*this);
            return;
        case 5:
            result = GetStatus_PH614(nolot);
            return;
        case 6:
            result = GetStatus_53347(nolot);
            return;
        default:
            result = model() == QLatin1String("RQ 53377") ? GetStatus_53377(nolot) : GetStatusGeneric(nolot);
            return;
        }
    });
    return result;
}

// ---------------------------------------------------------------------------
// Connect and disconnect

namespace {

void enterConnected(Fprinter& w)
{
    w.b_settings->setEnabled(false);
    w.b_exit->setEnabled(false);
    w.b_getlot->setEnabled(true);
    w.b_connect->setText(D(4));
    w.cmb_model->setEnabled(false);
}

} // namespace

bool Fprinter::Connect_501144()
{
    basic::PassOver([this] { get_printercmd(); });
    putmsg(D(34));
    basic::PassOver([this] { SettleLine(); });
    bool nolot = false;
    if (get_status(nolot)) {
        enterConnected(*this);
        putmsg(D(37));
        return true;
    }
    if (!nolot)
        portable::TellFailure(D(25), OKOnly | Critical);
    putmsg(D(36));
    return false;
}

void Fprinter::b_connect_Click()
{
    using portable::Family;
    const int savedPointer = platform::ui::screenMousePointer();
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    CommuBreak = false;
    const QString m = model();
    const Family family = portable::FamilyOf(m);
    const bool identified = portable::IsIdentifiedLogger(m);
    auto step = [](const std::function<void()>& f) { basic::PassOver(f); };

    if (family == Family::RQ197X && RQ197X::PortableExchangeWaiting()) {
        // An RQ197X exchange waits for its reply: Disconnect breaks it off
        // and its operation closes the link through its failure path; a lot
        // download then says that the user stopped it.
        RQ197X::BreakPortableExchange();
        portable::AskDisconnectAfterLot();
        platform::ui::setScreenMousePointer(savedPointer);
        return;
    }
    if (Globals::PortableConnected) {
        if ((family == Family::KTXYZ && KTXYZCode::LotReplyPending()) || portable::LotReplyPending()) {
            // A lot download waits for its reply: it ends without a lot and
            // the link closes after it (Get Lot closes it, saying that the
            // user stopped it), so the port is never closed under the
            // waiting reader.
            CommuBreak = true;
            portable::AskDisconnectAfterLot();
            platform::ui::setScreenMousePointer(savedPointer);
            return;
        }
        Util::TraceSent(QStringLiteral("--- Disconnect ---"));
        Util::TraceReceived(QStringLiteral("--- Disconnect ---"));
        if (family == Family::KTXYZ)
            b_open->setEnabled(true);
        else if (family != Family::RQ501144 && family != Family::Group1 && family != Family::Group2
                 && !portable::DisconnectAfterLotAsked())
            step([this] {
                // An answer the meter may still owe comes first, so that the
                // end command never meets a reply on its way. A lot the user
                // stopped gets none: the rest of it is still on its way.
                SettleBeforeEnd();
                set_cmd(row().endcmd, QString(), false);
            });
        if (family == Family::Turbidity
            || isModel({"RQ 5362", "RQ 5363", "RQ 5569", "RQ 9644", "RQ 55694"}))
            unloadWindow(QStringLiteral("frmGLP"));
        step([this] { printer_unconnect(); });
        platform::ui::setScreenMousePointer(savedPointer);
        return;
    }

    // A Disconnect asked for during an earlier operation is over.
    portable::TakeDisconnectAfterLot();
    step([this] {
        const QString line = QStringLiteral("--- Connect ---  COM:") + QString::number(MSComm1->CommPort()) +
                             QStringLiteral("  ") + MSComm1->Settings() + QStringLiteral("  ") +
                             (MSComm1->PortOpen() ? QStringLiteral("True") : QStringLiteral("False"));
        Util::TraceSent(line);
        Util::TraceReceived(line);
    });
    Globals::CommErrorState = 0;
    Globals::CommErrorCode = 0;

    // Opens the port when it is closed; a port that cannot be opened ends
    // the connect with the failure message and the reason (device and
    // system error), the window idle.
    auto openPort = [this]() {
        if (MSComm1->PortOpen())
            return true;
        try {
            MSComm1->setPortOpen(true);
            return true;
        } catch (const basic::RuntimeError& e) {
            platform::ui::MsgBox(D(25) + QLatin1Char('\r') + e.description(), OKOnly | Critical);
            putmsg(D(36));
            return false;
        }
    };

    auto finish = [&] {
        platform::ui::setScreenMousePointer(savedPointer);
        if (b_getlot->isEnabled())
            b_getlot->setFocus();
        else
            b_connect->setFocus();
    };

    if (family == Family::RQ501144) {
        if (openPort() && Connect_501144())
            Globals::PortableConnected = true;
        finish();
        return;
    }
    if (family == Family::KTXYZ) {
        // The port is opened first: a disconnect has closed it.
        if (openPort() && KTXYZCode::ConnectRQ79X()) {
            Globals::PortableConnected = true;
            b_open->setEnabled(false);
        }
        finish();
        return;
    }
    if (family == Family::RQ197X) {
        if (RQ197X::PortableConnect()) {
            Globals::PortableConnected = true;
            b_open->setEnabled(false);
        } else {
            step([this] { printer_unconnect(); });
        }
        finish();
        return;
    }

    // Identified loggers, portable turbidity meters and the other models.
    step([this] { get_printercmd(); });
    putmsg(D(34));
    step([&] {
        switch (family) {
        case Family::Group1:
            break;
        case Family::Group2:
            MSComm1->setSettings(Globals::BaudRateText + QStringLiteral(",n,8,1"));
            break;
        case Family::Group3:
        case Family::Turbidity:
            Globals::BaudRateText = QStringLiteral("2400");
            Globals::BaudListIndex = 1;
            MSComm1->setSettings(QStringLiteral("2400,n,8,1"));
            break;
        default:
            MSComm1->setSettings(QStringLiteral("1200,n,8,1"));
            break;
        }
    });
    if (!openPort()) {
        finish();
        return;
    }
    // A port left open by a connect that failed may still hear the answer
    // to its last request: it is dropped before the first command.
    step([this] { SettleLine(); });

    bool identifiedOk = false;
    step([&] { identifiedOk = printer_connect(); });
    if (!identifiedOk) {
        if (identified)
            setWindowCaption(QStringLiteral("Fstatus"), D(36));
        portable::TellFailure(D(25), OKOnly | Critical);
        putmsg(D(36));
        finish();
        return;
    }
    ArkiFunz::Delay(row().prefixdelay);
    if (!identified && family != Family::Turbidity) {
        bool baudOk = false;
        step([&] { baudOk = set_baud(); });
        if (!baudOk) {
            portable::TellFailure(D(25), OKOnly | Critical);
            putmsg(D(36));
            finish();
            return;
        }
    }
    ArkiFunz::Delay(row().cmd2cmddelay);
    putmsg(D(35));
    bool nolot = false;
    if (!get_status(nolot)) {
        if (identified)
            unloadWindow(QStringLiteral("frmGLP"));
        if (family == Family::Turbidity) {
            finish();
            return;
        }
        if (!nolot) {
            portable::TellFailure(D(25), OKOnly | Critical);
            putmsg(D(36));
            finish();
            return;
        }
        putmsg(D(36));
        bool again = false;
        step([&] { again = printer_connect(); });
        if (!again && identified)
            setWindowCaption(QStringLiteral("Fstatus"), D(36));
        finish();
        return;
    }
    enterConnected(*this);
    Globals::PortableConnected = true;
    putmsg(D(37));
    Globals::CurrentModel = cmb_model->currentText();
    finish();
}

void Fprinter::printer_unconnect()
{
    const QString m = model();
    const portable::Family family = portable::FamilyOf(m);
    if (loadedWindow(QStringLiteral("Fstatus"))) {
        setWindowCaption(QStringLiteral("Fstatus"), D(36));
        if (auto& clear = portable::Seams().ClearStatusSheet)
            basic::PassOver(clear);
    }
    b_settings->setEnabled(true);
    b_exit->setEnabled(true);
    b_open->setEnabled(true);
    b_getlot->setEnabled(false);
    cmb_model->setEnabled(true);
    b_connect->setText(D(3));
    Globals::PortableConnected = false;
    if (MSComm1->PortOpen())
        basic::PassOver([this] { MSComm1->setPortOpen(false); });
    Globals::PortableLotCount = 0;
    if (portable::IsIdentifiedLogger(m))
        unloadWindow(QStringLiteral("frmGLP"));
    if (family == portable::Family::RQ197X)
        DelLotCmd->setEnabled(false);
    if (family == portable::Family::KTXYZ)
        basic::PassOver(KTXYZCode::SetStatusSheetLayoutChannels);
    else if (auto& layout = portable::Seams().LayoutStatusHeading)
        basic::PassOver([&] { layout(m); });
    putmsg(D(36));
}
