#pragma once
// The procedures of the meter families that this layer calls. Each forwards
// straight to its family (Family.cpp), so the layer needs none of the
// families' headers and every call is checked by the compiler.
#include <QString>
#include <cstdint>

namespace platform::book { class Workbook; }
namespace platform::ui { class CommonDialog; }

namespace workbook::family {

using Book = platform::book::Workbook;
using platform::ui::CommonDialog;

// The family savers answer -1 saved, 0 cancelled, 99 failed.
int16_t RQ197XSaveWorkbook(CommonDialog& dialog, Book& data, Book& buffer);
int16_t ThermometerSaveSheetsAsXls(CommonDialog& dialog, Book& data, Book& buffer);
void SetupTurbiditySheet(Book& book);
void RQ556XXSetupColumns(Book& book);
// False while no photometer code list is registered (no photometer is known).
bool IsListedModel(const QString& model);
void ThermometerPlotFillRow(Book& book, int32_t row);
void ShowLotsPopupMenu(int button);
void ThermometerSetSheetHeadings(const QString& trimmedModel);

} // namespace workbook::family
