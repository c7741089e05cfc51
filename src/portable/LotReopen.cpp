// ..Open in Portable operation: a lot workbook saved earlier opens again in
// a new lot window of its model, with its data checksum verified, the main
// window switched to the workbook's model and the window's lot variables
// restored from the header block.
#include "core/ArkiFunzFiles.h"
#include "database/LoggerViews.h"
#include "families/rq197x/RQ197XLotWindow.h"
#include "core/ChannelText.h"
#include "core/IniFiles.h"
#include "core/Globals.h"
#include "portable/Fprinter.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "workbook/WorkbookModelCheck.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/cursor/MousePointer.h"
#include "platform/ui/Prompts.h"
#include "core/link/PrinterCommands.h"
#include "workbook/Flot.h"
#include "families/rq197x/Flot197X.h"
#include "workbook/Flot53377.h"
#include "portable/KTXYZPortable.h"
#include "workbook/Flot79X.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <memory>

namespace {

namespace Mb = platform::ui::Mb;
using platform::ui::MsgBox;

using app::D;
using app::IsOneOf;
using app::model;

bool isKtxyz(const QString& m)
{
    return portable::FamilyOf(m) == portable::Family::KTXYZ;
}

bool isRQ197X(const QString& m)
{
    return portable::FamilyOf(m) == portable::Family::RQ197X;
}

void defaultPointer()
{
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Default);
}

// qobject_cast gives null both for a null pointer and for a widget of another class, so either
// ends in the same run-time error 438. UpdateModelAndProgram catches it and returns 1.
workbook::LotWindow& lotOf(QWidget* w)
{
    auto* lot = qobject_cast<workbook::LotWindow*>(w);
    if (!lot)
        throw basic::RuntimeError(438, QStringLiteral("Object doesn't support this property or method"));
    return *lot;
}

// A lot variable of the window by its name; a window without it raises the
// run-time error of a missing member.
void setVariable(QWidget* w, const char* name, const QVariant& value)
{
    // Checked first because setProperty on an undeclared name would quietly create a dynamic
    // property, and the value would never reach the window's own variable.
    if (w->metaObject()->indexOfProperty(name) < 0)
        throw basic::RuntimeError(438, QStringLiteral("Object doesn't support this property or method: %1")
                                           .arg(QLatin1String(name)));
    w->setProperty(name, value);
}

QVariant variable(QWidget* w, const char* name)
{
    // Without this test an unknown name would give an invalid QVariant, which the caller's toInt
    // would turn into 0.
    if (w->metaObject()->indexOfProperty(name) < 0)
        throw basic::RuntimeError(438, QStringLiteral("Object doesn't support this property or method: %1")
                                           .arg(QLatin1String(name)));
    return w->property(name);
}

// The window in the normal state, visible.
void showWindowNormal(workbook::LotWindow& w)
{
    w.Show();
    // Inside the MDI area the frame is what has to be restored and shown; a window without a frame
    // stands for itself.
    QWidget* outer = w.subWindow() ? static_cast<QWidget*>(w.subWindow()) : &w;
    outer->showNormal();
    outer->setVisible(true);
}

void closeWindow(workbook::LotWindow& w)
{
    w.Close();
}

// Entry as a number; an empty cell is 0.
double numberOf(const platform::book::Workbook& sheet, int r, int c)
{
    return basic::Val(sheet.EntryRC(r, c));
}

// The first data row: 15 below a header block, else 1.
int firstDataRow(const platform::book::Workbook& sheet)
{
    // Text in the top left cell marks a header block, and the type code counts with either sign. A
    // sheet that starts with anything else has its data from row 1.
    const int type = sheet.TypeRC(1, 1);
    return (type == platform::book::TypeText || type == -platform::book::TypeText) ? 15 : 1;
}

bool hasHeader(const platform::book::Workbook& sheet)
{
    return firstDataRow(sheet) == 15;
}

void applyFont(platform::book::F1Book& sheet)
{
    const QFont& f = Globals::AppFont;
    // SetFont works on the selection, so the whole sheet is selected first and the selection is
    // put back on the first cell afterwards.
    sheet.SetSelection(1, 1, sheet.MaxRow(), sheet.MaxCol());
    // The point size is cut to a whole number: 9.75 becomes 9.
    sheet.SetFont(f.family(), double(int(f.pointSizeF())), f.bold(), f.italic(), false, false, 0, false, false);
    sheet.SetSelection(1, 1, 1, 1);
}

