#pragma once
// The portable settings dialog: the portable serial port and its baud rate
// (for RQ 1977 / 1979 an RS 232 or serial USB port), the user's name and
// company, the Excel version of saved workbooks, the temperature unit (KTXYZ
// portables and RQ 1977 / 1979) and, for the RQ 53377, the measurements
// database file. Ok reopens the portable port with the chosen number and
// rate at once; the other values are written to 8944.ini when Portable
// operation ends.
#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Fpsettings : public QDialog {
    Q_OBJECT
public:
    explicit Fpsettings(QWidget* parent = nullptr);

    void Form_Load();
    void LoadInformation();
    void b_ok_Click();
    void b_cancel_Click();
    void ChangeDBCmd_Click();
    void Command3_Click();
    void SetLotCmd_Click();
    void RQ197XCommOption_Click(int index);
    void RQ197XCOMMEdBox_GotFocus();
    // False (and the message) when the box's value lies outside 1 .. 99.
    bool RQ197XCOMMEdBox_LostFocus();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmb_port = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmb_baud = nullptr;
    QGroupBox* RQ197XFrame = nullptr;
    std::array<QRadioButton*, 2> RQ197XCommOption{};
    QComboBox* RQ197Xcmb_port = nullptr;
    QLineEdit* RQ197XCOMMEdBox = nullptr;
    QLabel* RQ197XBaudLabel = nullptr;
    QComboBox* RQ197Xcmb_baud = nullptr;
    QGroupBox* Frame5 = nullptr;
    QPushButton* Command3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* tb_name = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* tb_company = nullptr;
    QGroupBox* fraSaveWorksheet = nullptr;
    QRadioButton* optExcel4 = nullptr;
    QRadioButton* optExcelNew = nullptr;
    QGroupBox* TempMUFrame = nullptr;
    std::array<QRadioButton*, 2> TempMUOption{};
    QGroupBox* RQ197XTempMUFrame = nullptr;
    std::array<QRadioButton*, 3> RQ197XTempMUOption{};
    QGroupBox* MeasDBFrame = nullptr;
    QLabel* UsedDBLabel = nullptr;
    QLabel* MeasDBPathLabel = nullptr;
    QPushButton* ChangeDBCmd = nullptr;
    QPushButton* SetLotCmd = nullptr;
    QPushButton* b_ok = nullptr;
    QPushButton* b_cancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CanChangeTempUnit() const;
    void applyOk();
};
