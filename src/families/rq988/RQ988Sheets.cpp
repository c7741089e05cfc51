// What the RQ 988 workbook tells the bench window and the graph after it has
// been filled: the notes column of each sheet (where the user may type), and
// the names and units of the quantities each sheet plots.
#include "families/rq988/RQ988Code.h"

#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "families/rq556xx/RQ556XXProtocol.h"
#include "graph/GraphData.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/RQ988Globals.h"

#include <array>

namespace RQ988Code {

namespace {

bool liveLayout(int16_t sheetMode)
{
    return sheetMode == 1 || sheetMode == 3;
}

bool logLayout(int16_t sheetMode)
{
    return sheetMode == 2 || sheetMode == 4;
}

// The selected sheet of the bench workbook, 0 when there is none.
int selectedSheet()
{
    workbook::BenchWindow* w = workbook::benchWindow();
    int sheet = 0;
    if (w)
        basic::PassOver([&] { sheet = w->F1Book1().Sheet(); });
    return sheet;
}

} // namespace

// The log columns must agree with LogRowCells, whose cells start at column 3 and end with the
// remarks: array 1 has seven cells, so its notes stand in column 9, and array 4 has nine, giving
// 11. A sheet outside the layout gives 0.
int NotesColumn(int16_t sheetMode, int sheet)
{
    static const std::array<int, 6> live{12, 5, 7, 9, 10, 10};
    static const std::array<int, 5> log{9, 7, 10, 11, 10};
    if (liveLayout(sheetMode) && sheet >= 1 && sheet <= 6)
        return live[size_t(sheet - 1)];
    if (logLayout(sheetMode) && sheet >= 1 && sheet <= 5)
        return log[size_t(sheet - 1)];
    return 0;
}

// Acts only when the cell lies in the notes column. The selection is set first, then protection is
// switched off; nothing here switches it on again.
void CheckSheetColumn(int32_t row, int32_t col)
{
    workbook::BenchWindow* w = workbook::benchWindow();
    const int notes = NotesColumn(Globals::RQ988SheetMode, selectedSheet());
    if (!w || notes == 0 || col != notes)
        return;
    platform::book::Workbook& book = w->F1Book1();
    basic::PassOver([&] { book.SetSelection(row, col, row, col); });
    basic::PassOver([&] { book.SetProtection(false, false); });
}

PlotUnitTexts GraphUnits(int16_t sheetMode, int sheet)
{
    // The shared unit table is filled on first use; an empty entry 1 is the sign that it has not
    // been.
    if (RQ556XX::RQ556XXUnits[1].isEmpty())
        RQ556XX::InitUnits();
    const QString ec = RQ556XX::RQ556XXUnits[1], ppm = RQ556XX::RQ556XXUnits[3], pc = RQ556XX::RQ556XXUnits[5];
    const QString t = app::D(181), ph = QStringLiteral("pH"), mv = QStringLiteral("mV"), rel = QStringLiteral("Rel mV");
    if (liveLayout(sheetMode)) {
        switch (sheet) {
        case 1: return {ph, mv, t};
        case 2: return {mv, t};
        case 3: return {rel, mv, t};
        case 4: return {ec, t};
        case 5: return {ppm, t};
        case 6: return {pc, t};
        default: return {};
        }
    }
    // Log sheets 4 and 5 carry a conductivity as second value, hence three units where the live
    // sheets have two.
    if (logLayout(sheetMode)) {
        switch (sheet) {
        case 1: return {ph, mv, t};
        case 2: return {rel, mv, t};
        case 3: return {ec, t};
        case 4: return {ppm, ec, t};
        case 5: return {pc, ec, t};
        default: return {};
        }
    }
    return {};
}

void SetGraphUnits()
{
    const PlotUnitTexts units = GraphUnits(Globals::RQ988SheetMode, selectedSheet());
    // A sheet without quantities leaves the former units and count in place.
    if (units.isEmpty())
        return;
    Globals::PlotUnitCount = int16_t(units.size());
    // PlotUnits counts from 1. Entries past the new count keep their old text, so readers must
    // stop at PlotUnitCount.
    for (int i = 0; i < units.size(); ++i)
        Globals::PlotUnits[size_t(i + 1)] = units[i];
}

} // namespace RQ988Code
