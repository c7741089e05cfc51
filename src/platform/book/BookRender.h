#pragma once
// Drawing helpers shared by the grid and the printout.
#include "platform/cells/BookData.h"

#include <QFont>
#include <QRectF>
#include <functional>

class QPainter;
class QPrinter;

namespace platform::book {

class Workbook;

// A cell font as a QFont (sizes in points, times sizeFactor).
QFont toQFont(const CellFont& font, double sizeFactor = 1.0);
// Column width (1/256 character) and row height (twips) in pixels at 96 dpi.
double colWidthPixels(int width256);
double rowHeightPixels(int twips);
// Draws the cell (row, col) of the workbook's current sheet into rect:
// numbers right, texts left, logicals and errors centred; hidden cells of a
// protected sheet show nothing. Font sizes are multiplied by sizeFactor; a
// text is drawn into textRect when that is valid (the cell and the empty
// cells right of it).
void paintCell(QPainter& painter, const QRectF& rect, const Workbook& book, int row, int col,
               double sizeFactor = 1.0, const QRectF& textRect = QRectF());
// The image a picture shows: one given with it, or its metafile as played by
// the workbook's picture renderer (see Workbook::SetPictureRenderer), played
// now when it is not kept at that size; nullptr when there is nothing to
// show. An image played is good until the next picture is shown or played.
const QImage* PictureShown(const Picture& picture);
// Whether the picture's metafile was played (now, if not yet) and the
// renderer refused it: damaged, or past the player's bounds.
bool PictureUnplayable(const Picture& picture);
// The note shown in the frame of such a picture, in the user's language
// (an English text while none is given).
void SetUnplayablePictureNote(std::function<QString()> note);
// The images kept of all the pictures played from metafiles in the run share
// one memory budget (100 MB unless set): a picture shown smaller than it was
// played is kept at the size it is shown, and while the images kept pass the
// budget, those shown least lately are dropped, to be played again when their
// pictures are shown again. Setting a smaller budget drops images at once.
void SetPictureMemoryBudget(qint64 bytes);
qint64 PictureMemoryBudget();
// The bytes of the images kept now.
qint64 PictureMemoryKept();
// Draws the picture into rect, as far as it lies inside shownArea: its image,
// played now if it is not kept for that size, or a frame with the note when
// its metafile cannot be played (the note in noteFont).
void paintPicture(QPainter& painter, const QRectF& rect, const Picture& picture, const QRectF& shownArea,
                  const QFont& noteFont);
// What draws a picture on paper in place of its image (a drawing laid out
// anew for its size there): it gets the painter in the page's units (the
// sheet's 96 to the inch, scaled to the page) and the picture's place in
// them, and returns false to leave the picture to its image.
using PicturePrinter = std::function<bool(QPainter& painter, const QRectF& place, const Picture& picture)>;
// Prints the current sheet of the book (its print area, else its used area)
// into a document already begun on the printer: on a new page after what
// the document holds unless firstInDocument. Cells, texts and pictures come
// out at the sizes the grid shows them (96 pixels to the inch), each cell's
// value whole: a column is printed wider where its heading or a value needs
// it, with the grid's padding. The columns that do not fit the page width
// and the rows that do not fit its height go on further pages. Copies are
// the caller's. `pictures`, when given, draws the pictures.
void PrintSheetPages(const Workbook& book, QPrinter& printer, QPainter& painter, bool firstInDocument,
                     const PicturePrinter& pictures = {});
// Workbook::PrintTo, with the pictures drawn by `pictures`.
void PrintSheetTo(const Workbook& book, QPrinter& printer, const PicturePrinter& pictures);

} // namespace platform::book
