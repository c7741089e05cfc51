#pragma once
// What the KTXYZ meters plot: the quantities of each sheet of the bench
// workbook and of a lot window's lot, and the graph's caption (the remark
// line of the print sheet).
#include <QString>
#include <cstdint>

namespace KTXYZCode {

// PlotUnitCount and PlotUnits(1..3) for the current sheet of the bench
// workbook by model (trimmed CurrentModel) and SheetMode; a model, sheet or
// sheet mode outside the tables sets nothing. The RQ 1977 and RQ 1979 go to
// their family's tables.
void SetPlotUnits();
// The same for a lot of an RQ 79X or KT 7X4 lot window, by its lot mode.
void SetLotPlotUnits(int16_t lotMode);
// Row 1 of the current sheet's remarks column, for sheet modes 1 to 4 and
// sheets 1 to 8; otherwise the empty text.
QString GetPlotCaption();
// The column GetPlotCaption reads: 0 for none.
int PlotCaptionColumn(const QString& trimmedModel, int sheetMode, int sheet);

} // namespace KTXYZCode
