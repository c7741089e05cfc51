/*
 * Creates the shared settings controls and carries their values between the widgets, the program's
 * globals and the ini file. A group's build method has to run before its other methods, because
 * they use the widget pointers without testing them. Loading and storing are separate steps that
 * the owning dialog calls when it needs them. All places are given in twips and go through the
 * small factory functions at the top, which fix the height of each kind of control.
 */
#include "dialogs/SettingsGroups.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/PortSettings.h"
#include "core/ShellGlobals.h"
#include "core/Subsystems.h"
#include "dialogs/DialogText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "dialogs/LotDir.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <initializer_list>

namespace dialogs {

namespace {

using platform::ui::NamedControl;

QGroupBox* group(QWidget* parent, const char* name, const QString& title, const TwipsRect& r)
{
    return NamedControl<QGroupBox>(parent, name, title, r.left, r.top, r.width, r.height);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    return NamedControl<QLabel>(parent, name, text, left, top, width, 255);
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    return NamedControl<QRadioButton>(parent, name, text, left, top, width, 255);
}

QComboBox* combo(QWidget* parent, const char* name, int left, int top, int width)
{
    return NamedControl<QComboBox>(parent, name, left, top, width, 315);
}

QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width)
{
    return NamedControl<QLineEdit>(parent, name, left, top, width, 315);
}

// The width is a minimum: 7 becomes "07", while 123 stays "123".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The first checked option wins, and an empty span gives nullopt. The pointers are used untested,
// so the options must have been built.
std::optional<int> CheckedOption(std::span<QRadioButton* const> options)
{
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            return int(i);
    return std::nullopt;
}

// Enabling the frame alone would not revive an option that was disabled on its own, so each option
// is switched as well.
void EnableOptions(QGroupBox* frame, std::span<QRadioButton* const> options, bool on)
{
    frame->setEnabled(on);
    for (QRadioButton* o : options)
        o->setEnabled(on);
}

// ---- LinkPortGroup ----

void LinkPortGroup::buildLinkPort(QWidget* dialog, const Layout& l)
{
    RQ197XFrame = group(dialog, "RQ197XFrame", QStringLiteral("Communication"), l.frame);
    RQ197XCommOption[0] = radio(RQ197XFrame, "RQ197XCommOption0", QStringLiteral("RS 232 Port"), 120, l.rs232Top, 1900);
    RQ197XCommOption[1] = radio(RQ197XFrame, "RQ197XCommOption1", QStringLiteral("Serial USB Port"), 120, l.usbTop, 1900);
    RQ197XCommOption[0]->setChecked(true);
    RQ197Xcmb_port = combo(RQ197XFrame, "RQ197Xcmb_port", l.listLeft, l.rs232Top - 30, l.listWidth);
    RQ197XCOMMEdBox = edit(RQ197XFrame, "RQ197XCOMMEdBox", l.listLeft, l.usbTop - 30, l.boxWidth);
    // With 0 the box keeps Qt's default length, and only the validator below limits what is typed.
    if (l.boxMaxLength > 0)
        RQ197XCOMMEdBox->setMaxLength(l.boxMaxLength);
    // The pattern also accepts an empty box, so that the user can clear it before typing. With
    // boxDigits 2 it takes "", "7" and "42" but not "123". It does not check the range;
    // checkUsbPortBox does. The box owns the validator and deletes it with itself.
    RQ197XCOMMEdBox->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(l.boxDigits)), RQ197XCOMMEdBox));
    RQ197XBaudLabel = label(RQ197XFrame, "RQ197XBaudLabel", QStringLiteral("Baud rate"), 120, l.baudTop, 1900);
    RQ197Xcmb_baud = combo(RQ197XFrame, "RQ197Xcmb_baud", l.listLeft, l.baudTop - 30, l.listWidth);
    // The rate is stored as item data too, because ShowBaudRate compares those numbers and not the
    // captions.
    for (const int rate : std::span(Globals::BaudListRates).first(Globals::ShortBaudList))
        RQ197Xcmb_baud->addItem(QString::number(rate), rate);
    RQ197XFrame->hide();

    // The lambdas keep a pointer to this group, so it must stay at its address while the frame can
    // send clicks. The signal is clicked, which setChecked does not emit: checking an option from
    // code leaves the port list and the box as they were.
    for (int i = 0; i < 2; ++i)
        QObject::connect(RQ197XCommOption[size_t(i)], &QRadioButton::clicked, RQ197XFrame,
                         [this, i] { RQ197XCommOption_Click(i); });
}

