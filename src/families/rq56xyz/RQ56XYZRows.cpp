/*
 * Turns the last reading of a thermometer into one row of sheet 1. The model name selects a column
 * table, and from it and the reading's display and mode a list of column and text pairs is built
 * without touching the workbook. The append step then writes that list at the next row, moves the
 * selection there and, when a link is given, stops autolog once the sheet is full. The column
 * numbers have to agree with the headings laid out for the same model.
 */
#include "families/rq56xyz/RQ56XYZRows.h"
#include "families/rq56xyz/RQ56XYZ.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "families/ktxyz/KTXYZLink.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/LoggedRows.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <array>

namespace RQ56XYZ {

using app::D;

namespace {

// Unit, probe and remarks columns follow the value columns: one group fills 3 to 7, so the unit is
// in 8; three groups fill 3 to 17, so it is in 18.
const std::array<RowModel, 4> kModels{{
    {QStringLiteral("RQ 56867R"), false, 8, 0, 9},
    {QStringLiteral("RQ 56887R"), false, 8, 9, 10},
    {QStringLiteral("RQ 56869R"), true, 18, 0, 19},
    {QStringLiteral("RQ 56889R"), true, 18, 19, 20},
}};

// Where a display puts its values: the first of its five columns (value,
// Low, High, Rel, Avg), and the text its remarks begin with.
struct DisplayColumns {
    const char* display;
    int first;
    const char* remark;
};
// The groups must not overlap: 3 to 7, 8 to 12 and 13 to 17.
constexpr std::array<DisplayColumns, 3> kDisplays{{
    {"T1", 3, "T1"},
    {"T2", 8, "T2"},
    {"Td", 13, "T1 - T2"},
}};

} // namespace

const RowModel* RowModelOf(const QString& model)
{
    for (const RowModel& m : kModels)
        if (m.model == model)
            return &m;
    return nullptr;
}

std::vector<std::pair<int, QString>> RowCells(const Reading& r, const RowModel& m)
{
    std::vector<std::pair<int, QString>> cells;
    // One-probe models use the T1 group whatever the reading's display field holds.
    const QString display = m.twoProbes ? r.display.trimmed() : QStringLiteral("T1");
    const DisplayColumns* d = nullptr;
    for (const DisplayColumns& c : kDisplays)
        if (display == QLatin1String(c.display))
            d = &c;
    const auto& v = r.values;
    QString remark;
    if (d) {
        const bool averaging = r.mode == QLatin1String("A") || r.mode == QLatin1String("a");
        if (r.mode == QLatin1String(" ")) {
            cells.emplace_back(d->first, v[0]);
            // Value, Low and High lie side by side here: T2 goes to columns 8, 9 and 10.
            if (d->first != 13) {
                cells.emplace_back(d->first + 1, v[1]);
                cells.emplace_back(d->first + 2, v[2]);
            } else {
                // T1 - T2: the small values are what their labels say.
                if (r.message1 == QLatin1String("T1"))
                    cells.emplace_back(3, v[1]);
                else if (r.message1 == QLatin1String("Lo"))
                    cells.emplace_back(14, v[1]);
                if (r.message2 == QLatin1String("T2"))
                    cells.emplace_back(8, v[2]);
                else if (r.message2 == QLatin1String("Hi"))
                    cells.emplace_back(15, v[2]);
            }
        } else if (r.mode == QLatin1String("R") || averaging) {
            // T2 in REL goes to 8 + 3 = 11, the difference in AVG to 13 + 4 = 17.
            cells.emplace_back(d->first + (averaging ? 4 : 3), v[0]);
            // REL and AVG show T1 and T2 beside the main value.
            if (d->first != 8)
                cells.emplace_back(3, v[1]);
            // With T1 on the display just v[1] is added, with T2 just v[2], with the difference
            // both.
            if (d->first != 3)
                cells.emplace_back(8, v[2]);
        }

        QString separator;
        if (r.mode == QLatin1String("a"))
            remark = D(443);
        // Over-range replaces the second AVG text instead of joining it, and a hold remark then
        // follows after "; ".
        if (r.rangeFlag == QLatin1String("O")) {
            remark = D(328);
            separator = QStringLiteral("; ");
        }
        if (r.hold == QLatin1String("H"))
            remark += separator + QLatin1String(d->remark) + QStringLiteral(": HOLD");
        else if (r.hold == QLatin1String("M"))
            remark += separator + QLatin1String(d->remark) + QStringLiteral(": MEM REC");
    }
    // Any other unit code produces no unit cell.
    if (r.unit == QLatin1String("F"))
        cells.emplace_back(m.unitColumn, D(441));
    else if (r.unit == QLatin1String("C"))
        cells.emplace_back(m.unitColumn, D(181));
    if (m.probeColumn > 0)
        cells.emplace_back(m.probeColumn, r.probeType.toUpper());
    // Written even when empty; an unknown display yields no values but still gets its unit, probe
    // and remark cells.
    cells.emplace_back(m.remarksColumn, remark);
    return cells;
}

void AppendReading(platform::book::Workbook& book, const QString& model, benchlink::Link* link)
{
    using namespace Globals;
    const RowModel* m = RowModelOf(model);
    if (!m || !(RQ56XYZReadingReady || RQ56XYZSettings[1] != 0) || RQ56XYZReading.display.isEmpty())
        return;
    book.SetSheet(1);
    SheetInfo& info = SheetTable[1];
    // CurRow is the last row written, so it is raised first: from 0 after a new layout the first
    // reading lands in row 1.
    const int r = ++info.CurRow;
    book.SetTextRC(r, 1, RQ56XYZSampleTime[0]);
    book.SetTextRC(r, 2, RQ56XYZSampleTime[1]);
    for (const auto& [column, text] : RowCells(RQ56XYZReading, *m))
        book.SetTextRC(r, column, text);

    book.SetActiveCell(r, 1);
    book.ShowActiveCell();
    book.SetSelStartRow(r);
    book.SetSelStartCol(1);
    book.SetSelEndRow(r);
    book.SetSelEndCol(book.MaxCol());
    const QFont& f = AppFont;
    // The font applies to the selection, hence the whole row is selected before and just its first
    // cell afterwards. A font sized in pixels reports a point size of -1 and gets 8.
    book.SetFont(f.family(), f.pointSizeF() > 0 ? f.pointSizeF() : 8.0, f.bold(), f.italic(), false, false, 0, false,
                 false);
    book.SetSelStartRow(r);
    book.SetSelStartCol(1);
    book.SetSelEndRow(r);
    book.SetSelEndCol(1);
    // AutologOn is read before autolog_stop is called, so the message below depends on the state
    // in which the row arrived.
    const bool full = info.CurRow >= info.MaxRows && link && AutologOn;
    if (info.CurRow >= info.MaxRows && link)
        link->view().autolog_stop();
    DataModified = true;
    if (full)
        workbook::TellSheetFull(info.MaxRows);
}

void AppendReading(benchlink::Link& link)
{
    AppendReading(link.view().F1Book1(), app::model(), &link);
}

} // namespace RQ56XYZ
