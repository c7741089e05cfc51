#pragma once
// The Special Functions window of the Y644 and the RQ 50277: re-order the
// downloaded log shown in the bench sheet, erase records of the meter's log
// memory (the selected ones, Y644 only, or all) and download again, read and
// set the meter's clock. Modal over the bench window; the model is told by
// the trimmed CurrentModel ("Y644" or "RQ 50277") in every handler.
#include "families/photometer/PhotometerWindow.h"

#include <QDialog>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QFrame;

namespace platform::comm { class MSComm; }

namespace Modulo1 {

// What the window needs of the bench window.
struct SpecialFunctionHost {
    PhotometerWindow* window = nullptr;
    platform::comm::MSComm* port = nullptr;
    // The save-first question of the bench workbook: true when the user
    // cancelled (nothing may be erased then).
    std::function<bool()> SavePreviousLogRecs;
    // The Y644 re-download after an erase (the bench window's sequence).
    std::function<void()> Y644_LogRecsDownload;
};

class YxxSpecialFunction : public QDialog {
    Q_OBJECT
public:
    explicit YxxSpecialFunction(SpecialFunctionHost host, QWidget* parent = nullptr);
    ~YxxSpecialFunction() override;
    // Unload: SpecialFunctionOpen cleared.
    void done(int r) override;

    // The window loaded now, or nullptr.
    static YxxSpecialFunction* Loaded();
    // SetEraseLogRecOptions of the loaded window; nothing when none is
    // loaded (its load sets the options).
    static void SetEraseLogRecOptionsIfLoaded();

    void SetEraseLogRecOptions();
    void LoadStrings();
    void LoadInformation();
    void SaveInformation();
    void LoadDateTime();
    void SetReOrderLogRecOptions();

    void ReOrderCmd_Click();
    void EraseLogCmd_Click();
    void DTReqCmd_Click();
    void DTSetCmd_Click();
    void CmdOK_Click();
    void CmdCancel_Click();

    QTabWidget* SSTab1 = nullptr;
    QLabel* StatusBar = nullptr;
    QFrame* SSPanel2 = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
    QGroupBox* OrderFrm = nullptr;
    std::array<QRadioButton*, 3> OrderOption{};
    QGroupBox* SenseFrm = nullptr;
    std::array<QRadioButton*, 2> SenseOption{};
    QPushButton* ReOrderCmd = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> LogEraseOption{};
    QPushButton* EraseLogCmd = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* TimeLabel = nullptr;
    QLineEdit* DateMaskEd = nullptr;
    QLineEdit* TimeMaskEd = nullptr;
    QLabel* DateFormatLabel = nullptr;
    QLabel* TimeFormatLabel = nullptr;
    QPushButton* DTReqCmd = nullptr;
    QPushButton* DTSetCmd = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void status(const QString& text);
    void unloadWhenDisconnected();
    bool isY644() const;
    bool isRQ50277() const;
    void eraseSelected();
    void eraseAll();

    SpecialFunctionHost m_host;
};

} // namespace Modulo1
