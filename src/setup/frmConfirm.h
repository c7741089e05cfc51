#pragma once
// The confirmation window of the setup program: the entries once more; OK
// writes them into 8944.ini and ends the program, Back returns to the
// options window without writing.
#include <QWidget>

class QLabel;
class QPushButton;

namespace quenlow {

class frmOptions;

class frmConfirm : public QWidget {
    Q_OBJECT
public:
    explicit frmConfirm(frmOptions* options);
    ~frmConfirm() override;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblName = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblLanguage = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Unload: the window goes, the options window takes input again.
    void Form_Unload();
    frmOptions* m_options;
};

} // namespace quenlow
