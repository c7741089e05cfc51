// Printing a data sheet with its header block appended below the data; the
// sheet is given back exactly as it was.
#include "workbook/Workbook.h"

#include "workbook/RQ988Book.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/SheetCaption.h"
#include "platform/book/Workbook.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/ViewHold.h"
#include "workbook/BenchWindow.h"
#include "workbook/HeaderContent.h"
#include "workbook/LoggedRows.h"
#include "workbook/PrintSession.h"
#include "workbook/SaveSteps.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace workbook {

namespace {

constexpr int PrintFlagsSingleCell = 1572872;   // hide/disable print to file, no page numbers
constexpr int PrintFlagsSelection = 1572873;    // the same with Selection preselected

struct Selection {
    int top = 1, left = 1, bottom = 1, right = 1;
};

Selection selectionOf(Book& sheet)
{
    Selection s;
    sheet.GetSelection(0, s.top, s.left, s.bottom, s.right);
    return s;
}

QString letter(int c)
{
    return platform::book::Workbook::ColumnLetters(c);
}

QString cellRef(int row)
{
    return QStringLiteral("A%1:A%1").arg(row);
}

// The Save button of the window that holds the sheet is disabled (the data
// are saved).
bool saveButtonDisabled(Book& sheet)
{
    QWidget* win = FormOf(sheet);
    QWidget* b = win ? win->findChild<QWidget*>(QStringLiteral("b_save")) : nullptr;
    return b && b->testAttribute(Qt::WA_ForceDisabled);
}

// A print that failed (not one the user cancelled) is reported.
void reportFailedPrint(const basic::RuntimeError& e)
{
    if (e.number() != basic::Err::DialogCancelled)
        platform::ui::MsgBox(Util::FormatMessage(Dict(597), {e.description()}),
                             platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
}

void setFocusOn(Book& sheet)
{
    if (QWidget* w = ControlOf(sheet))
        w->setFocus();
}

QString alteredText()
{
    return Dict(Globals::PortableMode == 1 ? 130 : 116);
}

QString verifiedText()
{
    return Dict(Globals::PortableMode == 1 ? 131 : 115);
}

void applyAppFont(Book& sheet)
{
    const QFont& f = Globals::AppFont;
    sheet.SetFont(f.family(), f.pointSizeF() > 0 ? f.pointSizeF() : 8.0, f.bold(), f.italic(), false, false, 0,
                  false, false);
}

// FilePrint without dialog, `copies` times, on the printer chosen in the
// dialog, landscape. The sheet's titles are its column headings, which the
// grid shows above the data: every page shows them too (the header block
// below the data is printed without its row of titles for that). A row's
// date and time (columns 1 and 2) are printed again on the pages that
// continue the sheet to the right, so that every value is read against them.
void printCopies(Book& sheet, CommonDialog& dialog, int copies)
{
    sheet.SetPrintLandscape(dialog.Orientation == platform::ui::Cdl::Landscape);
    sheet.SetPrintCopies(1);
    const bool headings = sheet.PrintColHeading();
    const int titles = sheet.PrintTitleColumns();
    sheet.SetPrintColHeading(true);
    sheet.SetPrintTitleColumns(2);
    const auto restore = qScopeGuard([&] {
        sheet.SetPrintColHeading(headings);
        sheet.SetPrintTitleColumns(titles);
    });
    PrintSession::Print(sheet, dialog, copies);
}

// Shows the print dialog (when asked) and prints; raises on Cancel. True
// when the user chose to print the selection.
// `named`: the sheet the page header names; 0 for the first selected one.
bool printBody(CommonDialog& dialog, Book& sheet, bool showDialog, int16_t named = 0)
{
    dialog.CancelError = true;
    Selection s = selectionOf(sheet);
    const bool single = (s.bottom - s.top <= 0) && (s.right - s.left <= 0);
    dialog.Flags = single ? PrintFlagsSingleCell : PrintFlagsSelection;
    const double now = basic::Now();
    // (An "&" of the texts is doubled, so that the header prints it as it
    // stands rather than reading it as one of its codes.)
    QString header = Globals::AppProductName + QLatin1Char(' ') + Globals::AppVersionText + QLatin1String(" - ")
        + platform::book::SheetCaption(sheet, named > 0 ? named : ArkiFunz::SelectedSheet(sheet))
        + QLatin1String(" - ") + basic::Format(now, QStringLiteral("Short Date")) + QLatin1Char(' ')
        + basic::Format(now, QStringLiteral("Short Time"));
    sheet.SetPrintHeader(header.replace(QLatin1Char('&'), QLatin1String("&&")));
    dialog.Orientation = platform::ui::Cdl::Landscape;
    dialog.Copies = 1;
    int copies = 1;
    if (showDialog) {
        dialog.ShowPrinter();
        copies = dialog.Copies;
        if (dialog.Flags & platform::ui::Cdl::PDSelection) {
            s = selectionOf(sheet);
            if (s.right - s.left > 0 || s.bottom - s.top > 0) {
                if (s.right > sheet.MaxCol())
                    s.right = sheet.MaxCol();
                sheet.SetPrintArea(letter(s.left) + QString::number(s.top) + QLatin1Char(':')
                                   + letter(s.right) + QString::number(s.bottom));
                printCopies(sheet, dialog, copies);
            }
            return true;
        }
    }
    const int lastRow = sheet.LastRow();
    if (lastRow > 1)
        sheet.SetPrintArea(QStringLiteral("A1:") + letter(sheet.MaxCol()) + QString::number(lastRow));
    printCopies(sheet, dialog, copies);
    return false;
}

// The header block and print of one sheet of a multi-sheet family.
struct SheetPrint {
    void (*build)(Book& data, Book& buffer, int16_t n);
    void (*copy)(Book& buffer, int16_t n);
    void (*move)(Book& data, Book& buffer, int16_t n);
    void (*print)(CommonDialog& dialog, Book& sheet, int16_t n, bool ask);
    // The altered state text of a saved workbook also while the clear/print
    // dialog is open.
    bool alteredInDialog;
};
const SheetPrint kKtxyzPrint{KTXYZCode::BuildSheetHeader, KTXYZCode::CopySheetHeader,
                             KTXYZCode::MoveSheetHeaderToBuffer, KTXYZCode::PrintSheet, false};
const SheetPrint kRQ988Print{RQ988Code::BuildSheetHeader, RQ988Code::CopySheetHeader,
                             RQ988Code::MoveSheetHeaderToBuffer, RQ988Code::PrintSheet, true};

// The common part of the two printers. `multi` is the sheet number of the
// multi-sheet variant, 0 for the single-sheet one.
template <class Step>
void printWithHeader(CommonDialog& dialog, Book& sheet, Book& header, int16_t multi, bool ask, Step step,
                     const SheetPrint& family = kKtxyzPrint)
{
    // The print dialog is asked with the block in the sheet: rows due meanwhile
    // wait for the block to leave.
    const RowHold held;
    Selection sel;
    bool multiCell = false;
    step([&] {
        sel = selectionOf(sheet);
        // A selection reaching below the data is cut at its last row; an
        // empty sheet keeps its first row, so that the header block alone is
        // printed.
        const int lastRow = std::max(sheet.LastRow(), 1);
        if (sel.bottom > lastRow)
            sel.bottom = lastRow;
        multiCell = (sel.bottom - sel.top > 0) || (sel.right - sel.left > 0);
    });
    const bool saved = saveButtonDisabled(sheet);
    if (multi)
        step([&] { family.build(sheet, header, multi); });
    else
        step([&] { ArkiFunz::BuildSheetHeader(sheet, header); });
    if (saved)
        step([&] { header.SetEntryRC(9, 3, alteredText()); });
    auto copyHeader = [&] {
        if (multi)
            family.copy(header, multi);
        else
            ArkiFunz::CopySheetHeader(header);
    };
    step(copyHeader);

    // Whatever fails on the way, the sheet is given back its former rows:
    // the rows inserted above the data and the block appended below leave it.
    // The thermometer sheets get the 20 rows that the move takes out again.
    const int k = (!multi && IsThermometerModel(Globals::CurrentModel.trimmed())) ? 20 : 14;
    bool above = false, below = false;
    int n = 0, m = 0;
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] {
        basic::PassOver([&] { sheet.SetEnableProtection(false); });
        if (above)
            basic::PassOver([&] { sheet.DeleteRange(1, 1, k, 1, 3); });
        if (below)
            basic::PassOver([&] { sheet.DeleteRange(n, 1, m, 6, 3); });
        basic::PassOver([&] { sheet.SetSelection(QStringLiteral("A1:A1")); });
        basic::PassOver([&] { sheet.SetEnableProtection(true); });
        basic::PassOver([&] { sheet.ClearClipboard(); });
    }};

