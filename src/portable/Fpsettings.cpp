/*
 * Builds and runs the settings dialog of the portable meters: port, baud rate, user information,
 * file version, temperature unit and measurement database. The constructor creates the controls
 * for all model families, several of them on the same spot, and ends in Form_Load, which shows the
 * set that fits the current model. Ok passes the choices through applyOk to Globals and to the
 * comm port owned by Fprinter; a runtime error there keeps the dialog open. The model tests at the
 * top steer both Form_Load and applyOk, so moving a model between them changes what is shown and
 * what is stored.
 */
#include "portable/Fpsettings.h"

#include "core/ArkiFunzFiles.h"
#include "core/CenterForm.h"
#include "database/LoggerDb.h"
#include "database/LotSettingForm.h"
#include "database/LoggerModels.h"
#include "dialogs/DialogText.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/IniWriteBatch.h"
#include "portable/Fprinter.h"
#include "core/ModelText.h"
#include "core/PortSettings.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "core/link/LinkGlobals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "families/rq197x/RQ197XGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>

namespace {

using app::D;
using app::isModel;

// Models that get the two-unit temperature frame; applyOk stores a unit for them after the port
// has been opened.
bool isKtxyz()
{
    return isModel({"RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754"});
}

// Models with their own link frame, where the port is either serial or USB; Frame1 stays hidden
// for them.
bool isRq197x()
{
    return isModel({"RQ 1977", "RQ 1979"});
}

// Fixed 2400 baud with the rate list and its label hidden.
bool isFixedA()
{
    return isModel({"RQ 55711", "RQ 53714", "RQ 53784", "RQ 53704", "RQ 53604", "KT 640", "PH 984"});
}

// Fixed 2400 baud as well, but the rate list stays visible, greyed out.
bool isFixedB()
{
    return isModel({"RQ 56246-77", "Y 791"});
}

// The port belongs to Fprinter, so this is null while no Fprinter exists. Form_Load then skips the
// port, whereas applyOk throws error 91.
platform::comm::MSComm* port()
{
    Fprinter* w = Fprinter::instance();
    return w ? w->MSComm1 : nullptr;
}

} // namespace

