// RQ 1977 / RQ 1979 plot quantities, Ion units and their conversion, the
// Ion sheet and lot loaders, and the Ion unit choice window.
#include "families/rq197x/RQ197XPlotUnits.h"

#include "core/CenterForm.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "families/rq56xyz/RQ56XYZPlot.h"
#include "graph/GraphData.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Twips.h"
#include "workbook/BenchWindow.h"
#include "workbook/WorkbookGlobals.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace RQ197X {

namespace {

using workbook::benchBook;
using workbook::benchSheet;

using app::D;
using basic::PassOver;

// One text of a plot-quantities row: a literal, the temperature text of the
// sheet (T) or the Ion unit (I); Skip leaves the entry as it was.
struct Text {
    // Skip comes first and is the default, so a plain {} entry in the tables below leaves that
    // text alone.
    enum Kind { Skip, Literal, T, I } kind = Skip;
    const char* literal = nullptr;
};
constexpr Text L(const char* s) { return {Text::Literal, s}; }
constexpr Text TT{Text::T, nullptr};
constexpr Text II{Text::I, nullptr};

// A row applies when the current mode and sheet are both in its lists. Rows are searched from the
// top and the first match wins. Lot rows have no sheets, and their lookup tests the mode only.
struct UnitsRow {
    std::initializer_list<int> modes;   // sheet modes (or lot modes)
    std::initializer_list<int> sheets;  // sheets (empty for lots)
    int16_t count;
    Text series[3];
    std::array<int16_t, 3> columns;     // 0: RQ197XPlotColumns unchanged
};

// An empty list matches nothing, so a row without sheets must never be tested by sheet.
bool has(std::initializer_list<int> list, int v)
{
    for (int x : list)
        if (x == v)
            return true;
    return false;
}

// Writes the row's count, texts and columns.
void applyRow(const UnitsRow& row, const QString& t, const QString& ion)
{
    using namespace Globals;
    // With a count of 2 the third text keeps whatever an earlier call wrote, so readers of
    // PlotUnits have to stop at PlotUnitCount. PlotUnits starts at element 1, RQ197XPlotColumns at
    // element 0.
    PlotUnitCount = row.count;
    for (int k = 0; k < 3; ++k) {
        const Text& x = row.series[k];
        if (x.kind == Text::Literal)
            PlotUnits[size_t(k + 1)] = QString::fromUtf8(x.literal);
        else if (x.kind == Text::T)
            PlotUnits[size_t(k + 1)] = t;
        else if (x.kind == Text::I)
            PlotUnits[size_t(k + 1)] = ion;
    }
    // Columns the row does not name keep their value.
    for (int k = 0; k < 3; ++k)
        if (row.columns[k] != 0)
            RQ197XPlotColumns[size_t(k)] = row.columns[k];
}

// The bench temperature label by TemperatureUnit (0, 1, 2), else empty.
QString benchTemperature()
{
    switch (Globals::TemperatureUnit) {
    case 0: return D(441);
    case 1: return D(181);
    case 2: return D(499);
    default: return {};
    }
}

// Works as benchTemperature does but takes other dictionary entries. Their numbers do not rise
// with TemperatureUnit, so they cannot be computed from it.
QString lotTemperature()
{
    switch (Globals::TemperatureUnit) {
    case 0: return D(277);
    case 1: return D(276);
    case 2: return D(290);
    default: return {};
    }
}

// While the channel is mixed, series 1 is labelled with the unit it is converted into. Otherwise
// it gets the first unit listed for the channel, which is empty until AddPlotIonUnit has listed
// one.
QString channelIonUnit(int channel)
{
    const auto& units = Globals::PlotIonUnits[size_t(channel)];
    return ChannelHasMixedUnits(channel) ? Globals::ChosenIonUnit : units[1];
}

// The Ion units, their factor into ppm, and whether the factor is taken
// times the molar mass.
struct IonUnit {
    const char* name;
    // For example 0.5 mg/mL is 0.5 * 1000 = 500 ppm, and 0.01 mol/L at 40 g/mol is 0.01 * 1000 *
    // 40 = 400 ppm.
    double toPpm;
    bool molar;
};
constexpr IonUnit ionUnits[] = {
    {"ppt", 1000, false},  {"ppm", 1, false},    {"ppb", 0.001, false}, {"mg/mL", 1000, false},
    {"mol/L", 1000, true}, {"mmol/L", 1, true},  {"%w/v", 10000, false}};

// The factor of the unit into ppm, or nothing (unknown unit, or molar mass
// needed and missing).
std::optional<double> ppmFactor(const QString& unit, const QString& molarMass)
{
    // Names are compared exactly, so a unit with other capitals or added blanks counts as unknown.
    for (const IonUnit& u : ionUnits) {
        if (unit != QLatin1String(u.name))
            continue;
        if (!u.molar)
            return u.toPpm;
        const QString m = molarMass.trimmed();
        std::optional<double> M = basic::ParseRegional(m);
        if (!M) {
            bool ok = false;
            const double v = m.toDouble(&ok);
            if (ok)
                M = v;
        }
        // Written as !(M > 0) so that NaN is refused together with zero and negative masses.
        // PpmToIonUnit divides by the factor and relies on it being above 0.
        if (!M || !(*M > 0) || !std::isfinite(*M))
            return std::nullopt;
        return u.toPpm * *M;
    }
    return std::nullopt;
}

// Series n of a row: series 1 through the Ion conversion while the units
// are mixed.
double rowValue(const Book& book, int row, int n)
{
    // Series numbers start at 1 and the column array at 0. The column is looked up for each cell,
    // so applyRow must have set the columns before a loader runs.
    const int column = Globals::RQ197XPlotColumns[size_t(n - 1)];
    const QString text = book.TextRC(row, column);
    // Columns 4 and 8 give the row's own unit and molar mass, so rows in different units end up on
    // one scale. Series 2 and above are read unconverted.
    if (n == 1 && Globals::MixedIonUnits)
        return ConvertIonValue(text, book.TextRC(row, 4), book.TextRC(row, 8));
    return Modulo3::ParseCellValue(text);
}

// Shared by PlotDataBench and PlotDataLot. The lambda turns series 1, 2, 3 into 3, 4, 5, whatever
// RQ197XPlotColumns holds at the time.
const Modulo3::SeriesReader& wholeSheetReader()
{
    static const Modulo3::SeriesReader reader{&rowValue, [](int n) { return n + 2; }, &ArkiFunz::WidenSeriesRanges};
    return reader;
}

// The selected block takes one y range for all series, as the thermometers do.
const Modulo3::SeriesReader& selectionReader()
{
    static const Modulo3::SeriesReader reader{&rowValue, [](int n) { return n + 2; }, &RQ56XYZ::WidenCommonRange};
    return reader;
}

} // namespace

