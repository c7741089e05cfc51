#pragma once
// Excel 4 workbook (BIFF4W) and Excel 5 workbook (BIFF5 in an OLE2 compound
// file) codecs for BookData.
//
// What a file keeps: every sheet with its name (an empty name is written as
// "Sheet<n>"), texts (cp1252, or the book's code page), numbers, logical and
// error values, dates and times (numbers with their date format), number
// formats, fonts, locked/hidden flags, sheet protection, column widths, row
// heights, the print header and footer; in Excel 5 files also picture
// objects (position and metafile) and the column headings (ColText, in a
// stream of their own beside the workbook stream). Excel 4 files have no
// place for column headings (the saved sheets carry them in row 13 of their
// header block). View and print-area settings are not stored.
//
// Row limit: both formats hold 16,384 rows. Their row field is 16-bit, but
// independent readers refuse such a file as a whole when a row lies beyond
// 16,384 (python3-xlrd stops with an error on the first such cell), so a
// longer sheet would make the whole file unreadable. A sheet with rows beyond
// 16,384 is therefore never written and never cut: Write fails with
// BookErr::TooLarge naming the sheet, the workbook in memory keeps every row
// and an existing file stays as it was. Likewise texts longer than a record
// can hold (2,072 bytes) make the write fail instead of being cut.
#include "platform/basic/RuntimeError.h"
#include "platform/cells/BookData.h"

#include <QByteArray>
#include <QString>

namespace platform::book::xls {

// Rows a file holds.
constexpr int kFileMaxRows = 16384;

// The failure (BookErr::TooLarge) of a write that meets a text longer than
// a cell of the file holds: the sheet (from 1), the cell's row and column,
// the text's length in characters and the most a cell holds. Its own text is
// in English; the program tells the user in the user's language.
class TextTooLong : public basic::RuntimeError {
public:
    TextTooLong(int sheet, int row, int col, qsizetype length, int most, QString description)
        : RuntimeError(BookErr::TooLarge, std::move(description)), m_sheet(sheet), m_row(row), m_col(col),
          m_length(length), m_most(most)
    {
    }
    int sheet() const noexcept { return m_sheet; }
    int row() const noexcept { return m_row; }
    int col() const noexcept { return m_col; }
    qsizetype length() const noexcept { return m_length; }
    int most() const noexcept { return m_most; }

private:
    int m_sheet, m_row, m_col;
    qsizetype m_length;
    int m_most;
};

// The BIFF5 workbook stream (the "Book" stream of the compound file).
QByteArray encodeBiff5Stream(const BookData& book);
// A whole Excel 4 workbook file (BIFF4W is a plain record stream).
QByteArray encodeBiff4W(const BookData& book);
// A whole Excel 5 file (OLE2 compound file holding the "Book" stream).
QByteArray encodeExcel5File(const BookData& book);

// Reads a whole file's bytes: an OLE2 compound file with a BIFF5 "Book"
// stream, a BIFF4W workbook or a single BIFF4 worksheet. type becomes 2
// (Excel 4) or 4 (Excel 5). Anything else throws basic::RuntimeError
// (BookErr::BadFileFormat) with a text that says what was found.
BookData decodeFile(const QByteArray& bytes, int& type);

// Writes through a temporary file in the target's folder renamed over the
// target; throws basic::RuntimeError on failure, leaving an existing file whole.
void writeFile(const BookData& book, const QString& path, int fileType);
// Reads a file from disk (FileNotFound, FileAccess, BadFileFormat errors).
BookData readFile(const QString& path, int& type);

} // namespace platform::book::xls
