#pragma once
// The lot window of the RQ 1977 / RQ 1979 (Flot197X): its layouts for a
// downloaded lot and for a reopened lot file, one table of columns by lot
// mode (0 pH, 1 mV, 2 Rel mV, 3 Ion), and the fill of a new window with the
// decoded lot (RQ197XLots.h) as rows of the family's row engine.
#include <QString>
#include <cstdint>

class Flot197X;
class QWidget;

namespace RQ197X {

// "ppt", "ppm", "ppb", "mg/mL", "mol/L", "mmol/L", "%w/v" for codes 0 to 6;
// empty otherwise.
QString IonUnitName(int16_t code);

// Column headings and widths of a lot window's sheet for a lot mode; another
// mode gives columns 1 and 2 alone, unprotected. The download layout shows
// the window, names it after the lot and gives it a row per reading (at least
// 10); the file layout leaves the rows and the window's visibility to Open.
// A window that is not a Flot197X is left alone.
void LayoutLotDownloaded(int16_t mode, QWidget* window, const QString& channel);
void LayoutLotFile(int16_t mode, QWidget* window, const QString& channel);

// A new lot window, laid out and filled with the decoded lot and marked as
// unsaved; nullptr when the decoded lot names no channel of the meter.
Flot197X* FillLotWindow(const QString& lotName);

} // namespace RQ197X
