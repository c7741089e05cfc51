// Lot downloads of the binary loggers (RQ 53914 / PH 614 / RQ 53964, the
// RQ 53314 family, the RQ 53341 / 53347) and of the single-lot meters
// (RQ 55711 family, RQ 53704, RQ 53604 / KT 640): the request, the reply
// gathered until the line falls silent, its checks, and the decoded lot in a
// new lot window. The byte formats are LotFormats.cpp's.
#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "portable/Fprinter.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/Subsystems.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/basic/RuntimeError.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "platform/comm/ReadUntilSilence.h"
#include "portable/LotDownload.h"
#include "portable/LotReply.h"
#include "portable/LotFormats.h"
#include "core/link/PrinterCommands.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot.h"
#include "workbook/WorkbookGlobals.h"

#include <QLabel>
#include <QPointer>
#include <optional>
#include <utility>

using namespace portable::lots;

namespace {

using app::D;
using app::model;
using portable::row;

QString text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

Dict dictionary()
{
    return [](int n) { return D(n); };
}

// Repaints the GLP text window when it is loaded (after a wrong byte sum).
void repaintGlpWindow()
{
    if (ArkiFunz::IsFormLoaded(QStringLiteral("frmGLP")))
        if (FrmGlp* glp = FrmGlp::instance())
            glp->repaint();
}

} // namespace

// ---------------------------------------------------------------------------
// Reception

// The reply ends when the line falls silent, when it has reached the byte
// limit, when the time limit has passed, or when the read is broken off (a
// break or Disconnect sets CommuBreak, the port closes, the device goes
// away). What arrived so far is returned; the caller's checks decide.
QByteArray Fprinter::ReceiveLotReply(int silenceMs, qint64 expected, bool traceChunks, portable::LotProgress& progress,
                                     const platform::comm::AnswerEnd& end)
{
    portable::ReplyPending pending;
    ArkiFunz::Delay(row().cmd2cmddelay);
    const platform::comm::SilenceBounds bounds =
        platform::comm::ReplyBounds(*MSComm1, platform::comm::ReplyByteLimit(expected), silenceMs);
    const qint64 byteLimit = bounds.maxBytes;
    const qint64 timeLimit = bounds.maxMs;
    const qint64 start = platform::GetTickCount();
    qint64 lastByte = start;
    QByteArray reply = end ? MSComm1->owedAnswers().join({}) : QByteArray();
    QPointer<Fprinter> window(this);
    auto stopped = [&] { return !window || window->CommuBreak || !window->MSComm1->PortOpen(); };
    for (;;) {
        if (stopped())
            break;
        if (end && !reply.isEmpty() && end(reply) != 0)
            break;
        // A device that went away ends the read here; the caller's handler
        // reports it and ends the link.
        const QByteArray chunk = MSComm1->InputBytes();
        const qint64 now = platform::GetTickCount();
        if (!chunk.isEmpty()) {
            lastByte = now;
            reply.append(chunk);
            if (traceChunks)
                Util::TraceReceived(text(chunk));
            progress.show(reply.size(), expected);
            if (reply.size() >= byteLimit)
                break;
        } else if (now - lastByte > silenceMs) {
            break;
        }
        if (now - start > timeLimit)
            break;
        // The windows repaint and Disconnect comes through while the reply
        // is awaited.
        platform::WaitYielding(chunk.isEmpty() ? std::min<qint64>(20, silenceMs + 1 - (now - lastByte)) : 0, [&] {
            return stopped() || window->MSComm1->InBufferCount() > 0;
        });
    }
    if (window)
        progress.show(expected, expected);
    return reply;
}

Flot* Fprinter::OpenDecodedLot(const portable::LotSelection& selection, const portable::lots::DecodedLot& lot)
{
    auto* window = new Flot;
    // The layout gives the application font to every row up to the sheet's
    // last row: a sheet as long as the lot keeps the saved file within the
    // rows a workbook file holds.
    window->Sheet1->SetMaxRow(std::max(lot.rows, 10));
    SetupLotWindow(selection, window);
    WriteLotCells(window, lot);
    return window;
}

