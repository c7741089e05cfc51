// The RQ 988 workbook layouts: six live mode sheets, five log sheets (pH and
// mV share the first), both built by the bench workbook's layout engine; the
// reset to one empty sheet; the switch between them when the data source
// changes. Tab names and literal titles are exact, blanks included; dNNN
// titles are dictionary entries; widths in the workbook's column-width unit.
//
// Live sheet of mode m: m + 1. Log sheet: 1 for pH and mV, m for the others.
#include "families/rq988/RQ988Code.h"

#include "workbook/KTXYZLayouts.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/Workbook.h"
#include "workbook/RQ988Globals.h"

namespace RQ988Code {

namespace {

using workbook::benchBook;

using KTXYZCode::LayoutColumn;
using KTXYZCode::LayoutSheet;
using KTXYZCode::SheetLayout;
using KTXYZCode::TitleKind;

// The initialiser is positional: kind, dictionary number, literal text, width. The text stays
// empty here because the number picks the title; lit() does the reverse, with number 0 and its own
// text.
LayoutColumn d(int n, int width)
{
    return {TitleKind::Dictionary, n, QString(), width};
}
LayoutColumn lit(const char* text, int width)
{
    // The text must be read as UTF-8: the log title "EC ( µS )" has a µ of two bytes, which a
    // Latin-1 conversion would turn into two characters.
    return {TitleKind::Literal, 0, QString::fromUtf8(text), width};
}
// "EC ( " dictionary 304 " )" and dictionary 291 "( " dictionary 304 " )".
LayoutColumn E1(int width)
{
    return {TitleKind::EcDictUnit, 0, QString(), width};
}
LayoutColumn E2(int width)
{
    return {TitleKind::StandardUnit, 0, QString(), width};
}

// Column order is a contract with the live row writers, which address cells by column number. In
// the pH sheet the twelfth column, d(24), takes the remarks, and kRows names 12 for mode 0; the mV
// sheet has five columns and kRows names 5. Inserting, removing or moving a column here means
// changing the cell functions and kRows as well.
const SheetLayout& liveLayout()
{
    // Built by the lambda on the first call and kept for the life of the program, so every later
    // call returns the same object.
    static const SheetLayout layout = [] {
        SheetLayout l;
        l.procedure = QStringLiteral("RQ988Code.SetConnectedSheets");
        l.rows = KTXYZCode::RowCounters::RQ988;
        // List position gives the sheet number, counted from 1: measuring mode 3 writes to the
        // fourth entry, "  EC  ". Reordering the entries would send rows to the wrong sheet.
        l.sheets = {
            {QStringLiteral("  pH  "), 0,
             {d(22, 3000), d(23, 2000), lit(" pH ", 2000), lit(" mV ", 2000), d(102, 2000), d(290, 3000),
              d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000), d(89, 2000), d(24, 10240)}},
            {QStringLiteral("  mV  "), 0,
             {d(22, 3000), d(23, 2800), lit(" mV ", 2800), d(102, 2800), d(24, 20240)}},
            {QStringLiteral("Rel mV"), 0,
             {d(22, 3000), d(23, 2800), lit("Rel mV", 2800), lit(" mV ", 2800), d(102, 2800), d(86, 2800),
              d(24, 15740)}},
            {QStringLiteral("  EC  "), 0,
             {d(22, 3000), d(23, 2000), E1(2500), d(102, 2000), d(290, 3000), E2(3300), d(292, 3300),
              d(159, 3000), d(24, 10240)}},
            {QStringLiteral(" TDS  "), 0,
             {d(22, 3000), d(23, 2000), lit("TDS ( ppm )", 2500), d(102, 2000), d(290, 3000), E2(3300),
              d(292, 3300), d(159, 3000), d(170, 3000), d(24, 10240)}},
            {QStringLiteral(" NaCl "), 0,
             {d(22, 3000), d(23, 2000), lit("NaCl ( % )", 2500), d(102, 2000), d(290, 3000), E2(3300),
              d(292, 3300), d(159, 3000), d(293, 3000), d(24, 10240)}},
        };
        return l;
    }();
    return layout;
}

// Differs from the live layout in more than the log flag and the final-sheet choice: there are
// five sheets, and the columns differ too. The TDS log sheet, for instance, has an EC column that
// its live counterpart lacks, so column numbers can't be carried over from one layout to the
// other.
const SheetLayout& logLayout()
{
    static const SheetLayout layout = [] {
        SheetLayout l;
        l.procedure = QStringLiteral("RQ988Code.SetFileSheets");
        l.log = true;
        l.rows = KTXYZCode::RowCounters::RQ988;
        l.final = KTXYZCode::FinalSheet::RQ988Mode;
        l.sheets = {
            {QStringLiteral("pH && mV"), 0,
             {d(22, 3000), d(23, 2800), lit(" pH ", 2000), lit(" mV ", 2000), d(102, 2000), d(290, 3000),
              d(86, 2000), d(45, 2000), d(24, 15240)}},
            {QStringLiteral("Rel mV"), 0,
             {d(22, 3000), d(23, 2800), lit("Rel mV", 2000), lit(" mV ", 2000), d(102, 2000), d(86, 2000),
              d(24, 17740)}},
            {QStringLiteral("  EC  "), 0,
             {d(22, 3000), d(23, 2800), E1(3000), d(102, 2400), d(290, 3000), d(292, 2800), d(312, 2800),
              d(313, 3300), d(159, 3300), d(24, 10240)}},
            {QStringLiteral(" TDS  "), 0,
             {d(22, 3000), d(23, 2800), lit("TDS ( ppm )", 3000), lit("EC ( µS )", 2000), d(102, 2400),
              d(290, 2800), d(170, 2800), d(312, 3000), d(313, 3000), d(159, 3000), d(24, 10240)}},
            {QStringLiteral(" NaCl "), 0,
             {d(22, 3000), d(23, 2800), lit("NaCl ( % )", 2800), E1(2000), d(102, 3000), d(290, 2800),
              d(293, 2800), d(312, 3000), d(159, 3000), d(24, 10240)}},
        };
        return l;
    }();
    return layout;
}

} // namespace

void SetConnectedSheets(platform::book::Workbook& book)
{
    KTXYZCode::BuildSheetLayout(book, liveLayout());
}

void SetFileSheets(platform::book::Workbook& book)
{
    KTXYZCode::BuildSheetLayout(book, logLayout());
}

void SetConnectedSheets()
{
    // Without a bench workbook the call does nothing and reports nothing.
    if (platform::book::Workbook* book = benchBook())
        SetConnectedSheets(*book);
}

void SetFileSheets()
{
    if (platform::book::Workbook* book = benchBook())
        SetFileSheets(*book);
}

void ResetSheets()
{
    KTXYZCode::ResetWorkbook(KTXYZCode::RowCounters::RQ988);
}

void SetSheetsForSource()
{
    using namespace Globals;
    // An unchanged mode leaves the sheets and their rows alone, which lets the live row writer's
    // layout hook call this repeatedly. BenchConnect sets both variables to 1, so a rebuild then
    // waits for a real change.
    if (RQ988SheetMode == RQ988PrevSheetMode)
        return;
    RQ988PrevSheetMode = RQ988SheetMode;
    // The reset comes first for any change, even from 1 to 3, where the same live layout is built
    // again. A mode outside 1 to 4 stops after it, with the one empty sheet.
    ResetSheets();
    if (RQ988SheetMode == 1 || RQ988SheetMode == 3)
        SetConnectedSheets();
    else if (RQ988SheetMode == 2 || RQ988SheetMode == 4)
        SetFileSheets();
}

} // namespace RQ988Code
