#pragma once
// The procedures of the meter families that the layers below them call (the
// workbook, the services, and the families' shared engines calling another
// family), and the graph's lot Plot, which the lot windows call. Each forwards
// straight to its family (app/FamilyCalls.cpp), so a lower layer needs none
// of the families' headers and every call is checked by the compiler.
#include <QString>
#include <cstdint>

class QWidget;
namespace benchlink { class Link; }
namespace Modulo1 { class PhotometerWindow; }
namespace platform::comm { class MSComm; }
namespace platform::book { class Workbook; }
namespace platform::ui { class CommonDialog; }

namespace workbook::family {

using Book = platform::book::Workbook;
using platform::ui::CommonDialog;

// The family savers answer -1 saved, 0 cancelled, 99 failed.
int16_t RQ197XSaveWorkbook(CommonDialog& dialog, Book& data, Book& buffer);
int16_t ThermometerSaveSheetsAsXls(CommonDialog& dialog, Book& data, Book& buffer);
void SetupTurbiditySheet(Book& book);
void RQ556XXSetupColumns(Book& book);
// False while no photometer code list is registered (no photometer is known).
bool IsListedModel(const QString& model);
void ThermometerPlotFillRow(Book& book, int32_t row);
void ShowLotsPopupMenu(int button);
void ThermometerSetSheetHeadings(const QString& trimmedModel);

// The RQ 988's Change Mode captions, live sheets, LCD units and notes cell.
void RQ988SetConnectedSheets();
void RQ988SetLcdUnits();
void RQ988CheckSheetColumn(int32_t row, int32_t col);
// The RQ 197X LCD panel, the mode of channel 1 (and of channel 2 too when
// `bothChannels`) back to 0, and the live layouts and Ion unit names.
void RQ197XLayoutLcdPanel();
void RQ197XResetChannelModes(bool bothChannels);
void RQ197XLayoutSheets1977(int source);
void RQ197XLayoutSheets1979(int source);
void RQ197XInitIonUnitNames();
// The column headed Remarks on a sheet of the RQ 1977 / 1979 live layout (0:
// none).
int RQ197XRemarksColumn(const QString& model, int sheet);
// The time series of the shown Plot takes row `row` of the bench workbook.
void AddTimeSeriesRow(Book& book, int32_t row);
// The Plot of a lot window's lot.
void PlotLotWindow(QWidget* lotWindow);

// The quantities each family plots (PlotUnitCount, PlotUnits) for the bench
// workbook's current sheet, and for a lot window's lot.
void KtxyzSetPlotUnits();
void KtxyzSetLotPlotUnits(int16_t lotMode);
QString KtxyzPlotCaption();
void RQ988SetGraphUnits();
void RQ197XSetPlotUnits1977();
void RQ197XSetPlotUnits1979();
void ThermometerSetGraphUnits();
void RQ50277SetGraphUnits();
// Unit n of the RQ556XX unit table (the table read first when still empty).
QString RQ556XXUnit(int n);
// A lot window of the RQ 1977 / 1979, and its Ion unit; the quantity title of
// its lot mode, its series and its data on the graph.
bool IsRQ197XLotWindow(const QWidget* lotWindow);
QString RQ197XLotIonUnit(const QWidget* lotWindow);
QString RQ197XPlotColumnTitle(int16_t lotMode, const Book& sheet);
void RQ197XPlotSeriesLot(int16_t lotMode, const QString& ionUnit);
void RQ197XPlotDataLot(Book& book);

// The reading on the LCD panel of the thermometers.
void ThermometerLcdRefresh();

// The calibration (GLP) reports into the GLP window: the RQ 988's records, and
// the calibration and setup reports of an RQ 197X channel.
void RQ988DisplayGLPInfo();
void RQ197XGlpReport1977(int channel);
void RQ197XGlpReport1979(int channel);
void RQ197XSetupReport1977(int channel);
void RQ197XSetupReport1979(int channel);

// The bench link the KTXYZ procedures are attached to (nullptr: none).
benchlink::Link* KtxyzAttachedLink();

// The log downloads the Get Log commands start: the RQ 988's sheets for the
// source and its arrays into the log sheets; the photometers' logs into their
// sheet, the marks of the records selected and the erase options of the
// special-function window. (The turbidimeter's are in FamilyPanel.h.)
void RQ988SetSheetsForSource();
void RQ988LoadLogDataIntoF1Book();
bool PhotometerDownloadLogIntoSheet(platform::comm::MSComm& port, Modulo1::PhotometerWindow& w);
void PhotometerDownloadLogRQ50277(platform::comm::MSComm& port, Modulo1::PhotometerWindow& w);
int16_t PhotometerMarkSelectedRecords(Modulo1::PhotometerWindow& w);
void PhotometerSetEraseLogRecOptionsIfLoaded();

// The photometer link as the lot-tag reading uses it: name n of the method
// list, the last reply, the "?TAG" reply read (Flush first, then the request
// the caller sends, then the read), and the disconnect of the window the link
// is attached to (false: no window attached).
QString PhotometerMethodName(int n);
const QString& PhotometerReply();
void PhotometerExpectTagId(platform::comm::MSComm& port);
int PhotometerReadReplyRQ50277(platform::comm::MSComm& port);
bool PhotometerDisconnectAttached(platform::comm::MSComm& port);

} // namespace workbook::family