void Fprinter::WriteLotCells(workbook::LotWindow* window, const portable::lots::DecodedLot& lot)
{
    platform::book::F1Book* sheet = window->Sheet1;
    for (const LotCell& c : lot.cells) {
        switch (c.kind) {
        case LotCell::Kind::Entry:
            sheet->SetEntryRC(c.row, c.col, c.text);
            break;
        case LotCell::Kind::Number:
            sheet->SetNumberRC(c.row, c.col, c.number);
            break;
        case LotCell::Kind::Text:
            sheet->SetTextRC(c.row, c.col, c.text);
            break;
        }
    }
    sheet->repaint();
}

// ---------------------------------------------------------------------------
// Binary loggers: lots 1..99 and the lot-0 memory

bool Fprinter::GetBinaryLoggerLot(BinaryLogger family)
{
    const bool phFamily = family == BinaryLogger::PhLogger;
    QString kept;
    if (phFamily)
        kept = putmsg(D(24));
    MSComm1->setNullDiscard(false);
    MSComm1->setInputMode(platform::comm::comInputModeBinary);
    portable::LotSelection selection;
    if (!GetSelectedLot(selection)) {
        if (phFamily)
            putmsg(kept);
        return false;
    }
    platform::ui::HourglassGuard hourglass;
    portable::LotProgress progress(status);
    // The RQ 53341 / 53347 take no flush: a stale byte spoils the packet and
    // the next try sends the request again.
    if (family != BinaryLogger::WideTemperature)
        DrainInput();

    const int lotNumber = selection.LotNumber;
    int e = 0;
    if (lotNumber != 0) {
        req_cmd(row().getlot + QStringLiteral("%1").arg(lotNumber, 2, 10, QLatin1Char('0')));
        e = Fstatus::instance() ? Fstatus::instance()->FB1Sts->Row() - 1 : 0;
    } else {
        req_cmd(QStringLiteral("LOD"));
    }
    e = std::clamp(e, 0, int(Globals::PortableLots.size()) - 1);
    const Globals::PortableLot entry = Globals::PortableLots[size_t(e)];
    const qint64 least = LeastLotLength(lotNumber, entry, row().nch);
    const QByteArray received = ReceiveLotReply(phFamily ? 2000 : 1000, least,
                                                family != BinaryLogger::PhLogger, progress);
    if (phFamily)
        Util::TraceReceived(text(received));

    const CheckedPacket packet = CheckBalancedPacket(received, least);
    if (packet.check != PacketCheck::Ok) {
        if (packet.check == PacketCheck::BadSum)
            repaintGlpWindow();
        Globals::NoDiscardPrompt = true;
        progress.stop();
        if (phFamily)
            putmsg(kept);
        return false;
    }

    DecodedLot lot;
    if (phFamily)
        lot = DecodePhLot(packet.body, lotNumber, entry, model(), row().nch, row().m, Globals::PortableCelsius,
                          dictionary());
    else
        lot = DecodeTemperatureLot(packet.body, lotNumber, entry, row().nch, row().m, Globals::PortableCelsius,
                                   family == BinaryLogger::WideTemperature ? Range53341 : Range53314);
    Flot* window = OpenDecodedLot(selection, lot);
    if (lotNumber != 0)
        WriteLotRemarks(e, *window->Sheet1);
    window->setToBeSaved(true);
    Globals::NoDiscardPrompt = false;
    progress.stop();
    if (phFamily)
        putmsg(kept);
    if (Fstatus* s = Fstatus::instance())
        s->repaint();
    window->Sheet1->repaint();
    return true;
}

bool Fprinter::GetLot_53914()
{
    return GetBinaryLoggerLot(BinaryLogger::PhLogger);
}

