#pragma once
// Model and firmware rules of the bench window: the firmware test that
// separates the old and the new protocol of the KTXYZ family, the sheet
// names of the new-firmware workbooks and the live-reading periods.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace KTXYZCode {

// True when the leading number of characters 1-2 is at least 11 and that of
// characters 3-4 at least 3 (two independent tests, not a version order:
// "2003" is new, "1202" old).
bool IsNewFirmware(const QString& version);
// Whether Function may be enabled after a connect: the models "RQ 984",
// "RQ 987", "RQ 986", "RQ 981" need the new firmware, other models always.
bool FunctionCommandAllowed(const QString& model, const QString& version);
// Names of sheets 1, 2, ... of the bench workbook for a model (compared
// trimmed) and sheet mode (1 live, 2 log, 3 opened live file, 4 opened log
// file), exact with their blanks. Empty when nothing is to be renamed: old
// firmware, another mode or a model without names.
QStringList BenchSheetNames(const QString& model, int sheetMode, const QString& version);

} // namespace KTXYZCode

namespace Globals {

// Live-reading period in ms of a period index; 30 ms for an unknown index.
int32_t GetLcdPeriod(int16_t index);

} // namespace Globals
