#pragma once
// The portable settings dialog: the portable serial port and its baud rate
// (for RQ 1977 / 1979 an RS 232 or serial USB port), the user's name and
// company, the Excel version of saved workbooks, the temperature unit (KTXYZ
// portables and RQ 1977 / 1979) and, for the RQ 53377, the measurements
// database file. Ok reopens the portable port with the chosen number and
// rate at once; the other values are written to 8944.ini when Portable
// operation ends.
#include "dialogs/SettingsGroups.h"

#include <QDialog>
#include <array>

class Fpsettings : public QDialog,
                   public dialogs::LinkPortGroup,
                   public dialogs::LotFolderGroup,
                   public dialogs::UserInfoGroup,
                   public dialogs::FileVersionGroup,
                   public dialogs::TemperatureUnitGroups,
                   public dialogs::MeasDbGroup {
    Q_OBJECT
public:
    explicit Fpsettings(QWidget* parent = nullptr);

    // The entries of its port list, ports 1 to 10 (the RQ197X list has
    // fewer): the PortIndex values it can show.
    static constexpr int PortListEntries = 10;

    void Form_Load();
    void LoadInformation();
    void b_ok_Click();
    void b_cancel_Click();
    void ChangeDBCmd_Click();
    void SetLotCmd_Click();
    // False (and the message) when the box's value lies outside 1 .. 99.
    bool RQ197XCOMMEdBox_LostFocus();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmb_port = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmb_baud = nullptr;
    QPushButton* SetLotCmd = nullptr;
    QPushButton* b_ok = nullptr;
    QPushButton* b_cancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CanChangeTempUnit() const;
    void applyOk();
};
