// xlsfuzz: feeds mutated copies of workbook files to the reader; every input
// must give a workbook or a clear error. Meant for the sanitizer build.
//
//   xlsfuzz ITERATIONS SEED FILE...
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/book/xls/Xls.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <random>

// Loads the named files into memory, then for each iteration copies one at random, damages it in
// one of four ways, decodes it and reads back a corner of each sheet. One generator drives both
// the choice of file and the damage, so the same seed and file list replay a run. Inputs that pass
// and those that throw RuntimeError are tallied for the last line.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: xlsfuzz ITERATIONS SEED FILE...\n");
        return 2;
    }
    const long iterations = args[1].toLong();
    std::mt19937 rng(args[2].toUInt());
    std::vector<QByteArray> corpus;
    for (int i = 3; i < args.size(); ++i) {
        QFile f(args[i]);
        // A file that can't be opened is skipped without a message; the run stops only if none
        // could be read.
        if (f.open(QIODevice::ReadOnly))
            corpus.push_back(f.readAll());
    }
    if (corpus.empty())
        return 2;
    long ok = 0, refused = 0;
    for (long n = 0; n < iterations; ++n) {
        QByteArray data = corpus[rng() % corpus.size()];
        switch (rng() % 4) {
        case 0: // flip a few bytes
            for (int k = 1 + int(rng() % 8); k > 0 && !data.isEmpty(); --k)
                data[int(rng() % unsigned(data.size()))] = char(rng());
            break;
        case 1: // cut
            // The + 1 avoids a modulo by zero on empty data and lets the full length be drawn,
            // which cuts nothing.
            data.truncate(int(rng() % unsigned(data.size() + 1)));
            break;
        case 2: // a 16-bit field set to an extreme
            if (data.size() > 2) {
                // Stops one short of the end so that at + 1 exists: with 3 bytes, at is 0 or 1.
                const int at = int(rng() % unsigned(data.size() - 1));
                const unsigned v = (rng() % 2) ? 0xFFFF : 0x0000;
                data[at] = char(v);
                data[at + 1] = char(v >> 8);
            }
            break;
        default: // splice a block from elsewhere
            if (data.size() > 16) {
                // Leaving 8 bytes free keeps the longest block inside the data, so the splice
                // never changes its size.
                const int from = int(rng() % unsigned(data.size() - 8));
                const int to = int(rng() % unsigned(data.size() - 8));
                const int len = 1 + int(rng() % 8);
                data.replace(to, len, data.mid(from, len));
            }
            break;
        }
        int type = 0;
        // Covers the cell reads too, so a late RuntimeError also counts as refused; unrelated
        // exception types escape and end the run.
        try {
            platform::book::BookData book = platform::book::xls::decodeFile(data, type);
            platform::book::Workbook wb;
            wb.setBookData(std::move(book));
            for (int s = 1; s <= wb.NumSheets(); ++s) {
                wb.SetSheet(s);
                // The caps hold the work to 1000 cells a sheet, however large the damaged
                // dimensions claim to be.
                for (int r = 1; r <= std::min(wb.LastRow(), 50); ++r)
                    for (int c = 1; c <= std::min(wb.LastCol(), 20); ++c)
                        (void)(wb.EntryRC(r, c).size() + wb.TextRC(r, c).size());
            }
            ++ok;
        } catch (const basic::RuntimeError&) {
            ++refused;
        }
    }
    std::printf("%ld inputs: %ld read, %ld refused with an error\n", iterations, ok, refused);
    return 0;
}
