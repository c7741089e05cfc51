// xlsbench: writes and reads back a 16,384-row x 12-column sheet of mixed
// numbers, texts, dates and times as Excel 4 and Excel 5 files and reports
// cells per second for each direction.
//
//   xlsbench [ROWS] [FOLDER]
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace platform::book;

// Fills one workbook in memory, then for each file type writes it to disk, reads it into a second
// workbook and compares the two before printing the speeds. The exit code is 1 as soon as a type
// reads back differently or the book code throws, so Excel 5 is not tried after Excel 4 fails.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args[1].toInt() : 16384;
    const int cols = 12;
    QTemporaryDir tmp;
    // Files written to the temporary folder vanish when tmp is destroyed at exit; those in a
    // folder given as an argument stay.
    const QString folder = args.size() > 2 ? args[2] : tmp.path();

    Workbook book;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            // Columns repeat in fours. Row 16384 starts with 2024/5/5, 16:04:02, 19.384 and
            // "Sample 16384-4"; days stay within 1 to 28, so each date exists in its month.
            switch (c % 4) {
            case 1: book.SetEntryRC(r, c, QStringLiteral("2024/%1/%2").arg(1 + r % 12).arg(1 + r % 28)); break;
            case 2: book.SetEntryRC(r, c, QStringLiteral("%1:%2:%3").arg(r % 24).arg(r % 60, 2, 10, QLatin1Char('0')).arg(c % 60, 2, 10, QLatin1Char('0'))); break;
            case 3: book.SetNumberRC(r, c, r * 0.001 + c); break;
            default: book.SetTextRC(r, c, QStringLiteral("Sample %1-%2").arg(r).arg(c)); break;
            }
        }
    }
    const double cells = double(rows) * cols;
    try {
        for (int type : {FileExcel4, FileExcel5}) {
            const QString path = folder + QStringLiteral("/bench%1.xls").arg(type);
            QElapsedTimer t;
            t.start();
            book.Write(path, type);
            const double writeSec = t.nsecsElapsed() / 1e9;
            Workbook back;
            t.restart();
            back.Read(path);
            const double readSec = t.nsecsElapsed() / 1e9;
            // Compares the extent, then only two cells of the last row: the date in column 1 and
            // the text in column 4.
            const bool same = back.LastRow() == rows && back.LastCol() == cols
                && back.EntryRC(rows, 1) == book.EntryRC(rows, 1) && back.TextRC(rows, 4) == book.TextRC(rows, 4);
            std::printf("%s: %d x %d cells, %lld bytes; write %.0f cells/s (%.3f s), read %.0f cells/s (%.3f s)%s\n",
                        type == FileExcel4 ? "Excel 4" : "Excel 5", rows, cols,
                        static_cast<long long>(QFileInfo(path).size()), cells / writeSec, writeSec, cells / readSec,
                        readSec, same ? "" : "  MISMATCH");
            if (!same)
                return 1;
        }
    } catch (const basic::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.number(), e.what());
        return 1;
    }
    return 0;
}
