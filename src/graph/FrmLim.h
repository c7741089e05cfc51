#pragma once
// The range dialog of the graph window: bounds, decimals and visibility of
// each series, points and lines, the width of the time window and the remark
// line. Apply puts the changes into effect, OK checks them, puts them into
// effect and keeps the display settings in [Graph], Cancel closes.
#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace graph {

class Frmgraph;

class FrmLim : public QDialog {
public:
    explicit FrmLim(Frmgraph* graphWindow);

    // 8 when every bound box is numeric and every checked, shown series has
    // its minimum below its maximum, else 0; stores the bounds of the
    // checked, shown series whenever all eight boxes are numeric.
    int16_t LeggiValoriMinimiMassimi();
    void SalvaDecimaliToIni();
    void CaricaCheckGrandezze();

    void Command1_Click(); // Apply
    void Command2_Click(); // Cancel
    void Command3_Click(); // OK

    // Controls.
    std::array<QGroupBox*, 4> Frame1{};
    std::array<QCheckBox*, 4> Check3{};
    std::array<QLineEdit*, 8> Text1{};
    std::array<QComboBox*, 4> Combo1{};
    std::array<QLabel*, 8> Label1{};
    std::array<QLabel*, 5> Label2{};
    QComboBox* Combo2 = nullptr;
    QCheckBox* Check1 = nullptr; // points
    QCheckBox* Check2 = nullptr; // lines
    QLabel* Label3 = nullptr;
    QLineEdit* Text2 = nullptr;  // remark, at most 40 characters
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void Combo1_Click(int index);
    void showBounds(int series, bool scientific);
    void takeDecimals();
    void takeOver();
    bool shown(int k) const;

    Frmgraph* m_graph;
    bool m_loadingDecimals = false;
    bool m_loadingSeriesChecks = false;
    bool m_loadingDrawChecks = false;
    int16_t m_pendingPoints = 0;
    int16_t m_pendingLines = 0;
    double m_pendingSpan = 0;
    std::array<int16_t, 5> m_pendingEnabled{};
    std::array<int16_t, 5> m_pendingDecimals{};
    std::array<bool, 4> m_frameHidden{};
};

} // namespace graph
