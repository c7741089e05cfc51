/*
 * Builds a fixed-size dialog in code and routes its buttons to the log and clock functions of the
 * photometer code. The constructor registers the window in g_loaded and the SpecialFunction
 * globals, fills the controls and then settles which options may be used; done and the destructor
 * withdraw that registration. The read, set, erase and re-order buttons run inside a guard that
 * catches exceptions and lets Cancel end the work, while OK and Cancel act directly. Handlers
 * share state through globals: the sort choice, the record table with its selection marks, and
 * YxxDateTimes, where slot 1 belongs to reading the clock and slot 2 to setting it.
 */
#include "families/photometer/PhotometerOptionsWindow.h"

#include "families/photometer/PhotometerLink.h"
#include "families/photometer/PhotometerLog.h"
#include "families/photometer/PhotometerService.h"
#include "families/photometer/PhotometerConnect.h"

#include "core/Conversions.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "logs/GetLogCommands.h"
#include "logs/StatusProgress.h"
#include "platform/book/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "platform/ui/LinkBusy.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "core/PhotometerGlobals.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace Modulo1 {

namespace {

using app::D;
using platform::ui::setGeometryTwips;
namespace Mb = platform::ui::Mb;

// Points to the window registered last, and is null once that window is done or destroyed. It does
// not own the window.
YxxSpecialFunction* g_loaded = nullptr;

// A plain function, so that it can serve as a status callback outside the class. It looks up
// g_loaded at each call, so a report that arrives after the window has closed does nothing instead
// of touching a dead label.
void statusOfLoaded(const QString& text)
{
    if (g_loaded)
        g_loaded->StatusBar->setText(text);
}

QGroupBox* frame(QWidget* parent, const char* name, double l, double t, double w, double h)
{
    auto* f = new QGroupBox(parent);
    f->setObjectName(QLatin1String(name));
    setGeometryTwips(f, l, t, w, h);
    return f;
}

// The parent given here owns the new widget, so nothing in this class deletes controls. Position
// and size are in twips relative to that parent, not in pixels.
template <typename W>
W* control(QWidget* parent, const QString& name, double l, double t, double w, double h)
{
    auto* c = new W(parent);
    c->setObjectName(name);
    setGeometryTwips(c, l, t, w, h);
    return c;
}

// Qt does not let the checked button of an exclusive group be unchecked directly, so exclusivity
// is lifted for the moment of clearing. It must be restored afterwards, or the group could show
// two choices at once.
void choose(QRadioButton* b, bool on)
{
    if (on) {
        b->setChecked(true);
        return;
    }
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}

} // namespace

