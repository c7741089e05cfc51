/*
 * Turns lot cells into tab-joined text lines from two sources, a sheet in memory and a saved file
 * read by xlrd, so that a test can compare the two lists directly.
 */
#include "LotPtyFixture.h"
#include "MeterSimFixture.h"

#include "platform/book/Workbook.h"

QStringList CellsOf(const platform::book::Workbook& sheet, int first, int last, int cols)
{
    QStringList out;
    for (int r = first; r <= last; ++r) {
        QStringList row;
        // Ten digits in 'g' format match the '%.10g' of the script below, so 21.5 reads "21.5" on
        // both sides; a change to one format needs the same change in the other.
        for (int c = 1; c <= cols; ++c)
            row << (sheet.TypeRC(r, c) == 1 ? QString::number(sheet.NumberRC(r, c), 'g', 10) : sheet.TextRC(r, c));
        out << row.join(QLatin1Char('\t'));
    }
    return out;
}

QStringList XlrdCellsOf(const QString& file, int first, int count, int cols)
{
    const QString read =
        ReadBackWithXlrd(file,
                         QStringLiteral("s = b.sheet_by_index(0)\n"
                                        "first, count, cols = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])\n"
                                        "if first < 0:\n"
                                        "    first += s.nrows\n"
                                        "for r in range(first, first + count):\n"
                                        "    out = []\n"
                                        "    for c in range(cols):\n"
                                        "        cell = s.cell(r, c) if c < s.ncols else None\n"
                                        "        if cell is None or cell.ctype == 0:\n"
                                        "            out.append('')\n"
                                        "        elif cell.ctype in (2, 3):\n"
                                        "            out.append('%.10g' % cell.value)\n"
                                        "        else:\n"
                                        "            out.append(str(cell.value))\n"
                                        "    sys.stdout.buffer.write(('\\t'.join(out) + '\\n').encode('utf-8'))\n"),
                         {QString::number(first), QString::number(count), QString::number(cols)});
    // A failed read comes back as its message line, so a comparison shows the reason and not just
    // missing rows.
    if (read.startsWith(QLatin1String("xlrd failed: ")))
        return {read};
    // The script ends each row with a newline, and the empty part after the last one is dropped
    // here. A blank row is kept only when cols is 2 or more, because its tabs then keep the line
    // from being empty.
    return read.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
