#pragma once
// A service window that writes a new serial number into an RQ 1977 / RQ 1979
// on the bench port with the command ":SERNS" followed by the number as
// eight digits. No command of the program opens it. The write counts only
// when the meter acknowledges it ("O" as the second character of its
// decoded reply); a refused or unanswered write is reported as a failure.
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {

class SerialNoFrm : public QWidget {
    Q_OBJECT
public:
    explicit SerialNoFrm(QWidget* parent = nullptr);

    void WriteSerNoCmd_Click();
    void Command1_Click();

    QLabel* Label1 = nullptr;
    QLabel* CrtSerNoLabel = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* MaskEdBox1 = nullptr;
    QPushButton* WriteSerNoCmd = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The command for a new serial number: nullopt when the entry holds no
// number above 0 (its unfilled places do not count).
std::optional<QString> SerialNumberCommand(const QString& entry);


} // namespace dialogs
