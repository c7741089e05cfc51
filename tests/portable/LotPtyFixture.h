#pragma once
// What the lot downloads over a pseudo-terminal share: closing the lot
// windows a test opened, and the cells of a lot sheet as the program shows
// them and as an independent reader (xlrd) reads them from the saved file,
// in one form so that the two compare.
#include "PortableFixture.h"
#include "workbook/LotWindow.h"

#include <QString>
#include <QStringList>

namespace platform::book {
class Workbook;
}

// Closes every open lot window of type W without the discard question.
template <class W>
void CloseLotWindows()
{
    Globals::NoDiscardPrompt = true;
    for (W* w : OpenWindows<W>())
        delete w;
    Globals::NoDiscardPrompt = false;
}

// Every cell of rows first..last, columns 1..cols: a number in up to 10
// significant digits, otherwise its text; a tab between cells, a row a line.
QStringList CellsOf(const platform::book::Workbook& sheet, int first, int last, int cols);

// The same for `count` rows of the first sheet of a workbook file from row
// `first` (from 0; a negative first counts from the end of the sheet), as
// xlrd reads them; one line "xlrd failed: …" when it could not.
QStringList XlrdCellsOf(const QString& file, int first, int count, int cols);
