// xlsdump: shows an Excel 4 / Excel 5 workbook as text, or writes one from CSV.
//
//   xlsdump FILE.XLS
//       one line per sheet ("sheet N: name"), then one line per cell:
//       reference, type (number/text/logical/error/blank), entry, shown text,
//       number format; column widths that differ from the default.
//   xlsdump --from-csv FILE.CSV OUT.XLS [--excel4] [--sheet NAME] [--sep C]
//       every CSV field becomes a cell entry (numbers, dates and times are
//       parsed as typed); written as Excel 5 unless --excel4 is given.
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

using platform::book::Workbook;

namespace {

// Splits one line in a single pass, with quoted telling whether a separator is data or ends the
// field. With a comma as separator, a,"b,c","d""e" gives the three fields a / b,c / d"e. The
// quotes that open and close a field are dropped.
QStringList splitCsvLine(const QString& line, QChar sep)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one quote character; the extra step of
                // i skips the second, which would otherwise end the quoted part.
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == sep) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // No separator follows the last field, so it is added here. An empty line therefore gives one
    // empty field, and "a," gives two.
    out << cur;
    return out;
}

int dump(const QString& path)
{
    Workbook book;
    const int type = book.Read(path);
    QTextStream out(stdout);
    out << "type " << type << (type == platform::book::FileExcel4 ? " (Excel 4 workbook)" : " (Excel 5 workbook)")
        << "\n";
    for (int s = 1; s <= book.NumSheets(); ++s) {
        // EntryRC and TextRC take no sheet number, so the sheet must be selected before its cells
        // are printed. The book counts sheets from 1, the sheets vector from 0.
        book.SetSheet(s);
        out << "sheet " << s << ": " << book.SheetName(s) << "\n";
        const auto& sheet = book.bookData().sheets[size_t(s - 1)];
        for (const auto& [col, w] : sheet.colWidths)
            out << "  width " << Workbook::ColumnLetters(col) << " " << w << "\n";
        for (const auto [row, cells] : sheet.cells)
            for (const auto& cell : cells) {
                const int col = cell.col();
                // Indexed by the cell's type, so the order of these names must follow the values
                // of that type.
                static const char* names[] = {"blank", "number", "text", "logical", "error"};
                out << "  " << Workbook::CellRef(row, col) << "\t" << names[cell.type] << "\t"
                    << book.EntryRC(row, col) << "\t" << book.TextRC(row, col) << "\t" << book.bookData().style(cell.style).format
                    << "\n";
            }
    }
    return 0;
}

// Options may stand before, between or after the two file names: the first plain argument is the
// CSV file, a later one the output. Returns 2 for wrong usage and 1 when the CSV cannot be opened;
// errors thrown by the book are left to main.
int fromCsv(const QStringList& args)
{
    QString csv, outPath, sheetName;
    bool excel4 = false;
    QChar sep = QLatin1Char(',');
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--excel4"))
            excel4 = true;
        else if (args[i] == QLatin1String("--sheet") && i + 1 < args.size())
            sheetName = args[++i];
        else if (args[i] == QLatin1String("--sep") && i + 1 < args.size())
            sep = args[++i].at(0);
        else if (csv.isEmpty())
            csv = args[i];
        else
            outPath = args[i];
    }
    if (csv.isEmpty() || outPath.isEmpty()) {
        std::fprintf(stderr, "usage: xlsdump --from-csv FILE.CSV OUT.XLS [--excel4] [--sheet NAME] [--sep C]\n");
        return 2;
    }
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(csv));
        return 1;
    }
    Workbook book;
    if (!sheetName.isEmpty())
        book.SetSheetName(1, sheetName);
    QTextStream in(&f);
    int row = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Blank lines are counted too, so a sheet row keeps the number of its CSV line.
        ++row;
        const QStringList fields = splitCsvLine(line, sep);
        for (int c = 0; c < fields.size() && c < platform::book::kMaxCols; ++c)
            if (!fields[c].isEmpty())
                book.SetEntryRC(row, c + 1, fields[c]);
    }
    book.Write(outPath, excel4 ? platform::book::FileExcel4 : platform::book::FileExcel5);
    return 0;
}

} // namespace

// Chooses between the two modes by the first argument and turns errors thrown by either into a
// message and exit code 1. Wrong usage gives 2, so a script can tell it from a file that failed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        if (!args.isEmpty() && args[0] == QLatin1String("--from-csv"))
            return fromCsv(args.mid(1));
        if (args.size() != 1) {
            std::fprintf(stderr, "usage: xlsdump FILE.XLS | xlsdump --from-csv FILE.CSV OUT.XLS [--excel4]\n");
            return 2;
        }
        return dump(args[0]);
    } catch (const basic::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.number(), e.what());
        return 1;
    }
}
