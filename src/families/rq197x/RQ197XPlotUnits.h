#pragma once
// What the RQ 1977 / RQ 1979 plot: the quantities of each sheet of the bench
// workbook and of a lot, the Ion units met in each channel's rows and the one
// unit chosen to plot them in, the conversion of Ion values into that unit,
// the loaders of the Ion sheets and lots, and the Ion unit choice window.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace platform::book { class Workbook; }

namespace Globals {
// The sheet column of plotted series 1 to 4 (elements 0 to 3) for the Ion
// sheets of the RQ 1979 and for the RQ197X lots.
inline std::array<int16_t, 4> RQ197XPlotColumns{3, 4, 5, 6};
// The Ion unit every Ion value of a mixed-unit plot is converted to; empty
// until the first choice. One for both channels.
inline QString ChosenIonUnit;
} // namespace Globals

namespace RQ197X {

using Book = platform::book::Workbook;

// ---- plot quantities ----------------------------------------------------------
// PlotUnitCount and PlotUnits for the current sheet of the bench workbook;
// a sheet or sheet mode outside the tables sets nothing.
void SetPlotUnitsRQ1977();
void SetPlotUnitsRQ1979();
// The same for a lot window's lot: lotMode 0 pH, 1 mV, 2 Rel mV, 3 Ion; the
// Ion unit of a downloaded lot. Also sets RQ197XPlotColumns. No "NULL" texts.
void PlotSeriesLot(int16_t lotMode, const QString& ionUnit);

// ---- Ion units ---------------------------------------------------------------------
// Lists a unit met in a row of channel 1 or 2 (Globals::PlotIonUnits): an
// all-blank text and a unit listed already (compared exactly) are not; a
// channel lists seven at most.
void AddPlotIonUnit(int16_t channel, const QString& unit);
// Lists the units of the Ion sheets (4 and 8, column 4) of an opened RQ 1979
// workbook; any other model lists nothing. Sheet 8 stays selected.
void CollectIonUnits(Book& book);
// The channel's rows carry more than one Ion unit.
bool ChannelHasMixedUnits(int channel);

// A value in the unit into ppm and back; M is the molar-mass text (g/mol).
// NoValue where the unit is unknown, or needs the molar mass and M is no
// number above 0.
double IonUnitToPpm(double value, const QString& unit, const QString& molarMass);
double PpmToIonUnit(double value, const QString& unit, const QString& molarMass);
// A cell's Ion value converted into Globals::ChosenIonUnit: NoValue for an
// empty, "---" or "ERR" cell and where the conversion has no value.
double ConvertIonValue(const QString& valueText, const QString& unitText, const QString& molarMassText);

// ---- loaders -------------------------------------------------------------------------
// The whole current sheet (bench workbook or a lot's sheet), and the selected
// block, with series n from column RQ197XPlotColumns(n - 1); series 1 is
// converted into ChosenIonUnit while MixedIonUnits is set.
void PlotDataBench(Book& book);
void PlotDataLot(Book& book);
void PlotDataSelection(Book& book);
// The remark line of a lot plot: row 1 of the lot mode's remarks column (15,
// 6, 8, 15 for modes 0 to 3), from the bench workbook's current sheet in
// sheet modes 1 and 3 and from the given sheet in 5 and 6; else empty.
QString PlotColumnTitle(int16_t mode, const Book& sheet);

// ---- the Ion unit choice --------------------------------------------------------------
// Seven options, the last choice preselected ("ppm" the first time); OK sets
// Globals::ChosenIonUnit, closing it otherwise leaves it.
class IonUnitsFrm : public QDialog {
public:
    explicit IonUnitsFrm(QWidget* parent = nullptr);
    void LoadCaptions();
    void CmdOK_Click();
    void CmdCancel_Click();

    int16_t ChannelNo = 0;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 8> UnitOption{};   // 1 to 7
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
};

// Shows the choice for the channel modally (parent: the bench window, or the
// main window in Portable operation).
void ShowIonUnitChoice(QWidget* parent, int16_t channel);

} // namespace RQ197X
