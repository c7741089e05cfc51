#pragma once
// The RQ 988 plot's remark line: the note of the first row of the sheet.
#include <QString>
#include <cstdint>

namespace RQ988Code {

// The notes column (the last one) of a sheet in the layout of the sheet mode
// (1 and 3 live, 2 and 4 log); 0 for a sheet without one.
int NotesColumn(int16_t sheetMode, int sheet);
// Row 1 of the notes column of the bench workbook's selected sheet; empty
// for a sheet mode outside 1 to 4 or a sheet without a notes column.
QString PlotSelection();

} // namespace RQ988Code
