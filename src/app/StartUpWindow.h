#pragma once
// The start-up window: the program's identity, the single-instance guard, the
// run-wide preparations and the choice between Bench-Top and Portable
// operation.
#include <QDialog>

class QLabel;
class QPushButton;

class frmStartUp : public QDialog {
    Q_OBJECT
public:
    explicit frmStartUp(QWidget* parent = nullptr);
    ~frmStartUp() override;

    // The start-up sequence. When another instance is running the window
    // unloads itself after its message (Unloaded() is then true).
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Form_Unload();

    bool Unloaded() const { return m_unloaded; }

    QLabel* Image1 = nullptr;
    QLabel* label1 = nullptr;
    QLabel* lab_name = nullptr;
    QLabel* label3 = nullptr;
    QLabel* lab_company = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    // True once a mode button has shown the main window.
    bool ModeChosen = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ChooseMode(int portableMode);
    void unload();
    // Starts drawing the picture and the icon (once).
    void drawPictures();

    bool m_picturesStarted = false;

    bool m_unloaded = false;
};