void layoutKtxyz(QWidget* w)
{
    KTXYZCode::SetLotFileLayoutRQ79X(w);
}

void layoutRQ197X(int16_t mode, QWidget* w, const QString& name)
{
    RQ197X::LayoutLotFile(mode, w, name);
}

} // namespace

// Creates the lot window from the model selected now, before the file is known, then offers files
// until one is taken or the user gives up. UpdateModelAndProgram does the rest and may switch the
// main window to another model that the file names.
void Fprinter::b_open_Click()
{
    workbook::LotWindow* window = nullptr;
    // b_open is disabled below, so the focus needs another button: b_getlot when it can take it,
    // else b_connect.
    auto moveFocus = [this] {
        if (b_getlot->isEnabled())
            b_getlot->setFocus();
        else
            b_connect->setFocus();
    };
    try {
        b_open->setEnabled(false);
        const QString m = model();
        if (isKtxyz(m)) {
            window = new Flot79X;
            layoutKtxyz(window);
        } else if (isRQ197X(m)) {
            window = new Flot197X;
            layoutRQ197X(0, window, QStringLiteral(" "));
        } else if (m == QLatin1String("RQ 53377")) {
            window = new Flot53377;
            SetLotFileLayout53377(window);
        } else {
            window = new Flot;
            SetLotFileLayout(window);
        }
        window->Tag = QStringLiteral("REVIEW");
        dlg_lot.Filter = QStringLiteral("Excel 4.0, 5.0 [*.XLS]|*.XLS");
        dlg_lot.FilterIndex = 1;
        dlg_lot.DefaultExt = QStringLiteral("*.XLS");
        dlg_lot.InitDir = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("SavePath"), Globals::IniPath);
        // The file is read into this separate book first, so the window's own sheet stays
        // untouched until the model check has passed.
        platform::book::Workbook scratch;
        // The dialog comes back in two cases: the model check gives a code other than 0 and 255,
        // or UpdateModelAndProgram returns nonzero and message 278 has been shown. The same window
        // serves each round.
        for (;;) {
            if (!ArkiFunz::ShowOpenDialog(dlg_lot)) {
                closeWindow(*window);
                moveFocus();
                defaultPointer();
                return;
            }
            platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
            const QString path = dlg_lot.FileName;
            if (DBAdj::CanOpenFile(path) != 1) {
                MsgBox(D(73), Mb::OKOnly);
                defaultPointer();
                moveFocus();
                return;
            }
            if (ArkiFunz::IsNotDataSheetName(path) == 1) {
                defaultPointer();
                MsgBox(D(119), Mb::OKOnly | Mb::Critical);
                // The flag is global, so it is raised for this one close and lowered right after;
                // left up, it would also hold for windows closed later.
                Globals::NoDiscardPrompt = true;
                closeWindow(*window);
                Globals::NoDiscardPrompt = false;
                moveFocus();
                return;
            }
            scratch.Read(path);
            // The check is told the group of the selected model, not of the file: 6 for the RQ197X
            // family, 1 for KT 640 and 3 for the rest, KTXYZ models included.
            const int16_t kind = isRQ197X(m) ? 6 : (m == QLatin1String("KT 640") ? 1 : 3);
            const int16_t check = KTXYZCode::CheckWorkbookModel(scratch, kind);
            if (check == 255) {
                // Not a model Open handles here: the message said so.
                Globals::NoDiscardPrompt = true;
                closeWindow(*window);
                Globals::NoDiscardPrompt = false;
                defaultPointer();
                moveFocus();
                return;
            }
            if (check != 0)
                continue;
            // Hidden while the file is loaded and its questions are asked; showWindowNormal brings
            // the window back once the file is accepted.
            if (QWidget* outer = window->subWindow())
                outer->hide();
            else
                window->hide();
            window->Sheet1->Read(path);
            // 0 means that the matter is settled, which includes a user who answered No and a
            // model missing from the list. Only a run-time error gives another value and leads to
            // the message below.
            if (UpdateModelAndProgram(window, *window->Sheet1, *window->F1Book2) == 0) {
                defaultPointer();
                moveFocus();
                return;
            }
            MsgBox(D(278), Mb::OKOnly | Mb::Critical, D(172));
        }
    } catch (const basic::RuntimeError&) {
        // The error may come while the hourglass is on, so the pointer is put back here too.
        defaultPointer();
    }
}

