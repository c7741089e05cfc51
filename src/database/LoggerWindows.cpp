/*
 * Runs two modal dialogs for the current logger model: a menu of database commands and a form for
 * the selection criteria. The menu hides itself, carries out the chosen command and then closes.
 * The form copies the model's shared LoggerQuery into its controls, checks the time interval, and
 * writes the controls back only on OK. It filters nothing itself; the criteria take effect when a
 * view of selected records is built from that query. Both dialogs start with English texts and
 * replace them with the model's dictionary texts when there is a model.
 */
#include "database/LoggerWindows.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "views/PortableView.h"
#include "core/ModelText.h"
#include "core/Subsystems.h"
#include "workbook/BenchWindow.h"
#include "database/LoggerDb.h"
#include "database/LoggerSamples.h"
#include "database/LoggerViews.h"
#include "database/LotSettingForm.h"
#include "database/LotTags.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "workbook/Family.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace database {

namespace {

using app::D;
namespace Mb = platform::ui::Mb;

void place(QWidget* w, int left, int top, int width, int height)
{
    platform::ui::setGeometryTwips(w, left, top, width, height);
}

// Runs one statement of a handler; a failure passes over it.
template <class F>
void step(F&& f)
{
    // Only basic::RuntimeError is passed over; any other exception goes on to the caller.
    try {
        f();
    } catch (const basic::RuntimeError&) {
    }
}

// Chooses the window a dialog is placed against: the bench for the photometer, the main window for
// another model. Without a model there is none, and PlaceDialog then leaves the dialog where it
// is.
QWidget* referenceWindow(const LoggerModel* m)
{
    if (!m)
        return nullptr;
    if (m == &RQ50277Model())
        return workbook::benchWidget();
    return portable::mainWindow();
}

// A time mask of the masked boxes with the regional separators.
QString inputMask(const QString& picture)
{
    // In a Qt mask 9 is an optional digit, and the backslash makes the separator after it a
    // literal, even one that has a meaning in masks. With a colon as separator, "##:##" becomes
    // "99\:99;_". The ending makes the underscore the sign for an unfilled place, which checkBox
    // looks for.
    QString mask;
    for (const QChar c : picture) {
        if (c == QLatin1Char('#'))
            mask += QLatin1Char('9');
        else if (c == QLatin1Char('/'))
            mask += QLatin1Char('\\') + Globals::DateSep;
        else if (c == QLatin1Char(':'))
            mask += QLatin1Char('\\') + Globals::TimeSep;
        else
            mask += c;
    }
    return mask + QStringLiteral(";_");
}

} // namespace

// Works in twips throughout and turns only the final position into pixels. Height and width are
// decided separately, so a dialog can be centred on the screen in one direction and on the
// reference window in the other.
void PlaceDialog(QWidget* dialog, const QWidget* reference)
{
    if (!reference)
        return;
    const QSizeF screen = platform::ui::screenSizeTwips(dialog);
    const double h = platform::ui::pixelsToTwipsY(dialog->height(), dialog);
    const double w = platform::ui::pixelsToTwipsX(dialog->width(), dialog);
    const QRect r = reference->frameGeometry();
    const double rh = platform::ui::pixelsToTwipsY(r.height(), dialog);
    const double rw = platform::ui::pixelsToTwipsX(r.width(), dialog);
    const double rt = platform::ui::pixelsToTwipsY(r.top(), dialog);
    const double rl = platform::ui::pixelsToTwipsX(r.left(), dialog);
    // Rounds to a whole number first and then halves toward zero: 101.4 gives 50, and -2955 gives
    // -1477.
    auto half = [](double d) { return std::trunc(std::nearbyint(d) / 2); };
    // The dialog is centred on the screen unless it is more than 1000 twips higher than the
    // reference. A dialog 5955 high over a reference 3000 high fails the test (4000 < 5955), so
    // its top lies 1477 twips above the reference's top.
    const double top = rh + 1000 >= h ? half(screen.height() - h) : rt + half(rh - h);
    // Here the dialog is centred on the reference only when it is the wider of the two; otherwise
    // it goes to the middle of the screen.
    const double left = w > rw ? rl + half(rw - w) : half(screen.width() - w);
    dialog->move(platform::ui::twipsToPixelsX(left, dialog), platform::ui::twipsToPixelsY(top, dialog));
}

