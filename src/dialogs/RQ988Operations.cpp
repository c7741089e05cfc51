/*
 * Runs one sheet or lot operation, chosen by a code in a global, in a small dialog with two
 * options: clear or print the current sheet or all sheets, or delete the marked lots or all lots
 * of a meter. Loading turns the model name into a group and copies the code; these two then select
 * the texts and the routines called. The action button stays disabled until an option is clicked,
 * and the dialog closes after the action whatever its outcome. One shared pointer tracks the open
 * dialog, and the global open flag is kept in step with it.
 */
#include "dialogs/RQ988Operations.h"
#include "families/rq988/RQ988Code.h"
#include "families/rq197x/RQ197XTitle.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "views/PortableView.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/LinkGlobals.h"
#include "dialogs/DialogText.h"
#include "families/rq197x/RQ197XLots.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/ui/LinkBusy.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "workbook/BenchWindow.h"
#include "workbook/PrintSession.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace dialogs {

using platform::ui::MsgBox;
namespace Mb = platform::ui::Mb;

namespace {

// The operation codes m_code is compared with. A code outside these three runs nothing, and
// kDeleteLots counts only for the RQ197X group.
constexpr int kClear = 1;
constexpr int kPrint = 2;
constexpr int kDeleteLots = 4;

// A QPointer turns null by itself when the dialog is destroyed, so a reader finds either a live
// dialog or none.
QPointer<RQ988Operations>& openDialog()
{
    static QPointer<RQ988Operations> dialog;
    return dialog;
}

QString errorCodeText()
{
    return QStringLiteral("!  ErrorCode = ") + QString::number(Globals::CommErrorCode);
}

void putMainMessage(const QString& text)
{
    if (portable::PortableView* m = portable::portableView())
        m->putmsg(text);
}

} // namespace

void PlaceDialog(QWidget* dialog, const QWidget* reference)
{
    // Without a reference widget the screen's rectangle takes its place, and 1024 by 768 stands in
    // when there is no screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect d = dialog->frameGeometry();
    const QRect r = reference ? reference->frameGeometry() : area;
    const int slack = platform::ui::twipsToPixelsY(1000, dialog);
    const int top = d.height() > r.height() + slack ? r.top() + (r.height() - d.height()) / 2
                                                     : (area.height() - d.height()) / 2;
    const int left = d.width() > r.width() ? r.left() + (r.width() - d.width()) / 2 : (area.width() - d.width()) / 2;
    dialog->move(left, top);
}

// The comparison is exact, so the caller must pass a trimmed name. A model not listed gives
// Group::None, for which the action button does no more than close the dialog.
RQ988Operations::Group RQ988Operations::GroupOf(const QString& m)
{
    static const QStringList ktxyz = {"RQ 776", "RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724",
                                      "KT 734", "KT 754", "RQ 984", "RQ 987", "RQ 986", "RQ 981"};
    if (ktxyz.contains(m))
        return Group::Ktxyz;
    if (m == QLatin1String("RQ 988"))
        return Group::RQ988;
    if (m == QLatin1String("RQ 1977") || m == QLatin1String("RQ 1979"))
        return Group::RQ197X;
    return Group::None;
}

RQ988Operations::RQ988Operations(QWidget* parent) : QDialog(parent)
{
    // Only one operation is on screen at a time: a new opening replaces a
    // dialog still waiting for its choice, which has done nothing yet.
    if (RQ988Operations* previous = openDialog())
        previous->CancelCmd_Click();
    // Registered only after the previous dialog has gone through reject, which empties the entry
    // and lowers the open flag; Form_Load raises the flag again for this one.
    openDialog() = this;

    setObjectName(QStringLiteral("RQ988Operations"));
    setWindowTitle(QStringLiteral("Clear sheet"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    platform::ui::resizeTwips(this, 3840, 2460);
    setFixedSize(size());

    OpNameFrame = new QGroupBox(this);
    OpNameFrame->setObjectName(QStringLiteral("OpNameFrame"));
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    OpNameFrame->setFont(bold);
    platform::ui::setGeometryTwips(OpNameFrame, 120, 60, 3600, 1335);
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(OpNameFrame);
        o->setObjectName(QStringLiteral("SheetOption%1").arg(i));
        o->setFont(QApplication::font());
        platform::ui::setGeometryTwips(o, 240, 360 + i * 480, 3200, 300);
        SheetOption[size_t(i)] = o;
        // clicked answers the user's choice and not setChecked, so code that presets an option
        // would not enable the action button.
        connect(o, &QRadioButton::clicked, this, [this, i] { SheetOption_Click(i); });
    }
    ClearPrintCmd = new QPushButton(QStringLiteral("&Clear"), this);
    ClearPrintCmd->setObjectName(QStringLiteral("ClearPrintCmd"));
    platform::ui::setGeometryTwips(ClearPrintCmd, 240, 1560, 1575, 435);
    CancelCmd = new QPushButton(QStringLiteral("Cancel"), this);
    CancelCmd->setObjectName(QStringLiteral("CancelCmd"));
    platform::ui::setGeometryTwips(CancelCmd, 2025, 1560, 1575, 435);
    // The operation may talk to the meter: Cancel is the one control left
    // while it waits, and ends it.
    connect(ClearPrintCmd, &QPushButton::clicked, this, [this] {
        platform::ui::RunGuarded(this, {CancelCmd}, nullptr,
                                 [this] { app::Guarded([this] { ClearPrintCmd_Click(); }); });
    });
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });

    // Comes last because it disables, labels and places the controls made above.
    Form_Load();
}

