// The bench workbook's headings, width and sheet set per model, and the
// handlers of its events.
#include "workbook/Workbook.h"

#include "core/Globals.h"
#include "workbook/KTXYZLayouts.h"
#include "core/ModelGroups.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchColumns.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"
#include "workbook/HeaderContent.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"
#include "core/PhotometerGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

namespace workbook {

namespace {

// The reading mode a KTXYZ or RQ 197X model starts in when chosen.
int16_t firstReadingMode(const QString& m)
{
    return m == QLatin1String("KT 754") ? 10 : m == QLatin1String("KT 724") ? 6 : 1;
}

// Date, time, the units of the model's readings and "-" up to column 6.
void headingsStart(BenchWindow& w, Book& book, int n)
{
    book.SetColText(1, Dict(22));
    book.SetColText(2, Dict(23));
    for (int i = 1; i <= n; ++i)
        book.SetColText(ReadingColumn(i), w.um(i));
    // With n = 2 the units fill columns 3 and 4 and the dashes 5 and 6. The callers write their
    // further titles over the first dashes, so they must call this before setting those.
    for (int i = n + 1; i <= 4; ++i)
        book.SetColText(ReadingColumn(i), QStringLiteral("-"));
}

void standardHeadings(BenchWindow& w, Book& book)
{
    const int n = ReadingCount(w.nmisure());
    const int remarks = StandardRemarksColumn(n);
    headingsStart(w, book, n);
    book.SetColText(remarks, Dict(24));
    // The remarks column is the last one: n = 2 puts it in 5, which leaves the dash of column 6
    // beyond the limit, and n = 4 puts it in 7.
    book.SetMaxCol(remarks);
    book.SetColWidth(1, 1, 3000, false);
    book.SetColWidth(2, remarks - 1, 2000, false);
    book.SetColWidth(remarks, remarks, 10240, false);
}

// The RQ 99X layout: the calibration values of the meter's setup reading
// and the remarks follow the readings, in the columns its row writer fills.
void extendedHeadings(BenchWindow& w, Book& book)
{
    const int n = ReadingCount(w.nmisure());
    // With n = 2 the offset stands in 5, the slope in 6, the buffers in 7 and 8 and the remarks in
    // 9; the first two replace the dashes that headingsStart wrote.
    const RQ99XColumns cols = RQ99XColumnsOf(n);
    headingsStart(w, book, n);
    book.SetColText(cols.offset, Dict(86));
    book.SetColText(cols.slope, Dict(45));
    book.SetColText(cols.buffer1, Dict(85));
    book.SetColText(cols.buffer2, Dict(87));
    book.SetColText(cols.remarks, Dict(24));
    book.SetMaxCol(cols.remarks);
    book.SetColWidth(1, 1, 3000, false);
    book.SetColWidth(2, cols.remarks - 1, 2000, false);
    book.SetColWidth(cols.remarks, cols.remarks, 20480, false);
}

void setWidths(BenchWindow& w)
{
    const int screen = w.screenWidthTwips();
    // A screen of 12000 twips gives 4200 and so a book 11235 wide; from 13000 up the book stays at
    // 13035.
    Globals::BookWidth = screen < 10000 ? 1600 : screen < 13000 ? 4200 : 6000;
    w.setBookWidth(Globals::BookWidth + 7035);
}

void ktxyzTail(BenchWindow& w)
{
    Globals::PrevReadingMode = 255;
    Globals::PhResolution = 2;
    Globals::LayoutMode = 1;
    Globals::SheetMode = 1;
    Globals::ModeSubtype = 0;
    w.F1Book1().SetSheet(1);
    // The menu belongs to the registered window, which need not be there yet; without one the
    // captions are left alone.
    if (BenchWindow* b = benchWindow())
        b->loadModeMenuCaptions();
}

void setMaxRows(std::array<Globals::SheetInfo, 9>& table, int last)
{
    // Sheets count from 1, so entry 0 is not used. The table has nine entries, so last may be 8 at
    // most.
    for (int i = 1; i <= last; ++i)
        table[i].MaxRows = Globals::MaxSamples;
}

void ktxyzModeAfterChoice(int16_t readingMode)
{
    // SetF1BookWidth has already set these modes for the KTXYZ and RQ 197X models, but not for a
    // thermometer, which gets its reading mode here. The connected flag is cleared here for all of
    // them.
    Globals::ReadingMode = readingMode;
    Globals::PrevReadingMode = 255;
    Globals::ModeSubtype = 0;
    Globals::KtxyzConnected = false;
}

} // namespace

// The turbidity and RQ 556XX models return early: their family procedures set up the sheet, and
// the selection and protection at the end are not applied to them here. Models of several sheets
// get no headings here either, only the width and starting modes of SetF1BookWidth. The remaining
// models get their titles from the reading count of w.
void intesta_foglio(BenchWindow& w)
{
    const QString m = Globals::CurrentModel.trimmed();
    Book& book = w.F1Book1();
    if (m == QLatin1String("TZ 9444-77")) {
        family::SetupTurbiditySheet(book);
        return;
    }
    if (bench::IsRQ556XX(m)) {
        family::RQ556XXSetupColumns(book);
        return;
    }
    if (m == QLatin1String("Y 644") || m == QLatin1String("RQ 50277")) {
        standardHeadings(w, book);
        // OnDoubleClick reads this kind: with anything but 2 it looks for the remarks of a listed
        // model in column 7.
        Globals::YxxLayoutKind = 1;
    } else if (bench::IsRQ99X(m)) {
        extendedHeadings(w, book);
    } else if (IsMultiSheetModel(m) || bench::IsRQ197X(m)) {
        SetF1BookWidth(w);
    } else {
        standardHeadings(w, book);
    }
    book.SetSheetSelected(1, true);
    // Protection comes after the titles and widths are in place; OnDoubleClick lifts it again for
    // a remarks cell.
    book.SetEnableProtection(true);
}

// Does more than its width: for the KTXYZ, RQ 197X and RQ 988 models it also puts the reading
// modes back to their starting values and goes to sheet 1, so a call in the middle of work loses
// the current mode and sheet. Thermometers and the RQ 50277 get the width alone, and a model not
// named here keeps the width it finds.
void SetF1BookWidth(BenchWindow& w)
{
    const QString m = Globals::CurrentModel.trimmed();
    if (bench::IsKtxyzFamily(m) || bench::IsRQ197X(m)) {
        if (bench::IsRQ197X(m))
            family::RQ197XLayoutLcdPanel();
        setWidths(w);
        Globals::ReadingMode = firstReadingMode(m);
        ktxyzTail(w);
    } else if (m == QLatin1String("RQ 988")) {
        setWidths(w);
        Globals::RQ988Mode = 0;
        Globals::RQ988Range = 0;
        Globals::RQ988PrevMode = 255;
        Globals::RQ988Resolution = 2;
        Globals::RQ988PrevSheetMode = 1;
        Globals::RQ988SheetMode = 1;
        w.F1Book1().SetSheet(1);
        if (BenchWindow* b = benchWindow())
            b->loadModeMenuCaptions();
    } else if (m == QLatin1String("RQ 50277") || IsThermometerModel(m)) {
        setWidths(w);
    }
}

// Each branch for a model of several sheets or a thermometer lays out the sheets first, because
// SetF1BookWidth then selects sheet 1 among them. The connected flag and the row limits follow. A
// model outside these branches changes nothing.
void SetF1BookSheets(BenchWindow& w)
{
    const QString m = Globals::CurrentModel.trimmed();
    if (bench::IsKtxyzFamily(m)) {
        KTXYZCode::SetLiveSheetLayout();
        SetF1BookWidth(w);
        ktxyzModeAfterChoice(firstReadingMode(m));
        // Only the entries up to the index given are written: a KT 724 sets 1 to 3, and 4 to 8
        // keep the limits they had.
        setMaxRows(Globals::SheetTable, m == QLatin1String("KT 724") ? 3 : 6);
    } else if (bench::IsRQ197X(m)) {
        KTXYZCode::SetLiveSheetLayout();
        family::RQ197XResetChannelModes(m == QLatin1String("RQ 1979"));
        SetF1BookWidth(w);
        ktxyzModeAfterChoice(1);
        setMaxRows(Globals::SheetTable, m == QLatin1String("RQ 1979") ? 8 : 4);
    } else if (IsThermometerModel(m)) {
        // A thermometer's workbook is one sheet: the sheets of a model of
        // several go, and their names with them.
        KTXYZCode::ResetWorkbook();
        family::ThermometerSetSheetHeadings(m);
        SetF1BookWidth(w);
        ktxyzModeAfterChoice(1);
        setMaxRows(Globals::SheetTable, 6);
    } else if (m == QLatin1String("RQ 988")) {
        family::RQ988SetConnectedSheets();
        SetF1BookWidth(w);
        Globals::RQ988Mode = 0;
        Globals::RQ988PrevMode = 255;
        Globals::RQ988Range = 0;
        family::RQ988SetLcdUnits();
        Globals::RQ988Connected = false;
        setMaxRows(Globals::RQ988SheetTable, 6);
    } else if (m == QLatin1String("RQ 50277")) {
        SetF1BookWidth(w);
    }
}

bool ToBeSaved()
{
    return Globals::DataModified;
}

void setToBeSaved(bool value)
{
    // runClear reads this flag to decide whether to ask about saving; once it is false, the next
    // clear empties the sheets without a question.
    Globals::DataModified = value;
}

// Makes a remarks cell editable. The column must agree with the one the headings were laid out
// with, so it is worked out from the same BenchColumns functions or from the layout kind. The
// KTXYZ, RQ 197X and RQ 988 families hand the click to their own check instead.
void OnDoubleClick(BenchWindow& w, int32_t row, int32_t col)
{
    const QString m = Globals::CurrentModel.trimmed();
    int remarks = 0;
    // This test comes first, so a listed model takes its fixed column from here even when it also
    // belongs to the KTXYZ or RQ 197X family.
    if (family::IsListedModel(Globals::CurrentModel)) {
        const bool second = Globals::YxxLayoutKind == 2;
        if (bench::IsOneOf(m, {"Y644", "RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754",
                               "RQ 1977", "RQ 1979", "RQ502XX"}))
            remarks = second ? 9 : 7;
        else if (m == QLatin1String("RQ 50277"))
            remarks = second ? 10 : 7;
        else
            remarks = 7;
    } else if (bench::IsKtxyzFamily(m) || bench::IsRQ197X(m)) {
        KTXYZCode::CheckSheetColumn(row, col);
        return;
    } else if (m == QLatin1String("RQ 988")) {
        family::RQ988CheckSheetColumn(row, col);
        return;
    } else if (bench::IsRQ99X(m)) {
        // Three readings give column 10 here, against column 6 in the standard layout below.
        remarks = RQ99XColumnsOf(w.nmisure()).remarks;
    } else {
        remarks = StandardRemarksColumn(w.nmisure());
    }
    if (col != remarks || row <= 0)
        return;
    Book& book = w.F1Book1();
    // The selection has to come first, since the protection call names no cells of its own. It
    // takes in the column after the remarks as well.
    book.SetSelection(row, col, row, col + 1);
    book.SetProtection(false, false);
}

void OnEndEdit()
{
    // A finished edit counts as unsaved data, so the next clear that asks will offer to save it.
    Globals::DataModified = true;
}

// Feeds the graph with the row that is current when a recalculation ends. Nothing is added while
// the graph is not shown, so rows recalculated in that time do not reach it from here.
void OnEndRecalc(BenchWindow& w)
{
    Book& book = w.F1Book1();
    const int32_t row = book.Row();
    if (Globals::GraphShown != 1)
        return;
    if (IsThermometerModel(Globals::CurrentModel.trimmed()))
        family::ThermometerPlotFillRow(book, row);
    else
        family::AddTimeSeriesRow(book, row);
    w.repaintGraph();
}

void OnMouseDown(BenchWindow& /*w*/, int button, int /*shift*/, int /*x*/, int /*y*/)
{
    if (Globals::CurrentModel.trimmed() == QLatin1String("RQ 50277"))
        family::ShowLotsPopupMenu(button);
}

void OnMouseUp(BenchWindow& w, int /*button*/, int /*shift*/, int /*x*/, int /*y*/)
{
    // Any button's release takes the mode anew from the selected sheet, as the click may have
    // changed the selection.
    w.SetModeFromSelectedSheet();
}

} // namespace workbook
