#pragma once
// Sheet layouts of the bench workbook for the KTXYZ bench meters and the
// RQ 98X meters: which sheets a model's live readings or downloaded log are
// written on, with their tab names, column titles, widths, display settings
// and protection. One builder runs every layout; each layout is one row of
// data (KTXYZLayoutsTables.cpp).
//
// The sheet of each measuring mode and the column of each value are a
// contract with the row writers and the mode views; the tables say which
// sheet and column every writer relies on.
#include <QString>
#include <cstdint>
#include <vector>

namespace platform::book { class Workbook; }

namespace Globals {
// Unit of the values on the EC sheet ("uS" or "mS") and on the TDS sheet
// ("ppm" or "g/L") of the KT 724 and KT 734 workbooks: fixed by the first row
// written on the sheet, which also retitles the sheet's value column.
inline QString EcUnit = QStringLiteral("mS");
inline QString TdsUnit = QStringLiteral("g/L");
} // namespace Globals

namespace KTXYZCode {

// How a column title is made.
enum class TitleKind {
    Literal,       // text, exactly with its blanks
    Dictionary,    // dictionary entry `dict`, read when the layout is built
    Temperature,   // the temperature title of the layout (see TemperatureRule)
    EcUnit,        // "EC" live, or the EC unit of the opened file
    TdsUnit,       // "TDS" live, or the TDS unit of the opened file
    EcUnitTitle,   // "EC ( " + the EC unit part + " )"
    TdsUnitTitle,  // "TDS ( " + the TDS unit part + " )"
    TdsSheetEc,    // "EC ( " + dictionary 304 + " )" when the TDS part is "ppm", else "EC ( mS )"
    EcDictUnit,    // "EC ( " + dictionary 304 + " )"
    StandardUnit,  // dictionary 291 + "( " + dictionary 304 + " )"
};

struct LayoutColumn {
    TitleKind kind = TitleKind::Literal;
    int dict = 0;
    QString text;
    int width = 0;
};

struct LayoutSheet {
    QString name;
    // Column count of the sheet; 0 means as many as titled columns. A sheet
    // may offer more columns than it titles.
    int maxCol = 0;
    std::vector<LayoutColumn> columns;
    int columnCount() const { return maxCol > 0 ? maxCol : static_cast<int>(columns.size()); }
};

// Where the temperature title comes from. Every rule takes the title read
// from an opened file while the workbook shows that file.
enum class TemperatureRule {
    None,          // the layouts title their temperature column dictionary 102
    Unit,          // dictionary 441 for Fahrenheit, dictionary 181 otherwise
    UnitLabel,     // the temperature unit label of the LCD panel
};

// Which sheet is current when the layout is built.
enum class FinalSheet {
    First,
    ReadingMode,   // sheet number ReadingMode (1 for mode 0); kept when missing
    RQ988Mode,     // sheet number RQ988Mode (1 for mode 0)
};

// Whose row counters (CurRow) the layout sets to 0.
enum class RowCounters {
    Bench,         // SheetTable
    RQ988,         // RQ988SheetTable
};

struct SheetLayout {
    QString procedure;          // the layout's name, for messages and tests
    bool log = false;           // a log layout (its opened file is sheet mode 4)
    TemperatureRule temperature = TemperatureRule::None;
    bool resetsUnits = false;   // puts EcUnit and TdsUnit back to "mS" and "g/L"
    FinalSheet final = FinalSheet::First;
    std::vector<LayoutSheet> sheets;
    RowCounters rows = RowCounters::Bench;
};

// The layout a model gets, by trimmed model name and protocol; nullptr for a
// model that has none of that kind.
const SheetLayout* LiveLayoutOf(const QString& model, bool newProtocol);
const SheetLayout* LogLayoutOf(const QString& model, bool newProtocol);

// Whether the RQ 98X models get their new-protocol layout: the firmware of the
// last identified meter is new, or the workbook shows an opened file (sheet
// mode 3 or 4) that has the new-protocol shape. The flag of an opened file
// never decides the layout of readings or a download.
bool UsesNewProtocolLayout();

// Builds a layout on a workbook: sheet count, tab names, display settings,
// per sheet the column count, titles, widths, selection, protection and the
// row counter reset; ends on the layout's final sheet. Cells are neither
// written nor cleared. A step the workbook refuses is skipped.
void BuildSheetLayout(platform::book::Workbook& book, const SheetLayout& layout);

// The bench workbook reduced to one empty sheet: SheetRow 0, nothing
// unsaved, CurRow of the first entry of the row counters 0 (the window's
// Fbench.ResetWorkbook with the table of the workbook it serves).
void ResetWorkbook(RowCounters rows);
// Lays out the current sheet alone as the live layouts do (column count,
// display settings, literal and dictionary titles, widths) at the given view
// scale; other sheets, names and protection are left as they are.
void BuildLiveSheet(platform::book::Workbook& book, const LayoutSheet& sheet, int viewScale);

// The live layout of CurrentModel on the bench workbook; the RQ197X and
// thermometer models get their family's layout, other models nothing.
void SetLiveSheetLayout();
// The log layout of CurrentModel on the bench workbook; other models nothing.
void SetLogSheetLayout();

} // namespace KTXYZCode
