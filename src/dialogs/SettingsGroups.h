#pragma once
// The groups of controls the bench and the portable settings dialogs share:
// each group keeps the controls' design names (a dialog inherits the group,
// so `dialog.RQ197XCOMMEdBox` names the control as before) and builds, loads
// and stores its controls in one place. A dialog passes the places of its
// own design and builds its groups in its own order (the order of the tab
// key); captions, fonts and what a model shows stay with each dialog.
#include <QString>
#include <array>
#include <optional>
#include <span>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace dialogs {

// A control's place on its parent in twips.
struct TwipsRect {
    int left, top, width, height;
};

// The index of the checked option; nullopt when none is checked.
std::optional<int> CheckedOption(std::span<QRadioButton* const> options);
// Enables (disables) a frame and its options together.
void EnableOptions(QGroupBox* frame, std::span<QRadioButton* const> options, bool on);

// A baud rate list (item data the rate) shows `baud`: the entry of that rate
// is selected; a rate the list does not offer gets an entry of its own at the
// end, so that the list shows the rate in use and OK keeps it.
void ShowBaudRate(QComboBox* list, int baud);

// The port of the meters with a choice of an RS 232 or a serial USB port
// (RQ 1977 / 1979, KT link meters): the two kinds, the list of RS 232 ports,
// the box of the USB port number (1 .. 99) and the baud rate list (1200 ..
// 9600, item data the rate). Built hidden, RS 232 chosen; the caller fills
// the port list.
struct LinkPortGroup {
    struct Layout {
        TwipsRect frame;
        // Tops of the two kind options and of the baud rate label; the list,
        // the box and the baud list beside them stand 30 twips higher.
        int rs232Top, usbTop, baudTop;
        int listLeft, listWidth, boxWidth;
        int boxDigits;      // digits the box accepts
        int boxMaxLength;   // its length limit; 0 for none
    };

    QGroupBox* RQ197XFrame = nullptr;
    std::array<QRadioButton*, 2> RQ197XCommOption{};
    QComboBox* RQ197Xcmb_port = nullptr;
    QLineEdit* RQ197XCOMMEdBox = nullptr;
    QLabel* RQ197XBaudLabel = nullptr;
    QComboBox* RQ197Xcmb_baud = nullptr;

    void buildLinkPort(QWidget* dialog, const Layout& l);
    // The stored kind checked (when it is one), the stored list entry and
    // the stored USB port number in two digits.
    void loadLinkPort();
    // The kind, the baud rate label and list enabled (disabled); the port
    // list and the box follow the chosen kind elsewhere.
    void enableLinkPort(bool on);
    // The port list for RS 232 (0), the box for serial USB (1).
    void RQ197XCommOption_Click(int index);
    void RQ197XCOMMEdBox_GotFocus();
    // The box shows `value` in two digits; false (and the message, the focus
    // back on the box) when it lies outside 1 .. 99.
    bool checkUsbPortBox(int value);
};

// The user's name and company (20 characters each, 8944.ini [General]).
struct UserInfoGroup {
    QGroupBox* Frame4 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* tb_name = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* tb_company = nullptr;

    // The company row stands 420 twips below the name row; the labels 30
    // twips below their boxes' tops.
    void buildUserInfo(QWidget* dialog, const TwipsRect& frame, int nameTop);
    // Reads both from 8944.ini into the run's values and the boxes.
    void loadUserInfo();
    // Writes the trimmed boxes to 8944.ini and the run's values.
    void storeUserInfo();
};

// The Lot Directory button in its frame.
struct LotFolderGroup {
    QGroupBox* Frame5 = nullptr;
    QPushButton* Command3 = nullptr;

    void buildLotFolder(QWidget* dialog, const TwipsRect& frame, const TwipsRect& button);
    // Shows the lot directory window modally over the dialog.
    void Command3_Click();
};

// The measurements database file in use and its Change button (the
// button's handler is the dialog's own).
struct MeasDbGroup {
    QGroupBox* MeasDBFrame = nullptr;
    QLabel* UsedDBLabel = nullptr;
    QLabel* MeasDBPathLabel = nullptr;
    QPushButton* ChangeDBCmd = nullptr;

    void buildMeasDb(QWidget* dialog, const TwipsRect& frame, int changeLeft);
    // Fits the "Used file is:" label to its caption and puts the path `gap`
    // twips after it.
    void placeMeasDbPath(int gap);
};

// The temperature unit: F and C (TempMUFrame), or F, C and K for the
// RQ 1977 / 1979 (RQ197XTempMUFrame, built hidden).
struct TemperatureUnitGroups {
    struct Layout {
        TwipsRect twoUnits, threeUnits;
        // Option i stands at firstLeft + i * step.
        int firstLeft, step, top, width;
    };

    QGroupBox* TempMUFrame = nullptr;
    std::array<QRadioButton*, 2> TempMUOption{};
    QGroupBox* RQ197XTempMUFrame = nullptr;
    std::array<QRadioButton*, 3> RQ197XTempMUOption{};

    void buildTemperatureUnits(QWidget* dialog, const Layout& l);
    // The stored unit checked: F for 0, C for any other.
    void checkTwoUnits();
    // The stored unit checked when it is 0 .. 2.
    void checkThreeUnits();
};

// The Excel version of saved workbooks (built with Other Excel versions
// checked).
struct FileVersionGroup {
    QGroupBox* fraSaveWorksheet = nullptr;
    QRadioButton* optExcel4 = nullptr;
    QRadioButton* optExcelNew = nullptr;

    void buildFileVersion(QWidget* dialog, const TwipsRect& frame);
    void storeFileVersion();
};

} // namespace dialogs
