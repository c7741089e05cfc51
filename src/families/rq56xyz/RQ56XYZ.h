#pragma once
// The RQ56XYZ thermometers on the bench window: listening connect, frames
// cut from what the bench port received, the reading parsed once per LCD
// period, the thermometer LCD panel, the live rows, the sheet layouts, the
// XLS save with the header block, and the values the graph window plots.
//
// The thermometers are never sent anything. The bench port's receive event
// appends to Globals::RQ56XYZRxBuffer; the clock tick cuts the newest frame
// (TakeFrame); the clock step parses it (ParseReading) and paints the panel
// (LcdRefresh). A meter silent for ten LCD periods is reported and
// disconnected.
//
// The family works on the bench window through a bench link. The functions
// without a link use the link the bench window attached (see
// families/ktxyz/KTXYZLink.h) and do nothing without one.
#include "families/rq56xyz/RQ56XYZFrame.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace benchlink { class Link; }
namespace platform::book { class Workbook; }
namespace platform::ui { class CommonDialog; }

namespace Globals {
// The last complete frame cut from the receive text; empty: none since the
// last parse.
inline QString RQ56XYZFrame;
// Parses in a row that found no frame.
inline int16_t RQ56XYZEmptyFrames = 0;
// A frame has been parsed since the last connect.
inline bool RQ56XYZReadingReady = false;
// The date (regional short date) and time ("hh:mm:ss") of the last parse.
inline std::array<QString, 2> RQ56XYZSampleTime;
// The last parsed reading.
inline RQ56XYZ::Reading RQ56XYZReading;
// The sheet columns of the quantities chosen for the graph (entries 1 to 4),
// parallel to Globals::PlotUnits; Globals::PlotUnitCount says how many count.
inline std::array<int16_t, 5> RQ56XYZPlotColumns{};
} // namespace Globals

namespace RQ56XYZ {

// ---- frames and the reading -----------------------------------------------------
// Cuts the newest frame out of the receive text into Globals::RQ56XYZFrame:
// after CR LF (one probe) or CR LF CR LF (two probes).
void TakeFrame();
void TakeFrame2();
// Parses Globals::RQ56XYZFrame into the reading: true when there was a frame.
// The tenth parse in a row without one declares the link lost: dictionary 25
// in a message box, autolog stopped, the bench window disconnected.
bool ParseReading(benchlink::Link& link);
bool ParseReading();
// The link lost: dictionary 25 (and under it what the port said, when the
// device went away), autolog stopped, the bench window disconnected.
void EndLostLink(benchlink::Link& link, const QString& deviceText = {});
// A port event of the listening link: a device that went away ends it.
void PortEvent(benchlink::Link& link, int event);

// ---- connect and the LCD panel ----------------------------------------------------
// Listens for 3 s on the bench port (opened at 1200 baud by the bench
// connect): 0 when the meter was heard, -1 when it was not.
int16_t BenchConnectOneProbe(benchlink::Link& link);
int16_t BenchConnectTwoProbes(benchlink::Link& link);
void LcdRefresh(benchlink::Link& link);
void LcdRefresh();
void LcdClear(benchlink::Link& link);

// ---- live rows ------------------------------------------------------------------------
// Appends the current reading as a row of sheet 1 for the model (trimmed
// name); nothing before the first reading of a connection unless Log Sample
// asks (Globals::RQ56XYZSettings[1]).
void AppendReading(platform::book::Workbook& book, const QString& model, benchlink::Link* link);
void AppendReading(benchlink::Link& link);

// ---- sheets, save, plot values --------------------------------------------------
// Lays sheet 1 of the bench workbook out for the model (trimmed name).
void SetSheetHeadings(platform::book::Workbook& book, const QString& model);
void SetSheetHeadings(const QString& model);
// Saves every sheet of the bench workbook as XLS, each with its header block
// in A1:T14 above 20 inserted rows: -1 saved, 0 cancelled, 99 failed (the
// sheets are given back as they were).
int16_t SaveSheetsAsXls(platform::ui::CommonDialog& dialog, platform::book::Workbook& book,
                        platform::book::Workbook& buffer);
// The quantities of the items mask that the graph may plot, at most four,
// from the highest bit down (names and sheet columns).
struct GraphUnit {
    QString name;
    int16_t column;
};
std::vector<GraphUnit> GraphUnitsOf(int32_t mask);
// Fills Globals::PlotUnits, RQ56XYZPlotColumns and PlotUnitCount from
// Globals::SelectedItemsMask while the sheet holds live readings or an
// opened file of them (SheetMode 1 or 3).
void SetGraphUnits();
// A thermometer cell as a plot value in the plot unit
// (Globals::RQ56XYZSettings[0]: 0 Fahrenheit, else Celsius): 999999 for an
// empty cell, "---" or "ERR"; 0 for a unit text that is neither.
double ParseTemperatureCell(const QString& text, const QString& unit);

} // namespace RQ56XYZ