Fpsettings::Fpsettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fpsettings"));
    setWindowTitle(QStringLiteral("Portable - Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    platform::ui::resizeTwips(this, 8520, 5985);
    setFixedSize(size());

    using platform::ui::NamedControl;
    auto group = [this](const char* name, const QString& title, int l, int t, int w, int h) {
        return NamedControl<QGroupBox>(this, name, title, l, t, w, h);
    };
    auto label = [](QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h) {
        return NamedControl<QLabel>(parent, name, text, l, t, w, h);
    };
    // The item data holds the number itself, so a reader gets the port or rate and not the list
    // position.
    auto combo = [](QWidget* parent, const char* name, const QStringList& items, int l, int t, int w) {
        auto* c = NamedControl<QComboBox>(parent, name, l, t, w, 315);
        for (const QString& item : items)
            c->addItem(item, item.toInt());
        return c;
    };
    auto button = [](QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h) {
        return NamedControl<QPushButton>(parent, name, text, l, t, w, h);
    };

    // Port n sits at index n - 1: index 2 shows "3" and carries 3 as its data.
    QStringList ports;
    for (int n = 1; n <= PortListEntries; ++n)
        ports << QString::number(n);
    QStringList rates;
    for (const int rate : Globals::BaudListRates)
        rates << QString::number(rate);

    // Communication (every model but RQ 1977 / 1979) and its RQ197X twin in
    // the same place.
    Frame1 = group("Frame1", QStringLiteral("Communication"), 120, 120, 3975, 1455);
    Label1 = label(Frame1, "Label1", QStringLiteral("Port"), 240, 360, 1300, 255);
    cmb_port = combo(Frame1, "cmb_port", ports, 1800, 330, 1900);
    Label2 = label(Frame1, "Label2", QStringLiteral("Baud rate"), 240, 900, 1300, 255);
    cmb_baud = combo(Frame1, "cmb_baud", rates, 1800, 870, 1900);

    // Must run before the loop below, which fills the port list this call creates.
    buildLinkPort(this, {.frame = {120, 120, 3975, 1455}, .rs232Top = 270, .usbTop = 630, .baudTop = 1020,
                         .listLeft = 2160, .listWidth = 1000, .boxWidth = 1000, .boxDigits = 3, .boxMaxLength = 0});
    for (int n = 1; n <= 4; ++n)
        RQ197Xcmb_port->addItem(QString::number(n), n);
    buildLotFolder(this, {4320, 120, 4035, 1455}, {1230, 480, 1575, 495});
    buildUserInfo(this, {120, 1680, 8235, 1215}, 300);
    buildFileVersion(this, {120, 3000, 8235, 735});
    // The two unit frames and the measurement database frame share one rectangle, so Form_Load may
    // leave at most one of them visible.
    buildTemperatureUnits(this, {.twoUnits = {120, 3840, 8235, 855}, .threeUnits = {120, 3840, 8235, 855},
                                 .firstLeft = 240, .step = 1440, .top = 360, .width = 1200});
    buildMeasDb(this, {120, 3840, 8235, 855}, 6840);
    MeasDBFrame->hide();
    // Placed outside the window; nothing shows it.
    SetLotCmd = button(this, "SetLotCmd", QStringLiteral("Lots Tag Settings"), 9000, 5000, 1800, 375);
    SetLotCmd->hide();

    b_ok = button(this, "b_ok", QStringLiteral("Ok"), 2400, 4920, 1575, 495);
    b_cancel = button(this, "b_cancel", QStringLiteral("Cancel"), 4560, 4920, 1575, 495);
    b_ok->setDefault(true);

    connect(b_ok, &QPushButton::clicked, this, [this] { app::Guarded([this] { b_ok_Click(); }); });
    connect(b_cancel, &QPushButton::clicked, this, [this] { b_cancel_Click(); });
    connect(ChangeDBCmd, &QPushButton::clicked, this, [this] { app::Guarded([this] { ChangeDBCmd_Click(); }); });
    connect(SetLotCmd, &QPushButton::clicked, this, [this] { app::Guarded([this] { SetLotCmd_Click(); }); });
    // The box reports focus changes through eventFilter, which calls the GotFocus and LostFocus
    // handlers.
    RQ197XCOMMEdBox->installEventFilter(this);

    // Comes last because it sets captions, fonts and visibility on the controls built above.
    Form_Load();
}

void Fpsettings::Form_Load()
{
    LoadInformation();
    ArkiFunz::CenterForm(this);
    dialogs::Caption(this, 7);
    for (auto [w, n] : std::initializer_list<std::pair<QWidget*, int>>{
             {Frame1, 8}, {Label1, 9}, {Label2, 10}, {b_ok, 11}, {b_cancel, 12}, {Frame5, 146}, {Command3, 147},
             {Frame4, 145}, {Label7, 194}, {Label8, 195}, {fraSaveWorksheet, 165}, {optExcel4, 166},
             {optExcelNew, 167}, {TempMUFrame, 275}, {TempMUOption[0], 274}, {TempMUOption[1], 273},
             {RQ197XFrame, 8}, {RQ197XCommOption[0], 297}, {RQ197XCommOption[1], 298}, {RQ197XBaudLabel, 10},
             {RQ197XTempMUFrame, 282}, {RQ197XTempMUOption[0], 281}, {RQ197XTempMUOption[1], 280},
             {RQ197XTempMUOption[2], 285}, {MeasDBFrame, 258}, {UsedDBLabel, 259}, {ChangeDBCmd, 260}})
        dialogs::Caption(w, n);

    // Moves the button sideways only; its height in the frame stays as built.
    auto commandLeft = [this](int twips) {
        Command3->move(platform::ui::twipsToPixelsX(twips, this), Command3->y());
    };
    // Read once here, then used to enable or lock the unit options of whichever unit frame is
    // shown.
    const bool tempUnitFree = CanChangeTempUnit();
    if (isModel({"RQ 53377"})) {
        commandLeft(240);
        SetLotCmd->setFont(Globals::AppScreenFont());
        SetLotCmd->hide();
        MeasDBFrame->show();
        // A missing ini entry comes back as a marker value, which is turned into an empty path so
        // that it never shows as a file name.
        const QString file =
            ArkiFunz::ReadIni(QStringLiteral("53377"), QStringLiteral("LastMDBFile"), Globals::IniPath);
        MeasDBPathLabel->setText(ArkiFunz::IsMissingIniValue(file) ? QString() : file);
        TempMUFrame->hide();
        RQ197XTempMUFrame->hide();
    } else if (isKtxyz()) {
        commandLeft(1230);
        MeasDBFrame->hide();
        TempMUFrame->show();
        RQ197XTempMUFrame->hide();
        dialogs::EnableOptions(TempMUFrame, TempMUOption, tempUnitFree);
    } else if (isRq197x()) {
        commandLeft(1230);
        MeasDBFrame->hide();
        Frame1->hide();
        TempMUFrame->hide();
        RQ197XFrame->show();
        RQ197XTempMUFrame->show();
        dialogs::EnableOptions(RQ197XTempMUFrame, RQ197XTempMUOption, tempUnitFree);
        cmb_baud->setEnabled(false);
        cmb_baud->hide();
        // Has to precede the next two lines, which have the last word: with CommKind 0 the port
        // list is enabled and the USB box is not, with another value the reverse.
        enableLinkPort(true);
        RQ197Xcmb_port->setEnabled(Globals::CommKind == 0);
        RQ197XCOMMEdBox->setEnabled(Globals::CommKind != 0);
    } else {
        commandLeft(1230);
        MeasDBFrame->hide();
        TempMUFrame->hide();
        RQ197XTempMUFrame->hide();
    }

    const QFont font = Globals::AppScreenFont();
    for (QWidget* w : std::initializer_list<QWidget*>{
             Frame1, Label1, Label2, b_ok, b_cancel, cmb_port, cmb_baud, Frame4, Label7, tb_name, Label8, tb_company,
             Frame5, Command3, fraSaveWorksheet, optExcel4, optExcelNew, MeasDBFrame, UsedDBLabel, MeasDBPathLabel,
             ChangeDBCmd, TempMUFrame, TempMUOption[0], TempMUOption[1]})
        w->setFont(font);
    placeMeasDbPath(120);

    if (isFixedA() || isFixedB()) {
        // These meters run at 2400 baud whatever the settings say.
        Globals::BaudListIndex = 1;
        if (platform::comm::MSComm* p = port())
            basic::PassOver([p] { p->setSettings(QStringLiteral("2400,n,8,1")); });
        // The list needs a selection even when disabled or hidden, because applyOk still reads the
        // rate from it and throws error 381 if nothing is selected.
        cmb_baud->setCurrentIndex(1);
        cmb_baud->setEnabled(false);
        cmb_baud->setVisible(isFixedB());
        Label2->setVisible(isFixedB());
    } else if (isKtxyz()) {
        checkTwoUnits();
        cmb_baud->show();
        Label2->show();
        cmb_baud->setEnabled(true);
    } else if (isRq197x()) {
        checkThreeUnits();
        // Frame1 was hidden above for these models, so its children stay off the screen although
        // they are shown here.
        cmb_baud->show();
        Label2->show();
        cmb_baud->setEnabled(true);
    } else {
        cmb_baud->show();
        Label2->show();
        cmb_baud->setEnabled(true);
    }

    loadUserInfo();
}

void Fpsettings::LoadInformation()
{
    if (!isRq197x())
        return;
    loadLinkPort();
    // Runs the option's click handler as if the user had chosen it; for another CommKind the
    // options stay as loadLinkPort left them.
    if (Globals::CommKind == 0 || Globals::CommKind == 1)
        RQ197XCommOption_Click(Globals::CommKind);
}

// The unit is locked as soon as a widget named FLOT79X or FLOT197X exists, even a hidden one,
// since allWidgets lists those too. Names are compared trimmed and in upper case.
bool Fpsettings::CanChangeTempUnit() const
{
    for (const QWidget* w : QApplication::allWidgets()) {
        const QString name = w->objectName().trimmed().toUpper();
        if (name == QLatin1String("FLOT79X") || name == QLatin1String("FLOT197X"))
            return false;
    }
    return true;
}

// Closes the dialog only when applyOk returns normally. After a runtime error the message appears
// and the focus goes to the port control in use, ready for another try.
void Fpsettings::b_ok_Click()
{
    try {
        applyOk();
    } catch (const basic::RuntimeError&) {
        platform::ui::MsgBox(D(26), platform::ui::Mb::OKOnly);
        if (!isRq197x())
            cmb_port->setFocus();
        else if (Globals::CommKind == 0)
            RQ197Xcmb_port->setFocus();
        else
            RQ197XCOMMEdBox->setFocus();
        return;
    }
    accept();
}

void Fpsettings::applyOk()
{
    // Lives until the function is left, so it spans the file version and the user information
    // stored further down.
    const ArkiFunz::IniWriteBatch writes;  // one write per file
    storeFileVersion();
    platform::comm::MSComm* p = port();
    if (!p)
        throw basic::RuntimeError(91, QStringLiteral("Object variable not set"));
    // An empty selection has index -1; throwing here keeps it from being used as a list position
    // or read as port 0.
    auto selected = [](QComboBox* list) {
        if (list->currentIndex() < 0)
            throw basic::RuntimeError(381, QStringLiteral("Invalid property array index"));
        return list->currentIndex();
    };
    if (!isRq197x()) {
        // The port is closed before its number and settings change, then opened again with the new
        // ones.
        if (p->PortOpen())
            p->setPortOpen(false);
        Globals::PortListIndex = selected(cmb_port);
        // The index is what Globals remembers, the item data is what the port gets: index 2 opens
        // port 3.
        p->setCommPort(cmb_port->itemData(Globals::PortListIndex).toInt());
        const int rate = cmb_baud->itemData(selected(cmb_baud)).toInt();
        Globals::BaudListIndex = Globals::BaudListIndexOf(rate);
        Globals::BaudRateText = QString::number(rate);
        // A rate of 2400 gives "2400,N,8,1".
        p->setSettings(Globals::BaudRateText + QStringLiteral(",N,8,1"));
        // If opening throws, the user information and temperature unit below are not stored.
        p->setPortOpen(true);
        storeUserInfo();
        if (isKtxyz())
            if (const std::optional<int> unit = dialogs::CheckedOption(TempMUOption))
                Globals::TemperatureUnit = *unit;
        return;
    }
    // A connected RQ197X keeps its open port. The block below is then skipped, and the user
    // information and unit are still stored.
    if (p->PortOpen() && !Globals::RQ197XPortableConnected)
        p->setPortOpen(false);
    if (!p->PortOpen()) {
        // Text that is not a number gives 0. The value is stored for a serial link too, but
        // reaches the port only in the USB branch.
        Globals::UsbPortNumber = RQ197XCOMMEdBox->text().toInt();
        const int rate = RQ197Xcmb_baud->itemData(selected(RQ197Xcmb_baud)).toInt();
        Globals::BaudListIndex = Globals::BaudListIndexOf(rate);
        // Needed for USB as well: without a selected list entry this throws before the port is
        // touched.
        Globals::PortListIndex = selected(RQ197Xcmb_port);
        Globals::BaudRateText = QString::number(rate);
        if (RQ197XCommOption[0]->isChecked()) {
            Globals::CommKind = 0;
            p->setPortKind(platform::comm::PortKind::Serial);
            p->setCommPort(RQ197Xcmb_port->itemData(Globals::PortListIndex).toInt());
        } else {
            Globals::CommKind = 1;
            p->setPortKind(platform::comm::PortKind::Usb);
            p->setCommPort(Globals::UsbPortNumber);
        }
        p->setSettings(Globals::BaudRateText + QStringLiteral(",n,8,1"));
        p->setPortOpen(true);
    }
    storeUserInfo();
    // With no option checked, the earlier unit stays.
    if (const std::optional<int> unit = dialogs::CheckedOption(RQ197XTempMUOption))
        Globals::TemperatureUnit = *unit;
}

void Fpsettings::b_cancel_Click()
{
    reject();
}

void Fpsettings::ChangeDBCmd_Click()
{
    // 0 shows the newly chosen file. 32755 passes silently and leaves the path as it was; other
    // results bring up the error message, also without changing the path.
    const int16_t r = Globals::LoadLoggerDB();
    if (r != 0 && r != 32755)
        platform::ui::MsgBox(app::D(250) + QLatin1Char('\r') + app::D(251),
                             platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
    if (r == 0)
        MeasDBPathLabel->setText(Globals::NewMeasDbFile);
}

void Fpsettings::SetLotCmd_Click()
{
    database::ShowLotSettingForm(this);
}

// Checks the typed USB port number, with text that is not a number counting as 0. The result is
// returned, but eventFilter does not use it.
bool Fpsettings::RQ197XCOMMEdBox_LostFocus()
{
    return checkUsbPortBox(RQ197XCOMMEdBox->text().toInt());
}

bool Fpsettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RQ197XCOMMEdBox) {
        if (event->type() == QEvent::FocusIn)
            RQ197XCOMMEdBox_GotFocus();
        else if (event->type() == QEvent::FocusOut)
            RQ197XCOMMEdBox_LostFocus();
    }
    // The event is passed on, not consumed, so the box still gets its own focus handling.
    return QDialog::eventFilter(watched, event);
}
