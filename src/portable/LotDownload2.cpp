// Lot downloads of the binary loggers (RQ 53914 / PH 614 / RQ 53964, the
// RQ 53314 family, the RQ 53341 / 53347) and of the single-lot meters
// (RQ 55711 family, RQ 53704, RQ 53604 / KT 640): the request, the reply
// gathered until the line falls silent, its checks, and the decoded lot in a
// new lot window. The byte formats are LotFormats.cpp's.
#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "portable/Fprinter.h"
#include "portable/PortableLink.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Trace.h"
#include "core/Subsystems.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/OwedAnswers.h"
#include "platform/basic/RuntimeError.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "platform/comm/ReadUntilSilence.h"
#include "portable/LotDownload.h"
#include "portable/LotReply.h"
#include "portable/LotFormats.h"
#include "portable/PortableAnswers.h"
#include "core/link/PortableFrame.h"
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

// The read of a lot try was broken off: Disconnect, the port closed, the
// user ended the wait. Nothing more is read or sent then.
bool brokenOff(const Fprinter& w)
{
    return w.CommuBreak || !w.MSComm1->PortOpen() || platform::WaitCancelled();
}

// What a lot try's read comes to under the port's owed answers (the read
// ends at the first whole answer, at bytes that can be none, at the byte
// limit or at the silence).
struct LotTryRead {
    enum class Kind {
        Taken,     // a whole answer: `reply`
        Nothing,   // nothing heard: the try is still owed
        Foreign,   // no answer of the request, or longer than any lot
        Rest,      // the start of an answer, its rest still to come
    } kind = Kind::Nothing;
    QByteArray reply;
};

// `got` is what the try read, the start an earlier try heard joined to it.
// A reply the shape finds no end in but which ended with the silence and
// reads as a packet as it is (`asIs`: a damaged or short one) is the try's
// answer too: the checks refuse it or keep what it holds.
LotTryRead judgeLotTry(Fprinter& w, const platform::comm::AnswerShape& shape, const QByteArray& got, qint64 limit,
                       const std::function<bool(const QByteArray&)>& asIs)
{
    platform::comm::OwedAnswers& owed = w.MSComm1->owedAnswers();
    LotTryRead read;
    if (got.isEmpty())
        return read;
    const qsizetype whole = shape.end(got);
    if (whole > 0) {
        read.kind = LotTryRead::Kind::Taken;
        read.reply = owed.takeAnswers(got);
        return read;
    }
    if (whole < 0 || got.size() >= limit) {
        read.kind = LotTryRead::Kind::Foreign;
        owed.answered();
        return read;
    }
    if (asIs(got)) {
        read.kind = LotTryRead::Kind::Taken;
        read.reply = got;
        owed.answered();
        return read;
    }
    read.kind = LotTryRead::Kind::Rest;
    owed.keepOpen(got);
    return read;
}

