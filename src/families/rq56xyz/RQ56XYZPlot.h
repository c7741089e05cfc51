#pragma once
// What the thermometers plot: up to four of the fifteen items of a reading
// (chosen in ItemsSelectFrm), every temperature in the plot's unit, on one y
// range common to all series.
#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace platform::book { class Workbook; }

namespace RQ56XYZ {

using Book = platform::book::Workbook;

// The sheet column holding each row's unit text: 8 for the one-probe models,
// 18 for the two-probe ones.
int UnitColumn(const QString& trimmedModel);

// The whole sheet, the selected block, and one row just written (while the
// graph of the whole sheet is on show), series n from column
// Globals::RQ56XYZPlotColumns[n].
void PlotFill(Book& book);
void PlotFillSelection(Book& book);
void PlotFillRow(Book& book, int32_t row);
// Widens the one y range of all series for point i (bounds of series 2 to 4
// copy those of series 1).
void WidenCommonRange(int32_t i);

// The choice of items and of the plot's temperature unit.
class ItemsSelectFrm : public QDialog {
public:
    explicit ItemsSelectFrm(QWidget* parent = nullptr);
    void SetCaptions();
    void ShowSelection();
    void StoreSelection();
    int16_t CheckSelectedItemsNo() const;
    void ItemsCheck_Click(int index);
    void CmdOK_Click();
    void CmdCancel_Click();

    QGroupBox* T1Frame = nullptr;
    QGroupBox* T2Frame = nullptr;
    QGroupBox* T1T2Frame = nullptr;
    QGroupBox* TempMUFrameFrame2 = nullptr;
    std::array<QCheckBox*, 15> ItemsCheck{};
    std::array<QRadioButton*, 2> TempMUOption{};
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
};

// Shows the item choice modally.
void ShowItemsSelection(QWidget* parent);

} // namespace RQ56XYZ
