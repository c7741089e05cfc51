#pragma once
// The bench settings dialog of Bench-Top operation: autolog interval and row
// limit, the period of the live LCD reading, the bench port and its baud rate
// (an RS 232 / serial USB choice for the RQ197X and KT link meters), the
// temperature unit, the input of the RQ556XX meters, the user's name and
// company, the Excel version of saved workbooks and the RQ 50277
// measurements database. It arranges itself for the selected model when it
// loads; the bench window's Settings button fills the logging, port and
// file-version controls after the load and shows it modally. OK checks every
// entry before it applies anything: a refused entry changes nothing.
#include "dialogs/SettingsGroups.h"

#include <QDialog>
#include <array>
#include <cstdint>

namespace dialogs {

class Fbsettings : public QDialog,
                   public LinkPortGroup,
                   public UserInfoGroup,
                   public LotFolderGroup,
                   public MeasDbGroup,
                   public TemperatureUnitGroups,
                   public FileVersionGroup {
    Q_OBJECT
public:
    explicit Fbsettings(QWidget* parent = nullptr);

    // The entries of the longer of its port lists (the bench port's and the
    // RQ197X and KT link meters'): the PortIndex values it can show.
    static int PortListEntries();

    void Form_Load();
    void LoadInformation();
    void InitModels();

    void Command1_Click();   // OK
    void Command2_Click();   // Cancel
    void GraphicItemsCmd_Click();
    void ChangeDBCmd_Click();
    void Option1_Click(int index);
    // False (and the message) when the box's value lies outside 1 .. 99.
    bool RQ197XCOMMEdBox_LostFocus();

    // An input option was clicked by the user since the dialog was loaded.
    bool InputChanged = false;

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* sdelay = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* smplmax = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cmb_delay = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cmb_port = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cmb_baud = nullptr;
    QGroupBox* Frame6 = nullptr;
    std::array<QRadioButton*, 4> Option1{};
    QPushButton* GraphicItemsCmd = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void arrangeForModel();
    void applyOk();
    // True while the user clicks an input option (not the load's own choice).
    bool m_loading = false;
};

// The autolog interval in ms for a sample delay of `seconds` with the model's
// step (the step multiple nearest to it, halves to the even multiple; never
// below one step).
int32_t AutologPeriodFor(double seconds, int32_t step);
// The step of the sample delay for a trimmed model name, in ms.
int32_t SampleDelayStep(const QString& trimmedModel);


} // namespace dialogs
