#pragma once
// The steps the workbook savers share, for the family savers that put their
// own blocks above the data (RQ197X): the block pasted above the data of the
// current sheet, the checksum cells, the control shown, the rows taken off
// again.
#include "platform/basic/RuntimeError.h"

#include <QString>
#include <cstdint>

namespace platform::book { class Workbook; }

namespace workbook::savesteps {

using Book = platform::book::Workbook;

// Protection off, k whole rows inserted at the top, the clipboard pasted at
// A1, protection on. Sets `inserted` as soon as the rows are in.
void PasteBlockAbove(Book& data, int k, bool& inserted);
// (9,2) the checksum, (9,3) the verified text; ChecksumState := 1.
void WriteChecksum(Book& data, int32_t sum);
// Makes the workbook control visible inside its window.
void ShowBook(Book& data);
// Takes k rows off the top of the current sheet, whatever they hold.
void RemoveRowsAbove(Book& data, int k);
// What the user is told of a save that could not write its file: of a text
// too long for the file, its row as the grid shows it (without the
// `blockRows` rows of the block above the data), its column's heading and its
// sheet's tab, in the user's language; else the failure's own text.
QString FailureText(const basic::RuntimeError& e, Book& data, int blockRows);
// Of a file that could not be written, the file and the system's reason in
// the user's language; of any other failure its own text.
QString WriteFailureText(const basic::RuntimeError& e);

} // namespace workbook::savesteps

namespace workbook::savesteps {

// The Save button of the window that holds the sheet is disabled (a
// workbook kept with an altered checksum).
bool SaveButtonDisabled(Book& sheet);

} // namespace workbook::savesteps
