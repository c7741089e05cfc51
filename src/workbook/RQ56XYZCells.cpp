/*
 * Formats one cell through the book's active cell, with each step in its own PassOver so that a
 * refused one doesn't stop the rest.
 */
#include "workbook/RQ56XYZCells.h"

#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"

namespace RQ56XYZ {

void SetCellNumberFormat(platform::book::Workbook& book, int kind, int row, int column, const QString& mask)
{
    if (kind < 1 || kind > 4)
        return;
    basic::PassOver([&] { book.SetActiveCell(row, column); });
    basic::PassOver([&] { book.SetEnableProtection(false); });
    basic::PassOver([&] { book.SetNumberFormat(mask); });
    // Reached even when the format was refused; protection ends up on whatever its state before
    // the call.
    basic::PassOver([&] { book.SetEnableProtection(true); });
}

} // namespace RQ56XYZ
