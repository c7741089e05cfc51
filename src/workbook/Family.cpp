/*
 * Forwards calls from the workbook layer to the meter families by procedure name, through
 * CallProcedure and CallFunction, so the callers need none of the families' types. Most functions
 * pair one name constant with its argument list; IsListedModel instead calls Modulo1 directly, and
 * ThermometerSetSheetHeadings builds its name at run time.
 */
#include "workbook/Family.h"

#include "workbook/Services.h"

#include "families/photometer/PhotometerModels.h"

namespace workbook::family {

namespace {
void proc(const QString& name)
{
    CallProcedure(name);
}
int16_t saver(const QString& name, CommonDialog& d, Book& a, Book& b)
{
    // The 99 passed ahead of the dialog and books is the answer Family.h lists for a failed save.
    return CallFunction<int16_t, CommonDialog&, Book&, Book&>(name, int16_t(99), d, a, b);
}
} // namespace


int16_t RQ988SaveSheetsAsXls(CommonDialog& d, Book& a, Book& b) { return saver(RQ988SaveName, d, a, b); }
int16_t RQ197XSaveWorkbook(CommonDialog& d, Book& a, Book& b) { return saver(RQ197XSaveName, d, a, b); }
int16_t ThermometerSaveSheetsAsXls(CommonDialog& d, Book& a, Book& b) { return saver(ThermometerSaveName, d, a, b); }

void SetupTurbiditySheet() { proc(TurbiditySheetName); }
void RQ556XXSetupColumns(Book& book) { CallProcedure<Book&>(RQ556XXColumnsName, book); }
void RQ197XLayoutLcdPanel() { proc(RQ197XLcdPanelName); }
void RQ988LoadModeMenuCaptions() { proc(RQ988ModeMenuName); }
void RQ988SetConnectedSheets() { proc(RQ988ConnectedSheetsName); }
void RQ988SetLcdUnits() { proc(RQ988LcdUnitsName); }
void RQ988CheckSheetColumn(int32_t row, int32_t col) { CallProcedure<int32_t, int32_t>(RQ988CheckColumnName, std::move(row), std::move(col)); }

bool IsListedModel(const QString& model)
{
    return Modulo1::IsListedModel(model);
}

void ThermometerPlotFillRow(Book& book, int32_t row) { CallProcedure<Book&, int32_t>(ThermometerPlotRowName, book, std::move(row)); }
void ShowLotsPopupMenu(int button) { CallProcedure<int>(LotsPopupName, std::move(button)); }

void ThermometerSetSheetHeadings(const QString& trimmedModel)
{
    // Works on a copy because remove edits in place. Every space goes, not just the outer ones:
    // "RQ 988" calls RQ56XYZ.SetSheetHeadings_RQ988.
    QString suffix = trimmedModel;
    suffix.remove(QLatin1Char(' '));
    proc(QStringLiteral("RQ56XYZ.SetSheetHeadings_") + suffix);
}

} // namespace workbook::family
