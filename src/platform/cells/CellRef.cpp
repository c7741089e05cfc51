/*
 * Builds A1 references, writing the column as base-26 letters without a zero digit, so 28 gives
 * AB.
 */
#include "platform/cells/CellRef.h"

namespace platform::book {

QString ColumnLetters(int col)
{
    QString s;
    while (col > 0) {
        const int m = (col - 1) % 26;
        s.prepend(QChar(char16_t(u'A' + m)));
        col = (col - 1) / 26;
    }
    return s;
}

QString CellRef(int row, int col)
{
    return ColumnLetters(col) + QString::number(row);
}

} // namespace platform::book
