#pragma once
// Hostile workbook pictures for the tests and the benchmarks: small Windows
// metafiles made to take a player's memory or time, and a workbook file that
// carries them. Each is built here, so no large file is kept anywhere.
#include <QByteArray>
#include <QList>
#include <QString>

namespace sim {

enum class CraftedPicture {
    Brushes,       // 80,000 brushes created, 6 bytes each (480 KB)
    Records,       // 1,100,000 records (8.8 MB)
    Fills,         // 20,000 rectangles, each filling most of a screen
    HugeRectangle, // one rectangle of 32767 x 32767 units (a 30-byte record)
    WidePen,       // a pen 30,000 units wide drawing a frame and a line
    LongLines,     // 40,000 lines across a screen with a pen 64 units wide
    TallFont,      // a font 30,000 units high writing 20,000 characters
};

// The metafile (standard header, no placeable header) of that kind.
QByteArray CraftedMetafile(CraftedPicture kind);

// Where the pictures of a crafted workbook stand, from B2 on: `across` side
// by side in a row (all of them in one row when 0), the rows of them one
// below the other; each `columns` wide and `rows` high.
struct PictureLayout {
    int across = 0;
    int columns = 4;
    int rows = 12;
};

// Writes an Excel 5 workbook at path whose first sheet holds the cell A1 (or
// the cells of the workbook read from base, when given) and one picture
// object of each of the metafiles, placed as the layout says. Raises what the
// workbook reader and writer raise.
void WriteWorkbookWithPictures(const QString& path, const QList<QByteArray>& metafiles,
                               const QString& base = QString(), const PictureLayout& layout = {});

} // namespace sim
