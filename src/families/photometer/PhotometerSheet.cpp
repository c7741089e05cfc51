/*
 * Lays out the bench workbook for readings or a log, adds a row per sample, shows the sample on
 * the LCD and switches the window's controls when autolog starts or stops. SetupFamilySheet picks
 * a layout through LayoutOf and hands it to build. AppendReadingRow and ShowReading take their
 * data from the sample globals, so the sample must be complete before they are called, and both
 * format the value with ValueText.
 */
#include "families/photometer/PhotometerSheet.h"

#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerSample.h"

#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "workbook/LoggedRows.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"

namespace Modulo1 {

namespace {

using app::D;

// Titles: date, time, value, unit, method, model, remarks.
SheetLayout reading(std::initializer_list<int> widths, bool refresh)
{
    // Paired with the widths by position; the index is not checked, so a list may hold at most
    // seven widths.
    static const int titles[] = {22, 23, 107, 108, 109, 110, 24};
    SheetLayout l;
    l.refresh = refresh;
    int i = 0;
    for (int w : widths)
        l.columns.push_back({titles[i++], w});
    return l;
}

// Titles: date, time, value, unit, record, sample, method, stored value,
// remarks; the 10-column RQ 50277 log puts the lot name before the method.
SheetLayout log9(int lastWidth)
{
    return SheetLayout{{{22, 2400}, {23, 2000}, {107, 1800}, {108, 1600}, {241, 1600}, {236, 2800},
                        {109, 3400}, {242, 3000}, {24, lastWidth}},
                       true};
}

// LayoutOf returns references to these constants, which live as long as the program.
const SheetLayout ReadingY644 = reading({3000, 2200, 2000, 1800, 3400, 2200, 5120}, true);
const SheetLayout ReadingRQ50277 = reading({4000, 3200, 3000, 2300, 4400, 2700, 15360}, true);
const SheetLayout ReadingOther = reading({3000, 2200, 2000, 1800, 3400, 2200, 10240}, false);
const SheetLayout LogY644 = log9(6120);
const SheetLayout LogRQ50277Nine = log9(10240);
const SheetLayout LogRQ50277 = SheetLayout{{{22, 2400}, {23, 2000}, {107, 1800}, {108, 1600}, {241, 1600},
                                            {236, 3500}, {395, 10240}, {109, 3400}, {242, 3000}, {24, 10240}},
                                           true};

void build(platform::book::Workbook& book, const SheetLayout& layout)
{
    using basic::PassOver;
    // The workbook counts columns from 1, the vector from 0. The same n sets MaxCol, so the sheet
    // gets as many columns as its layout has.
    const int n = int(layout.columns.size());
    for (int c = 1; c <= n; ++c)
        PassOver([&] { book.SetColText(c, D(layout.columns[size_t(c - 1)].title)); });
    PassOver([&] { book.SetMaxCol(n); });
    for (int c = 1; c <= n; ++c)
        PassOver([&] { book.SetColWidth(c, layout.columns[size_t(c - 1)].width); });
    PassOver([&] { book.SetSheetSelected(1, true); });
    PassOver([&] { book.SetEnableProtection(true); });
    if (layout.refresh)
        PassOver([&] { book.Refresh(); });
}

// One list for start and stop, so whatever is disabled gets enabled again. The size must match the
// entries: with one fewer, the last element would be value 0, b_logsample. The autolog button is
// not listed and keeps its state.
constexpr std::array<Control, 10> AutologButtons = {
    Control::b_open, Control::b_connect, Control::b_settings, Control::b_save, Control::b_export,
    Control::b_print, Control::b_clear, Control::b_help, Control::b_about, Control::b_plot,
};

} // namespace

// For 644 a log mark counts like kind 2. For 502 kind 2 gives the ten-column log, while a mark
// with kind 1 gives the nine-column one. Other families get their reading layout whatever the
// arguments.
const SheetLayout& LayoutOf(int16_t family, int16_t kind, bool logMark)
{
    if (family == 644)
        return kind == 2 || logMark ? LogY644 : ReadingY644;
    if (family == 502) {
        if (kind == 2)
            return LogRQ50277;
        return logMark ? LogRQ50277Nine : ReadingRQ50277;
    }
    return ReadingOther;
}

// The limits belong to the wider step: 9999 gives 9600, 10000 gives 12200 and 13000 gives 14000.
int WideSheetWidth(int screenWidthTwips)
{
    if (screenWidthTwips < 10000)
        return 8000 + 1600;
    if (screenWidthTwips < 13000)
        return 8000 + 4200;
    return 8000 + 6000;
}

QString ValueMask(int decimals)
{
    switch (decimals) {
    case 0: return QStringLiteral("###0");
    case 1: return QStringLiteral("##0.0");
    case 2: return QStringLiteral("#0.00");
    // Also taken for any number outside 0 to 2.
    default: return QStringLiteral("0.000");
    }
}

QString ValueText(double value, int decimals)
{
    // An exact comparison works because -32000 is a marker that a double holds exactly.
    if (value == NoValue)
        return QStringLiteral("----");
    return basic::Format(value, ValueMask(decimals));
}

void SetupFamilySheet(PhotometerWindow& w, int16_t kind)
{
    platform::book::Workbook& book = w.F1Book1();
    const int16_t family = Globals::PhotometerFamily;
    if (family == 644 || family == 502) {
        // Other families leave YxxLayoutKind at its former value.
        Globals::YxxLayoutKind = kind;
        if (family == 502)
            w.setSheetWidthTwips(WideSheetWidth(w.screenWidthTwips()));
    }
    bool logMark = false;
    // The cell is read for kind 1 only, as kind 2 selects a log layout anyway.
    basic::PassOver([&] { logMark = kind == 1 && book.TextRC(3, 3) == D(286); });
    build(book, LayoutOf(family, kind, logMark));
}

void AppendReadingRow(PhotometerWindow& w)
{
    using namespace Globals;
    using basic::PassOver;
    // Without this flag nothing changes, not even the unsaved mark or SheetRow.
    if (!YxxManualSample)
        return;
    w.setToBeSaved(true);
    // SheetRow is the last row filled, so it is raised before writing.
    SheetRow += 1;
    const int row = SheetRow;
    platform::book::Workbook& book = w.F1Book1();
    PassOver([&] { book.SetEntryRC(row, 1, YxxSampleDate); });
    PassOver([&] { book.SetEntryRC(row, 2, YxxSampleTime); });
    // The cells get this text and not the number, so the row reads like the LCD, "----" included.
    const QString value = ValueText(YxxSampleValue, YxxSampleDecimals);
    // With nmisure 1 there is one pass, k = 2, filling columns 3 to 6 with value, unit, method and
    // model; the remarks in column 7 stay untouched.
    for (int k = 2; k <= BenchCommands.nmisure + 1; ++k) {
        PassOver([&] { book.SetTextRC(row, k + 1, value); });
        PassOver([&] { book.SetTextRC(row, k + 2, YxxSampleUnit); });
        PassOver([&] { book.SetTextRC(row, k + 3, YxxSampleMethod); });
        PassOver([&] { book.SetTextRC(row, k + 4, YxxConnectedModel); });
    }
    PassOver([&] { book.SetActiveCell(row, 1); });
    PassOver([&] { book.ShowActiveCell(); });
    PassOver([&] {
        // SetFont has no range of its own and works on the selection, so the row is selected first
        // and the selection reduced to one cell afterwards.
        book.SetSelection(row, 1, row, book.MaxCol());
        book.SetFont(AppFont.family(), AppFont.pointSizeF(), AppFont.bold(), AppFont.italic(), false, false, 0,
                     false, false);
    });
    PassOver([&] { book.SetSelection(row, 1, row, 1); });
    if (SheetRow >= MaxSamples) {
        // Read before the stop, since SetAutologStopped clears the flag. The row that reaches
        // MaxSamples is already written; the message appears only if autolog was on.
        const bool running = AutologOn;
        w.autolog_stop();
        if (running)
            workbook::TellSheetFull(MaxSamples);
    }
}

void ShowReading(PhotometerWindow& w)
{
    w.setLcd(0, ValueText(YxxSampleValue, YxxSampleDecimals));
    w.setUm(0, YxxSampleUnit);
    w.setLcd(1, YxxSampleMethod);
}

void SetAutologRunning(PhotometerWindow& w)
{
    Globals::AutologOn = true;
    Globals::AutologCountdown = 0;
    w.setAutologCaption(D(27));
    for (Control c : AutologButtons)
        w.setEnabled(c, false);
    w.putmsg(D(35));
}

// Undoes SetAutologRunning, except for the countdown, which is only reset at a start.
void SetAutologStopped(PhotometerWindow& w)
{
    Globals::AutologOn = false;
    w.setAutologCaption(D(5));
    for (Control c : AutologButtons)
        w.setEnabled(c, true);
    w.putmsg(D(31));
}

bool FindColumnByTitle(platform::book::Workbook& book)
{
    const int last = book.LastCol();
    int c = 1;
    // The search ends at the last column without testing it, so a title found only there gives
    // false.
    while (c < last && book.ColText(c) != D(109))
        ++c;
    if (c >= last)
        return false;
    const QString first = book.TextRC(1, c);
    for (int r = 1; r <= book.LastRow(); ++r) {
        const QString t = book.TextRC(r, c);
        // Empty cells are skipped. If row 1 itself is empty, any filled cell below differs from it
        // and gives false.
        if (!t.isEmpty() && t != first)
            return false;
    }
    return true;
}

} // namespace Modulo1