// Works in a fixed order: checksum, search for the file's model, model switch, lot variables, then
// display and layout. Questions that can end the opening come before the switch, so a refusal
// leaves the selected model alone. Returns 0 on each settled path and 1 after a run-time error.
int16_t Fprinter::UpdateModelAndProgram(QWidget* lotWindow, platform::book::Workbook& sheet,
                                        platform::book::Workbook& headerBook)
{
    try {
        workbook::LotWindow& window = lotOf(lotWindow);
        // Has to run first, since the tests of ChecksumState below rely on its finding.
        Modulo1::VerifySheetChecksum(sheet, headerBook);
        // The model selected before the switch; the state 3 test goes by it and not by the name in
        // the file.
        const QString before = model();
        // The verifier's finding stands for every model; the RQ 1977 / 1979
        // files without a checksum open without the question.
        if (Globals::ChecksumState == 3 && !isRQ197X(before)) {
            putmsg(D(141));
            if (MsgBox(D(141) + QStringLiteral("\r\n") + D(142), Mb::YesNo) == Mb::No) {
                closeWindow(window);
                putmsg(QString());
            } else {
                // Even after Yes the function ends here: the sheet is shown in the general layout,
                // without the model switch and without restored lot variables.
                showWindowNormal(window);
                SetLotFileLayout(lotWindow);
            }
            platform::book::Workbook::ClearClipboard();
            return 0;
        }
        const QString name = sheet.TextRC(3, 2).trimmed();
        const int kept = cmb_model->currentIndex();
        int found = -1;
        for (int i = 0; i < cmb_model->count(); ++i) {
            // Blanks at both ends are ignored, but the rest must match exactly, upper and lower
            // case included. The first match wins.
            if (cmb_model->itemText(i).trimmed() == name) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            closeWindow(window);
            cmb_model->setCurrentIndex(kept);
            // Line 3 asks to choose the model (entry 251); entry 134 is the
            // mode marker that files carry.
            MsgBox(D(132) + QLatin1Char(' ') + name + QStringLiteral("\r\n") + D(133) + QStringLiteral("\r\n") + D(251),
                   Mb::OKOnly);
            putmsg(QString());
            platform::book::Workbook::ClearClipboard();
            return 0;
        }
        // State 2 needs the user's consent, state 1 only puts text 197 in the message line, and
        // other values that get this far pass silently.
        if (Globals::ChecksumState == 2) {
            putmsg(D(198));
            // Save and export go off before the question, so after Yes the workbook opens with
            // both disabled. Only b_plot is set again further down.
            window.b_save->setEnabled(false);
            window.b_export->setEnabled(false);
            if (MsgBox(D(198) + QStringLiteral("\r\n") + D(142), Mb::YesNo | Mb::Critical, Globals::AppProductName)
                == Mb::No) {
                closeWindow(window);
                putmsg(QString());
                platform::book::Workbook::ClearClipboard();
                return 0;
            }
        } else if (Globals::ChecksumState == 1) {
            putmsg(D(197));
        }

        // The switch must precede the layouts, because SetLotFileLayout asks model() which columns
        // to build. CurrentModel is set after the click handler, so the file's name is what stands
        // in the end.
        cmb_model->setCurrentIndex(found);
        cmb_model_Click();
        Globals::CurrentModel = name;
        // The sign is dropped here, so -7 and 7 both give lot 7. An empty cell gives 0 and is then
        // treated like lot 0.
        const double lotEntry = std::abs(numberOf(sheet, 5, 2));
        const bool logMarked = sheet.TextRC(5, 1).contains(D(20));
        if (isKtxyz(name)) {
            window.setCurrentLotNumber(int16_t(lotEntry));
            if (logMarked) {
                setVariable(lotWindow, "LogType", int16_t(6));
                setVariable(lotWindow, "LotMode", int16_t(numberOf(sheet, 5, 4)));
                // The sign is kept here: an entry of -7 gives current lot number 7 but StoredLotNo
                // -7.
                setVariable(lotWindow, "StoredLotNo", int16_t(numberOf(sheet, 5, 2)));
                Globals::FileTempHeader = sheet.TextRC(13, 5);
                layoutKtxyz(lotWindow);
            }
        } else if (isRQ197X(name)) {
            // A file without the mark leaves LotMode and LotName as the window has them; the
            // second layout below reads them back from the window, so it works in both cases.
            if (logMarked) {
                setVariable(lotWindow, "LogType", int16_t(6));
                setVariable(lotWindow, "LotMode", int16_t(numberOf(sheet, 5, 4)));
                setVariable(lotWindow, "LotName", sheet.TextRC(5, 2).trimmed());
                // The file's own lot header text, for its next title block.
                setVariable(lotWindow, "GlpHeaderText", sheet.TextRC(4, 2).trimmed());
                layoutRQ197X(int16_t(numberOf(sheet, 5, 4)), lotWindow, sheet.TextRC(5, 2).trimmed());
            }
        } else if (name == QLatin1String("RQ 53377")) {
            window.setCurrentLotNumber(int16_t(lotEntry));
            // Type 2 stands when neither text is found. Text 242 in column 6 is tested first, so
            // it gives 3 even when column 5 holds text 188, which alone gives 1.
            int16_t type = 2;
            if (sheet.TextRC(13, 6).contains(D(242)))
                type = 3;
            else if (sheet.TextRC(13, 5).contains(D(188)))
                type = 1;
            setVariable(lotWindow, "LotType", type);
        } else {
            window.setCurrentLotNumber(int16_t(lotEntry));
        }

        showWindowNormal(window);
        // The layouts take the channel count and titles from Globals::PrinterCommands, so this
        // call has to stay ahead of them.
        get_printercmd();
        if (isKtxyz(name))
            layoutKtxyz(lotWindow);
        else if (isRQ197X(name))
            layoutRQ197X(int16_t(variable(lotWindow, "LotMode").toInt()), lotWindow,
                         variable(lotWindow, "LotName").toString());
        else if (name == QLatin1String("RQ 53377"))
            SetLotFileLayout53377(lotWindow);
        else
            SetLotFileLayout(lotWindow);

        window.b_plot->setEnabled(true);
        // Plotting is switched off again for lot 0 of these models. For RQ 53314 with a header, an
        // empty lot cell gives 0 and no plot, while -3 gives 3 and keeps it. Without a header the
        // button stays enabled.
        if (hasHeader(sheet) && lotEntry == 0
            && IsOneOf(name, {"RQ 55711", "RQ 53714", "RQ 53784", "RQ 53704", "RQ 53604", "KT 640", "PH 984",
                              "RQ 53964", "RQ 53914", "PH 614", "RQ 53347", "RQ 53341", "RQ 53374", "RQ 53314"}))
            window.b_plot->setEnabled(false);
        // A window of another class makes the cast null and is passed over without an error.
        if (name == QLatin1String("RQ 53377"))
            if (auto* logger = qobject_cast<workbook::LoggerLotWindow*>(lotWindow))
                RQ53377::SetLotColumns(*logger);
        if (hasHeader(sheet))
            ArkiFunz::UpdateSheetHeader(sheet, headerBook);
        cmb_model->setEnabled(false);
        platform::book::Workbook::ClearClipboard();
        return 0;
    } catch (const basic::RuntimeError&) {
        // Errors from lotOf, setVariable, variable and lotChannelCount all end here. Steps already
        // taken, such as the model switch, are not rolled back.
        return 1;
    }
}

