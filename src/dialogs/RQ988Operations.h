#pragma once
// The one small dialog behind clearing and printing the sheets of the
// multi-sheet bench workbooks and deleting the lots stored in an RQ 1977 or
// RQ 1979: it asks whether the operation is for the selected sheet (lot) or
// for all of them, runs it through the meter family's own routines and
// closes. The opener writes the operation code (SheetOperation, or
// RQ988SheetOperation for the RQ 988) before showing it; the dialog takes
// the code once, when it loads, so a later opener cannot change the
// operation of a dialog already on screen. A second opening closes the first.
#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace dialogs {

class RQ988Operations : public QDialog {
    Q_OBJECT
public:
    explicit RQ988Operations(QWidget* parent = nullptr);
    ~RQ988Operations() override;

    void Form_Load();
    void LoadFormStrings();
    void SheetOption_Click(int index);
    void ClearPrintCmd_Click();
    void CancelCmd_Click();
    void reject() override;   // Cancel, Esc and the end of the action

    QGroupBox* OpNameFrame = nullptr;
    std::array<QRadioButton*, 2> SheetOption{};
    QPushButton* ClearPrintCmd = nullptr;
    QPushButton* CancelCmd = nullptr;

    // The family routines the dialog runs for the model selected now.
    enum class Group { None, Ktxyz, RQ988, RQ197X };
    static Group GroupOf(const QString& trimmedModel);

private:
    void clear();
    void print();
    void deleteLots();
    void afterDelete(bool allLots);
    Group m_group = Group::None;
    int m_code = 0;
};

// Places a dialog against a reference window (the bench window, or the
// main window in Portable operation): centred on the reference along a side
// where the dialog is larger than it (by more than 1000 twips in height),
// otherwise centred on the screen.
void PlaceDialog(QWidget* dialog, const QWidget* reference);

// Closes the dialog when it is open (the bench window's connect and
// disconnect).
void CloseOperationsDialog();

} // namespace dialogs
