#pragma once
// Cell number formats of the bench workbooks, set the way the row writers of
// several families set them: on one cell, with the sheet's protection lifted
// for the change.
#include <QString>

namespace platform::book { class Workbook; }

namespace RQ56XYZ {

// For a kind of 1 to 4 (all alike; the writers pass 1 for a date, 2 for a
// time, 3 for a number): makes (row, column) the active cell of the current
// sheet, switches the sheet's protection off, gives the selection the number
// format `mask` (written with the regional separators) and switches the
// protection on again. Any other kind does nothing. A step the workbook
// refuses is skipped.
void SetCellNumberFormat(platform::book::Workbook& book, int kind, int row, int column, const QString& mask);

} // namespace RQ56XYZ