// Opens one file in a Flot window whatever the selected model, without the CheckWorkbookModel pass
// and without a second try. The argument is not read and each path returns false, so the result
// tells the caller nothing about the outcome.
bool Fprinter::IsAutomaticLog(const QVariant&)
{
    auto* window = new Flot;
    SetLotFileLayout(window);
    window->Tag = QStringLiteral("REVIEW");
    dlg_lot.Filter = QStringLiteral("Excel 4.0, 5.0 [*.XLS]|*.XLS");
    dlg_lot.FilterIndex = 1;
    dlg_lot.DefaultExt = QStringLiteral("*.XLS");
    dlg_lot.InitDir = ArkiFunz::ReadIni(QStringLiteral("General"), QStringLiteral("SavePath"), Globals::IniPath);
    if (!ArkiFunz::ShowOpenDialog(dlg_lot)) {
        MsgBox(D(247), Mb::OKOnly);
        closeWindow(*window);
        return false;
    }
    platform::ui::setScreenMousePointer(platform::ui::MousePointer::Hourglass);
    const QString path = dlg_lot.FileName;
    if (DBAdj::CanOpenFile(path) != 1) {
        MsgBox(D(73), Mb::OKOnly);
        defaultPointer();
        return false;
    }
    if (ArkiFunz::IsNotDataSheetName(path) == 1) {
        MsgBox(D(119), Mb::OKOnly);
        Globals::NoDiscardPrompt = true;
        closeWindow(*window);
        Globals::NoDiscardPrompt = false;
        if (b_getlot->isEnabled())
            b_getlot->setFocus();
        else
            b_connect->setFocus();
        return false;
    }
    if (QWidget* outer = window->subWindow())
        outer->hide();
    window->Sheet1->Read(path);
    UpdateModelAndProgram(window, *window->Sheet1, *window->F1Book2);
    defaultPointer();
    return false;
}

