// Get Lot #: the dispatch to the family download of the selected model, the
// lot selection every download starts from, and the generic download of the
// models whose whole protocol is their row of table Printer.
#include "families/rq197x/RQ197XLots.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "portable/Fprinter.h"
#include "portable/PortableLink.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Waits.h"
#include "platform/comm/CommError.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "portable/KTXYZPortable.h"
#include "portable/LotDownload.h"
#include "portable/LotReply.h"
#include "core/link/PrinterCommands.h"
#include "portable/SingleLotStatus.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot.h"
#include "workbook/WorkbookGlobals.h"

#include <QLabel>
#include <QPushButton>

namespace {

using platform::ui::Mb::Critical;
using platform::ui::Mb::OKOnly;

using app::D;
using app::model;
using portable::row;

} // namespace

// ---------------------------------------------------------------------------
// Dispatch

void Fprinter::b_getlot_Click()
{
    using portable::LotRoutine;
    // The reads let window events through while they wait, so a second click could otherwise start
    // a download inside this one. The button stays disabled until one of the exits below enables
    // it again.
    if (!b_getlot->isEnabled())
        return;
    b_getlot->setEnabled(false);
    CommuBreak = false;
    portable::TakeDisconnectAfterLot();
    const QString m = model();
    const LotRoutine routine = portable::LotRoutineOf(m);

    // One try of the model's family; the single-try families report their
    // own failures, so their answer counts as True.
    auto tryOnce = [&]() -> bool {
        switch (routine) {
        case LotRoutine::Turbidity:
            RQ56246::DownloadTurbidityLot();
            return true;
        case LotRoutine::RQ53914:
            // GetLot_53914 takes its try number from portable::LotTry; LotTryCount is the counter
            // of get_lot_2.
            Globals::LotTryCount = 1;
            return GetLot_53914();
        case LotRoutine::RQ53314:
            return GetLot_53314();
        case LotRoutine::RQ53377:
            return GetLot_53377();
        case LotRoutine::RQ53341:
            return GetLot_53341();
        case LotRoutine::RQ55711:
            GetLot_55711();
            return true;
        case LotRoutine::RQ53704:
            GetLot_53704();
            return true;
        case LotRoutine::RQ53604:
            GetLot_53604();
            return true;
        case LotRoutine::KTXYZ:
            KTXYZCode::GetLotRQ79X();
            return true;
        case LotRoutine::RQ197X: {
            // Without a status window the row passed on is 0.
            const int16_t current = Fstatus::instance() ? int16_t(Fstatus::instance()->FB1Sts->Row()) : int16_t(0);
            RQ197X::DownloadLot(current);
            return true;
        }
        case LotRoutine::Generic:
            // The answer is dropped because a failed exchange has already been reported inside
            // get_lot; passing False on would show D(25) a second time.
            get_lot();
            return true;
        }
        return true;
    };

    // Disconnect while the lot reply was awaited (the download was stopped),
    // or a device that went away (it failed): the link ends as Disconnect
    // ends it.
    auto endLink = [this] {
        CommuBreak = false;
        if (Globals::PortableConnected)
            b_connect_Click();
    };
    try {
        const int tries = portable::LotTries(routine);
        bool done = false;
        portable::TakeLotTriesEnded();
        // A try that found the meter talking on past any lot ends the tries:
        // the user is told at once.
        for (int n = 1; n <= tries && !done && !CommuBreak && !platform::WaitCancelled(); ++n) {
            // GetBinaryLoggerLot reads this number. Try 1 begins a new exchange, tries 2 and 3
            // keep the answers still owed to the earlier ones, and the last try drops an
            // unfinished reply instead of leaving it for a next one.
            portable::SetLotTry(n);
            done = tryOnce();
            if (portable::TakeLotTriesEnded())
                break;
        }
        portable::SetLotTry(1);
        // This also holds when a break or a cancelled wait ended the loop before a try succeeded.
        if (!done)
            portable::TellFailure(D(25), OKOnly | Critical);
    } catch (const basic::RuntimeError& e) {
        // Only a read error is dealt with here, by a message and the end of the link; control then
        // goes on below the handlers. Other errors go to the caller, with the button enabled first
        // if the link still stands.
        if (e.number() != platform::comm::CommErr::ReadError) {
            if (Globals::PortableConnected)
                b_getlot->setEnabled(true);
            throw;
        }
        platform::ui::MsgBox(D(25) + QLatin1Char('\r') + e.description(), OKOnly | Critical);
        endLink();
    } catch (...) {
        if (Globals::PortableConnected)
            b_getlot->setEnabled(true);
        throw;
    }
    // A Disconnect asked for during the download is carried out here, once the family routine has
    // returned.
    if (portable::DisconnectAfterLotAsked()) {
        endLink();
        portable::TakeDisconnectAfterLot();
        putmsg(D(536));
    }
    // After the link has ended the button stays disabled.
    if (Globals::PortableConnected)
        b_getlot->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Lot selection

bool Fprinter::GetSelectedLot(portable::LotSelection& lot)
{
    // False, without a message, means that there is no status window or sheet, or that the current
    // row is not one of the listed lots. Only LotNumber, SampleCount and PacketLength are filled
    // here; the times and channel flags come from the packet header.
    Fstatus* status = Fstatus::instance();
    if (!status || !status->FB1Sts)
        return false;
    platform::book::F1Book& sheet = *status->FB1Sts;
    const int r = sheet.Row();
    if (r < 1 || r > Globals::PortableLotCount)
        return false;
    const int nch = row().nch;
    lot.LotNumber = portable::ClipLotNumber(model(), sheet.NumberRC(r, 1));
    // Column 1 holds the lot number and the next nch columns the channel marks, so with two
    // channels the count is in column 4.
    lot.SampleCount = portable::ClipSampleCount(sheet.NumberRC(r, nch + 2));
    const QString mark = D(21).trimmed();
    int channels = 0;
    for (int c = 2; c <= 5; ++c)
        if (sheet.TextRC(r, c).trimmed() == mark)
            ++channels;
    // For example, 100 samples with two marked channels give 4 * 2 * 100 + 35 = 835 characters.
    lot.PacketLength = portable::LotPacketLength(model(), lot.SampleCount, channels);
    return true;
}

// ---------------------------------------------------------------------------
// Generic download

bool Fprinter::get_lot()
{
    // The former status text is put back after success or a missing selection; a failed exchange
    // leaves the text empty instead.
    const QString kept = putmsg(D(24));
    portable::LotSelection lot;
    if (!GetSelectedLot(lot)) {
        putmsg(kept);
        return false;
    }

    auto fail = [&] {
        status->setStyleSheet(QString());
        putmsg(QString());
        platform::ui::setScreenMousePointer(platform::ui::MousePointer::Default);
        portable::TellFailure(D(25), OKOnly | Critical);
        // The end command goes once what the meter may still send for the
        // failed request has come or the line has been quiet; after the
        // user's Disconnect nothing more is sent.
        if (!portable::DisconnectAfterLotAsked())
            basic::PassOver([this] {
                SettleLine();
                set_cmd(row().endcmd, QString(), false);
            });
        printer_unconnect();
        return false;
    };

    // The meter is first told which lot is meant, as two digits (lot 7 goes out as 07), and only
    // then asked to send it. Each request has its own exchange, begun with the shape of the answer
    // it expects.
    BeginExchange(SetFrameShape());
    if (!set_cmd(row().setlot, basic::Format(double(lot.LotNumber), QStringLiteral("00")), true))
        return fail();
    BeginExchange(TextPacketShape(lot.PacketLength));
    RequestTry(row().getlot);
    QString payload;
    if (!get_packet(payload, lot.PacketLength))
        return fail();
    // The packet must hold its whole header; a lot of one or two samples is
    // shorter than the old 33-character floor and still a lot.
    if (payload.size() < portable::LotHeaderLength(model()))
        return fail();

    const int pointer = platform::ui::screenMousePointer();
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    // The header must be decoded first: the sample writer relies on its count, times and channel
    // flags.
    DecodeLotHeader(payload, lot);
    WriteLotSamples(payload, lot);
    platform::ui::setScreenMousePointer(pointer);
    putmsg(kept);
    return true;
}

// Afterwards SampleCount is the header's count, no longer the clipped one of the status row, so
// later code must not assume that it is at least 1.
void Fprinter::DecodeLotHeader(const QString& payload, portable::LotSelection& lot)
{
    portable::DecodeLotHeader(model(), payload, lot);
}

void Fprinter::WriteLotSamples(const QString& payload, portable::LotSelection& lot)
{
    const QString m = model();
    auto* window = new Flot;
    // This must come before the loop, which moves FirstSampleTime on past the start of the lot.
    SetupLotWindow(lot, window);
    platform::book::F1Book& sheet = *window->Sheet1;
    const bool rq566644 = m == QLatin1String("RQ 566644");
    const bool rq9144 = m == QLatin1String("RQ 9144");
    // ChannelOn has flags for channels 1 to 4 only, and column 7, after their columns 3 to 6, is
    // kept for the remark.
    const int nch = std::min<int>(row().nch, 4);
    // Only whole samples are written; the rest of the count is reported.
    const int32_t present = portable::SamplesInPayload(m, row(), lot, payload);
    // A header count of 100 with 97 whole samples in the payload leaves out 3; a negative count is
    // taken as 0.
    const int32_t leftOut = std::max<int32_t>(lot.SampleCount, 0) - present;
    if (present > sheet.MaxRow())
        sheet.SetMaxRow(present);
    // The position counts from 1: after a 21-character header p is 22, and mid(p - 1, 4) takes
    // characters 22 to 25.
    int p = portable::LotHeaderLength(m) + 1;
    const QString timeMask = rq9144 ? QStringLiteral("hh:mm:ss") : QStringLiteral("Short Time");
    for (int32_t n = 1; n <= present; ++n) {
        sheet.SetEntryRC(n, 1, Util::DateEntry(lot.FirstSampleTime));
        sheet.SetEntryRC(n, 2, basic::FormatDate(lot.FirstSampleTime, timeMask));
        lot.FirstSampleTime += lot.SampleInterval;
        if (rq566644) {
            // Both fields are taken whatever the channel flags say, so the position moves by 8 and
            // the channel loop is skipped.
            WriteRQ566644Sample(payload.mid(p - 1, 4), payload.mid(p + 3, 4), sheet, n);
            p += 8;
            continue;
        }
        for (int i = 1; i <= nch; ++i) {
            // A channel that is off takes no characters, so the position stays, but its column is
            // left empty. With channels 1 and 3 on, adjacent fields go to columns 3 and 5.
            if (!lot.ChannelOn[size_t(i)])
                continue;
            const portable::LotCell cell = portable::ChannelCell(m, row(), i, payload.mid(p - 1, 4));
            if (cell.kind == portable::LotCell::Kind::Number)
                sheet.SetNumberRC(n, i + 2, cell.number);
            else
                sheet.SetTextRC(n, i + 2, cell.text);
            // The remark is added beside the cell already written, and one remark serves all
            // channels of the row.
            if (cell.outOfRange)
                sheet.SetTextRC(n, 7, D(173));
            p += 4;
        }
    }
    window->setToBeSaved(true);
    Globals::NoDiscardPrompt = false;
    // The lot is kept and get_lot still answers True; the user only learns how many samples are
    // not in the sheet.
    if (leftOut > 0)
        ReportLeftOutSamples(leftOut);
}

// The two fields are decoded together by RQ566644Cells and go to columns 3 and 4, each as a number
// or as text according to its kind.
void Fprinter::WriteRQ566644Sample(const QString& reading, const QString& second, platform::book::Workbook& sheet,
                                   int32_t r)
{
    const std::array<portable::LotCell, 2> cells = portable::RQ566644Cells(row(), reading, second);
    for (int k = 0; k < 2; ++k) {
        if (cells[size_t(k)].kind == portable::LotCell::Kind::Number)
            sheet.SetNumberRC(r, 3 + k, cells[size_t(k)].number);
        else
            sheet.SetTextRC(r, 3 + k, cells[size_t(k)].text);
    }
}

void Fprinter::ReportLeftOutSamples(int32_t leftOut)
{
    portable::TellFailure(Util::FormatMessage(D(519), {QString::number(leftOut)}), OKOnly | platform::ui::Mb::Exclamation);
}