void ShowBaudRate(QComboBox* list, int baud)
{
    QList<int> rates;
    // The rates are read from the list in its own order, so an entry found is also a valid list
    // index, and rates appended by an earlier call take part in the search.
    for (int i = 0; i < list->count(); ++i)
        rates << list->itemData(i).toInt();
    int entry = Globals::BaudListEntry(baud, Globals::BaudListIndex, rates);
    if (entry < 0) {
        list->addItem(QString::number(baud), baud);
        // The new entry is the last one: in a list that had four entries it gets index 3 + 1 = 4.
        entry = list->count() - 1;
    }
    list->setCurrentIndex(entry);
}

void LinkPortGroup::loadLinkPort()
{
    // Any other value would index outside the two options; the option checked before then stays
    // checked.
    if (Globals::CommKind == 0 || Globals::CommKind == 1)
        RQ197XCommOption[size_t(Globals::CommKind)]->setChecked(true);
    // The port list has to be filled before this, since an index without an entry leaves the combo
    // box with nothing selected.
    RQ197Xcmb_port->setCurrentIndex(Globals::PortListIndex);
    RQ197XCOMMEdBox->setText(twoDigits(Globals::UsbPortNumber));
}

void LinkPortGroup::enableLinkPort(bool on)
{
    // Disabling the frame also greys the port list and the box, as they are its children. Enabling
    // it brings back the state each of them was last given, so the choice made by
    // RQ197XCommOption_Click survives. The list type is spelled out because the pointers are of
    // different classes.
    for (QWidget* w : std::initializer_list<QWidget*>{RQ197XFrame, RQ197XCommOption[0], RQ197XCommOption[1],
                                                      RQ197XBaudLabel, RQ197Xcmb_baud})
        w->setEnabled(on);
}

void LinkPortGroup::RQ197XCommOption_Click(int index)
{
    if (index == 0) {
        RQ197Xcmb_port->setEnabled(true);
        RQ197XCOMMEdBox->setEnabled(false);
    } else if (index == 1) {
        RQ197Xcmb_port->setEnabled(false);
        RQ197XCOMMEdBox->setEnabled(true);
    }
}

void LinkPortGroup::RQ197XCOMMEdBox_GotFocus()
{
    // With the whole text selected the next digit replaces it; otherwise a box already at its
    // digit limit would refuse the key.
    RQ197XCOMMEdBox->selectAll();
}