// ---------------------------------------------------------------------------
// Layouts of opened lot workbooks

namespace {

// The channel count of the model's Printer row, at most four.
int lotChannelCount()
{
    // Channels are numbered from 1 to n. Zero is accepted and gives a sheet without value columns;
    // 5 or a negative count raises error 9 before any column is touched.
    const int n = Globals::PrinterCommands.nch;
    if (n > 4 || n < 0)
        throw basic::RuntimeError(9, QStringLiteral("Subscript out of range"));
    return n;
}

// Date, time and one title per channel from the model's row.
void setLotColumnTitles(platform::book::F1Book& sheet, int n)
{
    sheet.SetColText(1, D(31));
    sheet.SetColText(2, D(32));
    for (int i = 1; i <= n; ++i)
        sheet.SetColText(i + 2, app::ShownChannelText(Globals::PrinterCommands.descr[size_t(i)]));
}

// The whole sheet protected, in the application font, scrolling vertically.
void finishLotLayout(platform::book::F1Book& sheet)
{
    sheet.SetSelection(1, 1, sheet.MaxRow(), sheet.MaxCol());
    sheet.SetEnableProtection(true);
    applyFont(sheet);
    sheet.SetShowVScrollBar(true);
}

} // namespace

// Columns are date, time, one per channel and a last one at n + 3 titled with text 33; with four
// channels that makes seven. The count is fetched before the window is changed, so a bad one
// leaves the sheet as it was.
void Fprinter::SetLotFileLayout(QWidget* w)
{
    workbook::LotWindow& window = lotOf(w);
    platform::book::F1Book& sheet = *window.Sheet1;
    const int n = lotChannelCount();
    window.setCaption(D(72));
    const QString m = model();
    sheet.SetMaxCol(m == QLatin1String("RQ 53377") ? 8 : n + 3);
    sheet.SetColWidth(1, 3000);
    if (IsOneOf(m, {"RQ 53914", "PH 614", "RQ 53964", "RQ 53314", "RQ 53394", "RQ 53374", "RQ 53341", "RQ 53347",
                    "RQ 53377"})) {
        const int first = firstDataRow(sheet);
        // A channel without an entry in the first data row gets width 0 and so disappears from
        // view. Only that row decides: row 15 with a header, row 1 without.
        for (int i = 1; i <= n; ++i)
            sheet.SetColWidth(i + 2, sheet.EntryRC(first, i + 2).isEmpty() ? 0 : 2000);
    } else {
        sheet.SetColWidth(2, n + 2, 2000, false);
    }
    sheet.SetColWidth(n + 3, 10240);
    setLotColumnTitles(sheet, n);
    sheet.SetColText(n + 3, D(33));
    finishLotLayout(sheet);
}

// Like SetLotFileLayout up to the channel columns, but followed by further titled columns in a
// sheet fixed at eight.
void Fprinter::SetLotFileLayout53377(QWidget* w)
{
    workbook::LotWindow& window = lotOf(w);
    platform::book::F1Book& sheet = *window.Sheet1;
    const int n = lotChannelCount();
    window.setCaption(D(72));
    sheet.SetMaxCol(8);
    sheet.SetColWidth(1, 3000);
    sheet.SetColWidth(2, n + 2, 2000, false);
    const int widths[] = {4800, 10800, 4800, 4800, 4800, 17640};
    // Widths that would fall beyond the last column are skipped. With one channel they go to
    // columns 4 to 8 and the sixth is left out.
    for (int k = 0; k < 6; ++k)
        if (n + 3 + k <= sheet.MaxCol())
            sheet.SetColWidth(n + 3 + k, widths[k]);
    setLotColumnTitles(sheet, n);
    sheet.SetColText(n + 3, D(187));
    sheet.SetColText(n + 4, D(188));
    sheet.SetColText(n + 5, D(242));
    sheet.SetColText(n + 6, D(243));
    sheet.SetColText(n + 7, D(33));
    finishLotLayout(sheet);
}
