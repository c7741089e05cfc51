// The bench window's dialogs, menus and database commands.
#include "bench/Fbench.h"

#include "dialogs/AboutBox.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/PortSettings.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/BenchGlobals.h"
#include "bench/ClockPause.h"
#include "core/ModelGroups.h"
#include "database/LoggerDb.h"
#include "database/LoggerSamples.h"
#include "database/LoggerViews.h"
#include "database/LoggerWindows.h"
#include "bench/FbenchPhotometer.h"
#include "dialogs/ChangeRange.h"
#include "dialogs/Fbsettings.h"
#include "dialogs/SettingsGroups.h"
#include "families/photometer/PhotometerOptionsWindow.h"
#include "bench/BenchLogButtons.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/Prompts.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace bench {

using platform::ui::MsgBox;
namespace Mb = platform::ui::Mb;

using app::D;

void Fbench::b_about_Click()
{
    // The clock goes on while the box is open, as it does for GLP Info.
    form_about::ShowModal(this);
}

// Copies the bench's globals into the dialog's controls, shows it modally, then destroys it. What
// the dialog shows is the state at opening, and the port controls set from closed can be edited
// only while the port is shut.
void Fbench::b_settings_Click()
{
    using namespace Globals;
    // The dialog changes what the clock runs on (the sample delay, the
    // sample limit, the reading period and the port while disconnected): the
    // clock is held still while it is open and starts afresh afterwards.
    // Autolog is never on here: its start disables Settings.
    const ClockPause paused(*this);
    auto* dialog = new dialogs::Fbsettings(this);
    // The dialog stores what the user confirms itself.
    const bool closed = !MSComm1->PortOpen();
    const QString model = CurrentModel.trimmed();
    // Selects an entry; an empty enabled leaves the control's enabled state as the dialog set it
    // up.
    auto list = [](QComboBox* c, int index, std::optional<bool> enabled) {
        c->setCurrentIndex(index);
        if (enabled)
            c->setEnabled(*enabled);
    };
    // The period is kept at a thousand times the figure shown: 5000 appears as 5.
    dialog->sdelay->setText(QString::number(AutologPeriod / 1000));
    dialog->smplmax->setText(QString::number(MaxSamples));
    // Sheets 1 to 6 take the row limit in force at opening. Entry 0 is left alone, and models in
    // neither group keep the limits they have.
    if (model == QLatin1String("RQ 987") || model == QLatin1String("RQ 986") || model == QLatin1String("RQ 981"))
        for (int s = 1; s <= 6; ++s)
            SheetTable[size_t(s)].MaxRows = MaxSamples;
    else if (IsRQ988(model))
        for (int s = 1; s <= 6; ++s)
            RQ988SheetTable[size_t(s)].MaxRows = MaxSamples;
    list(dialog->cmb_delay, LcdPeriodIndex, std::nullopt);
    const bool usbKind = IsRQ197X(model) || model == QLatin1String("KT 704") || model == QLatin1String("KT 724")
        || model == QLatin1String("KT 734") || model == QLatin1String("KT 754");
    // The baud list shows the rate the port runs at.
    const int rate = SettingsBaud(MSComm1->Settings());
    // The dialog has two sets of port and baud controls, and only the set for the current model's
    // kind is filled.
    if (!usbKind) {
        list(dialog->cmb_port, PortListIndex, closed);
        dialogs::ShowBaudRate(dialog->cmb_baud, rate);
    } else {
        list(dialog->RQ197Xcmb_port, PortListIndex, std::nullopt);
        // The number is padded to two digits, so 7 shows as 07 and 12 stays 12.
        dialog->RQ197XCOMMEdBox->setText(QStringLiteral("%1").arg(UsbPortNumber, 2, 10, QLatin1Char('0')));
        dialogs::ShowBaudRate(dialog->RQ197Xcmb_baud, rate);
        // CommKind decides whether the port list or the number box follows the port's state; the
        // other one is not touched here.
        if (CommKind == 0)
            dialog->RQ197Xcmb_port->setEnabled(closed);
        else
            dialog->RQ197XCOMMEdBox->setEnabled(closed);
    }
    // These two models work at a fixed 2400 baud. The settings go to the port as soon as the
    // dialog is opened, and the list is locked on entry 1, replacing the rate selected above.
    if (model == QLatin1String("RQ 50984") || model == QLatin1String("RQ 50914")) {
        BaudListIndex = 1;
        MSComm1->setSettings(QStringLiteral("2400,n,8,1"));
        list(dialog->cmb_baud, 1, false);
    } else if (!IsTurbidity(model) && !IsRQ556XX(model)) {
        dialog->cmb_baud->setEnabled(closed);
    }
    dialog->cmb_delay->setEnabled(closed);
    dialog->optExcel4->setChecked(SaveAsExcel4);
    platform::ui::prompts().showModal(dialog);
    // The dialog is a child of the window and would otherwise live as long as it does. The pause
    // was declared first, so it ends after this delete.
    delete dialog;
}

