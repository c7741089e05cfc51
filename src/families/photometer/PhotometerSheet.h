#pragma once
// Photometer sheet layouts, reading rows and autolog controls.
//
// The bench workbook of a photometer shows the reading layout (kind 1, seven
// columns: date, time, value, unit, method, model, remarks), into which each
// Log Sample appends one row, or the log layout (kind 2) of a downloaded log
// memory. Every layout is one row of the table in PhotometerSheet.cpp.
#include "families/photometer/PhotometerWindow.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace platform::book { class Workbook; }

namespace Modulo1 {

struct SheetColumn {
    int title = 0;   // dictionary entry
    int width = 0;   // ColWidth
};
struct SheetLayout {
    std::vector<SheetColumn> columns;
    bool refresh = true;   // the workbook is refreshed after the build
};

enum class LayoutKind { Reading = 1, Log = 2 };

// The layout a family gets for a kind; logMark: cell (3, 3) of the sheet
// holds the log mark (dictionary 286) of a saved log workbook.
const SheetLayout& LayoutOf(int16_t photometerFamily, int16_t kind, bool logMark);
// The width of the family 502 workbook and its panel for a screen width
// (twips).
int WideSheetWidth(int screenWidthTwips);

// The number mask of a sample value by its decimals (0 to 3).
QString ValueMask(int decimals);
// The value as the LCD and the row show it: "----" for -32000.
QString ValueText(double value, int decimals);

void SetupFamilySheet(PhotometerWindow& window, int16_t kind);
void AppendReadingRow(PhotometerWindow& window);
void ShowReading(PhotometerWindow& window);
void SetAutologRunning(PhotometerWindow& window);
void SetAutologStopped(PhotometerWindow& window);
// True when the sheet has a method column before its last column and every
// filled cell of it equals its first row.
bool FindColumnByTitle(platform::book::Workbook& book);

} // namespace Modulo1