// ---------------------------------------------------------------- DBMenuFrm

DBMenuFrm::DBMenuFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DBMenuFrm"));
    setWindowTitle(QStringLiteral("Measurements database operations"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    platform::ui::resizeTwips(this, 6105, 2685);
    setFixedSize(size());
    static const char* const captions[] = {
        "&View selected readings from database", "&View all readings from database", "&Save measurements database",
        "&Empty measurements database",          "&Select criteria",                 "&Tags location update",
        "&Cancel"};
    // The index ties three things together: the button's place, its text in the model's menu array
    // and its case in MenuOption_Click. A change of order must be made in all of them. The last
    // button starts at 2280 twips and ends at 2600, just inside the height of 2685.
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("MenuOption_%1").arg(i));
        place(b, 360, 120 + 360 * i, 5415, 320);
        // Keeps a focused button from taking over as the dialog's default, a role that button 0 is
        // given below.
        b->setAutoDefault(false);
        MenuOption[size_t(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { MenuOption_Click(i); });
    }
    MenuOption[0]->setDefault(true);
    PlaceDialog(this, referenceWindow(CurrentLoggerModel()));
    LoadFormStrings();
}

void DBMenuFrm::LoadFormStrings()
{
    const LoggerModel* m = CurrentLoggerModel();
    if (!m)
        return;
    setWindowTitle(D(m->menuCaption));
    for (int i = 0; i < 7; ++i)
        MenuOption[size_t(i)]->setText(D(m->menu[size_t(i)]));
}