    // The block above the data, for the checksum.
    step([&] { sheet.SetEnableProtection(false); });
    step([&] {
        sheet.InsertRange(1, 6, k, 6, 3);
        above = true;
    });
    step([&] { sheet.SetSelection(QStringLiteral("A1:A1")); });
    step([&] { sheet.EditPaste(); });
    step([&] { sheet.SetEnableProtection(true); });
    if (multi)
        step([&] { sheet.SetSheet(multi); });
    if (!multi)
        Globals::ChecksumState = 1;
    step([&] { sheet.SetTextRC(9, 2, basic::Str(ArkiFunz::SheetChecksum(sheet))); });
    step([&] { sheet.SetEntryRC(9, 3, verifiedText()); });
    if (saved && !(multi && Globals::OperationsFormOpen && !family.alteredInDialog))
        step([&] { sheet.SetEntryRC(9, 3, alteredText()); });
    step([&] {
        if (multi) {
            family.move(sheet, header, multi);
            // The move covers sheets 1 to 6 only.
            above = multi > 6;
        } else {
            ArkiFunz::UpdateSheetHeader(sheet, header);
            above = false;
        }
    });
    if (above) {
        // The block was not moved out (a failed step, or a sheet the move
        // does not cover): the inserted rows leave the sheet all the same.
        basic::PassOver([&] { sheet.SetEnableProtection(false); });
        basic::PassOver([&] { sheet.DeleteRange(1, 1, k, 1, 3); });
        basic::PassOver([&] { sheet.SetEnableProtection(true); });
        above = false;
    }
    step(copyHeader);

