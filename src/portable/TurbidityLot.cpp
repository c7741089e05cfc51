// Get Lot of the portable turbidity meters: the count again, the lot request,
// count x 20 bytes of record frames, and a new lot window with one row per
// reading, the record received last in row 1.
#include "core/ArkiFunzFiles.h"
#include "core/ChannelText.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "portable/Fprinter.h"
#include "portable/PortableLink.h"
#include "core/ModelText.h"
#include "core/Trace.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Regional.h"
#include "platform/book/CellFormat.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"
#include "platform/comm/MSComm.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "platform/comm/ReadUntilSilence.h"
#include "core/link/PortableFrame.h"
#include "portable/LotReply.h"
#include "portable/PortableGlp.h"
#include "core/link/PrinterCommands.h"
#include "portable/SingleLotStatus.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot.h"
#include "workbook/LotWindow.h"
#include "workbook/WorkbookGlobals.h"

namespace {

using platform::ui::Mb::OKOnly;
using app::D;
using portable::row;

} // namespace

namespace RQ56246 {

// The lot window's columns: date, time, the readings, remarks.
void SetupTurbidityLotWindow(Flot* window)
{
    window->Load();
    window->setCaption(D(174) + QStringLiteral("1"));
    window->setCurrentLotNumber(1);
    window->Show();
    platform::book::F1Book* sheet = window->Sheet1;
    const int nch = std::clamp<int>(row().nch, 1, 4);
    sheet->SetMaxRow(std::max(1, Globals::PortableLots[0].SampleCount));
    sheet->SetMaxCol(nch + 3);
    sheet->SetColWidthTwips(true);
    sheet->SetColWidth(1, 3000);
    sheet->SetColWidth(2, nch + 2, 2000, false);
    sheet->SetColWidth(2, 3000);
    sheet->SetColWidth(nch + 3, 10240);
    sheet->SetColText(1, D(31));
    sheet->SetColText(2, D(32));
    for (int i = 1; i <= nch; ++i)
        sheet->SetColText(i + 2, app::ShownChannelText(row().descr[i]));
    sheet->SetColText(nch + 3, D(33));
    const QFont& f = Globals::AppFont;
    sheet->SetSelection(1, 1, sheet->MaxRow(), sheet->MaxCol());
    sheet->SetFont(f.family(), double(int(f.pointSizeF())), f.bold(), f.italic(), false, false, 0, false, false);
    sheet->SetSelection(1, 1, 1, 1);
}

bool DownloadTurbidityLot()
{
    Fprinter* w = Fprinter::instance();
    if (!w)
        return false;
    const int saved = platform::ui::screenMousePointer();
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    auto finish = [&](bool result) {
        platform::ui::setScreenMousePointer(saved);
        if (Fstatus* status = Fstatus::instance())
            status->update();
        return result;
    };
    // What the meter may still send for an earlier request (a lot that did
    // not come whole) is dropped before the first command.
    w->SettleLine();
    bool notANumber = false;
    if (!ReadTurbidityStatus(&notANumber)) {
        if (notANumber)
            platform::ui::MsgBox(D(183), OKOnly);
        return finish(false);
    }
    WakeTurbidityMeter(*w);
    const int nch = std::clamp<int>(row().nch, 0, 4);
    Fstatus* status = Fstatus::instance();
    const double count = status ? status->FB1Sts->NumberRC(1, nch + 2) : Globals::PortableLots[0].SampleCount;
    const qint64 expected = qint64(count) * 20;
    // The lot ends when the line has been quiet for SilenceMs; it is whole
    // once the announced records are in, and a reply longer than that is no
    // lot (a meter that never stops is told as soon as it passes it). One
    // try: its window is the pause after the request, the lot's time on the
    // line and the silence.
    constexpr int SilenceMs = 1200;
    const qint64 whole = std::max<qint64>(expected, 1);
    platform::comm::OwedAnswers& owed = w->MSComm1->owedAnswers();
    const platform::comm::AnswerShape shape{
        [whole](const QByteArray& bytes) -> qsizetype { return bytes.size() >= whole ? whole : 0; },
        portable::LotWindowMs(*w->MSComm1, whole, SilenceMs, row().cmd2cmddelay), 1, {}};
    w->BeginExchange(shape);
    w->RequestTry(row().getlot);
    ArkiFunz::Delay(row().cmd2cmddelay);
    // A meter that sends slower than its line runs is held to twice the
    // lot's time on the line and the silence.
    const platform::comm::SilenceReply transfer = platform::comm::ReadUntilSilence(
        *w->MSComm1, SilenceMs, {whole + 1, 2 * portable::LineMs(*w->MSComm1, whole + 1) + SilenceMs});
    Util::TraceReceived(QString::fromLatin1(transfer.bytes));
    if (transfer.lost)
        throw *transfer.lost;
    QByteArray received = transfer.bytes;
    const bool overlong = transfer.bounded || received.size() > whole;
    if (overlong || received.size() < expected) {
        // No lot: the user is told at once. What the meter still sends is
        // dropped after that, until the line is quiet, within one window
        // and what is left of the exchange's two. A lot cut short or paused
        // past the silence whose rest did not come by then stays open, and a
        // lot that did not come at all is still owed: the next request
        // waits for them.
        portable::TellFailure(D(156), OKOnly);
        if (received.isEmpty())
            return finish(false);
        QByteArray rest;
        const qint64 left = std::min(shape.windowMs, owed.budgetLeftMs());
        if (left > 0 && !platform::WaitCancelled() && w->MSComm1->PortOpen()) {
            rest = platform::comm::DropUntilQuiet(*w->MSComm1, SilenceMs, left);
            Util::TraceReceived(QString::fromLatin1(rest));
        }
        if (overlong || received.size() + rest.size() >= whole)
            owed.answered();
        else
            owed.keepOpen(received + rest);
        return finish(false);
    }
    owed.answered();

    auto* window = new Flot(w);
    SetupTurbidityLotWindow(window);
    const bool y791 = Globals::CurrentModel.trimmed() == QLatin1String("Y 791");
    platform::book::F1Book* sheet = window->Sheet1;
    for (int r = 1; r <= Globals::PortableLots[0].SampleCount; ++r) {
        const QByteArray frame = received.size() <= 20 ? received : received.right(20);
        received.chop(20);
        Util::TraceReceived(QString::fromLatin1(frame));
        QByteArray payload;
        const StxEtxCheckFrame::Test test = StxEtxCheckFrame::TestRecord(frame, &payload);
        if (test == StxEtxCheckFrame::Test::BadCheck) {
            // A damaged lot is not kept: the window closes without asking.
            Globals::NoDiscardPrompt = true;
            window->Close();
            return finish(false);
        }
        if (test != StxEtxCheckFrame::Test::Ok)
            return finish(false);
        auto year = DigitsValue(payload.mid(0, 4));
        const auto day = DigitsValue(payload.mid(4, 2)), month = DigitsValue(payload.mid(6, 2));
        const auto hour = DigitsValue(payload.mid(8, 2)), minute = DigitsValue(payload.mid(10, 2));
        const auto cell =
            TurbidityReadingCell(QString::fromLatin1(payload.mid(12, 5)), y791);
        if (year && *year == 99)
            year = 1999;
        if (!year || !day || !month || !hour || !minute || !cell || *year < 100 || *month < 1 || *month > 12) {
            platform::ui::MsgBox(D(183), OKOnly);
            return finish(false);
        }
        sheet->SetEntryRC(r, 1, Util::DateEntry(basic::DateSerial(*year, *month, *day)));
        sheet->SetEntryRC(r, 2, basic::FormatDate(basic::TimeSerial(*hour, *minute, 0), QStringLiteral("Short Time")));
        sheet->SetSelection(r, 3, r, 3);
        sheet->SetEnableProtection(false);
        // The mask is the invariant "0.00" or "###00"; the sheet's setter
        // takes the regional form a user would type.
        sheet->SetNumberFormat(platform::book::maskToRegional(cell->format, basic::regional()));
        sheet->SetEntryRC(r, 3, cell->entry);
        if (cell->overRange)
            sheet->SetTextRC(r, 4, D(160));
        sheet->SetEnableProtection(true);
    }
    sheet->SetSelection(1, 1, 1, 1);
    window->setToBeSaved(true);
    return finish(true);
}

} // namespace RQ56246