// ---- plot quantities ----------------------------------------------------------

void SetPlotUnitsRQ1977()
{
    using namespace Globals;
    // In sheet modes 2 and 4 the ppm row belongs to sheet 3 instead of sheet 4, and sheets 2 and 4
    // share the Rel mV row. The empty last field is all zeros, so this table never changes
    // RQ197XPlotColumns.
    static const UnitsRow rows[] = {
        {{1, 3}, {1}, 3, {L("pH"), L("mV"), TT}, {}},
        {{1, 3}, {2}, 2, {L("mV"), TT, {}}, {}},
        {{1, 3}, {3}, 3, {L("Rel mV"), L("mV"), TT}, {}},
        {{1, 3}, {4}, 3, {L("ppm"), L("mV"), TT}, {}},
        {{2, 4}, {1}, 3, {L("pH"), L("mV"), TT}, {}},
        {{2, 4}, {2, 4}, 3, {L("Rel mV"), L("mV"), TT}, {}},
        {{2, 4}, {3}, 3, {L("ppm"), L("mV"), TT}, {}},
    };
    const int sheet = benchSheet();
    // Sheet modes 3 and 4 take the temperature text from the file values; the others follow the
    // current TemperatureUnit.
    const QString t = SheetMode == 3 ? FileChannelTexts[0] : SheetMode == 4 ? FileTempHeader : benchTemperature();
    for (const UnitsRow& row : rows)
        if (has(row.modes, SheetMode) && has(row.sheets, sheet)) {
            // The Ion text can be empty because no row here uses II; the Ion sheets of this model
            // are labelled with a literal ppm.
            applyRow(row, t, {});
            return;
        }
}

void SetPlotUnitsRQ1979()
{
    using namespace Globals;
    // Sheets 5 to 8 repeat sheets 1 to 4 for channel 2. The Ion row names columns 3, 5 and 6
    // because column 4 of those sheets holds the unit text, which CollectIonUnits reads.
    static const UnitsRow rows[] = {
        {{1, 3}, {1, 5}, 3, {L("pH"), L("mV"), TT}, {}},
        {{1, 3}, {2, 6}, 2, {L("mV"), TT, {}}, {}},
        {{1, 3}, {3, 7}, 3, {L("Rel mV"), L("mV"), TT}, {}},
        {{1, 3}, {4, 8}, 3, {II, L("mV"), TT}, {3, 5, 6}},
    };
    const int sheet = benchSheet();
    // Channel 2 starts at sheet 5. The channel selects both the temperature text (element 0 or 1)
    // and the list of Ion units.
    const int channel = sheet >= 5 ? 2 : 1;
    const QString t = SheetMode == 3 ? FileChannelTexts[size_t(channel - 1)] : benchTemperature();
    for (const UnitsRow& row : rows)
        if (has(row.modes, SheetMode) && has(row.sheets, sheet)) {
            applyRow(row, t, channelIonUnit(channel));
            return;
        }
}