    // The completed block below the data, for the print.
    step([&] {
        n = sheet.LastRow() + 2;
        m = n + 12;
    });
    step([&] { sheet.SetEnableProtection(false); });
    step([&] { sheet.SetSelection(cellRef(n)); });
    step([&] {
        sheet.EditPaste();
        below = true;
    });
    step([&] { sheet.SetSelection(cellRef(m)); });
    step([&] { sheet.DeleteRange(m, 1, m, 6, 3); });
    step([&] { sheet.SetEnableProtection(true); });
    step([&] { sheet.SetSelection(-1, -1, sel.bottom, sel.right); });
    step([&] { applyAppFont(sheet); });
    step([&] { sheet.SetSelection(1, 1, 1, 1); });
    if (multiCell)
        step([&] { sheet.SetSelection(sel.top, sel.left, sel.bottom, sel.right); });

    if (multi)
        family.print(dialog, sheet, multi, ask);
    else
        ArkiFunz::PrintSheet(dialog, sheet);
    // The cleanup removes the appended block here.
}

} // namespace

struct PrintSession::State {
    platform::ui::ViewHold hold;
    bool outer = false;   // the session that owns the document
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    explicit State(QWidget* shown) : hold(shown) {}
};

namespace {
PrintSession::State* g_document = nullptr;
} // namespace

PrintSession::PrintSession(Book& shown)
    : m_state(std::make_unique<State>(dynamic_cast<QWidget*>(&shown)))
{
    if (!g_document) {
        m_state->outer = true;
        g_document = m_state.get();
    }
}

PrintSession::~PrintSession()
{
    if (m_state->outer) {
        g_document = nullptr;
        if (m_state->painter.isActive())
            m_state->painter.end();
    }
}

