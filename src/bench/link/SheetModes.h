#pragma once
// The measuring mode that a sheet of the multi-sheet bench workbooks stands
// for, so that selecting a sheet while no meter is connected shows that
// sheet's units on the LCD panel. Pure tables.
#include <QString>
#include <optional>
#include <utility>

namespace benchlink {

// (mode, subtype): ReadingMode / ModeSubtype of KT 704, KT 724, KT 734,
// KT 754, RQ 794, RQ 797 and RQ 799 for sheet s under a sheet mode;
// nullopt when no table names it.
std::optional<std::pair<int, int>> KtxyzModeForSheet(const QString& model, int sheetMode, int s);
// (mode, range): RQ988Mode / RQ988Range for sheet s under RQ988SheetMode.
std::optional<std::pair<int, int>> RQ988ModeForSheet(int sheetMode, int s);
// (channel, mode) of an RQ 1977 / RQ 1979 sheet: sheets 1-4 channel 1, 5-8
// channel 2 (RQ 1979 only); mode 0 pH, 1 mV, 2 Rel mV, 3 Ion.
std::optional<std::pair<int, int>> RQ197XChannelForSheet(const QString& model, int s);

} // namespace benchlink