void PlotSeriesLot(int16_t lotMode, const QString& ionUnit)
{
    using namespace Globals;
    // Ion again skips column 4, the unit. The mV row has two series, and its 0 leaves the third
    // column as it was.
    static const UnitsRow rows[] = {
        {{0}, {}, 3, {L("pH"), L("mV"), TT}, {3, 4, 5}},
        {{1}, {}, 2, {L("mV"), TT, {}}, {3, 4, 0}},
        {{2}, {}, 3, {L("Rel mV"), L("mV"), TT}, {3, 4, 5}},
        {{3}, {}, 3, {II, L("mV"), TT}, {3, 5, 6}},
    };
    if (SheetMode != 5 && SheetMode != 6)
        return;
    // In sheet mode 6 both texts come from the file values, and the ionUnit argument is not used.
    const QString t = SheetMode == 5 ? lotTemperature() : FileChannelTexts[0];
    const QString ion = SheetMode == 5 ? ionUnit : FileIonUnits[0].First;
    for (const UnitsRow& row : rows)
        if (has(row.modes, lotMode)) {
            applyRow(row, t, ion);
            return;
        }
}

// ---- Ion units -------------------------------------------------------------------

void AddPlotIonUnit(int16_t channel, const QString& unit)
{
    if (channel < 1 || channel > 2 || unit.trimmed().isEmpty())
        return;
    auto& units = Globals::PlotIonUnits[size_t(channel)];
    // Units are appended without gaps from element 1, so the number of filled elements is also the
    // index of the last one. With two units listed, a new one goes to element 3.
    int count = 0;
    for (int p = 1; p <= 7; ++p)
        if (!units[size_t(p)].isEmpty())
            ++count;
    for (int p = 1; p <= count; ++p)
        if (units[size_t(p)] == unit)
            return;
    if (count < 7)
        units[size_t(count + 1)] = unit;
}

void CollectIonUnits(Book& book)
{
    using namespace Globals;
    // Units are added to what PlotIonUnits already holds; nothing is cleared here.
    if (CurrentModel.trimmed() != QLatin1String("RQ 1979"))
        return;
    // The first failing step (a sheet missing in the file) ends the listing.
    PassOver([&] {
        // TextRC reads from the selected sheet, so each SetSheet must come before its loop. If
        // sheet 4 cannot be selected, channel 2 is not listed either, while units listed before a
        // failure stay.
        book.SetSheet(4);
        for (int r = 1; r <= SheetTable[4].CurRow; ++r)
            AddPlotIonUnit(1, book.TextRC(r, 4));
        book.SetSheet(8);
        for (int r = 1; r <= SheetTable[8].CurRow; ++r)
            AddPlotIonUnit(2, book.TextRC(r, 4));
    });
}

bool ChannelHasMixedUnits(int channel)
{
    if (channel < 1 || channel > 2)
        return false;
    // AddPlotIonUnit fills element 2 only with a text that differs from element 1, so looking at
    // the second element is enough, however many units follow.
    const auto& units = Globals::PlotIonUnits[size_t(channel)];
    return !units[2].isEmpty() && units[2] != units[1];
}

double IonUnitToPpm(double value, const QString& unit, const QString& molarMass)
{
    const std::optional<double> f = ppmFactor(unit, molarMass);
    return f ? value * *f : Globals::NoValue;
}

double PpmToIonUnit(double value, const QString& unit, const QString& molarMass)
{
    const std::optional<double> f = ppmFactor(unit, molarMass);
    // For example 80 ppm in mmol/L at 40 g/mol is 80 / (1 * 40) = 2.
    return f ? value / *f : Globals::NoValue;
}

double ConvertIonValue(const QString& valueText, const QString& unitText, const QString& molarMassText)
{
    // NoValue is an ordinary double used as a marker. It has to be caught before each conversion
    // step, or it would be scaled like a reading.
    const double v = Modulo3::ParseCellValue(valueText);
    if (v == Globals::NoValue)
        return v;
    // The value goes through ppm, so one factor per unit covers every pair. With 2 mmol/L, 40
    // g/mol and mg/mL chosen, 2 * 40 = 80 ppm and 80 / 1000 = 0.08. An empty ChosenIonUnit matches
    // no unit and gives NoValue.
    const double ppm = IonUnitToPpm(v, unitText, molarMassText);
    if (ppm == Globals::NoValue)
        return ppm;
    const double result = PpmToIonUnit(ppm, Globals::ChosenIonUnit, molarMassText);
    return std::isfinite(result) ? result : 0;
}