// The button's caption is the only record of whether the GLP window counts as open: each click
// compares it with the two texts for the model, and a caption matching neither does nothing.
void Fbench::GLPCmd_Click()
{
    const bool kt754 = Globals::CurrentModel.trimmed() == QLatin1String("KT 754");
    const QString openText = kt754 ? D(553) : D(297);
    const QString closeText = kt754 ? D(554) : D(298);
    const QString caption = GLPCmd->text();
    if (caption == openText) {
        // The caption changes before the modal call, so it already reads as the closing text while
        // the window is up.
        GLPCmd->setText(closeText);
        // A window that a report loaded hidden is loaded again, so that it
        // shows the reports of this moment.
        RQ988GLPFrm::Unload();
        platform::ui::prompts().showModal(RQ988GLPFrm::Load());
    } else if (caption == closeText) {
        GLPCmd->setText(openText);
        RQ988GLPFrm::Unload();
    }
}

// Offers the special functions window to the Y644 and the tag loggers, and the range dialog to the
// other models that have one.
void Fbench::FunctionCmd_Click()
{
    const QString model = Globals::CurrentModel.trimmed();
    if (model == QLatin1String("Y644") || IsTagLogger(model)) {
        // The window gets the photometer view, the port and two callbacks into this bench, which
        // must outlive it; the modal call sees to that.
        platform::ui::ShowModalWindow<Modulo1::YxxSpecialFunction>(
            Modulo1::SpecialFunctionHost{&PhotometerView(*this), MSComm1,
                                              [this] { return logs::SavePreviousLogRecs(*this); },
                                              [this] { logs::Y644_LogRecsDownload(*this); }},
            this);
        return;
    }
    using Kind = dialogs::ChangeRangeDialog::Kind;
    // Stays empty for a model in none of the groups below, and then the command opens nothing.
    std::optional<Kind> kind;
    if (IsRQ77X(model) || (IsRQ98X(model)))
        kind = Kind::XYZ;
    else if (model == QLatin1String("RQ 794") || model == QLatin1String("RQ 797") || model == QLatin1String("RQ 799"))
        kind = Kind::RQ79X;
    else if (model == QLatin1String("KT 704"))
        kind = Kind::KT70X;
    else if (model == QLatin1String("KT 724") || model == QLatin1String("KT 754"))
        kind = Kind::KT72X;
    else if (model == QLatin1String("KT 734"))
        kind = Kind::KT73X;
    else if (IsRQ988(model))
        kind = Kind::RQ988;
    if (kind) {
        dialogs::ChangeRangeDialog dialog(*kind, this);
        platform::ui::prompts().showModal(&dialog);
    }
}

void Fbench::ShowDBCmd1_Click()
{
    database::ShowDBMenu(this);
}

// Does nothing unless the model is a tag logger. The flag is passed on inverted: all as true
// reaches OpenView as false.
void Fbench::LotsReview(bool all)
{
    if (!IsTagLogger(Globals::CurrentModel))
        return;
    database::OpenView(database::RQ50277Model(), !all, nullptr);
}

void Fbench::EmptyDB_Click()
{
    // The test is against No alone, so the database is emptied on every other result of the
    // prompt.
    if (MsgBox(Util::FormatMessage(D(365), {}), 308, D(75)) != Mb::No)
        RQ50277::EmptyDB();
}

} // namespace bench
