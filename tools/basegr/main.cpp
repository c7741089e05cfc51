// Writes the graph's print template BASE_GR.XLS (Excel 5): one landscape
// sheet of 22 columns and 38 rows. The graph picture covers A6:U31; the
// program writes the header cells of row 2 and the footer cells of rows 36
// and 37 into a copy of it.
#include "platform/book/Workbook.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: basegr OUTPUT.XLS\n");
        return 2;
    }
    platform::book::Workbook book;
    book.SetNumSheets(1);
    book.SetSheet(1);
    book.SetMaxCol(22);
    book.SetMaxRow(38);
    // Widths in twips: the 22 columns fit the width of one landscape page,
    // A4 or Letter, so that the graph prints once, on one page.
    book.SetColWidthTwips(true);
    book.SetColWidth(1, 22, 600, false);
    for (int r = 1; r <= 38; ++r)
        book.SetRowHeight(r, 255);
    book.SetColWidthTwips(false);
    book.SetPrintArea(QStringLiteral("A1:V38"));
    book.SetPrintLandscape(true);
    book.SetPrintGridLines(false);
    book.SetPrintRowHeading(false);
    book.SetPrintColHeading(false);
    try {
        book.Write(QString::fromLocal8Bit(argv[1]), 4);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "basegr: %s\n", e.what());
        return 1;
    }
    return 0;
}
