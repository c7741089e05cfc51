#pragma once
// The written forms of the cells of a text export.
#include <QChar>
#include <QString>

namespace workbook {

// A text cell: trimmed, between double quotes, inner quotes doubled.
QString ExportText(const QString& text);
// A number cell in the run time's print form (" 7.01 ", "-.5 "); between
// double quotes when that form holds the field separator.
QString ExportNumber(double value, QChar separator);
// A date/time cell of the semicolon variant: short date and time of the
// regional settings; the date alone without time part, the time alone below 1.
QString ExportDateTime(double serial);

} // namespace workbook
