#pragma once
// The GLP information window of the bench side: the calibration (GLP) report
// and, for the families that have one, the setup report of the selected
// model, as plain text in read-only text boxes. One instance; it is loaded
// (hidden) by the first report written into it, shown modal by the bench
// window's GLP Info button, and unloaded by its Close button, by the GLP
// Info button and by the bench window when it closes its dependent windows.
// Every load lays the window out for CurrentModel and writes its reports
// afresh from the records of that moment.
#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QTabWidget;

namespace platform::ui {
class TextBox;
}

class RQ988GLPFrm : public QDialog {
    Q_OBJECT
public:
    // The loaded window, or nullptr.
    static RQ988GLPFrm* instance();
    // The loaded window; loads it, hidden, when it is not loaded. The load
    // writes the reports of the model once (a report that loads the window
    // then writes its own text over it).
    static RQ988GLPFrm* Load();
    // Runs the unload procedure (GlpFormOpen cleared, the bench window's
    // GLP Info button back to its opening caption) and deletes the window;
    // nothing when it is not loaded.
    static void Unload();

    ~RQ988GLPFrm() override;

    // Writes the reports of CurrentModel into the window.
    void LoadInformation();
    // The KT 754 settings text into GLPText.
    void KT754_DisplayGLPInfo();
    // Prints the report shown (the visible text boxes, one after the other)
    // on the printer chosen in the print dialog.
    void PrintCmd_Click();

    QTabWidget* InfoSSTab = nullptr;       // "GLP Information", "Setup Information"
    platform::ui::TextBox* GLPText79X = nullptr;
    platform::ui::TextBox* PARText79X = nullptr;
    QTabWidget* InfoSSTab1977 = nullptr;
    platform::ui::TextBox* GLPText1977 = nullptr;
    platform::ui::TextBox* PARText1977 = nullptr;
    QTabWidget* InfoSSTab1979 = nullptr;
    std::array<platform::ui::TextBox*, 3> GLPText1979{};   // channels 1 and 2
    std::array<platform::ui::TextBox*, 3> PARText1979{};
    platform::ui::TextBox* GLPText = nullptr;
    QPushButton* CloseCmd = nullptr;
    QPushButton* PrintCmd = nullptr;
    QLabel* SerNoLabel = nullptr;

    // Esc and the window's close box close it as the Close button does.
    void reject() override;

private:
    explicit RQ988GLPFrm(QWidget* parent);
    void Form_Load();
    void Form_Unload();
    void SetVisibleTextBoxes();
    // Widens the window for the shown tab control's captions to show whole.
    void fitTabRow();
    void CloseCmd_Click();

    bool m_unloading = false;
};