bool LinkPortGroup::checkUsbPortBox(int value)
{
    // The text is rewritten before the range test, so 7 turns into "07" and a refused 0 stays
    // visible as "00" beside the message.
    RQ197XCOMMEdBox->setText(twoDigits(value));
    if (value < 1 || value > 99) {
        platform::ui::MsgBox(Text(518), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
        RQ197XCOMMEdBox->setFocus();
        return false;
    }
    return true;
}

// ---- UserInfoGroup ----

void UserInfoGroup::buildUserInfo(QWidget* dialog, const TwipsRect& frame, int nameTop)
{
    const int companyTop = nameTop + 420;
    Frame4 = group(dialog, "Frame4", QStringLiteral("User Information"), frame);
    Label7 = label(Frame4, "Label7", QStringLiteral("Name:"), 240, nameTop + 30, 1200);
    tb_name = edit(Frame4, "tb_name", 1560, nameTop, 4500);
    // The same limit as in loadUserInfo, which cuts longer stored values to 20 characters.
    tb_name->setMaxLength(20);
    Label8 = label(Frame4, "Label8", QStringLiteral("Company:"), 240, companyTop + 30, 1200);
    tb_company = edit(Frame4, "tb_company", 1560, companyTop, 4500);
    tb_company->setMaxLength(20);
}

void UserInfoGroup::loadUserInfo()
{
    using namespace Globals;
    // A name never entered reads empty, never as the missing-key marker,
    // which OK would otherwise store as the user's name.
    const auto read = [](const char* key) {
        const QString v = ArkiFunz::ReadIni(QStringLiteral("General"), QLatin1String(key), IniPath);
        return v == ArkiFunz::MissingIniValue ? QString() : v.left(20);
    };
    UserName = read("Name");
    UserCompany = read("Company");
    tb_name->setText(UserName);
    tb_company->setText(UserCompany);
}

void UserInfoGroup::storeUserInfo()
{
    using namespace Globals;
    // The trimmed texts go to both the ini file and the globals, so the two agree without a
    // reload. An empty box is stored as an empty value.
    const QString name = tb_name->text().trimmed();
    const QString company = tb_company->text().trimmed();
    ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Name"), name, IniPath);
    ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Company"), company, IniPath);
    UserName = name;
    UserCompany = company;
}

// ---- LotFolderGroup ----

void LotFolderGroup::buildLotFolder(QWidget* dialog, const TwipsRect& frame, const TwipsRect& button)
{
    Frame5 = group(dialog, "Frame5", QStringLiteral("Lot "), frame);
    Command3 = NamedControl<QPushButton>(Frame5, "Command3", QStringLiteral("Lot Directory"), button.left, button.top,
                                         button.width, button.height);
    QObject::connect(Command3, &QPushButton::clicked, Frame5, [this] { app::Guarded([this] { Command3_Click(); }); });
}

void LotFolderGroup::Command3_Click()
{
    // The group is not a widget, so the top-level window that holds its frame serves as the
    // parent.
    platform::ui::ShowModalWindow<LotDir>(Frame5->window());
}

// ---- MeasDbGroup ----

void MeasDbGroup::buildMeasDb(QWidget* dialog, const TwipsRect& frame, int changeLeft)
{
    MeasDBFrame = group(dialog, "MeasDBFrame", QStringLiteral("Measurements database file"), frame);
    UsedDBLabel = label(MeasDBFrame, "UsedDBLabel", QStringLiteral("Used file is:"), 240, 390, 1200);
    UsedDBLabel->adjustSize();
    MeasDBPathLabel = label(MeasDBFrame, "MeasDBPathLabel", QString(), 1560, 390, 5000);
    ChangeDBCmd = NamedControl<QPushButton>(MeasDBFrame, "ChangeDBCmd", QStringLiteral("Change"), changeLeft, 300, 1215,
                                            375);
}

void MeasDbGroup::placeMeasDbPath(int gap)
{
    // The label is fitted again because its caption or font may have changed since it was built,
    // and the path is placed from its new width. A label at x 16 and 60 pixels wide, with a gap
    // worth 8 pixels, puts the path at x 84. The height position stays.
    UsedDBLabel->adjustSize();
    MeasDBPathLabel->move(UsedDBLabel->x() + UsedDBLabel->width() + platform::ui::twipsToPixelsX(gap, MeasDBFrame),
                          MeasDBPathLabel->y());
}

// ---- TemperatureUnitGroups ----

void TemperatureUnitGroups::buildTemperatureUnits(QWidget* dialog, const Layout& l)
{
    // The position in this array is the stored unit number: 0 for F, 1 for C, 2 for K. Both frames
    // take their symbols from its start, so an index means the same unit in either.
    const std::array<const char*, 3> symbols{"F", "C", "K"};
    auto option = [&](QGroupBox* frame, const QString& name, size_t i) {
        // The temporary string behind qPrintable lives until this whole expression ends, so the
        // name stays valid during the call. With firstLeft 240 and step 900 the third option
        // stands at 2040.
        return radio(frame, qPrintable(name + QString::number(i)), QLatin1String(symbols[i]),
                     l.firstLeft + int(i) * l.step, l.top, l.width);
    };
    TempMUFrame = group(dialog, "TempMUFrame", QStringLiteral("Temperature unit"), l.twoUnits);
    for (size_t i = 0; i < TempMUOption.size(); ++i)
        TempMUOption[i] = option(TempMUFrame, QStringLiteral("TempMUOption"), i);
    RQ197XTempMUFrame = group(dialog, "RQ197XTempMUFrame", QStringLiteral("Temperature unit"), l.threeUnits);
    for (size_t i = 0; i < RQ197XTempMUOption.size(); ++i)
        RQ197XTempMUOption[i] = option(RQ197XTempMUFrame, QStringLiteral("RQ197XTempMUOption"), i);
    RQ197XTempMUFrame->hide();
}

void TemperatureUnitGroups::checkTwoUnits()
{
    // A stored 2 (K) therefore shows as C here; the stored unit itself is not changed.
    TempMUOption[Globals::TemperatureUnit == 0 ? 0 : 1]->setChecked(true);
}

void TemperatureUnitGroups::checkThreeUnits()
{
    // A value outside the range would index past the array, so it leaves the options as they are.
    if (Globals::TemperatureUnit >= 0 && Globals::TemperatureUnit <= 2)
        RQ197XTempMUOption[size_t(Globals::TemperatureUnit)]->setChecked(true);
}

// ---- FileVersionGroup ----

void FileVersionGroup::buildFileVersion(QWidget* dialog, const TwipsRect& frame)
{
    fraSaveWorksheet = group(dialog, "fraSaveWorksheet", QStringLiteral("Your Excel version"), frame);
    optExcel4 = radio(fraSaveWorksheet, "optExcel4", QStringLiteral("Excel 4.0"), 240, 330, 2400);
    optExcelNew = radio(fraSaveWorksheet, "optExcelNew", QStringLiteral("Other Excel versions"), 3360, 330, 3600);
    optExcelNew->setChecked(true);
}

void FileVersionGroup::storeFileVersion()
{
    // One option is enough to read, since radio buttons under the same parent exclude each other.
    Globals::SaveAsExcel4 = optExcel4->isChecked();
}

} // namespace dialogs
