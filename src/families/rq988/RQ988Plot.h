#pragma once
// The RQ 988 plot's remark line: the note of the first row of the sheet.
#include <QString>
#include <cstdint>

namespace RQ988Code {

// Row 1 of the notes column of the bench workbook's selected sheet; empty
// for a sheet mode outside 1 to 4 or a sheet without a notes column.
QString PlotSelection();

} // namespace RQ988Code