// After a try that heard no answer it can take (foreign bytes, or the
// start of one whose rest is still on its way), what the meter still sends
// is dropped until the line has been quiet for silenceMs, within one try's
// window and what is left of the exchange's time. A start whose rest came
// is answered; one still not whole stays open for the next request to wait
// for. Returns false when the meter was still talking at the end (further
// tries are of no use then).
bool dropLotRest(Fprinter& w, const platform::comm::AnswerShape& shape, const LotTryRead& read, int silenceMs)
{
    if (brokenOff(w) || (read.kind != LotTryRead::Kind::Foreign && read.kind != LotTryRead::Kind::Rest))
        return true;
    platform::comm::OwedAnswers& owed = w.MSComm1->owedAnswers();
    const QByteArray start = owed.join({});
    const qint64 within = std::min(shape.windowMs, owed.budgetLeftMs());
    if (within <= 0) {
        if (!start.isEmpty())
            owed.keepOpen(start);
        return w.MSComm1->InBufferCount() <= 0;
    }
    const platform::comm::SilenceReply rest = platform::comm::ReadUntilSilence(*w.MSComm1, silenceMs, {0, within});
    if (rest.lost)
        throw *rest.lost;
    Util::TraceReceived(text(rest.bytes));
    if (read.kind == LotTryRead::Kind::Rest) {
        const QByteArray joined = start + rest.bytes;
        if (shape.end(joined) == 0 && !rest.bounded)
            owed.keepOpen(joined);
        else
            owed.answered();
    }
    return !rest.bounded;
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

    const int lotNumber = selection.LotNumber;
    int e = 0;
    QString request = QStringLiteral("LOD");
    if (lotNumber != 0) {
        request = row().getlot + QStringLiteral("%1").arg(lotNumber, 2, 10, QLatin1Char('0'));
        e = Fstatus::instance() ? Fstatus::instance()->FB1Sts->Row() - 1 : 0;
    }
    e = std::clamp(e, 0, int(Globals::PortableLots.size()) - 1);
    const Globals::PortableLot entry = Globals::PortableLots[size_t(e)];
    const qint64 least = LeastLotLength(lotNumber, entry, row().nch);

    // The reply ends with a silence (2000 ms for the pH loggers, 1000 ms for
    // the temperature loggers) and is whole at the ETX that balances it.
    // Every try sends the same request, so a late or paused reply of an
    // earlier try is this lot's: the first try begins the exchange, dropping
    // what earlier requests may still be answered, and the tries after it
    // keep what the earlier ones are owed.
    const int silenceMs = phFamily ? 2000 : 1000;
    const qint64 limit = platform::comm::ReplyByteLimit(least);
    const portable::LotRoutine routine = phFamily                             ? portable::LotRoutine::RQ53914
                                         : family == BinaryLogger::Temperature ? portable::LotRoutine::RQ53314
                                                                                : portable::LotRoutine::RQ53341;
    const platform::comm::AnswerShape shape{
        [least, limit](const QByteArray& bytes) { return portable::BalancedPacketEnd(bytes, least, limit); },
        portable::LotWindowMs(*MSComm1, limit, silenceMs, row().cmd2cmddelay), portable::LotTries(routine),
        {}};
    const bool lastTry = portable::LotTry() >= shape.tries;
    if (portable::LotTry() <= 1) {
        // The RQ 53341 / 53347 trace no flush.
        if (family == BinaryLogger::WideTemperature)
            MSComm1->owedAnswers().begin(*MSComm1, shape);
        else
            BeginExchange(shape);
    }
    RequestTry(request);
    const QByteArray got = ReceiveLotReply(silenceMs, least, family != BinaryLogger::PhLogger, progress, shape.end);
    if (phFamily)
        Util::TraceReceived(text(got));
    const LotTryRead read = judgeLotTry(*this, shape, got, limit, [least](const QByteArray& bytes) {
        return bytes.size() >= least && bytes.back() == portable::ETX;
    });
    // A foreign reply is dropped before the next try; the start of one is
    // joined to what the next try reads, or dropped after the last.
    if (read.kind == LotTryRead::Kind::Foreign || (read.kind == LotTryRead::Kind::Rest && lastTry))
        if (!dropLotRest(*this, shape, read, silenceMs))
            portable::EndLotTries();
    const QByteArray& received = read.reply;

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
    // The reply is whole at the ETX that balances it; its tries (counted in
    // LotTryCount) send the same request, so a late or paused reply of an
    // earlier try is this lot's, as in GetBinaryLoggerLot.
    constexpr int SilenceMs = 3000;
    const qint64 least = LeastLotLength(lotNumber, entry, row().nch);
    const qint64 limit = platform::comm::ReplyByteLimit(least);
    const platform::comm::AnswerShape shape{
        [least, limit](const QByteArray& bytes) { return portable::BalancedPacketEnd(bytes, least, limit); },
        portable::LotWindowMs(*MSComm1, limit, SilenceMs, 0), 3, {}};
    const bool lastTry = Globals::LotTryCount >= shape.tries;
    if (Globals::LotTryCount <= 1)
        BeginExchange(shape);
    RequestTry(lotNumber != 0 ? row().getlot + QStringLiteral("%1").arg(lotNumber, 2, 10, QLatin1Char('0'))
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
    // three seconds of silence before; lot 0 after three seconds of silence;
    // both at the end of a whole answer, or at bytes that can be none. The
    // decoder takes the bytes up to the end of the answer.
    QByteArray got = MSComm1->owedAnswers().join({});
    qsizetype fed = 0;
    auto feed = [&] {
        const qsizetype whole = shape.end(got);
        const qsizetype upTo = whole > 0 ? whole : got.size();
        if (upTo > fed) {
            write(lot.take(got.mid(fed, upTo - fed)));
            fed = upTo;
        }
        return whole != 0;
    };
    {
        portable::ReplyPending pending;
        const platform::comm::SilenceBounds bounds = platform::comm::ReplyBounds(*MSComm1, limit, SilenceMs);
        const qint64 byteLimit = bounds.maxBytes;
        const qint64 timeLimit = bounds.maxMs;
        const qint64 start = platform::GetTickCount();
        qint64 lastByte = start;
        QPointer<Fprinter> self(this);
        auto stopped = [&] { return !self || self->CommuBreak || !self->MSComm1->PortOpen(); };
        bool ended = !got.isEmpty() && feed();
        while (!ended && !stopped()) {
            const QByteArray chunk = MSComm1->InputBytes();
            const qint64 now = platform::GetTickCount();
            const int silenceMs = lotNumber != 0 && lot.complete() ? 1000 : SilenceMs;
            if (!chunk.isEmpty()) {
                lastByte = now;
                Util::TraceReceived(text(chunk));
                got += chunk;
                if (feed() || got.size() >= byteLimit)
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
    const LotTryRead read = judgeLotTry(*this, shape, got, limit, [least](const QByteArray& bytes) {
        return bytes.size() >= least && bytes.back() == portable::ETX;
    });
    if (read.kind == LotTryRead::Kind::Foreign || (read.kind == LotTryRead::Kind::Rest && lastTry))
        dropLotRest(*this, shape, read, SilenceMs);

    auto end = [&](bool result) {
        progress.stop();
        putmsg(kept);
        if (Fstatus* s = Fstatus::instance())
            s->repaint();
        return result;
    };
    StreamedPhLot::Outcome outcome = lot.finish();
    // Only a whole answer of the request is a lot: bytes that balance by
    // chance before its end are none.
    if (outcome == StreamedPhLot::Outcome::Accepted && read.kind != LotTryRead::Kind::Taken)
        outcome = StreamedPhLot::Outcome::Refused;
    if (outcome == StreamedPhLot::Outcome::Accepted) {
        if (window)
            window->setToBeSaved(true);
        return end(true);
    }
    if (outcome == StreamedPhLot::Outcome::Cancelled) {
        portable::TellFailure(D(25), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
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
        portable::TellFailure(D(25), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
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
    // What the meter may still send for an earlier request (a lot that did
    // not come whole) is dropped before the count is asked again.
    SettleLine();
    RequestPacket3();
    if (selection.LotNumber != 0) {
        if (withCaption)
            putmsg(kept);
        return false;
    }
    portable::LotProgress progress(status);
    double shown = 0;
    if (Fstatus* s = Fstatus::instance())
        shown = s->FB1Sts->NumberRC(1, row().nch + 2);
    const qint64 expected = qint64(shown) * 17 + 2;
    // One try: the reply ends with a silence of 1200 ms, and is whole at the
    // ETX (and check byte) that balances the announced records.
    constexpr int Silence = 1200;
    const bool trailed = family == SingleLot::Ranged;
    const qint64 limit = platform::comm::ReplyByteLimit(expected);
    const platform::comm::AnswerShape shape{
        [trailed, expected, limit](const QByteArray& bytes) {
            return trailed ? portable::TrailedPacketEnd(bytes, expected, limit)
                           : portable::BalancedPacketEnd(bytes, expected, limit);
        },
        portable::LotWindowMs(*MSComm1, limit, Silence, row().cmd2cmddelay), 1, {}};
    BeginExchange(shape);
    RequestTry(row().getlot);
    const QByteArray got = ReceiveLotReply(Silence, expected, family == SingleLot::Flagged, progress, shape.end);
    if (family != SingleLot::Flagged)
        Util::TraceReceived(text(got));
    // A packet of fewer records than announced, or a damaged one, ends with
    // the silence: it is the try's answer as it is, for the checks below.
    const LotTryRead read = judgeLotTry(*this, shape, got, limit, [trailed](const QByteArray& bytes) {
        return trailed ? bytes.size() >= 3 && bytes.at(bytes.size() - 2) == portable::ETX
                       : bytes.size() >= 2 && bytes.back() == portable::ETX;
    });
    const QByteArray& received = read.reply;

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
        const bool broken = brokenOff(*this);
        fail();
        // A packet cut short, paused past the silence that ends it, damaged
        // or no packet opens no window, and the user is told at once, unless
        // Disconnect broke the read off. The rest of it, still on its way,
        // is dropped after that (it is no answer to the next request),
        // within one try's window: a meter that never stops talking holds
        // the program no longer.
        if (!broken) {
            platform::ui::MsgBox(D(156), platform::ui::Mb::OKOnly | platform::ui::Mb::Exclamation);
            dropLotRest(*this, shape, read, Silence);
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
