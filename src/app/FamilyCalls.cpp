#include "workbook/Family.h"

#include "database/LoggerViews.h"
#include "core/PhotometerModels.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "families/rq56xyz/RQ56XYZPlot.h"
#include "views/MeterPanel.h"
#include "families/rq556xx/RQ556XX.h"
#include "families/rq197x/RQ197XTitle.h"
#include "families/tz944477/TZ944477.h"
#include "platform/book/F1Book.h"

namespace workbook::family {

int16_t RQ197XSaveWorkbook(CommonDialog& d, Book& a, Book& b) { return RQ197X::SaveWorkbook(d, a, b); }
int16_t ThermometerSaveSheetsAsXls(CommonDialog& d, Book& a, Book& b) { return RQ56XYZ::SaveSheetsAsXls(d, a, b); }

void SetupTurbiditySheet(Book& book)
{
    // The bench window's own sheet gets the whole layout with its panels.
    if (const auto panel = bench::CurrentMeterPanel(); panel && panel->book && static_cast<Book*>(panel->book) == &book)
        TZ944477::SetupTurbiditySheet(*panel);
    else
        TZ944477::SetupTurbidityColumns(book);
}
void RQ556XXSetupColumns(Book& book) { RQ556XX::SetupColumns(book); }

bool IsListedModel(const QString& model)
{
    return Modulo1::IsListedModel(model);
}

void ThermometerPlotFillRow(Book& book, int32_t row) { RQ56XYZ::PlotFillRow(book, row); }
void ShowLotsPopupMenu(int button) { RQ50277::ShowLotsPopupMenu(int16_t(button)); }

void ThermometerSetSheetHeadings(const QString& trimmedModel)
{
    RQ56XYZ::SetSheetHeadings(trimmedModel);
}

} // namespace workbook::family
