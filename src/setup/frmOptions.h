#pragma once
// The setup program's main window: name, company and language of the user.
// Its start-up work takes the mode from the command line and puts a shipped
// instrument database (newinstr.mdb) in place of instr.mdb.
#include <QString>
#include <QWidget>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quenlow {

class frmConfirm;

class frmOptions : public QWidget {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // The start-up work, run once before the window is shown. The program has
    // ended (ProgramEnded) when the command line gives no valid mode.
    void Form_Load(const QString& commandLine);
    void b_ok_Click();
    void cmdExitSetup_Click();
    // Writes the seven [General] keys of 8944.ini from the window's entries,
    // and the [Graph] keys of the shipped graph display where the file has
    // none yet; false, after telling the user why, when the file could not
    // be written.
    bool create_ini();

    int16_t SetupMode = 0;
    QString AppFolder;
    QString IniFile() const { return AppFolder + QStringLiteral("8944.ini"); }

    QLabel* Label3 = nullptr;
    QLineEdit* tb_name = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* tb_company = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmb_language = nullptr;
    QPushButton* b_ok = nullptr;
    QPushButton* cmdExitSetup = nullptr;

    frmConfirm* confirm() const { return m_confirm; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void replaceInstrumentDatabase();
    void preselectLanguage();
    frmConfirm* m_confirm = nullptr;
};

} // namespace quenlow
