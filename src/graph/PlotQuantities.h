#pragma once
// The quantities a Plot puts on the graph: how many series (PlotUnitCount)
// and what each is called (PlotUnits), by model, sheet and sheet mode; each
// family's tables give its own.
namespace Modulo3 {
// For the bench window's and the RQ 50277 lot window's Plot: starts from the
// caller's PlotUnitCount; entries above the final count, up to 4, read "NULL".
void SetSeriesUnits();
} // namespace Modulo3

namespace ArkiFunz {
// For the portable lot windows: the table row's quantity texts; a "°C/°F"
// column of a portable meter's downloaded lot is named after the unit the
// meter reported (reviewed: the lot window shows a stored lot).
void ApplyTemperatureUnit(bool reviewed);
} // namespace ArkiFunz
