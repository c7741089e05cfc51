#pragma once
// Drawing helpers shared by the grid and the printout.
#include "platform/book/BookData.h"

#include <QFont>
#include <QRectF>

class QPainter;

namespace platform::book {

class Workbook;

// A cell font as a QFont (sizes in points).
QFont toQFont(const CellFont& font);
// Column width (1/256 character) and row height (twips) in pixels at 96 dpi.
double colWidthPixels(int width256);
double rowHeightPixels(int twips);
// Draws the cell (row, col) of the workbook's current sheet into rect:
// numbers right, texts left, logicals and errors centred; hidden cells of a
// protected sheet show nothing.
void paintCell(QPainter& painter, const QRectF& rect, const Workbook& book, int row, int col);

} // namespace platform::book
