#pragma once
// Views of a logger database: a new lot window of the model (Flot53377,
// Flot50277) laid out with eight columns and filled with every record of the
// readings table or with those the selection lets through, each distinct
// record once, in order of date and time, with each tag's lot name. The
// window holds a copy of the rows and saves, prints and exports like any lot.
#include "database/LoggerDb.h"

#include <QString>
#include <cstdint>

class QWidget;
namespace workbook { class LoggerLotWindow; }

namespace database {

// Caption, LotType 3, columns, titles and widths, the application font, the
// window's width; the window is shown.
void SetViewSheet(const LoggerModel& m, workbook::LoggerLotWindow& window, const QString& title);
// Fills the sheet from row 1 with the records of the statement. A file that
// cannot be read, or a statement refused, leaves the headings and tells the
// user; records beyond the sheet's last row stop the fill with a message.
// Records whose time is empty take no row, and the user is told how many
// records were left out; a time that does not read shows as stored.
// The window counts as unsaved afterwards. Returns the rows written.
int32_t FillView(const LoggerModel& m, workbook::LoggerLotWindow& window, const LoggerStatement& statement);
// What the database commands of the menus and the operations dialog do for a
// view: a new window of the model tagged "REVIEW", laid out and filled.
workbook::LoggerLotWindow* OpenView(const LoggerModel& m, bool selected, QWidget* parent);

} // namespace database

namespace RQ53377 {
void SetLotSheet(workbook::LoggerLotWindow& window, const QString& title);
void ViewAll(workbook::LoggerLotWindow& window);
void ViewSelected(workbook::LoggerLotWindow& window);
// Dictionary 217 for a record type reading 1, 218 for 2, else "".
QString RecTypeText(const QString& text);
// The remarks column of a reopened RQ 53377 workbook (by LotType 1, 2, 3)
// gets dictionary 33 and width 17640; the columns after it are hidden.
void SetLotColumns(workbook::LoggerLotWindow& window);
} // namespace RQ53377

namespace RQ50277 {
void SetLotSheet(workbook::LoggerLotWindow& window, const QString& prefix);
void ViewAll(workbook::LoggerLotWindow& window);
void ViewSelected(workbook::LoggerLotWindow& window);
// A right click (button 2) shows the bench window's lots menu.
void ShowLotsPopupMenu(int16_t button);
// The graph's one series of the photometer: "mg/L".
void SetGraphUnits();
} // namespace RQ50277
