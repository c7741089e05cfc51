// The shell binds the calls the layers below the families make into them
// (workbook/Family.h) to the families' own procedures.
#include "workbook/Family.h"
#include "workbook/FamilyPanel.h"

#include "core/PhotometerModels.h"
#include "database/LoggerViews.h"
#include "families/ktxyz/KTXYZLink.h"
#include "families/ktxyz/KTXYZPlot.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "families/photometer/PhotometerLog.h"
#include "families/photometer/PhotometerOptionsWindow.h"
#include "families/photometer/PhotometerWindow.h"
#include "families/rq197x/Flot197X.h"
#include "families/rq197x/RQ197XLayouts.h"
#include "families/rq197x/RQ197XLcd.h"
#include "families/rq197x/RQ197XPlotUnits.h"
#include "families/rq197x/RQ197XReports.h"
#include "families/rq197x/RQ197XShared.h"
#include "families/rq197x/RQ197XTitle.h"
#include "families/rq556xx/RQ556XX.h"
#include "families/rq556xx/RQ556XXProtocol.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "families/rq56xyz/RQ56XYZPlot.h"
#include "families/rq988/RQ988Code.h"
#include "families/tz944477/TZ944477.h"
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "platform/book/F1Book.h"
#include "views/MeterPanel.h"

