#pragma once
// The range-change dialogs: the measuring range (mode and, in pH, the
// resolution) of the connected bench meter. Six dialogs share one design
// and behaviour and differ in the ranges they offer, which of them the model
// may use, how the meter's present range is shown and the code and family
// operation a choice is sent with:
//   ChangeRngXYZForm    RQ 779, 776, 984, 987, 986, 981  KTXYZCode.ChangeRange_XYZ
//   ChangeRng79XForm    RQ 794, 797, 799 (two channels)  KTXYZCode.ChangeRange_RQ79X
//   ChangeRngKT70XForm  KT 704                           KTXYZCode.ChangeRange_KT7X4
//   ChangeRngKT72XForm  KT 724, KT 754                   KTXYZCode.ChangeRange_KT7X4
//   ChangeRngKT73XForm  KT 734                           KTXYZCode.ChangeRange_KT7X4
//   ChangeRangeForm     RQ 988                           RQ988Code.ChangeRange
// The dialog only chooses the code; the operation sends it, takes a fresh
// reading and reports its own failures. The dialog closes after it in every
// case, and Cancel or Esc closes it without an exchange.
#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace dialogs {

class ChangeRangeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { XYZ, RQ79X, KT70X, KT72X, KT73X, RQ988 };
    static constexpr int OptionCount = 11;

    ChangeRangeDialog(Kind kind, QWidget* parent = nullptr);
    ~ChangeRangeDialog() override;

    void LoadFormStrings();
    void SetModelOptions();
    void LoadInformation();
    void ChangeRNGCmd_Click();
    void CancelCmd_Click();

    // The option chosen now, or -1; and the code Change Range sends for it.
    int ChosenOption() const;
    int16_t CodeToSend() const;

    std::array<QLabel*, 2> CurrentRNGLabel{};
    QGroupBox* NewRangeFrame = nullptr;
    std::array<QRadioButton*, OptionCount> NewRangeOption{};   // nullptr where a dialog has no option
    QPushButton* ChangeRNGCmd = nullptr;
    QPushButton* CancelCmd = nullptr;

private:
    void addOption(int index, const QString& caption, int top);
    void choose(int index, const QString& presentText);
    Kind m_kind;
    int m_savedPointer = 0;
};

// The pH range text for a resolution ("0.001", "0.01" or "0.1").
QString PhRangeText(const char* resolution);

// Closes every range dialog left open (the bench window's connect and
// disconnect), whichever kind it is.
void CloseRangeDialogs();

} // namespace dialogs