// Hides the menu before the command runs, so that it does not stand in front of the windows and
// messages that follow. Viewing and emptying need a model and do nothing without one; the other
// commands run regardless.
void DBMenuFrm::MenuOption_Click(int index)
{
    hide();
    const LoggerModel* m = CurrentLoggerModel();
    switch (index) {
    case 0:
    case 1:
        // Index 0 shows the selected records and index 1 all of them. The view gets no parent, so
        // it is not destroyed with this dialog when ShowDBMenu returns.
        if (m)
            step([&] { OpenView(*m, index == 0, nullptr); });
        break;
    case 2:
        step([] { Globals::SaveLoggerDBAs(); });
        break;
    case 3:
        if (m) {
            // The dialog stays as it is after No; it is only hidden.
            if (platform::ui::MsgBox(Util::FormatMessage(D(m->emptyText)), 308, D(m->emptyTitle)) == Mb::No)
                return;
            step([&] { EmptyLoggerDatabase(*m); });
        }
        break;
    case 4:
        // The form is given the menu's own parent, because the menu itself is already hidden.
        ShowSelectFrm(parentWidget());
        break;
    case 5:
        ShowLotSettingForm(parentWidget());
        break;
    default:
        break;
    }
    // Cancel ends with Accepted as well, so the dialog's result does not tell which command was
    // chosen.
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------- SelectFrm

SelectFrm::SelectFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectFrm"));
    setWindowTitle(QStringLiteral("Select criteria"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    platform::ui::resizeTwips(this, 9060, 5955);
    setFixedSize(size());

    TimeIntvFrame = new QGroupBox(QStringLiteral("Time interval"), this);
    place(TimeIntvFrame, 120, 60, 6700, 1815);
    TimeOption[0] = new QRadioButton(QStringLiteral("All"), TimeIntvFrame);
    TimeOption[1] = new QRadioButton(QStringLiteral("Between"), TimeIntvFrame);
    place(TimeOption[0], 120, 480, 1300, 255);
    place(TimeOption[1], 120, 1200, 1300, 255);
    TimeOption[0]->setChecked(true);
    auto box = [this](const char* name, const QString& picture, int left, int top, int width) {
        auto* e = new QLineEdit(TimeIntvFrame);
        e->setObjectName(QLatin1String(name));
        e->setInputMask(inputMask(picture));
        place(e, left, top, width, 315);
        // The filter selects a box's text when it gets the focus and checks the entry when it
        // loses it.
        e->installEventFilter(this);
        return e;
    };
    auto label = [this](const char* text, int left, int top, int width) {
        auto* l = new QLabel(QLatin1String(text), TimeIntvFrame);
        place(l, left, top, width, 255);
        return l;
    };
    StartDateLabel = label("Start date", 1500, 240, 2700);
    StartTimeLabel = label("Start time", 4320, 240, 2300);
    EndDateLabel = label("End date", 1500, 960, 2700);
    EndTimeLabel = label("End time", 4320, 960, 2300);
    StartDateMaskBox = box("StartDateMaskBox", QStringLiteral("####/##/##"), 1500, 480, 1400);
    StartTimeMaskBox = box("StartTimeMaskBox", QStringLiteral("##:##"), 4320, 480, 900);
    EndDateMaskBox = box("EndDateMaskBox", QStringLiteral("####/##/##"), 1500, 1200, 1400);
    EndTimeMaskBox = box("EndTimeMaskBox", QStringLiteral("##:##"), 4320, 1200, 900);
    DateFormatLabel[0] = label("yyyy/mm/dd", 2960, 520, 1300);
    DateFormatLabel[1] = label("yyyy/mm/dd", 2960, 1240, 1300);
    TimeFormatLabel[0] = label("hh:mm", 5280, 520, 1300);
    TimeFormatLabel[1] = label("hh:mm", 5280, 1240, 1300);

    LogRecFrame = new QGroupBox(QStringLiteral("Record type"), this);
    place(LogRecFrame, 120, 1935, 6700, 1140);
    RQ50277ParamFrame = new QGroupBox(QStringLiteral("Parameter"), this);
    // Both frames take the same place; SetFramesByModel decides which one is seen. Each holds its
    // own three radio buttons, so a choice in one does not clear the other.
    place(RQ50277ParamFrame, 120, 1935, 6700, 1140);
    for (int i = 0; i < 3; ++i) {
        LotTypeOption[size_t(i)] = new QRadioButton(LogRecFrame);
        place(LotTypeOption[size_t(i)], 120, 270 + 280 * i, 6400, 255);
        // The filter checks the whole interval when one of these options gets the focus. The
        // photometer's options have no filter.
        LotTypeOption[size_t(i)]->installEventFilter(this);
        RQ50277ParamOption[size_t(i)] = new QRadioButton(RQ50277ParamFrame);
        place(RQ50277ParamOption[size_t(i)], 120, 270 + 280 * i, 6400, 255);
    }
    LotTypeOption[0]->setText(QStringLiteral("Log on demand"));
    LotTypeOption[1]->setText(QStringLiteral("Auto logging"));
    LotTypeOption[2]->setText(QStringLiteral("All"));
    LotTypeOption[2]->setChecked(true);
    RQ50277ParamOption[0]->setChecked(true);
    RQ50277ParamFrame->hide();

    TagIDFrame = new QGroupBox(QStringLiteral("Tag"), this);
    place(TagIDFrame, 120, 3135, 6700, 2700);
    TagsList = new QListWidget(TagIDFrame);
    TagsList->setObjectName(QStringLiteral("TagsList"));
    // A fixed-pitch font lines up the tag digits and the lot names, which are parted only by
    // spaces.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(8.25);
    TagsList->setFont(fixed);
    place(TagsList, 120, 270, 6460, 2310);

    InstrIDFrame = new QGroupBox(QStringLiteral("Instrument"), this);
    place(InstrIDFrame, 6940, 60, 2000, 735);
    InstrIDCombo = new QComboBox(InstrIDFrame);
    InstrIDCombo->setObjectName(QStringLiteral("InstrIDCombo"));
    place(InstrIDCombo, 120, 300, 1760, 315);
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    place(CmdOK, 6940, 4980, 2000, 375);
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    place(CmdCancel, 6940, 5460, 2000, 375);
    CmdCancel->setAutoDefault(false);

    // The clicked signal comes from the user's action and not from setChecked, so ShowQuery has to
    // call EnableTimeInterval itself.
    connect(TimeOption[0], &QRadioButton::clicked, this, [this] { EnableTimeInterval(false); });
    connect(TimeOption[1], &QRadioButton::clicked, this, [this] { EnableTimeInterval(true); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { app::Guarded([this] { CmdOK_Click(); }); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });

    // Load.
    m_model = CurrentLoggerModel();
    PlaceDialog(this, portable::mainWindow());
    LoadFormStrings();
    LoadTagsList();
    LoadInstrIdCombo();
    SetFramesByModel();
    ShowQuery();
}

void SelectFrm::LoadFormStrings()
{
    const LoggerModel* m = m_model;
    if (!m)
        return;
    setWindowTitle(D(m->selCaption));
    TimeIntvFrame->setTitle(D(m->selTimeFrame));
    TimeOption[0]->setText(D(m->selTime0));
    TimeOption[1]->setText(D(m->selTime1));
    StartDateLabel->setText(D(m->selStartDate));
    EndDateLabel->setText(D(m->selEndDate));
    for (QLabel* l : DateFormatLabel)
        l->setText(D(m->selDateFormat));
    StartTimeLabel->setText(D(m->selStartTime));
    EndTimeLabel->setText(D(m->selEndTime));
    for (QLabel* l : TimeFormatLabel)
        l->setText(D(m->selTimeFormat));
    TagIDFrame->setTitle(D(m->selTagFrame));
    if (m == &RQ53377Model()) {
        LogRecFrame->setTitle(D(207));
        for (int i = 0; i < 3; ++i)
            LotTypeOption[size_t(i)]->setText(D(208 + i));
    } else {
        RQ50277ParamFrame->setTitle(D(109));
        RQ50277ParamOption[0]->setText(D(416));
        RQ50277ParamOption[1]->setText(workbook::family::PhotometerMethodName(1));
        RQ50277ParamOption[2]->setText(workbook::family::PhotometerMethodName(2));
    }
    InstrIDFrame->setTitle(D(m->selInstrFrame));
    CmdOK->setText(D(m->selOK));
    CmdCancel->setText(D(m->selCancel));
    m_dateMessage = D(m->selDateMessage);
    m_timeMessage = D(m->selTimeMessage);
}

// Each line begins with the 14 digits of its tag, and StoreQuery takes the tag back from those
// first 14 characters. A change to the layout of the lines must keep them in front. Elements 1 to
// 200 of LotTags are read, and those with an empty tag are skipped.
void SelectFrm::LoadTagsList()
{
    Util::EnsureLotTags();
    TagsList->clear();
    TagsList->addItem(QStringLiteral("00000000000000") + QStringLiteral("    ") + QStringLiteral(" ---- "));
    for (int n = 1; n <= 200; ++n) {
        const Globals::LotTagEntry& e = Globals::LotTags[size_t(n)];
        if (!e.LotTag.isEmpty())
            TagsList->addItem(e.LotTag + QStringLiteral("   ") + e.LotName);
    }
}

// Only the RQ 53377 gets entries; for another model the box stays empty. The D(201) entry must
// stay at index 0, where ShowQuery looks for the choice of all instruments.
void SelectFrm::LoadInstrIdCombo()
{
    InstrIDCombo->clear();
    if (m_model != &RQ53377Model())
        return;
    Globals::LoadInstrIdList();
    InstrIDCombo->addItem(D(201));
    for (int i = 1; i <= 1000; ++i)
        if (!Globals::LoggerInstrIds[size_t(i)].isEmpty())
            InstrIDCombo->addItem(Globals::LoggerInstrIds[size_t(i)]);
}

void SelectFrm::SetFramesByModel()
{
    if (m_model == &RQ53377Model()) {
        InstrIDFrame->show();
        LogRecFrame->show();
        RQ50277ParamFrame->hide();
        LotTypeOption[0]->setEnabled(true);
        LotTypeOption[1]->setEnabled(true);
    } else if (m_model == &RQ50277Model()) {
        InstrIDFrame->hide();
        LogRecFrame->hide();
        RQ50277ParamFrame->show();
        LotTypeOption[2]->setChecked(true);
        LotTypeOption[0]->setEnabled(false);
        LotTypeOption[1]->setEnabled(false);
    } else {
        InstrIDFrame->hide();
        LogRecFrame->show();
    }
}

// Switches the labels along with the boxes. A disabled box is skipped by the check in eventFilter,
// though checkInterval still tests it.
void SelectFrm::EnableTimeInterval(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(StartDateMaskBox), static_cast<QWidget*>(StartTimeMaskBox),
                       static_cast<QWidget*>(EndDateMaskBox), static_cast<QWidget*>(EndTimeMaskBox),
                       static_cast<QWidget*>(StartDateLabel), static_cast<QWidget*>(StartTimeLabel),
                       static_cast<QWidget*>(EndDateLabel), static_cast<QWidget*>(EndTimeLabel),
                       static_cast<QWidget*>(DateFormatLabel[0]), static_cast<QWidget*>(DateFormatLabel[1]),
                       static_cast<QWidget*>(TimeFormatLabel[0]), static_cast<QWidget*>(TimeFormatLabel[1])})
        w->setEnabled(enabled);
}

void SelectFrm::ShowQuery()
{
    if (!m_model)
        return;
    const Globals::LoggerQuery& q = *m_model->query;
    // A value an edited INI file put out of range shows the first option.
    TimeOption[size_t(q.TimeSelect == 1 ? 1 : 0)]->setChecked(true);
    EnableTimeInterval(TimeOption[1]->isChecked());
    StartDateMaskBox->setText(basic::FormatDate(q.StartDate, QStringLiteral("yyyy/mm/dd")));
    StartTimeMaskBox->setText(basic::FormatDate(q.StartTime, QStringLiteral("hh:mm")));
    EndDateMaskBox->setText(basic::FormatDate(q.EndDate, QStringLiteral("yyyy/mm/dd")));
    EndTimeMaskBox->setText(basic::FormatDate(q.EndTime, QStringLiteral("hh:mm")));
    // A stored value from 0 to 2 is used as it is. Anything else, 7 for example, falls back to
    // option 2 for the RQ 53377 and to option 0 for the photometer.
    const size_t option = size_t(q.LogRecType >= 0 && q.LogRecType <= 2 ? q.LogRecType : (m_model == &RQ53377Model() ? 2 : 0));
    if (m_model == &RQ53377Model())
        LotTypeOption[option]->setChecked(true);
    else
        RQ50277ParamOption[option]->setChecked(true);
    TagsList->clearSelection();
    TagsList->setCurrentRow(-1);
    // The first line that contains the stored tag is chosen. An empty tag is contained in every
    // text, so for the photometer it selects the first line, while for the RQ 53377 it leaves no
    // line selected.
    if (m_model == &RQ50277Model() || !q.TagID.isEmpty()) {
        for (int i = 0; i < TagsList->count(); ++i) {
            if (TagsList->item(i)->text().contains(q.TagID)) {
                TagsList->setCurrentRow(i);
                break;
            }
        }
    }
    if (m_model == &RQ53377Model() && !q.InstrID.isEmpty()) {
        // A combo box makes its first entry current when it is filled, so the choice is cleared
        // first. An instrument that is no longer listed then leaves the box without a choice, and
        // OK stores an empty InstrID.
        InstrIDCombo->setCurrentIndex(-1);
        const QString id = q.InstrID.trimmed();
        // "All", the first-start value, is the all-instruments item in
        // every language.
        if (id == QLatin1String("All") && InstrIDCombo->count() > 0) {
            InstrIDCombo->setCurrentIndex(0);
        } else {
            for (int i = 0; i < InstrIDCombo->count(); ++i) {
                if (InstrIDCombo->itemText(i).trimmed() == id) {
                    InstrIDCombo->setCurrentIndex(i);
                    break;
                }
            }
        }
    } else {
        InstrIDCombo->setCurrentIndex(-1);
    }
}

// Expects checkInterval to have passed, since the texts of all four boxes are converted here, even
// when no interval is chosen. For the photometer InstrID is left as it was.
void SelectFrm::StoreQuery()
{
    if (!m_model)
        return;
    Globals::LoggerQuery& q = *m_model->query;
    q.TimeSelect = TimeOption[1]->isChecked() ? 1 : 0;
    q.StartDate = basic::CDate(StartDateMaskBox->text());
    q.StartTime = basic::CDate(StartTimeMaskBox->text());
    q.EndDate = basic::CDate(EndDateMaskBox->text());
    q.EndTime = basic::CDate(EndTimeMaskBox->text());
    const auto& options = m_model == &RQ53377Model() ? LotTypeOption : RQ50277ParamOption;
    for (int i = 0; i < 3; ++i)
        if (options[size_t(i)]->isChecked())
            q.LogRecType = int16_t(i);
    // A line can be current without being selected, so both are asked. Without a selected line the
    // stored tag becomes empty.
    const QListWidgetItem* line = TagsList->currentRow() >= 0 && TagsList->currentItem()->isSelected()
                                      ? TagsList->currentItem()
                                      : nullptr;
    q.TagID = line ? line->text().left(14) : QString();
    if (m_model == &RQ53377Model())
        q.InstrID = InstrIDCombo->currentIndex() >= 0 ? InstrIDCombo->currentText().trimmed() : QString();
}

bool SelectFrm::checkBox(QLineEdit* box)
{
    const bool isDate = box == StartDateMaskBox || box == EndDateMaskBox;
    const QString text = box->text();
    // The text of a masked box leaves unfilled places out, so "1_:30" would read as "1:30" and
    // could pass for a time. Only the displayed text still shows the gap.
    bool good = !box->displayText().contains(QLatin1Char('_')) && basic::IsDate(text);
    if (good && isDate) {
        // A date box holds a date, not a time alone.
        good = basic::CDate(text) >= 1 || basic::CDate(text) < 0;
    }
    if (good)
        return true;
    platform::ui::MsgBox(isDate ? m_dateMessage : m_timeMessage, Mb::OKOnly | Mb::Critical);
    box->setFocus();
    return false;
}

// Checks all four boxes, also when the interval is switched off, because StoreQuery converts them
// in either case. It stops at the first bad one, so the user gets one message at a time.
bool SelectFrm::checkInterval()
{
    for (QLineEdit* box : {StartDateMaskBox, StartTimeMaskBox, EndDateMaskBox, EndTimeMaskBox})
        if (!checkBox(box))
            return false;
    // Takes only the day from the first text and only the time of day from the second, and joins
    // them into one serial that can be compared.
    auto moment = [](const QString& date, const QString& time) {
        const double d = basic::CDate(date), t = basic::CDate(time);
        return basic::ToSerial(QDateTime(basic::SerialToDate(d), basic::SerialToTime(t)));
    };
    const double start = moment(StartDateMaskBox->text(), StartTimeMaskBox->text());
    const double end = moment(EndDateMaskBox->text(), EndTimeMaskBox->text());
    // Equal moments are accepted. On the same day, 10:00 to 09:00 is refused with the date
    // message, although only the times differ.
    if (end >= start)
        return true;
    platform::ui::MsgBox(m_dateMessage, Mb::OKOnly | Mb::Critical);
    StartDateMaskBox->setFocus();
    return false;
}

// A failed check leaves the dialog open and the query unchanged. The closing flag is set before
// accept, so that the focus a box loses while the dialog goes away starts no further check.
void SelectFrm::CmdOK_Click()
{
    if (!checkInterval())
        return;
    StoreQuery();
    m_closing = true;
    accept();
}

void SelectFrm::CmdCancel_Click()
{
    m_closing = true;
    reject();
}

// Watches the focus of the mask boxes and the record type options. It only reacts and hands every
// event on, so the controls still do their own focus handling.
bool SelectFrm::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        box->selectAll();
    } else if (box && event->type() == QEvent::FocusOut && !m_closing && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the window, or a message box taking the focus, is no
        // move to another control.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && box->isEnabled() &&
            QApplication::activeModalWidget() == this)
            app::Guarded([&] { checkBox(box); });
    } else if (event->type() == QEvent::FocusIn && !m_closing &&
               std::find(LotTypeOption.begin(), LotTypeOption.end(), watched) != LotTypeOption.end()) {
        app::Guarded([&] { checkInterval(); });
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog lives on the stack and is destroyed when the modal call returns, so nothing may keep
// a pointer to it. Each call builds it anew and so picks up the model that is current then.
void ShowDBMenu(QWidget* parent)
{
    DBMenuFrm dialog(parent);
    platform::ui::prompts().showModal(&dialog);
}

void ShowSelectFrm(QWidget* parent)
{
    SelectFrm dialog(parent);
    platform::ui::prompts().showModal(&dialog);
}

} // namespace database