RQ988Operations::~RQ988Operations()
{
    // Covers a dialog destroyed without reject. One that was already replaced finds its successor
    // in the entry and must leave it there, so the flag stays true for the successor.
    if (openDialog() == this)
        openDialog() = nullptr;
    Globals::OperationsFormOpen = openDialog() != nullptr;
}

void RQ988Operations::Form_Load()
{
    using namespace Globals;
    OperationsFormOpen = true;
    ClearPrintCmd->setEnabled(false);
    m_group = GroupOf(CurrentModel.trimmed());
    // Copied once, so a later change of the global cannot turn a waiting clear into a print. The
    // RQ 988 has a global of its own for the code.
    m_code = m_group == Group::RQ988 ? RQ988SheetOperation : SheetOperation;
    // Needs m_group and m_code, which decide the texts, so it must follow the two assignments
    // above.
    LoadFormStrings();
    PlaceDialog(this, PortableMode == 0 ? workbook::benchWidget() : portable::mainWindow());
    if (PortableMode != 0 && m_group == Group::RQ197X) {
        // The marks follow the selection of the status window's list as it
        // is now (marks left from an earlier opening are dropped).
        const int16_t marked = RQ197X::CountSelectedLots();
        // With no lot marked only the option for all lots can be chosen.
        SheetOption[0]->setEnabled(marked != 0);
    }
}

void RQ988Operations::LoadFormStrings()
{
    const bool portable = Globals::PortableMode != 0;
    Caption(SheetOption[0], portable ? 300 : 319);
    Caption(SheetOption[1], portable ? 301 : 320);
    Caption(CancelCmd, portable ? 12 : 311);
    // For an unknown group or code the constructor's title and button text stay, while the two
    // options and Cancel already have theirs.
    const bool known = m_group != Group::None
        && (m_code == kClear || m_code == kPrint || (m_code == kDeleteLots && m_group == Group::RQ197X));
    if (!known)
        return;
    struct Strings {
        int window, frame, action;
        const char* colour;
    };
    // The numbers are text entries for the window title, the frame title and the action button.
    // Code 2, for example, takes 317, 318 and 56 with a blue frame title; the two operations that
    // remove data use red.
    const Strings s = m_code == kClear ? Strings{315, 316, 10, "#ff0000"}
                      : m_code == kPrint ? Strings{317, 318, 56, "#0000ff"}
                                         : Strings{317, 305, 302, "#ff0000"};
    Caption(this, s.window);
    OpNameFrame->setTitle(Text(s.frame));
    OpNameFrame->setStyleSheet(QStringLiteral("QGroupBox { color: %1; }").arg(QLatin1String(s.colour)));
    Caption(ClearPrintCmd, s.action);
}

// The index is not needed: the operations read isChecked when they run, so the last option clicked
// counts.
void RQ988Operations::SheetOption_Click(int)
{
    ClearPrintCmd->setEnabled(true);
}

void RQ988Operations::ClearPrintCmd_Click()
{
    // The destructor closes the dialog on every way out of this method, including the early return
    // for Group::None and an exception thrown by the operation.
    struct CloseAfter {
        RQ988Operations* d;
        ~CloseAfter() { d->CancelCmd_Click(); }
    } closeAfter{this};
    if (m_group == Group::None)
        return;
    if (m_code == kClear)
        clear();
    else if (m_code == kPrint)
        print();
    else if (m_code == kDeleteLots && m_group == Group::RQ197X)
        deleteLots();
}

void RQ988Operations::clear()
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return;
    workbook::Book& book = w->F1Book1();
    // Remembered so that the end of the method can select it again, whichever sheet the clearing
    // leaves current.
    const int16_t sheet = int16_t(book.Sheet());
    if (SheetOption[0]->isChecked()) {
        // Clearing knows two routes only: the RQ197X group shares the KTXYZCode one here, though
        // it has its own routine for printing.
        if (m_group == Group::RQ988)
            RQ988Code::ClearSelectedLogSheet(true, sheet);
        else
            KTXYZCode::ClearSelectedLogSheet(true, sheet);
        Globals::DataModified = true;
    } else if (SheetOption[1]->isChecked()) {
        if (m_group == Group::RQ988)
            RQ988Code::ClearLogSheetsBeforeOpen(true);
        else
            KTXYZCode::ClearLogSheetsBeforeOpen(true);
    }
    basic::PassOver([&] { book.SetSheet(sheet); });
}