namespace workbook::family {

// The dialog and both books are passed by reference, so the family's procedure works on the
// caller's own objects, and its int16_t result comes back unchanged.
int16_t RQ197XSaveWorkbook(CommonDialog& d, Book& a, Book& b) { return RQ197X::SaveWorkbook(d, a, b); }
int16_t ThermometerSaveSheetsAsXls(CommonDialog& d, Book& a, Book& b) { return RQ56XYZ::SaveSheetsAsXls(d, a, b); }

// Whether the book is the bench window's own is decided by address, not by content or model.
// Without a current panel, or with a panel that has no book, the columns alone are set up, so the
// call also serves sheets outside the bench window.
void SetupTurbiditySheet(Book& book)
{
    // The bench window's own sheet gets the whole layout with its panels.
    if (const auto panel = bench::CurrentMeterPanel(); panel && panel->book && static_cast<Book*>(panel->book) == &book)
        TZ944477::SetupTurbiditySheet(*panel);
    else
        TZ944477::SetupTurbidityColumns(book);
}
void RQ556XXSetupColumns(Book& book) { RQ556XX::SetupColumns(book); }

// The Modulo1 qualifier matters here, as in the other calls that share their name with the
// procedure they reach: without it the function would call itself without end.
bool IsListedModel(const QString& model)
{
    return Modulo1::IsListedModel(model);
}

void ThermometerPlotFillRow(Book& book, int32_t row) { RQ56XYZ::PlotFillRow(book, row); }
// The button number is narrowed to 16 bits on the way, so it has to fit an int16_t.
void ShowLotsPopupMenu(int button) { RQ50277::ShowLotsPopupMenu(int16_t(button)); }

void ThermometerSetSheetHeadings(const QString& trimmedModel)
{
    RQ56XYZ::SetSheetHeadings(trimmedModel);
}

void RQ988SetConnectedSheets() { RQ988Code::SetConnectedSheets(); }
void RQ988SetLcdUnits() { RQ988Code::SetLcdUnits(); }
void RQ988CheckSheetColumn(int32_t row, int32_t col) { RQ988Code::CheckSheetColumn(row, col); }

void RQ197XLayoutLcdPanel() { RQ197X::LayoutLcdPanel(); }
// Channels are counted from 1 here, and entry 0 is left alone. Channel 1 is reset on every call;
// channel 2 keeps its mode unless bothChannels is set.
void RQ197XResetChannelModes(bool bothChannels)
{
    RQ197X::ChannelReading[1].Mode = 0;
    if (bothChannels)
        RQ197X::ChannelReading[2].Mode = 0;
}
// The 1977 and 1979 procedures are separate pairs throughout this file. Nothing here checks the
// model, so the caller has to pick the matching one.
void RQ197XLayoutSheets1977(int source) { RQ197X::LayoutSheets1977(source); }
void RQ197XLayoutSheets1979(int source) { RQ197X::LayoutSheets1979(source); }
void RQ197XInitIonUnitNames() { RQ197X::InitIonUnitNames(); }
int RQ197XRemarksColumn(const QString& model, int sheet) { return RQ197X::RemarksColumn(model, sheet); }

void AddTimeSeriesRow(Book& book, int32_t row) { Modulo2::AddTimeSeriesRow(book, row); }
void PlotLotWindow(QWidget* lotWindow) { graph::Frmgraph::PlotLotWindow(lotWindow); }

void KtxyzSetPlotUnits() { KTXYZCode::SetPlotUnits(); }
void KtxyzSetLotPlotUnits(int16_t lotMode) { KTXYZCode::SetLotPlotUnits(lotMode); }
QString KtxyzPlotCaption() { return KTXYZCode::GetPlotCaption(); }
void RQ988SetGraphUnits() { RQ988Code::SetGraphUnits(); }
void RQ197XSetPlotUnits1977() { RQ197X::SetPlotUnitsRQ1977(); }
void RQ197XSetPlotUnits1979() { RQ197X::SetPlotUnitsRQ1979(); }
void ThermometerSetGraphUnits() { RQ56XYZ::SetGraphUnits(); }
void RQ50277SetGraphUnits() { RQ50277::SetGraphUnits(); }

// Fills the unit table on first use, taking an empty entry 1 as the sign that it has not been
// filled yet. Entry 1 is tested whatever n is, so one call to InitUnits serves later requests for
// other units. n indexes the table directly and must lie within it; a negative n would turn into a
// huge size_t.
QString RQ556XXUnit(int n)
{
    if (RQ556XX::RQ556XXUnits[1].isEmpty())
        RQ556XX::InitUnits();
    return RQ556XX::RQ556XXUnits[size_t(n)];
}

// qobject_cast yields null for a null pointer as well as for a window of another class, so both
// answer false.
bool IsRQ197XLotWindow(const QWidget* lotWindow) { return qobject_cast<const Flot197X*>(lotWindow) != nullptr; }
// A null pointer or a window of another class gives an empty unit instead of an error, so the
// caller need not ask IsRQ197XLotWindow first.
QString RQ197XLotIonUnit(const QWidget* lotWindow)
{
    const auto* lot = qobject_cast<const Flot197X*>(lotWindow);
    return lot ? lot->IonUnit : QString();
}
QString RQ197XPlotColumnTitle(int16_t lotMode, const Book& sheet) { return RQ197X::PlotColumnTitle(lotMode, sheet); }
void RQ197XPlotSeriesLot(int16_t lotMode, const QString& ionUnit) { RQ197X::PlotSeriesLot(lotMode, ionUnit); }
void RQ197XPlotDataLot(Book& book) { RQ197X::PlotDataLot(book); }

void ThermometerLcdRefresh() { RQ56XYZ::LcdRefresh(); }

void RQ988DisplayGLPInfo() { RQ988Code::DisplayGLPInfo(); }
void RQ197XGlpReport1977(int channel) { RQ197X::GlpReport1977(channel); }
void RQ197XGlpReport1979(int channel) { RQ197X::GlpReport1979(channel); }
void RQ197XSetupReport1977(int channel) { RQ197X::SetupReport1977(channel); }
void RQ197XSetupReport1979(int channel) { RQ197X::SetupReport1979(channel); }

benchlink::Link* KtxyzAttachedLink() { return KTXYZCode::AttachedLink(); }

void RQ988SetSheetsForSource() { RQ988Code::SetSheetsForSource(); }
void RQ988LoadLogDataIntoF1Book() { RQ988Code::LoadRQ988LogDataIntoF1Book(); }
// The turbidity calls from here on act on the panel handed in, whereas SetupTurbiditySheet looks
// up the current one itself.
void DisableTurbidityButtons(const bench::MeterPanel& panel) { TZ944477::DisableTurbidityButtons(panel); }
void EnableTurbidityButtons(const bench::MeterPanel& panel) { TZ944477::EnableTurbidityButtons(panel); }
bool GetTurbidityLot(const bench::MeterPanel& panel) { return TZ944477::GetTurbidityLot(panel); }
bool PhotometerDownloadLogIntoSheet(platform::comm::MSComm& port, Modulo1::PhotometerWindow& w)
{
    return Modulo1::DownloadLogIntoSheet(port, w);
}
// Unlike PhotometerDownloadLogIntoSheet, this gives the caller no result to test.
void PhotometerDownloadLogRQ50277(platform::comm::MSComm& port, Modulo1::PhotometerWindow& w)
{
    Modulo1::DownloadLogRQ50277(port, w);
}
int16_t PhotometerMarkSelectedRecords(Modulo1::PhotometerWindow& w) { return Modulo1::MarkSelectedRecords(w); }
void PhotometerSetEraseLogRecOptionsIfLoaded() { Modulo1::YxxSpecialFunction::SetEraseLogRecOptionsIfLoaded(); }

// n is used as the index just as it comes, so the caller must keep it within the method table.
QString PhotometerMethodName(int n) { return Modulo1::YxxMethods[size_t(n)].Name; }
// Returns a reference to the shared reply text, not a copy: a caller that needs the text after a
// further exchange with the meter has to copy it first.
const QString& PhotometerReply() { return Modulo1::YxxReply; }
// The port is flushed before the expected kind is set, so TagId is what stands when the call
// returns, ready for the next reply.
void PhotometerExpectTagId(platform::comm::MSComm& port)
{
    Modulo1::Flush(port);
    Modulo1::YxxReplyKind = Modulo1::Kind::TagId;
}
int PhotometerReadReplyRQ50277(platform::comm::MSComm& port) { return Modulo1::ReadReplyRQ50277(port); }
// False means that no photometer window was attached and the port was left untouched. True means
// that the disconnect procedure ran; it does not report how that went.
bool PhotometerDisconnectAttached(platform::comm::MSComm& port)
{
    Modulo1::PhotometerWindow* pw = Modulo1::AttachedWindow();
    if (!pw)
        return false;
    Modulo1::DisconnectPhotometer(port, *pw);
    return true;
}

} // namespace workbook::family
