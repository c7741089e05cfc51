// Layout switch of the multi-sheet bench workbook, the book reset, and the
// remarks cells of its sheets.
#include "workbook/Workbook.h"

#include "core/Globals.h"
#include "workbook/KTXYZLayouts.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

namespace workbook {
namespace {

// Remarks column of the multi-sheet bench workbook, 0 for none.
int RemarksColumn(const QString& model, int sheetMode, int sheet)
{
    const bool live = sheetMode == 1 || sheetMode == 3;
    const bool log = sheetMode == 2 || sheetMode == 4;
    if (model == QLatin1String("RQ 779"))
        return (live && sheet == 1) ? 13 : 0;
    if (model == QLatin1String("RQ 776")) {
        if (live)
            return sheet == 1 ? 14 : sheet == 2 ? 5 : sheet == 3 ? 7 : sheet == 4 ? 9 : 0;
        return (log && sheet == 5) ? 7 : 0;
    }
    static const QStringList kt = {QStringLiteral("RQ 794"), QStringLiteral("RQ 797"), QStringLiteral("RQ 799"),
                                   QStringLiteral("KT 704"), QStringLiteral("KT 724"), QStringLiteral("KT 734"),
                                   QStringLiteral("KT 754")};
    if (kt.contains(model))
        return (log && sheet == 5) ? 7 : 0;
    // The RQ 1977 and RQ 1979 workbooks have one layout, whether they show
    // readings or an opened file: the column headed Remarks of each sheet,
    // never one holding a logged value. Lots (sheet modes 5 and 6) have none.
    if (model == QLatin1String("RQ 1977") || model == QLatin1String("RQ 1979"))
        return live || log ? family::RQ197XRemarksColumn(model, sheet) : 0;
    return 0;
}

} // namespace
} // namespace workbook

namespace KTXYZCode {

using basic::PassOver;

void ResetWorkbook()
{
    ResetWorkbook(RowCounters::Bench);
}

void ResetWorkbook(RowCounters rows)
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (w) {
        Book& book = w->F1Book1();
        // One cleared sheet, unnamed as a new workbook's sheet is: the name
        // it had with the layout before would otherwise go into the files
        // saved from the model that lays it next.
        PassOver([&] { book.SetNumSheets(1); });
        PassOver([&] { book.SetSheetName(1, QString()); });
        PassOver([&] { book.SetBookSetting(109, 0); });
        PassOver([&] { book.SetBookSetting(6, 2); });
        PassOver([&] { book.ClearRange(-1, -1, -1, -1, 1); });
    }
    Globals::SheetRow = 0;
    Globals::DataModified = false;
    (rows == RowCounters::RQ988 ? Globals::RQ988SheetTable : Globals::SheetTable)[1].CurRow = 0;
}

void UpdateSheetLayoutForLogType()
{
    if (Globals::SheetMode == Globals::LayoutMode)
        return;
    Globals::LayoutMode = Globals::SheetMode;
    ResetWorkbook();
    switch (Globals::SheetMode) {
    case 1:
    case 3:
        KTXYZCode::SetLiveSheetLayout();
        break;
    case 2:
    case 4:
        KTXYZCode::SetLogSheetLayout();
        break;
    default:
        break;
    }
}

void CheckSheetColumn(int32_t r, int32_t c)
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return;
    Book& book = w->F1Book1();
    int sheet = 0;
    if (!PassOver([&] { sheet = book.Sheet(); }))
        return;
    const int col = workbook::RemarksColumn(Globals::CurrentModel.trimmed(), Globals::SheetMode, sheet);
    if (col == 0 || c != col)
        return;
    PassOver([&] { book.SetSelection(r, c, r, c); });
    PassOver([&] { book.SetProtection(false, false); });
}

} // namespace KTXYZCode