void RQ988Operations::print()
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return;
    // A reference to the model's global flag and not a copy, so that the loop below sees a change
    // made while a sheet is printing.
    bool& stop = m_group == Group::RQ988 ? Globals::RQ988PrintDone : Globals::PrintDone;
    auto printSheet = [&](int16_t n, bool ask) {
        using workbook::Book;
        using workbook::CommonDialog;
        if (m_group == Group::Ktxyz)
            KTXYZCode::PrintSheetWithHeader(w->dlg_lot(), w->F1Book1(), w->F1Book2(), n, ask);
        else if (m_group == Group::RQ988)
            RQ988Code::PrintSheetWithHeader(w->dlg_lot(), w->F1Book1(), w->F1Book2(), n, ask);
        else
            RQ197X::PrintSheetWithTitle(w->dlg_lot(), w->F1Book1(), w->F1Book2(), n, ask);
    };
    // Clears a stop left from an earlier run, which would otherwise end the loop before its first
    // sheet.
    stop = false;
    workbook::Book& book = w->F1Book1();
    const int16_t sheet = int16_t(book.Sheet());
    // All the sheets go into the one document the first dialog chose.
    const workbook::PrintSession session(book);
    if (SheetOption[0]->isChecked()) {
        // Only the single sheet passes true for ask; the run over all sheets passes false for each
        // of them.
        printSheet(sheet, true);
    } else if (SheetOption[1]->isChecked()) {
        const int n = book.NumSheets();
        // Sheets count from 1 and the flag is read before each one. With three sheets and the flag
        // set during the second, the third is not printed.
        for (int i = 1; i <= n && !stop; ++i)
            printSheet(int16_t(i), false);
    }
    basic::PassOver([&] { book.SetSheet(sheet); });
}

void RQ988Operations::deleteLots()
{
    using namespace Globals;
    const bool selectedOnly = SheetOption[0]->isChecked();
    // With neither option checked there is nothing to confirm, and the else branch below would
    // otherwise delete every lot.
    if (!selectedOnly && !SheetOption[1]->isChecked())
        return;
    const QString text = Util::FormatMessage(Text(selectedOnly ? 303 : 304), {});
    // The second button, No, is the default, so pressing Enter at once deletes nothing.
    if (MsgBox(text, Mb::YesNo | Mb::Critical | Mb::DefaultButton2, Text(305)) != Mb::Yes)
        return;
    if (selectedOnly) {
        // A copy: the deletions go by the marks of this opening.
        const auto lots = RQ197X::RQ197XLots;
        const int16_t count = RQ197X::RQ197XLotCount;
        // Lot entries start at 1; entry 0 is not used. The count is copied along with the lots, so
        // both describe the same directory even if a deletion changes the globals.
        for (int i = 1; i <= count; ++i)
            if (lots[size_t(i)].Selected)
                RQ197X::DeleteLot(lots[size_t(i)]);
    } else {
        RQ197X::DeleteAllLots();
    }
    // A failed deletion or directory read has told the user and closed the
    // link: nothing more is sent and no second message follows.
    if (RQ197X::ReadLotDirectory() < 0)
        return;
    afterDelete(!selectedOnly);
}

void RQ988Operations::afterDelete(bool allLots)
{
    using namespace Globals;
    // Lots still stored, as after deleting two of five, end the operation without a message.
    if (RQ197X::RQ197XLotCount != 0)
        return;
    // The meter holds no lots now (entry 41, the no-lots message; entry 286
    // is the log-data marker that files carry, not a message).
    if (CommErrorCode != 0)
        MsgBox(Text(25) + errorCodeText(), Mb::OKOnly | Mb::Critical);
    else if (allLots)
        MsgBox(Text(41), Mb::OKOnly | Mb::Exclamation);
    else
        MsgBox(Text(41) + errorCodeText(), Mb::OKOnly | Mb::Exclamation);
    putMainMessage(Text(36));
}

void RQ988Operations::CancelCmd_Click()
{
    reject();
}

// The entry is emptied only if it is this dialog's own, and the flag is then derived from the
// entry. A second call, such as the one after an operation that Cancel has ended, therefore cannot
// unregister a newer dialog.
void RQ988Operations::reject()
{
    if (openDialog() == this)
        openDialog() = nullptr;
    Globals::OperationsFormOpen = openDialog() != nullptr;
    QDialog::reject();
    close();   // a modeless dialog deletes itself on close
}

// Lets other code end a waiting dialog by the same path as Cancel; it does nothing when none is
// open.
void CloseOperationsDialog()
{
    if (RQ988Operations* d = openDialog())
        d->reject();
}

} // namespace dialogs
