// The lot windows of downloaded lots: the generic window Flot and the
// RQ 53377 window laid out before the samples are written, and the lot's
// remark text from the flags the meter reports for it.
#include "core/ChannelText.h"
#include "core/Globals.h"
#include "portable/Fprinter.h"
#include "core/ShellGlobals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "portable/LotDownload.h"
#include "portable/LotFormats.h"
#include "workbook/LotWindow.h"
#include "workbook/WorkbookGlobals.h"
#include "portable/PortableText.h"

namespace {

using portable::D;
using portable::isModel;
using portable::model;

// Models whose channel columns follow the lot's channels.
bool channelColumnsByLot()
{
    return isModel({"RQ 53914", "PH 614", "RQ 53964", "RQ 53314", "RQ 53394", "RQ 53374", "RQ 53377", "RQ 53341",
                    "RQ 53347"});
}

// The title of channel j: "°C/°F" follows the meter's temperature unit when
// the rule applies.
QString channelTitle(int j, bool rule)
{
    const QString descr = Globals::PrinterCommands.descr[size_t(j)];
    if (rule && descr == QStringLiteral("°C/°F"))
        return Globals::PortableCelsius ? QStringLiteral("°C") : QStringLiteral("°F");
    return app::ShownChannelText(descr);
}

// The directory entry of a lot number (entries 0 to 16), or nullptr.
const Globals::PortableLot* entryOf(int lotNumber)
{
    for (const Globals::PortableLot& e : Globals::PortableLots)
        if (e.LotNumber == lotNumber)
            return &e;
    return nullptr;
}

// Channel columns of a lot by its entry; without an entry every channel
// column shows, so that no value is hidden.
void channelWidths(platform::book::Workbook& sheet, int nch, int lotNumber)
{
    const Globals::PortableLot* e = entryOf(lotNumber);
    for (int j = 1; j <= nch; ++j)
        sheet.SetColWidth(j + 2, (!e || e->Channel[size_t(j)]) ? 2000 : 0);
}

// The application's font over the lot's rows, then the first cell alone.
// The row count is set first, so that the font reaches only the rows of the
// lot and a saved lot holds no formatted empty rows beyond them.
void fontAndRows(platform::book::F1Book& sheet, int32_t samples)
{
    const QFont& f = Globals::AppFont;
    sheet.SetMaxRow(std::max<int32_t>(samples, 10));
    sheet.SetSelection(1, 1, sheet.MaxRow(), sheet.MaxCol());
    sheet.SetFont(f.family(), double(int(f.pointSizeF())), f.bold(), f.italic(), false, false, 0, false, false);
    sheet.SetSelection(1, 1, 1, 1);
}

workbook::LotWindow& lotWindow(QWidget* w)
{
    auto* lot = qobject_cast<workbook::LotWindow*>(w);
    if (!lot)
        throw basic::RuntimeError(438, QStringLiteral("Object doesn't support this property or method"));
    return *lot;
}

} // namespace

void Fprinter::SetupLotWindow(const portable::LotSelection& lot, QWidget* w)
{
    workbook::LotWindow& window = lotWindow(w);
    window.setCurrentLotNumber(lot.LotNumber);
    // The window loads at the first use of its caption: its own caption and
    // size come first, what is set here after them.
    window.Load();
    if (isModel({"RQ 53914", "PH 614", "RQ 53964", "RQ 53314", "RQ 53394", "RQ 53374", "RQ 53377", "RQ 53341",
                 "RQ 53347", "RQ 55711", "RQ 53714", "RQ 53784", "RQ 53704", "RQ 53604", "KT 640", "PH 984"}))
        window.setCaption(lot.LotNumber != 0 ? D(174) + QString::number(lot.LotNumber) : D(121));
    window.Show();
    platform::book::F1Book& sheet = *window.Sheet1;
    const int nch = std::clamp<int>(Globals::PrinterCommands.nch, 0, 4);
    sheet.SetMaxCol(nch + 3);
    sheet.SetColWidth(1, 3000);
    if (!channelColumnsByLot()) {
        if (nch > 0)
            sheet.SetColWidth(2, nch + 2, 2000, false);
        else
            sheet.SetColWidth(2, 2000);
    } else if (lot.LotNumber != 0) {
        channelWidths(sheet, nch, lot.LotNumber);
    }
    sheet.SetColWidth(nch + 3, 10240);
    sheet.SetColText(1, D(31));
    sheet.SetColText(2, D(32));
    const bool rule = channelColumnsByLot() && !isModel({"PH 614"});
    for (int j = 1; j <= nch; ++j)
        sheet.SetColText(j + 2, channelTitle(j, rule));
    sheet.SetColText(nch + 3, D(33));
    fontAndRows(sheet, lot.SampleCount);
}

void Fprinter::SetupLotWindow53377(const portable::LotSelection& lot, QWidget* w)
{
    auto& window = lotWindow(w);
    window.setCurrentLotNumber(lot.LotNumber);
    window.Load();
    platform::book::F1Book& sheet = *window.Sheet1;
    const int nch = std::clamp<int>(Globals::PrinterCommands.nch, 0, 4);
    if (lot.LotNumber != 0) {
        window.setCaption(D(174) + QString::number(lot.LotNumber));
        window.setWidthTwips(7890);
        window.Show();
        sheet.SetMaxCol(nch + 3);
        sheet.SetColWidth(1, 3000);
        channelWidths(sheet, nch, lot.LotNumber);
        sheet.SetColWidth(nch + 3, 10240);
        sheet.SetColText(nch + 3, D(33));
    } else {
        window.setCaption(D(121));
        window.Show();
        sheet.SetMaxCol(nch + 5);
        sheet.SetColWidth(1, 3000);
        sheet.SetColWidth(3, 2000);
        sheet.SetColWidth(nch + 3, 4800);
        sheet.SetColWidth(nch + 4, 10800);
        sheet.SetColWidth(nch + 5, 17640);
        sheet.SetColText(nch + 3, D(187));
        sheet.SetColText(nch + 4, D(188));
        sheet.SetColText(nch + 5, D(33));
    }
    sheet.SetColText(1, D(31));
    sheet.SetColText(2, D(32));
    for (int j = 1; j <= nch; ++j)
        sheet.SetColText(j + 2, channelTitle(j, true));
    fontAndRows(sheet, lot.SampleCount);
}

void Fprinter::WriteLotRemarks(int entry, platform::book::Workbook& sheet)
{
    const int nch = std::clamp<int>(Globals::PrinterCommands.nch, 0, 4);
    sheet.SetTextRC(1, nch + 3, QString());
    if (entry < 0 || entry >= int(Globals::PortableLots.size()))
        return;
    const Globals::PortableLot& e = Globals::PortableLots[size_t(entry)];
    const bool noTemperature = isModel({"RQ 53914", "PH 614", "RQ 53964"}) && !(e.FlagByte & 0x04);
    sheet.SetTextRC(1, nch + 3, portable::lots::LotRemarkText(e.FlagByte, e.Channel[1], noTemperature,
                                                              [](int n) { return D(n); }));
}