YxxSpecialFunction::YxxSpecialFunction(SpecialFunctionHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("YxxSpecialFunction"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    platform::ui::resizeTwips(this, 8760, 4815);
    setFixedSize(size());

    SSTab1 = control<QTabWidget>(this, QStringLiteral("SSTab1"), 0, 0, 7095, 4455);
    // The pages are created without a parent because addTab hands them to the tab widget, which
    // then owns them.
    auto* tab0 = new QWidget;
    auto* tab1 = new QWidget;
    auto* tab2 = new QWidget;
    SSTab1->addTab(tab0, QString());
    SSTab1->addTab(tab1, QString());
    SSTab1->addTab(tab2, QString());

    OrderFrm = frame(tab0, "OrderFrm", 240, 120, 3000, 1800);
    // Rows are 420 twips apart: the tops are 360, 780 and 1200. The index matters beyond layout,
    // since LoadInformation and SaveInformation turn it into the sort key.
    for (int i = 0; i < 3; ++i)
        OrderOption[size_t(i)] = control<QRadioButton>(OrderFrm, QStringLiteral("OrderOption%1").arg(i), 240,
                                                       360 + 420 * i, 2640, 300);
    SenseFrm = frame(tab0, "SenseFrm", 3480, 120, 3000, 1800);
    for (int i = 0; i < 2; ++i)
        SenseOption[size_t(i)] = control<QRadioButton>(SenseFrm, QStringLiteral("SenseOption%1").arg(i), 240,
                                                       360 + 420 * i, 2640, 300);
    ReOrderCmd = control<QPushButton>(tab0, QStringLiteral("ReOrderCmd"), 2280, 2400, 2400, 420);
    // These defaults stay in force when the stored sort key or order is out of range, because
    // LoadInformation then checks nothing.
    OrderOption[0]->setChecked(true);
    SenseOption[0]->setChecked(true);

    Frame1 = frame(tab1, "Frame1", 240, 120, 6480, 1800);
    for (int i = 0; i < 2; ++i)
        LogEraseOption[size_t(i)] = control<QRadioButton>(Frame1, QStringLiteral("LogEraseOption%1").arg(i), 240,
                                                          360 + 480 * i, 5880, 300);
    LogEraseOption[0]->setChecked(true);
    EraseLogCmd = control<QPushButton>(tab1, QStringLiteral("EraseLogCmd"), 2280, 2400, 2400, 420);

    Frame2 = frame(tab2, "Frame2", 240, 120, 6480, 1800);
    DateLabel = control<QLabel>(Frame2, QStringLiteral("DateLabel"), 240, 420, 1200, 300);
    TimeLabel = control<QLabel>(Frame2, QStringLiteral("TimeLabel"), 240, 1020, 1200, 300);
    DateMaskEd = control<QLineEdit>(Frame2, QStringLiteral("DateMaskEd"), 1560, 360, 1560, 360);
    TimeMaskEd = control<QLineEdit>(Frame2, QStringLiteral("TimeMaskEd"), 1560, 960, 1560, 360);
    // Ten characters hold a four-digit year, two two-digit parts and two one-character separators;
    // five hold hours, a separator and minutes. Longer text is cut, also when it is set from code.
    DateMaskEd->setMaxLength(10);
    TimeMaskEd->setMaxLength(5);
    DateFormatLabel = control<QLabel>(Frame2, QStringLiteral("DateFormatLabel"), 3240, 420, 3120, 300);
    TimeFormatLabel = control<QLabel>(Frame2, QStringLiteral("TimeFormatLabel"), 3240, 1020, 3120, 300);
    DTReqCmd = control<QPushButton>(tab2, QStringLiteral("DTReqCmd"), 960, 2400, 2400, 420);
    DTSetCmd = control<QPushButton>(tab2, QStringLiteral("DTSetCmd"), 3720, 2400, 2400, 420);

    StatusBar = control<QLabel>(this, QStringLiteral("StatusBar"), 0, 4455, 8760, 360);
    StatusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SSPanel2 = control<QFrame>(this, QStringLiteral("SSPanel2"), 7095, 0, 1665, 4455);
    SSPanel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    CmdOK = control<QPushButton>(SSPanel2, QStringLiteral("CmdOK"), 180, 480, 1305, 420);
    CmdCancel = control<QPushButton>(SSPanel2, QStringLiteral("CmdCancel"), 180, 1080, 1305, 420);
    // Push buttons in a QDialog are auto-default, so Enter in an edit field could press one.
    // Taking these two out keeps that key from closing the window by way of OK or Cancel.
    CmdOK->setAutoDefault(false);
    CmdCancel->setAutoDefault(false);

    // The commands talk to the meter: their waits keep the windows painting
    // with Cancel the one control left, which ends the exchange and then
    // closes the window.
    auto guarded = [this](auto handler) {
        // The handler is copied into the returned slot, because the constructor's locals are gone
        // by the time a button is clicked.
        return [this, handler] {
            logs::StatusProgress progress(StatusBar);
            const QWidget* ended = platform::ui::RunGuarded(this, {CmdCancel}, &progress, [&] {
                // Exceptions are turned into a message box here, so that none travels on through
                // RunGuarded and Qt's event dispatch.
                try {
                    handler();
                } catch (const std::exception& e) {
                    platform::ui::MsgBox(QString::fromUtf8(e.what()), Mb::OKOnly + Mb::Critical);
                }
            });
            // Closing waits until the guarded work has returned, so the handler never goes on
            // working in a window that Cancel has already closed. The handler may itself have
            // called done before this point; done copes with the second call.
            if (ended)
                CmdCancel_Click();
        };
    };
    connect(ReOrderCmd, &QPushButton::clicked, this, guarded([this] { ReOrderCmd_Click(); }));
    connect(EraseLogCmd, &QPushButton::clicked, this, guarded([this] { EraseLogCmd_Click(); }));
    connect(DTReqCmd, &QPushButton::clicked, this, guarded([this] { DTReqCmd_Click(); }));
    connect(DTSetCmd, &QPushButton::clicked, this, guarded([this] { DTSetCmd_Click(); }));
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    // This reacts to a click on the tab bar, so the setCurrentIndex call further down does not
    // trigger it.
    connect(SSTab1, &QTabWidget::tabBarClicked, this, [this] { status(QString()); });
    for (QLineEdit* e : {DateMaskEd, TimeMaskEd}) {
        // textChanged also fires for changes made by code. Every setText that alters a field
        // therefore enables the set button and wipes the status line, and callers have to order
        // their own steps around that.
        connect(e, &QLineEdit::textChanged, this, [this] {
            DTSetCmd->setEnabled(true);
            status(QString());
        });
        e->installEventFilter(this);
    }

    // Load.
    SpecialFunctionOpen = true;
    g_loaded = this;
    SpecialFunctionStatus = &statusOfLoaded;
    // Subtracting the window's own centre makes both centres meet: with a top-level parent centred
    // at (500, 400) and an own centre of (149, 99), the window moves to (351, 301).
    if (parent)
        move(parent->geometry().center() - rect().center());
    SSTab1->setCurrentIndex(2);
    LoadStrings();
    LoadInformation();
    ClearDateTimes();
    // Must follow LoadInformation, whose setText calls have just enabled this button through
    // textChanged. It stays off until a field changes.
    DTSetCmd->setEnabled(false);
    SetEraseLogRecOptions();
    SetReOrderLogRecOptions();
}

// Covers a window destroyed without passing through done. The comparison keeps an older window
// from wiping the registration of a newer one.
YxxSpecialFunction::~YxxSpecialFunction()
{
    if (g_loaded == this) {
        g_loaded = nullptr;
        SpecialFunctionStatus = {};
        SpecialFunctionOpen = false;
    }
}

// Accepting, rejecting and closing the dialog all end here. The globals are cleared before the
// base class hides the window and emits its signals, so code reacting to those already sees it as
// unloaded. On a second call the comparison fails and the globals are left alone.
void YxxSpecialFunction::done(int r)
{
    if (g_loaded == this) {
        g_loaded = nullptr;
        SpecialFunctionStatus = {};
        SpecialFunctionOpen = false;
    }
    QDialog::done(r);
}

YxxSpecialFunction* YxxSpecialFunction::Loaded()
{
    return g_loaded;
}

void YxxSpecialFunction::SetEraseLogRecOptionsIfLoaded()
{
    if (g_loaded)
        g_loaded->SetEraseLogRecOptions();
}

bool YxxSpecialFunction::isY644() const
{
    return app::model() == QLatin1String("Y644");
}

bool YxxSpecialFunction::isRQ50277() const
{
    return app::model() == QLatin1String("RQ 50277");
}

void YxxSpecialFunction::status(const QString& text)
{
    StatusBar->setText(text);
}

// The read, set and erase handlers call this as their last step, after their buttons are enabled
// again, so a link lost during the exchange closes the window only when the handler has nothing
// left to do.
void YxxSpecialFunction::unloadWhenDisconnected()
{
    if (!YxxConnected)
        done(QDialog::Rejected);
}

bool YxxSpecialFunction::eventFilter(QObject* watched, QEvent* event)
{
    // Selecting is put off to the next turn of the event loop, because the mouse press that brings
    // the focus places the cursor afterwards and would drop the selection. With the edit as
    // context, the timer call is discarded if the edit is destroyed first.
    if (event->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, e, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void YxxSpecialFunction::LoadStrings()
{
    setWindowTitle(D(249));
    SSTab1->setTabText(0, D(250));
    SSTab1->setTabText(1, D(258));
    SSTab1->setTabText(2, D(267));
    OrderFrm->setTitle(D(249));
    OrderOption[0]->setText(D(252));
    OrderOption[1]->setText(D(253));
    OrderOption[2]->setText(D(254));
    SenseFrm->setTitle(D(263));
    SenseOption[0]->setText(D(256));
    SenseOption[1]->setText(D(257));
    ReOrderCmd->setText(D(262));
    LogEraseOption[0]->setText(D(259));
    LogEraseOption[1]->setText(D(260));
    EraseLogCmd->setText(D(261));
    DateLabel->setText(D(192));
    TimeLabel->setText(D(193));
    DTSetCmd->setText(D(264));
    DTReqCmd->setText(D(268));
    // The hints are composed from the same text parts and separators that LoadInformation writes
    // into the edit fields, so a change to the pattern has to be made in both places.
    DateFormatLabel->setText(QStringLiteral("( ") + D(275) + Globals::DateSep + D(276) + Globals::DateSep + D(277)
                             + QStringLiteral(" )"));
    TimeFormatLabel->setText(QStringLiteral("( ") + D(278) + Globals::TimeSep + D(279) + QStringLiteral(" )"));
    CmdOK->setText(D(266));
    CmdCancel->setText(D(265));
}

void YxxSpecialFunction::LoadInformation()
{
    // Keys 1 to 3 map to buttons 0 to 2 and orders 5 and 6 to buttons 0 and 1; key 2 with order 6
    // checks OrderOption[1] and SenseOption[1]. The range tests also protect the array index.
    if (Globals::YxxSortKey >= 1 && Globals::YxxSortKey <= 3)
        OrderOption[size_t(Globals::YxxSortKey - 1)]->setChecked(true);
    if (Globals::YxxSortOrder == 5 || Globals::YxxSortOrder == 6)
        SenseOption[size_t(Globals::YxxSortOrder - 5)]->setChecked(true);
    DateMaskEd->setText(D(275) + Globals::DateSep + D(276) + Globals::DateSep + D(277));
    TimeMaskEd->setText(D(278) + Globals::TimeSep + D(279));
}

// The inverse of the mapping in LoadInformation: button 2 gives key 3, sense button 0 gives order
// 5. It runs on OK and before each re-order, so a choice already used for re-ordering stays stored
// even if the window is then cancelled.
void YxxSpecialFunction::SaveInformation()
{
    for (int i = 0; i < 3; ++i)
        if (OrderOption[size_t(i)]->isChecked())
            Globals::YxxSortKey = int16_t(i + 1);
    for (int i = 0; i < 2; ++i)
        if (SenseOption[size_t(i)]->isChecked())
            Globals::YxxSortOrder = int16_t(i + 5);
}

// Date and time are judged separately, and a half that is not valid leaves its field as it was.
// The date is put together as year, month, day.
void YxxSpecialFunction::LoadDateTime()
{
    const YxxDateTime& e = YxxDateTimes[1];
    if (e.DateValid)
        DateMaskEd->setText(e.Year + Globals::DateSep + e.Month + Globals::DateSep + e.Day);
    if (e.TimeValid)
        TimeMaskEd->setText(e.Hour + Globals::TimeSep + e.Minute);
}

void YxxSpecialFunction::SetReOrderLogRecOptions()
{
    // Re-ordering needs records in the sheet (the column titles are no row).
    const bool on = m_host.window && m_host.window->F1Book1().LastRow() >= 1;
    OrderFrm->setEnabled(on);
    SenseFrm->setEnabled(on);
    for (QRadioButton* b : OrderOption)
        b->setEnabled(on);
    for (QRadioButton* b : SenseOption)
        b->setEnabled(on);
    ReOrderCmd->setEnabled(on);
}

// The selected-records choice is offered only for a Y644 with layout kind 2 and a non-zero result
// from MarkSelectedRecords. A Y644 without these, and each RQ 50277, falls through to the last
// lines, which leave only the second option. For other models the buttons stay untouched.
void YxxSpecialFunction::SetEraseLogRecOptions()
{
    if (isY644()) {
        const int16_t marked = m_host.window ? MarkSelectedRecords(*m_host.window) : 0;
        if (Globals::YxxLayoutKind == 2 && marked != 0) {
            LogEraseOption[0]->setEnabled(true);
            LogEraseOption[0]->setChecked(true);
            return;
        }
    } else if (!isRQ50277()) {
        return;
    }
    LogEraseOption[0]->setEnabled(false);
    // Disabling does not uncheck a radio button, and EraseLogCmd_Click looks only at which one is
    // checked, so the choice has to be moved to the other button as well.
    choose(LogEraseOption[0], false);
    LogEraseOption[1]->setChecked(true);
}

void YxxSpecialFunction::ReOrderCmd_Click()
{
    // The key and order are not passed to the sort functions, so the choice has to be in the
    // globals before sorting starts. It is stored even when there is no window to fill.
    SaveInformation();
    if (!m_host.window)
        return;
    ClearSortedRecords();
    // The records are sorted in memory first and the sheet is then filled from them. Nothing here
    // uses the port, so re-ordering needs no exchange with the meter.
    if (isY644()) {
        SortLogRecords(Globals::YxxRecordCount);
        FillSheetFromLog(Globals::YxxRecordCount, *m_host.window);
    } else if (isRQ50277()) {
        SortLogRecordsRQ50277(Globals::YxxRecordCount);
        FillSheetFromLogRQ50277(Globals::YxxRecordCount, *m_host.window);
    }
}

void YxxSpecialFunction::DTReqCmd_Click()
{
    DTReqCmd->setEnabled(false);
    // Cleared before the request so that values from an earlier reading cannot pass the validity
    // test below if this one brings nothing.
    YxxDateTimes[1].DateValid = false;
    YxxDateTimes[1].TimeValid = false;
    ClearDateTimes();
    status(D(269));
    // Starts as a failure, so a missing port or window, or a model that is neither of the two,
    // ends in the same status as a failed exchange.
    int16_t r = 1;
    if (m_host.port && m_host.window) {
        if (isY644())
            r = RequestDateTime(*m_host.port, *m_host.window);
        else if (isRQ50277())
            r = RequestDateTimeRQ50277(*m_host.port, *m_host.window);
    }
    if (r == 0 && YxxDateTimes[1].DateValid && YxxDateTimes[1].TimeValid) {
        // The fields are filled before the status is written, because their textChanged handler
        // empties the status line.
        LoadDateTime();
        status(D(271));
    } else {
        status(D(272));
    }
    DTReqCmd->setEnabled(true);
    unloadWhenDisconnected();
}

void YxxSpecialFunction::DTSetCmd_Click()
{
    DTSetCmd->setEnabled(false);
    YxxDateTimes[2].DateValid = false;
    YxxDateTimes[2].TimeValid = false;
    // Both fields are checked before anything is sent. On a bad one the button is enabled again
    // and the focus goes to the field, where the event filter selects the whole text for retyping.
    if (!IsValideDate(DateMaskEd->text())) {
        platform::ui::MsgBox(D(280), Mb::OKOnly + Mb::Critical);
        DTSetCmd->setEnabled(true);
        DateMaskEd->setFocus();
        return;
    }
    if (!IsValideTime(TimeMaskEd->text())) {
        platform::ui::MsgBox(D(281), Mb::OKOnly + Mb::Critical);
        DTSetCmd->setEnabled(true);
        TimeMaskEd->setFocus();
        return;
    }
    status(D(270));
    int16_t r = 1;
    if (m_host.port && m_host.window) {
        if (isY644())
            r = SetDateTime(*m_host.port, *m_host.window, &statusOfLoaded);
        else if (isRQ50277())
            r = SetDateTimeRQ50277(*m_host.port, *m_host.window, &statusOfLoaded);
    }
    status(D(r == 0 ? 273 : 274));
    DTSetCmd->setEnabled(true);
    unloadWhenDisconnected();
}

void YxxSpecialFunction::eraseSelected()
{
    // The second button is the default, so pressing Enter at once answers No.
    const int answer = platform::ui::MsgBox(Util::FormatMessage(D(244)), Mb::YesNo + Mb::Critical + Mb::DefaultButton2,
                                            D(246));
    if (answer != Mb::Yes)
        return;
    EraseLogCmd->setEnabled(false);
    // True means the user cancelled, so the erase is given up. A host that supplies no function
    // skips the question.
    if (m_host.SavePreviousLogRecs && m_host.SavePreviousLogRecs()) {
        EraseLogCmd->setEnabled(true);
        return;
    }
    status(D(243));
    // Paints the label now rather than on a later pass through the event loop, since the erase
    // starts right away.
    StatusBar->repaint();
    // Done only when every marked record was acknowledged; the first
    // failure ends the erase.
    bool any = false;
    bool acknowledged = true;
    if (isY644() && m_host.port && m_host.window) {
        // Records are counted from 1 here. If records 3, 7 and 9 are marked and 7 is not
        // acknowledged, 3 has been erased, 9 is never sent, and the log is not downloaded again.
        for (size_t i = 1; i < YxxRecords.size() && acknowledged; ++i) {
            if (!YxxRecords[i].Selected)
                continue;
            any = true;
            int16_t recordNo = int16_t(YxxRecords[i].RecordNo.toInt());
            acknowledged = EraseLogRecord(*m_host.port, *m_host.window, recordNo) == 0;
            repaint();
        }
    }
    // With nothing marked no erase was sent, so that case takes the failure branch too instead of
    // reporting success.
    if (any && acknowledged) {
        status(D(282));
        if (m_host.Y644_LogRecsDownload)
            m_host.Y644_LogRecsDownload();
    } else {
        status(D(283));
    }
    EraseLogCmd->setEnabled(true);
}

void YxxSpecialFunction::eraseAll()
{
    const int answer = platform::ui::MsgBox(Util::FormatMessage(D(245)), Mb::YesNo + Mb::Critical + Mb::DefaultButton2,
                                            D(246));
    if (answer != Mb::Yes || !m_host.port || !m_host.window)
        return;
    // EraseLogCmd_Click lets only the two models through, so a false value here means Y644.
    const bool rq = isRQ50277();
    // The RQ 50277 lets window events run during its wait of up to 25 s.
    if (rq)
        EraseLogCmd->setEnabled(false);
    if (m_host.SavePreviousLogRecs && m_host.SavePreviousLogRecs()) {
        EraseLogCmd->setEnabled(true);
        return;
    }
    status(D(243));
    StatusBar->repaint();
    const int16_t r = rq ? EraseAllLogRecordsRQ50277(*m_host.port, *m_host.window)
                         : EraseAllLogRecords(*m_host.port, *m_host.window);
    if (r == 0) {
        // The log is read again only after a successful erase. The RQ 50277 is downloaded
        // directly, whereas the Y644 goes through the host's own sequence.
        status(D(284));
        if (rq)
            DownloadLogRQ50277(*m_host.port, *m_host.window);
        else if (m_host.Y644_LogRecsDownload)
            m_host.Y644_LogRecsDownload();
    } else {
        status(D(285));
    }
    EraseLogCmd->setEnabled(true);
}

void YxxSpecialFunction::EraseLogCmd_Click()
{
    status(QString());
    if (LogEraseOption[0]->isChecked())
        eraseSelected();
    else if (LogEraseOption[1]->isChecked() && (isY644() || isRQ50277()))
        eraseAll();
    unloadWhenDisconnected();
}

// Stores the sort choice but does not sort; the sheet changes only through the re-order button.
void YxxSpecialFunction::CmdOK_Click()
{
    SaveInformation();
    done(QDialog::Accepted);
}

// Serves the button itself and also the guard, which calls it once an exchange has been ended with
// Cancel.
void YxxSpecialFunction::CmdCancel_Click()
{
    done(QDialog::Rejected);
}

} // namespace Modulo1