// ---- loaders -------------------------------------------------------------------------

void PlotDataBench(Book& book)
{
    Modulo3::LoadSheetRows(book, wholeSheetReader());
}

void PlotDataLot(Book& book)
{
    Modulo3::LoadSheetRows(book, wholeSheetReader());
}

void PlotDataSelection(Book& book)
{
    Modulo3::LoadSelectedRows(book, selectionReader());
}

QString PlotColumnTitle(int16_t mode, const Book& sheet)
{
    using namespace Globals;
    // Indexed by the lot mode, which is why the range is checked before the lookup.
    static constexpr int columns[] = {15, 6, 8, 15};
    if (mode < 0 || mode > 3)
        return {};
    const int column = columns[mode];
    QString title;
    // Sheet modes 1 and 3 ignore the sheet argument. With no bench workbook, or when the cell
    // cannot be read, the title stays empty.
    if (SheetMode == 1 || SheetMode == 3) {
        if (platform::book::Workbook* book = benchBook())
            PassOver([&] { title = book->TextRC(1, column); });
    } else if (SheetMode == 5 || SheetMode == 6) {
        PassOver([&] { title = sheet.TextRC(1, column); });
    }
    return title;
}

// ---- the Ion unit choice --------------------------------------------------------------

IonUnitsFrm::IonUnitsFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IonUnitsFrm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    platform::ui::resizeTwips(this, 2775, 3720);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::ui::setGeometryTwips(Frame1, 240, 120, 2295, 2760);
    for (int i = 1; i <= 7; ++i) {
        // Radio buttons with the same parent exclude one another in Qt, so Frame1 as parent makes
        // the seven a single choice. Element 0 of UnitOption stays null, so loops must start at 1.
        auto* option = new QRadioButton(Frame1);
        option->setObjectName(QStringLiteral("UnitOption%1").arg(i));
        // The last option starts at 240 + 6 * 345 = 2310 and ends at 2610, inside the frame height
        // of 2760.
        platform::ui::setGeometryTwips(option, 240, 240 + (i - 1) * 345, 1800, 300);
        UnitOption[size_t(i)] = option;
    }
    // Option 2 is ppm. Checking it first guarantees that CmdOK_Click finds a choice even if
    // LoadCaptions recognises no earlier one.
    UnitOption[2]->setChecked(true);
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    platform::ui::setGeometryTwips(CmdOK, 840, 3060, 1095, 375);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->setVisible(false);
    CmdCancel->setEnabled(false);
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    // Must follow the creation of the options and CmdOK, since it writes to all of them.
    LoadCaptions();
    ArkiFunz::CenterForm(this);
}

void IonUnitsFrm::LoadCaptions()
{
    // The option text becomes ChosenIonUnit, which ppmFactor compares exactly, so these spellings
    // must stay the same as those in ionUnits.
    static const char* const names[] = {"ppt", "ppm", "ppb", "mg/mL", "mol/L", "mmol/L", "%w/v"};
    setWindowTitle(D(542));
    CmdOK->setText(D(Globals::PortableMode == 1 ? 11 : 19));
    for (int i = 1; i <= 7; ++i)
        UnitOption[size_t(i)]->setText(QString::fromLatin1(names[i - 1]));
    // The last choice is offered again.
    for (int i = 1; i <= 7; ++i)
        if (UnitOption[size_t(i)]->text().trimmed() == Globals::ChosenIonUnit.trimmed()) {
            UnitOption[size_t(i)]->setChecked(true);
            break;
        }
}

void IonUnitsFrm::CmdOK_Click()
{
    for (int i = 1; i <= 7; ++i)
        if (UnitOption[size_t(i)]->isChecked()) {
            Globals::ChosenIonUnit = UnitOption[size_t(i)]->text();
            break;
        }
    accept();
}

void IonUnitsFrm::CmdCancel_Click()
{
    reject();
}

void ShowIonUnitChoice(QWidget* parent, int16_t channel)
{
    // The dialog lives on the stack and gives back no result; callers see the choice in
    // Globals::ChosenIonUnit.
    IonUnitsFrm dialog(parent);
    dialog.ChannelNo = channel;
    platform::ui::prompts().showModal(&dialog);
}

} // namespace RQ197X
