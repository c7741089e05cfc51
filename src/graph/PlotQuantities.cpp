/*
 * Fills PlotUnits, whose slots 1 to 4 hold the unit texts of the plotted quantities.
 * SetSeriesUnits chooses the source by model, either a family routine or the bench command table,
 * while ApplyTemperatureUnit copies the printer command descriptions and settles a combined
 * temperature unit. Both write the same slots, so the later call wins, and both put "NULL" in the
 * slots past the count so that no earlier unit lingers there.
 */
#include "graph/PlotQuantities.h"

#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "core/PhotometerModels.h"
#include "graph/GraphData.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "core/link/PrinterCommands.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>

namespace Modulo3 {

namespace {

// The unit of the RQ556XX reading by the selected input (conductivity, TDS,
// salinity, resistivity); nothing for another input.
void setConductivityUnit()
{
    static constexpr int units[4] = {1, 3, 5, 6};
    const int input = Globals::InputChannel;
    // Any other input leaves slot 1 as it was; the test also guards the index into units, where
    // input 2 picks code 5.
    if (input < 0 || input > 3)
        return;
    Globals::PlotUnits[1] = workbook::family::RQ556XXUnit(units[input]);
}

QString tableUnit(int j)
{
    return j >= 1 && j <= 4 ? Globals::BenchCommands.um[size_t(j)] : QString();
}

} // namespace

void SetSeriesUnits()
{
    using namespace Globals;
    const int n = PlotUnitCount;
    int k = n;
    const QString m = app::model();
    for (int j = 1; j <= n; ++j) {
        // Only slot 1 depends on the input. For j from 2 on, these models match no other list and
        // reach the table branch at the end.
        if (j == 1 && app::IsOneOf(m, {"RQ 55694", "RQ 9644", "RQ 5569", "RQ 5363", "RQ 5362"})) {
            setConductivityUnit();
        } else if (app::IsOneOf(m, {"RQ 779", "RQ 776", "RQ 794", "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734",
                                    "KT 754"})) {
            workbook::family::KtxyzSetPlotUnits();
        } else if (app::IsOneOf(m, {"RQ 984", "RQ 987", "RQ 986", "RQ 981"})) {
            if (KTXYZCode::IsNewFirmware(FirmwareVersion) || FileHasNewLayout)
                workbook::family::KtxyzSetPlotUnits();
            else
                PlotUnits[size_t(std::min(j, 4))] = tableUnit(j);
        } else if (m == QLatin1String("RQ 988")) {
            workbook::family::RQ988SetGraphUnits();
        } else if (app::IsOneOf(m, {"RQ 1977", "RQ 1997"})) {
            workbook::family::RQ197XSetPlotUnits1977();
        } else if (app::IsOneOf(m, {"RQ 1979", "RQ 1999"})) {
            workbook::family::RQ197XSetPlotUnits1979();
        } else if (app::IsOneOf(m, {"RQ 56867R", "RQ 56887R", "RQ 56869R", "RQ 56889R"})) {
            workbook::family::ThermometerSetGraphUnits();
        } else if (j <= 4) {
            PlotUnits[size_t(j)] = tableUnit(j);
        }
        // Runs after the chain above and overwrites its result for listed models. Without a bench
        // window the unit already set stays.
        if (PortableMode == 0 && workbook::family::IsListedModel(m)) {
            if (m == QLatin1String("RQ 50277")) {
                workbook::family::RQ50277SetGraphUnits();
            } else if (j <= 4) {
                // The photometer's unit stands in row 1, column 4 of its sheet.
                if (workbook::BenchWindow* w = workbook::benchWindow())
                    basic::PassOver([&] { PlotUnits[size_t(j)] = w->F1Book1().TextRC(1, 4); });
            }
        }
        // The count is read again after each pass, so a change made by a family routine decides
        // where the "NULL" slots begin. The loop itself still runs to the n read at the start.
        k = PlotUnitCount;
    }
    // With a count of 2, slots 3 and 4 become "NULL"; with 0 or less, all four do.
    for (int i = std::max(k, 0) + 1; i <= 4; ++i)
        PlotUnits[size_t(i)] = QStringLiteral("NULL");
}

} // namespace Modulo3

namespace ArkiFunz {

void ApplyTemperatureUnit(bool reviewed)
{
    using namespace Globals;
    // Held to 0 to 4 because the count serves as an index into both arrays.
    const int count = std::clamp<int>(PlotUnitCount, 0, 4);
    const bool portable = app::IsOneOf(CurrentModel, {"RQ 53341", "RQ 53347", "RQ 53314", "RQ 53394", "RQ 53377",
                                                      "RQ 53374", "RQ 53964", "RQ 53914"});
    for (int i = 1; i <= count; ++i) {
        PlotUnits[size_t(i)] = PrinterCommands.descr[size_t(i)];
        // Only the exact text "°C/°F" is replaced, by the unit PortableCelsius selects; with
        // reviewed set, the combined text stays.
        if (portable && !reviewed && PlotUnits[size_t(i)] == QStringLiteral("°C/°F"))
            PlotUnits[size_t(i)] = PortableCelsius ? QStringLiteral("°C") : QStringLiteral("°F");
    }
    for (int i = count + 1; i <= 4; ++i)
        PlotUnits[size_t(i)] = QStringLiteral("NULL");
}

} // namespace ArkiFunz
