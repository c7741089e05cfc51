// The thermometer sheets: the live layouts, the XLS save with one header
// block per sheet, and the values the graph window plots.
#include "families/rq56xyz/RQ56XYZ.h"

#include "core/ArkiFunzFiles.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/Temperature.h"
#include "core/link/BenchGlobals.h"
#include "workbook/KTXYZLayouts.h"
#include "graph/GraphData.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"
#include "workbook/BenchWindow.h"
#include "workbook/HeaderContent.h"
#include "workbook/LoggedRows.h"
#include "workbook/SaveSettings.h"
#include "workbook/SaveSteps.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <array>

namespace RQ56XYZ {

using app::D;
using basic::PassOver;
using platform::book::Workbook;
using KTXYZCode::LayoutColumn;
using KTXYZCode::TitleKind;

namespace {

// The view scale of the thermometer sheets (the KTXYZ live sheets take 90).
constexpr int kViewScale = 80;
// Rows inserted above the data for the header block; it fills A1:T14.
constexpr int kHeaderRows = 20;
// Column T is the 20th, the last column of the widest layout (RQ 56889R). Rows 15 to 20 of the
// inserted rows lie outside the copied block.
const QString kBlock = QStringLiteral("A1:T14");
constexpr double kNoValue = 999999;

LayoutColumn lit(const char* title, int width)
{
    return {TitleKind::Literal, 0, QString::fromLatin1(title), width};
}
LayoutColumn dict(int n, int width)
{
    return {TitleKind::Dictionary, n, QString(), width};
}

// The position in the list is the sheet column, so the order must match the column numbers used by
// RowCells. An unknown model gives an empty list, which callers take as "no layout".
KTXYZCode::LayoutSheet layoutOf(const QString& model)
{
    KTXYZCode::LayoutSheet s;
    auto& c = s.columns;
    const bool probe = model == QLatin1String("RQ 56887R") || model == QLatin1String("RQ 56889R");
    if (model == QLatin1String("RQ 56867R") || model == QLatin1String("RQ 56887R")) {
        c = {dict(22, 3000), dict(23, 2500), lit(" T ", 2600), lit(" T Low ", 2600), lit(" T High ", 2600),
             lit(" T Rel ", 2600), lit(" T Avg ", 2600), dict(108, 2600)};
        if (probe)
            c.push_back(dict(442, 3000));
    } else if (model == QLatin1String("RQ 56869R") || model == QLatin1String("RQ 56889R")) {
        // With a probe column, five columns give up 300 each, which wins back 1500 of the 3000 it
        // adds.
        const int wide = probe ? 2500 : 2800;
        c = {dict(22, 3000),           dict(23, 2000),         lit(" T1 ", 2000),        lit(" T1 Low ", 2000),
             lit(" T1 High ", 2000),   lit(" T1 Rel ", 2000),  lit(" T1 Avg ", 2000),    lit(" T2 ", 2000),
             lit(" T2 Low ", 2000),    lit(" T2 High ", 2000), lit(" T2 Rel ", 2000),    lit(" T2 Avg ", 2000),
             lit(" T1 - T2  ", 2000),  lit("T1-T2 Low ", wide), lit("T1-T2 High", wide), lit("T1-T2 Rel ", wide),
             lit("T1-T2 Avg ", wide),  dict(108, wide)};
        if (probe)
            c.push_back(dict(442, 3000));
    } else {
        return s;
    }
    c.push_back(dict(24, 12240));
    return s;
}

// Leaves the header block on the clipboard for pasteBlock; nothing in between may clear or replace
// it.
void copyBlock(Workbook& buffer)
{
    buffer.SetEnableProtection(false);
    buffer.ClearClipboard();
    buffer.SetSelection(kBlock);
    buffer.EditCopy();
    buffer.SetSelection(QStringLiteral("A1:A1"));
    buffer.SetEnableProtection(true);
}

// Protection stays off on return, because pasteBlock still has to write; that one turns it on
// again.
void insertBlock(Workbook& book)
{
    book.SetEnableProtection(false);
    book.InsertRange(1, 1, kHeaderRows, 1, 3);
}

void pasteBlock(Workbook& book)
{
    book.SetSelection(QStringLiteral("A1:A1"));
    book.EditPaste();
    book.SetEnableProtection(true);
}

// The current sheet without its block rows; with `keep`, the block goes into
// the hidden book in place of its own.
void takeBlockOut(Workbook& book, Workbook& buffer, bool keep)
{
    // Each step goes through PassOver separately, since this also runs after a failed save, when a
    // sheet may be only partly prepared.
    PassOver([&] { book.SetEnableProtection(false); });
    if (keep) {
        // The cut has to come before the rows are deleted, or the block would be lost with them.
        PassOver([&] { book.ClearClipboard(); });
        PassOver([&] { book.SetSelection(kBlock); });
        PassOver([&] { book.EditCut(); });
    }
    // Must match insertBlock exactly and run once per insertion: data that moved from row 1 to row
    // 21 returns to row 1, while a second run would delete readings.
    PassOver([&] { book.DeleteRange(1, 1, kHeaderRows, 1, 3); });
    PassOver([&] { book.SetSelection(QStringLiteral("A1:A1")); });
    PassOver([&] { book.SetEnableProtection(true); });
    if (!keep)
        return;
    PassOver([&] { buffer.SetEnableProtection(false); });
    // The old block rows are replaced by fresh ones, so the paste does not mix with what the
    // hidden book held.
    PassOver([&] { buffer.DeleteRange(1, 1, kHeaderRows, 1, 3); });
    PassOver([&] { buffer.InsertRange(1, 1, kHeaderRows, 1, 3); });
    PassOver([&] { buffer.SetSelection(QStringLiteral("A1:A1")); });
    PassOver([&] { buffer.EditPaste(); });
    PassOver([&] { buffer.SetEnableProtection(true); });
}

} // namespace

// ---- layouts ----------------------------------------------------------------------------

void SetSheetHeadings(Workbook& book, const QString& model)
{
    const KTXYZCode::LayoutSheet sheet = layoutOf(model);
    if (sheet.columns.empty())
        return;
    PassOver([&] { book.SetSheet(1); });
    // The next reading goes to row 1 of the new layout. An unknown model has returned before this,
    // with sheet and counter untouched.
    Globals::SheetTable[1].CurRow = 0;
    KTXYZCode::BuildLiveSheet(book, sheet, kViewScale);
}

void SetSheetHeadings(const QString& model)
{
    if (workbook::BenchWindow* w = workbook::benchWindow())
        SetSheetHeadings(w->F1Book1(), model);
}

// ---- save ------------------------------------------------------------------------------------

int16_t SaveSheetsAsXls(platform::ui::CommonDialog& dialog, Workbook& book, Workbook& buffer)
{
    dialog.Filter = QStringLiteral("Excel (*.XLS)|*.XLS");
    dialog.FilterIndex = 1;
    dialog.DefaultExt = QStringLiteral("XLS");
    dialog.InitDir = workbook::SavePath();
    // Results: 0 when the dialog is cancelled, -1 when saved, 99 when preparing or writing failed.
    if (!ArkiFunz::ShowSaveDialog(dialog))
        return 0;
    platform::ui::HourglassGuard busy;
    // Both guards live until the function returns, so the sheets are also restored under them.
    const workbook::RowHold held;
    int current = 1;
    // Every sheet with its block rows in place, so each gets them out again
    // whatever happens: the sheets after the save are the sheets before it.
    std::vector<int> withBlock;
    int16_t result = -1;
    try {
        current = book.Sheet();
        const int n = book.NumSheets();
        for (int s = 1; s <= n; ++s) {
            book.SetSheet(s);
            KTXYZCode::BuildSheetHeader(book, buffer, int16_t(s));
            copyBlock(buffer);
            // Selected again so that the insertion hits sheet s whatever the header building left
            // selected.
            book.SetSheet(s);
            insertBlock(book);
            // Noted after the insertion and before the paste: a sheet whose insertion failed loses
            // no data rows later, and one whose paste failed still gets its extra rows removed.
            withBlock.push_back(s);
            pasteBlock(book);
            // Row 9 lies inside the block, so these cells are filled after the paste, which would
            // overwrite them.
            book.SetTextRC(9, 2, basic::Str(KTXYZCode::SheetChecksum(book, int16_t(s))));
            book.SetEntryRC(9, 3, workbook::ChecksumStateText(1, Globals::PortableMode == 1));
            Globals::ChecksumState = 1;
            book.SetTopRow(1);
        }
        book.SetCodePage(workbook::AnsiCodePage());
        book.Write(dialog.FileName, workbook::FileTypeForSave());
    } catch (const basic::RuntimeError& e) {
        // Composed while the block rows are still in place, with their number passed along.
        platform::ui::MsgBox(workbook::savesteps::FailureText(e, book, kHeaderRows),
                             platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
        result = 99;
    }
    // Last sheet first, so the hidden book ends with the block of sheet 1.
    for (auto s = withBlock.rbegin(); s != withBlock.rend(); ++s) {
        PassOver([&] { book.SetSheet(*s); });
        // The block is kept for sheet 1 after a successful save; in all other cases the hidden
        // book is left alone. With three sheets the order is 3, 2, 1.
        takeBlockOut(book, buffer, *s == 1 && result == -1);
    }
    PassOver([&] { book.ClearClipboard(); });
    PassOver([&] { book.SetSheet(current); });
    // Runs after the block rows are gone, and not after a failure.
    if (result == -1)
        KTXYZCode::SaveSheetLastRows();
    return result;
}

// ---- plot values ----------------------------------------------------------------------------

std::vector<GraphUnit> GraphUnitsOf(int32_t mask)
{
    static const std::array<const char*, 15> names = {
        "T1",    "T1 Low",  "T1 High", "T1 Rel",  "T1 Avg",  "T2",      "T2 Low", "T2 High",
        "T2 Rel", "T2 Avg", "T1-T2",   "T1-T2 L", "T1-T2 H", "T1-T2 R", "T1-T2 A"};
    // Example: mask &H4200 gives T1 in column 3 (k = 0) and T2 in column 8 (k = 5, &H4000 >> 5 =
    // &H200).
    std::vector<GraphUnit> units;
    // Bit &H4000 is column 3, down to bit 1 for column 17; four at most, so a
    // mask edited by hand never reaches past the fourth series.
    for (int k = 0; k < 15 && units.size() < 4; ++k)
        if (mask & (0x4000 >> k))
            units.push_back({QString::fromLatin1(names[size_t(k)]), int16_t(3 + k)});
    return units;
}

void SetGraphUnits()
{
    using namespace Globals;
    // In other sheet modes the plot units stay as they were.
    if (SheetMode != 1 && SheetMode != 3)
        return;
    const std::vector<GraphUnit> units = GraphUnitsOf(SelectedItemsMask);
    for (size_t n = 0; n < units.size(); ++n) {
        // Series count from 1. Entries beyond the new count keep their old contents, so readers
        // must go by PlotUnitCount.
        PlotUnits[n + 1] = units[n].name;
        RQ56XYZPlotColumns[n + 1] = units[n].column;
    }
    PlotUnitCount = int16_t(units.size());
}

// Gives the cell's temperature in the plot's unit, or kNoValue where the cell holds no
// measurement.
double ParseTemperatureCell(const QString& text, const QString& unit)
{
    // Three characters are enough to catch longer forms such as "----" or "Err7".
    const QString head = text.left(3);
    if (head.isEmpty() || head == QLatin1String("---") || head.toUpper() == QLatin1String("ERR"))
        return kNoValue;
    const QString u = unit.trimmed();
    const bool celsius = u == D(181);
    // An unrecognised unit gives 0, not kNoValue, before the number is looked at.
    if (!celsius && u != D(441))
        return 0;
    const std::optional<double> value = basic::ParseRegional(text.trimmed());
    if (!value)
        return kNoValue;
    const bool fahrenheitPlot = Globals::RQ56XYZSettings[0] == 0;
    // True when cell and plot share a unit, both Celsius or both Fahrenheit; the value then passes
    // through unrounded.
    if (celsius == !fahrenheitPlot)
        return *value;
    // 25 C becomes 25 * 9 / 5 + 32 = 77 F; 98.6 F becomes (493 - 160) / 9 = 37 C.
    const double converted = celsius ? *value * 9 / 5 + 32 : (*value * 5 - 160) / 9;
    // Converted values are rounded to one decimal by way of text, so they are parsed back into a
    // number here.
    return basic::ParseRegional(Globals::RoundToOneDecimalText(QString::number(converted, 'g', 15))).value_or(kNoValue);
}

} // namespace RQ56XYZ