// The earlier download of the same models: each sample is decoded as soon
// as its bytes are in, the window opens with the first one, and a refused
// packet closes it again. Its refusals count in LotTryCount.
bool Fprinter::get_lot_2()
{
    using portable::lots::StreamedPhLot;
    const QString kept = putmsg(D(24));
    portable::LotSelection selection;
    if (!GetSelectedLot(selection)) {
        putmsg(kept);
        return false;
    }
    const int lotNumber = selection.LotNumber;
    // The lot's entry is the first of the directory with its number.
    const auto& lots = Globals::PortableLots;
    const auto last = lots.begin() + std::min<qsizetype>(qsizetype(lots.size()), 17);
    const auto found = std::find_if(lots.begin(), last,
                                    [&](const Globals::PortableLot& e) { return e.LotNumber == lotNumber; });
    if (found == last) {
        putmsg(kept);
        return false;
    }
    const Globals::PortableLot entry = *found;
    platform::ui::HourglassGuard hourglass;
    DrainInput();
    req_cmd(lotNumber != 0 ? row().getlot + QStringLiteral("%1").arg(lotNumber, 2, 10, QLatin1Char('0'))
                           : QStringLiteral("LOD"));
    MSComm1->setNullDiscard(false);
    MSComm1->setInputMode(platform::comm::comInputModeBinary);
    portable::LotProgress progress(status);

    StreamedPhLot lot(lotNumber, entry, selection.SampleCount, model(), row().nch, Globals::PortableCelsius,
                      dictionary());
    QPointer<Flot> window;
    auto write = [&](const QList<LotCell>& cells) {
        if (cells.isEmpty())
            return;
        if (!window) {
            window = new Flot;
            window->Sheet1->SetMaxRow(std::max(lot.count(), 10));
            SetupLotWindow(selection, window);
            window->Sheet1->repaint();
        }
        DecodedLot part;
        part.cells = cells;
        WriteLotCells(window, part);
        progress.showPercent(lot.percent());
    };

    // Lots 1..99 end one second after the last sample has come, or after
    // three seconds of silence before; lot 0 after three seconds of silence.
    {
        portable::ReplyPending pending;
        const platform::comm::SilenceBounds bounds = platform::comm::ReplyBounds(
            *MSComm1, platform::comm::ReplyByteLimit(LeastLotLength(lotNumber, entry, row().nch)), 3000);
        const qint64 byteLimit = bounds.maxBytes;
        const qint64 timeLimit = bounds.maxMs;
        const qint64 start = platform::GetTickCount();
        qint64 lastByte = start;
        qint64 received = 0;
        QPointer<Fprinter> self(this);
        auto stopped = [&] { return !self || self->CommuBreak || !self->MSComm1->PortOpen(); };
        while (!stopped()) {
            const QByteArray chunk = MSComm1->InputBytes();
            const qint64 now = platform::GetTickCount();
            const int silenceMs = lotNumber != 0 && lot.complete() ? 1000 : 3000;
            if (!chunk.isEmpty()) {
                lastByte = now;
                received += chunk.size();
                Util::TraceReceived(text(chunk));
                write(lot.take(chunk));
                if (received >= byteLimit)
                    break;
            } else if (now - lastByte > silenceMs) {
                break;
            }
            if (now - start > timeLimit)
                break;
            platform::WaitYielding(chunk.isEmpty() ? std::min<qint64>(20, silenceMs + 1 - (now - lastByte)) : 0,
                                   [&] { return stopped() || self->MSComm1->InBufferCount() > 0; });
        }
        if (!self)
            return false;
    }

    auto end = [&](bool result) {
        progress.stop();
        putmsg(kept);
        if (Fstatus* s = Fstatus::instance())
            s->repaint();
        return result;
    };
    const StreamedPhLot::Outcome outcome = lot.finish();
    if (outcome == StreamedPhLot::Outcome::Accepted) {
        if (window)
            window->setToBeSaved(true);
        return end(true);
    }
    if (outcome == StreamedPhLot::Outcome::Cancelled) {
        platform::ui::MsgBox(D(25), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
        return end(false);
    }
    Globals::NoDiscardPrompt = true;
    if (window)
        basic::PassOver([&] { window->Close(); });
    if (outcome != StreamedPhLot::Outcome::RefusedNoEtx)
        repaintGlpWindow();
    Globals::NoDiscardPrompt = false;
    if (Globals::LotTryCount >= 3) {
        if (lotNumber != 0) {
            progress.stop();
            putmsg(QString());
        }
        platform::ui::MsgBox(D(25), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
    } else {
        ++Globals::LotTryCount;
    }
    return end(false);
}

bool Fprinter::GetLot_53314()
{
    return GetBinaryLoggerLot(BinaryLogger::Temperature);
}

bool Fprinter::GetLot_53341()
{
    return GetBinaryLoggerLot(BinaryLogger::WideTemperature);
}

// ---------------------------------------------------------------------------
// Single-lot meters

bool Fprinter::GetSingleLot(SingleLot family)
{
    QString kept;
    const bool withCaption = family != SingleLot::Flagged;
    if (withCaption)
        kept = putmsg(D(24));
    MSComm1->setNullDiscard(false);
    MSComm1->setInputMode(platform::comm::comInputModeBinary);
    portable::LotSelection selection;
    if (!GetSelectedLot(selection)) {
        if (withCaption)
            putmsg(kept);
        return false;
    }
    platform::ui::HourglassGuard hourglass;
    DrainInput();
    RequestPacket3();
    if (selection.LotNumber != 0) {
        if (withCaption)
            putmsg(kept);
        return false;
    }
    req_cmd(row().getlot);
    const qint64 asked = platform::GetTickCount();
    portable::LotProgress progress(status);
    double shown = 0;
    if (Fstatus* s = Fstatus::instance())
        shown = s->FB1Sts->NumberRC(1, row().nch + 2);
    const qint64 expected = qint64(shown) * 17 + 2;
    constexpr int Silence = 1200;
    // The exchange's own limit: the reply's bounds, from the request on.
    const platform::comm::SilenceBounds bounds =
        platform::comm::ReplyBounds(*MSComm1, platform::comm::ReplyByteLimit(expected), Silence);
    const QByteArray received = ReceiveLotReply(Silence, expected, family == SingleLot::Flagged, progress);
    if (family != SingleLot::Flagged)
        Util::TraceReceived(text(received));

    const CheckedPacket packet =
        family == SingleLot::Ranged ? CheckTrailedPacket(received) : CheckBalancedPacket(received, 0);
    auto fail = [&] {
        progress.stop();
        if (withCaption)
            putmsg(kept);
        return false;
    };
    if (packet.check != PacketCheck::Ok) {
        if (packet.check == PacketCheck::BadSum) {
            Globals::NoDiscardPrompt = true;
            repaintGlpWindow();
        }
        const bool broken = CommuBreak || !MSComm1->PortOpen();
        fail();
        // A packet cut short, paused past the silence that ends it or
        // damaged opens no window: the rest of it, still on its way, is
        // dropped once the line is quiet (it is no answer to the next
        // request), and the user is told, unless Disconnect broke the read
        // off. The drop stays within the exchange's own limit, so a meter
        // that never stops talking holds the program no longer than its
        // reply's bounds.
        if (!broken) {
            const qint64 left = bounds.maxMs - (platform::GetTickCount() - asked);
            if (left > 0) {
                const QByteArray late = platform::comm::DropUntilQuiet(*MSComm1, Silence, left);
                if (!late.isEmpty())
                    Util::TraceReceived(text(late));
            }
            platform::ui::MsgBox(D(156), platform::ui::Mb::OKOnly | platform::ui::Mb::Exclamation);
        }
        return false;
    }

    // Every record the meter announced is decoded: the sample table is made
    // for this download and as large as the lot.
    const int count = std::max(0, Globals::PortableLots[0].SampleCount);
    DecodedLot lot;
    bool truncated = false;
    if (family == SingleLot::Flagged) {
        lot = DecodeFlaggedRecords(packet.body, count, model() == QLatin1String("RQ 53714"), row().m, dictionary());
        truncated = lot.truncated;
    } else if (family == SingleLot::RQ53704) {
        lot = SampleCells(DecodeRQ53704Records(packet.body, count, row().m, dictionary(), &truncated),
                          {SampleField::Date, SampleField::Time, SampleField::Value1, SampleField::Value2,
                           SampleField::Value3, SampleField::Remarks});
    } else {
        lot = SampleCells(DecodeRQ53604Records(packet.body, count, &truncated),
                          {SampleField::Date, SampleField::Time, SampleField::Value1, SampleField::Value2,
                           SampleField::Value3, SampleField::Temperature, SampleField::Remarks});
    }
    Flot* window = OpenDecodedLot(selection, lot);
    if (family != SingleLot::Flagged) {
        Globals::SheetRow = lot.rows;
        if (lot.rows > 0)
            Globals::DataModified = true;
    }
    progress.stop();
    if (withCaption)
        putmsg(kept);
    if (Fstatus* s = Fstatus::instance())
        s->repaint();
    // A body short of the announced records: the records that came are
    // shown, the download counts as failed and the window stays unsaved-free.
    if (truncated)
        return false;
    window->setToBeSaved(true);
    return true;
}

bool Fprinter::GetLot_55711()
{
    return GetSingleLot(SingleLot::Flagged);
}

bool Fprinter::GetLot_53704()
{
    return GetSingleLot(SingleLot::RQ53704);
}

bool Fprinter::GetLot_53604()
{
    return GetSingleLot(SingleLot::Ranged);
}
