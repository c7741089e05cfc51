#pragma once
// A1 references of cells: the column letters and the cell reference.
#include <QString>

namespace platform::book {

QString ColumnLetters(int col);           // 1 -> "A", 27 -> "AA"
QString CellRef(int row, int col);        // (1,1) -> "A1"

} // namespace platform::book
