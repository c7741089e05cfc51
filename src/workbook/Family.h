#pragma once
// The procedures of the meter families that this layer calls, each under the
// name its family registers it with (see Services.h). The signature of every
// name is fixed here; a family provides exactly that signature.
#include <QString>
#include <cstdint>

namespace platform::book { class Workbook; }
namespace platform::ui { class CommonDialog; }

namespace workbook::family {

using Book = platform::book::Workbook;
using platform::ui::CommonDialog;

// Names and signatures.

// The family savers answer -1 saved, 0 cancelled, 99 failed; 99 also when
// the saver is not available.
int16_t RQ197XSaveWorkbook(CommonDialog& dialog, Book& data, Book& buffer);
int16_t ThermometerSaveSheetsAsXls(CommonDialog& dialog, Book& data, Book& buffer);
// The TZ 9444-77 and RQ556XX families, called directly.
void SetupTurbiditySheet(Book& book);
void RQ556XXSetupColumns(Book& book);
// False while no photometer code list is registered (no photometer is known).
bool IsListedModel(const QString& model);
void ThermometerPlotFillRow(Book& book, int32_t row);
void ShowLotsPopupMenu(int button);
void ThermometerSetSheetHeadings(const QString& trimmedModel);

} // namespace workbook::family
