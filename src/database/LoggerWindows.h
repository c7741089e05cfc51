#pragma once
// The modal dialogs of the logger databases: DBMenuFrm gathers the database
// operations of the selected logger model as seven buttons; SelectFrm edits
// the model's selection (time interval, record type or parameter, tag,
// instrument). Both work on the row of the selected model
// (database::CurrentLoggerModel) and show the design captions for any other.
#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace database {

struct LoggerModel;

// Places a dialog over the reference window when that window is small,
// otherwise in the middle of the screen (sizes in twips, halves truncated).
void PlaceDialog(QWidget* dialog, const QWidget* reference);

class DBMenuFrm : public QDialog {
    Q_OBJECT
public:
    explicit DBMenuFrm(QWidget* parent = nullptr);

    std::array<QPushButton*, 7> MenuOption{};

    void LoadFormStrings();
    void MenuOption_Click(int index);
};

class SelectFrm : public QDialog {
    Q_OBJECT
public:
    explicit SelectFrm(QWidget* parent = nullptr);

    QGroupBox* TimeIntvFrame = nullptr;
    std::array<QRadioButton*, 2> TimeOption{};
    QLineEdit* StartDateMaskBox = nullptr;
    QLineEdit* StartTimeMaskBox = nullptr;
    QLineEdit* EndDateMaskBox = nullptr;
    QLineEdit* EndTimeMaskBox = nullptr;
    QLabel* StartDateLabel = nullptr;
    QLabel* StartTimeLabel = nullptr;
    QLabel* EndDateLabel = nullptr;
    QLabel* EndTimeLabel = nullptr;
    std::array<QLabel*, 2> DateFormatLabel{};
    std::array<QLabel*, 2> TimeFormatLabel{};
    QGroupBox* LogRecFrame = nullptr;
    std::array<QRadioButton*, 3> LotTypeOption{};
    QGroupBox* RQ50277ParamFrame = nullptr;
    std::array<QRadioButton*, 3> RQ50277ParamOption{};
    QGroupBox* TagIDFrame = nullptr;
    QListWidget* TagsList = nullptr;
    QGroupBox* InstrIDFrame = nullptr;
    QComboBox* InstrIDCombo = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

    void LoadFormStrings();
    void LoadTagsList();
    void LoadInstrIdCombo();
    void SetFramesByModel();
    void ShowQuery();
    void StoreQuery();
    void EnableTimeInterval(bool enabled);
    void CmdOK_Click();
    void CmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The box check of a lost focus: false (after the message, with the
    // focus back on the box) when the box holds an unfilled place or no date
    // (time) at all.
    bool checkBox(QLineEdit* box);
    // The four boxes checked in order, then end >= start.
    bool checkInterval();
    const LoggerModel* m_model = nullptr;
    QString m_dateMessage, m_timeMessage;
    bool m_closing = false;
};

// Show the dialogs modally through the prompts.
void ShowDBMenu(QWidget* parent);
void ShowSelectFrm(QWidget* parent);

} // namespace database
