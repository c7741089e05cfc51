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
inline const QString RQ988SaveName = QStringLiteral("RQ988Code.SaveSheetsAsXls");                   // int16_t(CommonDialog&, Book&, Book&)
inline const QString RQ197XSaveName = QStringLiteral("RQ197X.SaveWorkbook");                        // int16_t(CommonDialog&, Book&, Book&)
inline const QString ThermometerSaveName = QStringLiteral("RQ56XYZ.SaveSheetsAsXls");               // int16_t(CommonDialog&, Book&, Book&)
inline const QString TurbiditySheetName = QStringLiteral("TZ944477.SetupTurbiditySheet");           // void()
inline const QString RQ556XXColumnsName = QStringLiteral("RQ556XX.SetupColumns");                   // void(Book&)
inline const QString RQ197XLcdPanelName = QStringLiteral("RQ197X.LayoutLcdPanel");                  // void()
inline const QString RQ988ModeMenuName = QStringLiteral("RQ988Code.LoadModeMenuCaptions");          // void()
inline const QString RQ988ConnectedSheetsName = QStringLiteral("RQ988Code.SetConnectedSheets");     // void()
inline const QString RQ988LcdUnitsName = QStringLiteral("RQ988Code.SetLcdUnits");                   // void()
inline const QString RQ988CheckColumnName = QStringLiteral("RQ988Code.CheckSheetColumn");           // void(int32_t, int32_t)
inline const QString ThermometerPlotRowName = QStringLiteral("RQ56XYZ.PlotFillRow");                // void(Book&, int32_t)
inline const QString LotsPopupName = QStringLiteral("RQ50277.ShowLotsPopupMenu");                   // void(int)
// "RQ56XYZ.SetSheetHeadings_RQ56867R" and the three others: void()

// The family savers answer -1 saved, 0 cancelled, 99 failed; 99 also when
// the saver is not available.
int16_t RQ988SaveSheetsAsXls(CommonDialog& dialog, Book& data, Book& buffer);
int16_t RQ197XSaveWorkbook(CommonDialog& dialog, Book& data, Book& buffer);
int16_t ThermometerSaveSheetsAsXls(CommonDialog& dialog, Book& data, Book& buffer);
void SetupTurbiditySheet();
void RQ556XXSetupColumns(Book& book);
void RQ197XLayoutLcdPanel();
void RQ988LoadModeMenuCaptions();
void RQ988SetConnectedSheets();
void RQ988SetLcdUnits();
void RQ988CheckSheetColumn(int32_t row, int32_t col);
// False while no photometer code list is registered (no photometer is known).
bool IsListedModel(const QString& model);
void ThermometerPlotFillRow(Book& book, int32_t row);
void ShowLotsPopupMenu(int button);
void ThermometerSetSheetHeadings(const QString& trimmedModel);

} // namespace workbook::family
