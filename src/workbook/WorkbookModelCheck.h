#pragma once
// The test of an opened workbook file's header against the model family in
// use, for the bench window's Open (mode 3 with an RQ 1977/1979 in use, else
// 1) and the main window's Open in Portable operation (mode 6 for the RQ
// 1977/1979, 1 for the KT 640, else 3).
#include "workbook/Workbook.h"

#include <cstdint>

namespace KTXYZCode {

// 0 the file suits; -1 a KTXYZ file refused in mode 1 or an RQ197X file in
// mode 6; -3 a KTXYZ or RQ197X file refused in mode 3; 255 a model not
// handled in this mode (the message names the file's model when no mode of
// the window opens it). Every result other than 0 has been reported to the
// user. For RQ197X files in modes 3 and 6 FileChannelTexts(0) and the first
// Ion unit are taken from the header by the file's measure kind.
int16_t CheckWorkbookModel(workbook::Book& book, int16_t mode);

// Cell (5,1) of a lot file names it a lot: the lot marker, dictionary entry
// 20, which reads the same in every language; files written before the
// label became that marker carry the English "Lot number".
bool IsLotLabel(const QString& cell);

} // namespace KTXYZCode
