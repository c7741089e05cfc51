// speedchild: the workbook side of speedbench's whole-process figures. It
// writes or reads a workbook through the program's own Workbook and Excel
// codec and nothing else, so the process measured holds the code the program
// runs for that work, not the program's windows.
//
//   speedchild write ENTRIES FILE TYPE   fills a sheet from ENTRIES (one line
//                                        per cell, row after row, 12 cells a
//                                        row: "e ENTRY", "n NUMBER" or "s TEXT")
//                                        and writes FILE as TYPE (2 Excel 4,
//                                        4 Excel 5)
//   speedchild read FILE                 reads FILE and every value in it;
//                                        prints "SECONDS PEAK_KB SUM"
//
// Neither needs an application object: the process starts as a reader that
// holds only the workbook does, and its figures print with a point whatever
// the locale.
#include "ToolKit.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"

#include <QByteArrayView>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace platform::book;

namespace {

constexpr int kCols = 12;

double nowSec()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Reads every value of every sheet; returns a sum so nothing is left out.
double touchEveryValue(Workbook& book)
{
    double sum = 0;
    for (int s = 1; s <= book.NumSheets(); ++s) {
        book.SetSheet(s);
        const int lastRow = book.LastRow(), lastCol = book.LastCol();
        for (int r = 1; r <= lastRow; ++r)
            for (int c = 1; c <= lastCol; ++c) {
                switch (book.TypeRC(r, c)) {
                case TypeText: sum += book.TextRC(r, c).size(); break;
                case TypeEmpty: break;
                default: sum += book.NumberRC(r, c); break;
                }
            }
    }
    return sum;
}

int write(const QString& cellFile, const QString& path, int type)
{
    QFile f(cellFile);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray all = f.readAll();
    Workbook book;
    int r = 1, c = 1;
    for (qsizetype at = 0; at < all.size();) {
        qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            end = all.size();
        const QByteArrayView line(all.constData() + at, end - at);
        if (line.size() >= 2) {
            const QByteArrayView value = line.sliced(2);
            switch (line[0]) {
            case 'e': book.SetEntryRC(r, c, QString::fromUtf8(value)); break;
            case 'n': book.SetNumberRC(r, c, value.toDouble()); break;
            default: book.SetTextRC(r, c, QString::fromUtf8(value)); break;
            }
        }
        if (++c > kCols) {
            c = 1;
            ++r;
        }
        at = end + 1;
    }
    book.Write(path, type);
    return 0;
}

int read(const QString& path)
{
    const double t0 = nowSec();
    Workbook book;
    book.Read(path);
    const double sum = touchEveryValue(book);
    const double elapsed = nowSec() - t0;
    std::printf("%.6f %ld %.1f\n", elapsed, tools::peakKb(), sum);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 2 ? argv[1] : "";
    try {
        if (mode == "write" && argc >= 5)
            return write(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
        if (mode == "read" && argc >= 3)
            return read(QString::fromLocal8Bit(argv[2]));
    } catch (const basic::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.number(), e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: speedchild write ENTRIES FILE TYPE | read FILE\n");
    return 2;
}
