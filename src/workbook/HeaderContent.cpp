/*
 * Turns a filled HeaderInput into a list of cells without touching a workbook; writeCell in
 * HeaderBlock.cpp later puts them on the sheet. Both builders lay out the upper rows themselves,
 * then share appendCountsAndTitles for the counts, dates, checksum row and column titles. Labels
 * are dictionary entries found by index, and the portable flag often picks between two indexes for
 * the same cell.
 */
#include "workbook/HeaderContent.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/ModelGroups.h"

namespace workbook {

QString Dict(int n)
{
    // An index outside the loaded dictionary gives an empty label, since at() requires a valid
    // index.
    if (n < 0 || n >= Globals::DictTexts.size())
        return {};
    return Globals::DictTexts.at(n);
}

QString ChecksumStateText(int state, bool portable)
{
    // State 1 is verified, 2 changed, 3 no checksum label found; any other value, such as 0,
    // leaves the text empty.
    switch (state) {
    case 1: return Dict(portable ? 131 : 115);
    case 2: return Dict(portable ? 130 : 116);
    case 3: return Dict(portable ? 140 : 117);
    default: return {};
    }
}

bool IsThermometerModel(const QString& m)
{
    return bench::IsThermometer(m);
}

int AnsiCodePage()
{
    return ArkiFunz::IsGreekLanguageName(Globals::LanguageName) ? 1253 : 1252;
}

namespace {

// Rows 6 to 9 (rows, first date and time, checksum) and the column titles of
// row 13: the same in every family's block.
void appendCountsAndTitles(QVector<HeaderCell>& cells, const HeaderInput& in)
{
    const bool p = in.portable;
    auto text = [&](int r, int c, const QString& t) { cells.append({r, c, t, false}); };
    // Marked as an entry, so writeCell uses SetEntryRC; the first date and time were read with
    // EntryRC and go back the same way.
    auto entry = [&](int r, int c, const QString& t) { cells.append({r, c, t, true}); };
    text(6, 1, Dict(p ? 136 : 112));
    text(6, 2, QString::number(in.lastRow));
    text(7, 1, Dict(p ? 137 : 113));
    entry(7, 2, in.firstDate);
    text(8, 1, Dict(p ? 138 : 114));
    entry(8, 2, in.firstTime);
    text(9, 1, Dict(p ? 139 : 118));
    for (int c = 1; c <= in.columnTitles.size(); ++c)
        text(13, c, in.columnTitles.at(c - 1));
    entry(9, 3, ChecksumStateText(in.checksumState, p));
}

} // namespace

QVector<HeaderCell> HeaderBlockCells(const HeaderInput& in)
{
    QVector<HeaderCell> cells;
    const bool p = in.portable;
    const QString model = in.model.trimmed();
    auto text = [&](int r, int c, const QString& t) { cells.append({r, c, t, false}); };

    text(1, 1, in.productLine);
    text(3, 1, Dict(p ? 135 : 110));
    if (!p) {
        const QString marker = Dict(286);
        if (in.multiSheet) {
            // Here modes 2 and 4 both earn the marker, while the single-sheet branches below
            // accept only 2. An RQ 988 with rq988SheetMode 4 gets it whatever sheetMode holds.
            const int mode = model == QLatin1String("RQ 988") ? in.rq988SheetMode : in.sheetMode;
            text(3, 3, (mode == 2 || mode == 4) ? marker : QString());
        } else if (model == QLatin1String("Y644")) {
            text(3, 3, in.yxxLayoutKind == 2 ? marker : QString());
        } else if (bench::IsRQ79X(model)) {
            text(3, 3, in.sheetMode == 2 ? marker : QString());
        } else if (bench::IsRQ98X(model)) {
            text(3, 3, in.rq988SheetMode == 2 ? marker : QString());
        }
    }
    text(3, 2, model);
    if (p) {
        text(4, 1, Dict(144));
        text(4, 2, in.instrumentId.trimmed());
        text(5, 1, Dict(13));
        if (!in.multiSheet) {
            if (bench::IsRQ79X(model) || bench::IsRQ197X(model)) {
                text(5, 3, Dict(150));
                text(5, 4, QString::number(in.headerLotMode));
            } else if (model == QLatin1String("RQ 53377") && in.lotNumber >= 1 && in.lotNumber <= 16) {
                text(5, 3, Dict(187) + QLatin1String(":  ") + in.lotTag);
                // Shares row 6 with the row count, which uses only columns 1 and 2.
                text(6, 3, Dict(188) + QLatin1String(":  ") + in.lotName);
            }
        }
        // Reads 0 when the data sheet is not in a lot window.
        text(5, 2, QString::number(in.lotNumber));
    }
    appendCountsAndTitles(cells, in);
    return cells;
}

} // namespace workbook

namespace workbook {

// Differs from HeaderBlockCells in the marker modes, 5 and 6, and in the portable rows: (4,2)
// takes the GLP header text and (5,2) the lot's name instead of its number.
QVector<HeaderCell> RQ197XTitleBlockCells(const RQ197XTitleInput& t)
{
    QVector<HeaderCell> cells;
    const HeaderInput& in = t.common;
    const bool p = in.portable;
    auto text = [&](int r, int c, const QString& s) { cells.append({r, c, s, false}); };

    text(1, 1, in.productLine);
    text(3, 1, Dict(p ? 135 : 110));
    if (!p)
        text(3, 3, (in.sheetMode == 5 || in.sheetMode == 6) ? Dict(286) : QString());
    text(3, 2, in.model.trimmed());
    if (p) {
        text(4, 1, Dict(144));
        text(4, 2, t.glpHeaderText.trimmed());
        text(5, 1, Dict(13));
        text(5, 2, t.lotName);
        text(5, 3, Dict(299));
        text(5, 4, t.lotMode);
    }
    appendCountsAndTitles(cells, in);
    return cells;
}

} // namespace workbook