void PrintSession::Print(Book& sheet, const CommonDialog& dialog, int copies)
{
    if (!g_document) {
        for (int i = 0; i < copies; ++i) {
            QPrinter printer(QPrinter::HighResolution);
            dialog.configurePrinter(printer);
            sheet.PrintTo(printer);
        }
        return;
    }
    State& doc = *g_document;
    for (int i = 0; i < copies; ++i) {
        bool first = false;
        if (!doc.printer) {
            // The first print of the session begins the document on the
            // printer its dialog chose.
            doc.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            dialog.configurePrinter(*doc.printer);
            doc.printer->setPageOrientation(sheet.PrintLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
            if (!doc.painter.begin(doc.printer.get())) {
                doc.printer.reset();
                throw basic::RuntimeError(platform::book::BookErr::FileAccess,
                                          QStringLiteral("The printer cannot be used"));
            }
            first = true;
        }
        platform::book::PrintSheetPages(sheet, *doc.printer, doc.painter, first);
    }
}

namespace {

auto runStep = [](auto&& f) { f(); };
auto skipStep = [](auto&& f) { basic::PassOver(f); };

// One sheet printed without its block; `done` True when the print was
// cancelled or failed.
void printSheetNumber(CommonDialog& dialog, Book& sheet, int16_t n, bool ask, bool& done)
{
    try {
        sheet.SetSheet(n);
        done = false;
        // Every sheet's pages name that sheet, also where the first sheet
        // stays selected while the others print.
        printBody(dialog, sheet, ask || n == 1, n);
    } catch (const basic::RuntimeError& e) {
        reportFailedPrint(e);
        done = true;
    }
}

} // namespace
} // namespace workbook

namespace ArkiFunz {

void PrintSheetWithHeader(CommonDialog& dialog, Book& sheet, Book& header)
{
    const workbook::PrintSession session(sheet);
    workbook::printWithHeader(dialog, sheet, header, 0, true, workbook::runStep);
}

void PrintSheet(CommonDialog& dialog, Book& sheet)
{
    try {
        if (workbook::printBody(dialog, sheet, true))
            workbook::setFocusOn(sheet);
    } catch (const basic::RuntimeError& e) {
        workbook::reportFailedPrint(e);
        workbook::setFocusOn(sheet);
    }
}

} // namespace ArkiFunz

namespace KTXYZCode {

void PrintSheetWithHeader(CommonDialog& dialog, Book& sheet, Book& header, int16_t n, bool ask)
{
    const workbook::PrintSession session(sheet);
    if (workbook::BenchWindow* w = workbook::benchWindow())
        basic::PassOver([&] { w->F1Book1().SetSheet(n); });
    workbook::printWithHeader(dialog, sheet, header, n, ask, workbook::skipStep);
    KTXYZCode::SaveSheetLastRows();
}

void PrintSheet(CommonDialog& dialog, Book& sheet, int16_t n, bool ask)
{
    workbook::printSheetNumber(dialog, sheet, n, ask, Globals::PrintDone);
}

} // namespace KTXYZCode

namespace RQ988Code {

void PrintSheetWithHeader(CommonDialog& dialog, Book& sheet, Book& header, int16_t n, bool ask)
{
    const workbook::PrintSession session(sheet);
    if (workbook::BenchWindow* w = workbook::benchWindow())
        basic::PassOver([&] { w->F1Book1().SetSheet(n); });
    workbook::printWithHeader(dialog, sheet, header, n, ask, workbook::skipStep, workbook::kRQ988Print);
    SaveSheetLastRows();
}

void PrintSheet(CommonDialog& dialog, Book& sheet, int16_t n, bool ask)
{
    workbook::printSheetNumber(dialog, sheet, n, ask, Globals::RQ988PrintDone);
}

} // namespace RQ988Code

namespace workbook::savesteps {

bool SaveButtonDisabled(Book& sheet) { return saveButtonDisabled(sheet); }

} // namespace workbook::savesteps
