#pragma once
// The graph data model: up to four series of values on a common time axis,
// filled from the rows of a workbook sheet (column 1 the date, column 2 the
// time of day, columns 3 to 6 the values of series 1 to 4), and the loaders
// that fill it.
//
// The arrays hold points 1 to GraphPointLimit (element 0 holds no point),
// take their memory at the first load and never shrink: a load overwrites
// points 1 to the new GraphPointCount and leaves the elements above it as
// they were.
#include "core/link/BenchGlobals.h"
#include "platform/basic/FirstUseArray.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::book { class Workbook; }
namespace Modulo3 { struct SeriesReader; }

namespace Globals {

// A cell that gave no value.
constexpr double NoValue = 999999;
// The most points a graph holds.
constexpr int32_t GraphPointLimit = 64000;

// x of point i: whole seconds from GraphStartTime to the row of point i.
using GraphPoints = basic::FirstUseArray<double, GraphPointLimit + 1>;
inline GraphPoints GraphTimes;
// Values of series 1 to 4 (GraphValues[1] ... GraphValues[4]); NoValue where
// the cell gave none. Element 0 is unused.
inline std::array<GraphPoints, 5> GraphValues;
// GraphPointCount is the bench window's (BenchGlobals.h): it is 0 when the
// bench window starts.
// Date plus time of the first row loaded, as a day count.
inline double GraphStartTime = 0;
// GraphTimes of the last point loaded by a sheet loader.
inline double GraphEndTime = 0;
// Series n (1 to 4) is drawn when 1.
inline std::array<int16_t, 5> SeriesEnabled{0, 0, 0, 0, 0};
// Series n received a value other than NoValue in the latest load.
inline std::array<int16_t, 5> SeriesHasData{0, 0, 0, 0, 0};
// Lower and upper bound of the y axis of series n (YMin[1] is Y1Min ...).
inline std::array<double, 5> YMin{0, 0, 0, 0, 0};
inline std::array<double, 5> YMax{0, 0, 0, 0, 0};
// Names and units of the plotted quantities, entries 1 to 4 ("NULL" beyond
// PlotUnitCount).
inline std::array<QString, 5> PlotUnits{};

// Where the points of the graph came from: the whole of a sheet (so that a
// row the bench window adds to that sheet belongs to the same graph) or
// anything else (a selected block, a lot window, a family loader).
struct GraphSourceInfo {
    const platform::book::Workbook* book = nullptr; // the workbook read by the load
    int sheet = 0;                                    // its sheet read
    bool wholeSheet = false;                          // loaded from row 1 to the first empty row
    const Modulo3::SeriesReader* reader = nullptr;    // how the load read its rows
};
inline GraphSourceInfo GraphSource;

} // namespace Globals

namespace Modulo3 {

using Book = platform::book::Workbook;

// The value of one cell for plotting: NoValue for an empty text or one whose
// first three characters read "---" or "ERR" (any case); otherwise the text
// read as a regional number, 0 when it is none.
double ParseCellValue(const QString& text);
// Whole hours of a day count (days counted toward zero times 24, plus the
// hour of its time of day), the minutes and the seconds of its time of day.
// The time of day is taken to the nearest second.
int32_t HoursOfTime(double days);
int16_t MinutesOfTime(double days);
int16_t SecondsOfTime(double days);
// The x of a row: seconds from start to date + time.
double PointTime(double date, double time, double start);

// Resets the model and loads the rows of the selected block of the active
// sheet (at most GraphPointLimit points; more rows give the limit message).
void LoadSeriesFromSelection(Book& book);
// Resets the model and loads the active sheet from row 1 to the first empty
// row (at most GraphPointLimit points, then the limit message).
void LoadSeriesFromLot(Book& book);

// How a family's loader reads its sheet: the value of series n (1 to 4) in a
// row, the sheet column that series n comes from (for the selected block's
// switches), and the widening of the y bounds for point i.
struct SeriesReader {
    std::function<double(const Book& book, int row, int series)> value;
    std::function<int(int series)> column;
    void (*widen)(int32_t i) = nullptr;
};
// The generic reader: series n from column n + 2, ParseCellValue, and
// ArkiFunz::WidenSeriesRanges.
const SeriesReader& DefaultSeriesReader();
// The loaders with a family's reader: the whole sheet (bounds 0 to 0.1,
// series 1 to PlotUnitCount on), the selected block (bounds 0 to 100, series
// whose column lies in the block on), and one row just written.
void LoadSheetRows(Book& book, const SeriesReader& reader);
void LoadSelectedRows(Book& book, const SeriesReader& reader);
void AddSheetRow(Book& book, int32_t row, const SeriesReader& reader);

// Series 1 to PlotUnitCount switched on, the others off.
void SetSeriesVisibility();

// The point-limit message: dictionary 76 followed by "64000", titled 75.
void ShowPointLimitMessage();

} // namespace Modulo3

namespace Modulo2 {
// Adds or replaces the point whose index is the row number, when the graph
// was loaded from the whole of this sheet (rows written since the last point
// are read as well); a row of another source is not part of the graph on
// show and changes nothing, nor does a row without a date.
void AddTimeSeriesRow(Modulo3::Book& book, int32_t row);
} // namespace Modulo2

namespace ArkiFunz {
// Widens the y bounds of the loaded series for point i.
void WidenSeriesRanges(int32_t i);
} // namespace ArkiFunz
