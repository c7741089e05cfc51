// The sheet layouts of the KTXYZ and RQ 98X bench meters, one row per layout.
// Tab names and literal titles are exact, blanks included; dNNN titles are
// dictionary entries; widths are in the workbook's column-width unit, column 1
// always 3000 and the remarks column (dictionary 24) the widest.
//
// Beyond the columns the stored files of these models already have, a few
// sheets carry columns (or a whole sheet) of their own so that every value a
// row writer puts down lands on a built sheet under its own title and nothing
// overwrites another value; the columns stored files have stay where they are:
// - RQ 776 and new-protocol RQ 987 / RQ 981 live: the Rel mV sheet titles its
//   column 6 Offset (the writers put the Rel mV calibration offset there) and
//   moves the remarks title to column 7, where the writers put the remarks;
//   a fourth sheet "  EC  " takes the conductivity readings (mode 5): date,
//   time, conductivity, temperature, status, the three EC calibration texts,
//   remarks in column 9.
// - RQ 797 / KT 704 and KT 734 live pH sheet: calibration buffers 4 and 5 go
//   to the titled columns 13 and 14 (dictionary 213, 214), after the remarks
//   column 12, which keeps the range remarks and the pH warning in every mode.
// - RQ 794 / RQ 799 live: ISE readings (mode 5) go to a fourth sheet
//   " Ch1 - ISE" with the columns of the RQ 797 ISE sheet; mV readings stay on
//   sheet 2 (mV column 3, temperature 4, remarks 5) and Rel mV readings on
//   sheet 3 (offset column 6, remarks 7). Their pH remarks are column 14.
#include "workbook/KTXYZLayouts.h"

namespace KTXYZCode {
namespace {

LayoutColumn d(int n, int width)
{
    return {TitleKind::Dictionary, n, QString(), width};
}
LayoutColumn lit(const char* text, int width)
{
    return {TitleKind::Literal, 0, QString::fromUtf8(text), width};
}
LayoutColumn kind(TitleKind k, int width)
{
    return {k, 0, QString(), width};
}
LayoutColumn T(int width)
{
    return kind(TitleKind::Temperature, width);
}

LayoutSheet sheet(const char* name, std::vector<LayoutColumn> columns, int maxCol = 0)
{
    return {QString::fromUtf8(name), maxCol, std::move(columns)};
}

// ---- live sheets --------------------------------------------------------

// Conductivity readings of the RQ 776 and the new-protocol RQ 987 / RQ 981.
LayoutSheet liveConductivity()
{
    return sheet("  EC  ", {d(22, 3000), d(23, 2000), lit("EC", 2500), d(102, 2000), d(290, 3000), d(291, 3300),
                            d(292, 3300), d(159, 3000), d(24, 10240)});
}

// pH readings with their mV value, and mV readings, of the RQ 776 and the
// new-protocol RQ 987 / RQ 981 (the RQ 986 shares the mV sheet).
LayoutSheet livePhMv()
{
    return sheet("  pH  ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), lit(" mV ", 2000), d(102, 2000),
                            d(290, 3000), d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000), d(89, 2000),
                            d(213, 2000), d(214, 2000), d(24, 10240)});
}
LayoutSheet liveMv()
{
    return sheet("  mV  ", {d(22, 3000), d(23, 2800), lit(" mV ", 2800), d(102, 2800), d(24, 20240)});
}

// The ISE sheet of the RQ 797 / KT 704 layout.
std::vector<LayoutColumn> liveIseColumns()
{
    return {d(22, 3000), d(23, 2800), lit(" ppm ", 2500), lit(" mV  ", 2000), T(2000), d(549, 3000),
            d(45, 3000),  d(85, 3000), d(87, 3000),        d(24, 10240)};
}

// The pH sheet and the mV and Rel mV sheet of the RQ 797 / KT 704 and the
// KT 734 (their names and the width of the time column differ).
LayoutSheet livePhBuffersLast(const char* name, int timeWidth)
{
    return sheet(name, {d(22, 3000), d(23, timeWidth), lit(" pH ", 2000), lit(" mV ", 2000), T(2000), d(290, 3000),
                        d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000), d(89, 2000), d(24, 10240), d(213, 2000),
                        d(214, 2000)});
}
LayoutSheet liveMvRelMv(const char* name)
{
    return sheet(name, {d(22, 3000), d(23, 2800), lit("Rel mV", 2800), lit(" mV ", 2800), T(2800), d(549, 2800),
                        d(86, 2800), d(24, 15740)});
}

// EC, TDS and NaCl sheets of the KT 724 (time column 2000) and KT 734 (2500).
LayoutSheet liveEc(int timeWidth)
{
    return sheet("  EC  ", {d(22, 3000), d(23, timeWidth), kind(TitleKind::EcUnit, 2500), T(2000), d(290, 3000),
                            d(291, 3300), d(292, 3300), d(159, 3000), d(24, 10240)});
}
LayoutSheet liveTds(int timeWidth)
{
    return sheet(" TDS  ", {d(22, 3000), d(23, timeWidth), kind(TitleKind::TdsUnit, 2500), T(2000), d(290, 3000),
                            d(291, 3300), d(292, 3300), d(159, 3000), d(170, 3000), d(24, 10240)});
}
LayoutSheet liveNaCl(int timeWidth)
{
    return sheet(" NaCl ", {d(22, 3000), d(23, timeWidth), lit("NaCl ( % )", 2500), T(2000), d(290, 3000),
                            d(291, 3300), d(292, 3300), d(159, 3000), d(293, 3000), d(24, 10240)});
}

std::vector<SheetLayout> liveLayouts()
{
    std::vector<SheetLayout> v;

    // pH readings (modes 0 to 2) only.
    v.push_back({QStringLiteral("LiveLayoutRQ779"), false, TemperatureRule::None, false, FinalSheet::First,
                 {sheet("  pH  ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), d(102, 2000), d(290, 3000),
                                   d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000), d(89, 2000), d(213, 2000),
                                   d(214, 2000), d(24, 10240)})}});

    // Sheets 1 pH (modes 0-2), 2 mV (3), 3 Rel mV (4), 4 conductivity (5).
    v.push_back({QStringLiteral("LiveLayoutRQ776"), false, TemperatureRule::None, false, FinalSheet::First,
                 {livePhMv(), liveMv(),
                  sheet("Rel mV", {d(22, 3000), d(23, 2800), lit("Rel mV", 2800), lit(" mV ", 2800), d(102, 2800),
                                   d(86, 2800), d(24, 15740)}),
                  liveConductivity()}});

    // RQ 794 and RQ 799: sheets 1 pH, 2 mV, 3 Rel mV, 4 ISE.
    v.push_back({QStringLiteral("LiveLayoutRQ794"), false, TemperatureRule::Unit, false, FinalSheet::First,
                 {sheet(" Ch1 - pH ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), lit(" mV ", 2000), T(2000),
                                       d(290, 3000), d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000),
                                       d(89, 2000), d(213, 2000), d(214, 2000), d(24, 10240)}),
                  sheet(" Ch1 - mV ", {d(22, 3000), d(23, 2800), lit(" mV ", 2800), T(2800), d(24, 20240)}),
                  sheet("Ch1-Rel mV", {d(22, 3000), d(23, 2800), lit("Rel mV", 2800), lit(" mV ", 2800), T(2800),
                                       d(86, 2800), d(24, 15740)}),
                  sheet(" Ch1 - ISE", liveIseColumns())}});

    // RQ 797 and KT 704: sheets 1 pH (modes 0, 1), 2 mV and Rel mV (3, 4),
    // 3 ISE (5).
    v.push_back({QStringLiteral("LiveLayoutRQ797"), false, TemperatureRule::Unit, false, FinalSheet::First,
                 {livePhBuffersLast(" pH ", 2800), liveMvRelMv(" Rel mV "), sheet(" ISE ", liveIseColumns())}});

    // Sheets 1 EC (mode 6), 2 TDS (7), 3 NaCl (8).
    v.push_back({QStringLiteral("LiveLayoutKT724"), false, TemperatureRule::Unit, false, FinalSheet::First,
                 {liveEc(2000), liveTds(2000), liveNaCl(2000)}});

    // Sheets 1 pH (modes 0, 1), 2 mV and Rel mV (3, 4), 3 EC (6), 4 TDS (7),
    // 5 NaCl (8).
    v.push_back({QStringLiteral("LiveLayoutKT734"), false, TemperatureRule::Unit, true, FinalSheet::First,
                 {livePhBuffersLast("  pH  ", 2500), liveMvRelMv("Rel mV"), liveEc(2500), liveTds(2500),
                  liveNaCl(2500)}});

    // Sheets 1 dissolved oxygen in ppm (mode 10), 2 in percent (9).
    v.push_back({QStringLiteral("LiveLayoutKT754"), false, TemperatureRule::Unit, false, FinalSheet::First,
                 {sheet(" D.O.[ppm] ", {d(22, 3000), d(23, 3000), lit(" ppm ", 3000), T(3000), d(24, 18240)}),
                  sheet("  D.O.[%]  ", {d(22, 3000), d(23, 3000), lit("%", 3000), T(3000), d(24, 18240)})}});

    // New protocol. RQ 984: every mode on one sheet.
    v.push_back({QStringLiteral("LiveLayoutRQ984New"), false, TemperatureRule::None, false, FinalSheet::First,
                 {sheet("  pH  ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), d(102, 2000), d(290, 3000),
                                   d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000), d(89, 2000),
                                   d(24, 15240)})}});

    // RQ 987 and RQ 981: sheets 1 pH (modes 0-2), 2 mV (3), 3 Rel mV (4),
    // 4 conductivity (5).
    v.push_back({QStringLiteral("LiveLayoutRQ987New"), false, TemperatureRule::None, false, FinalSheet::First,
                 {livePhMv(), liveMv(),
                  sheet("Rel mV", {d(22, 3000), d(23, 3000), lit("Rel mV", 3000), lit(" mV ", 3000), d(102, 3000),
                                   d(86, 3000), d(24, 15740)}),
                  liveConductivity()}});

    // RQ 986: sheets 1 pH (modes 0-2), 2 mV (3), 3 Rel mV (4), 4 ISE (5).
    v.push_back({QStringLiteral("LiveLayoutRQ986New"), false, TemperatureRule::None, false, FinalSheet::First,
                 {sheet("  pH  ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), lit(" mV ", 2000), d(102, 2000),
                                   d(290, 3000), d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000), d(89, 2000),
                                   d(24, 10240)}),
                  liveMv(),
                  sheet("Rel mV", {d(22, 3000), d(23, 2800), lit("Rel mV", 2800), lit(" mV ", 2800), d(102, 2800),
                                   d(24, 15740)}),
                  sheet("  ppm  ", {d(22, 3000), d(23, 2000), lit(" ppm ", 2500), lit(" mV  ", 2000), d(102, 2000),
                                    d(290, 3000), d(45, 3000), d(85, 3000), d(87, 3000), d(24, 10240)})}});

    // Old protocol: every reading on one sheet named after the model.
    v.push_back({QStringLiteral("LiveLayoutRQ984Old"), false, TemperatureRule::None, false, FinalSheet::First,
                 {sheet(" RQ 984 ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), d(102, 2000), d(86, 2000),
                                     d(45, 2000), d(85, 2000), d(87, 2000), d(89, 2000), d(24, 10240)})}});
    v.push_back({QStringLiteral("LiveLayoutRQ987Old"), false, TemperatureRule::None, false, FinalSheet::First,
                 {sheet(" RQ 987 ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), lit(" mV ", 2000), d(102, 2000),
                                     d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000), d(89, 2000),
                                     d(24, 10240)})}});
    v.push_back({QStringLiteral("LiveLayoutRQ986Old"), false, TemperatureRule::None, false, FinalSheet::First,
                 {sheet(" RQ 986 ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), lit(" mV ", 2000), d(102, 2000),
                                     lit(" ppm ", 2000), d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000),
                                     d(89, 2000), d(24, 10240)})}});
    v.push_back({QStringLiteral("LiveLayoutRQ981Old"), false, TemperatureRule::None, false, FinalSheet::First,
                 {sheet(" RQ 981 ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), lit(" mV ", 2000), d(102, 2000),
                                     d(86, 2000), d(45, 2000), d(85, 2000), d(87, 2000), d(89, 2000),
                                     d(213, 2000), d(214, 2000), d(24, 10240)})}});
    return v;
}

// ---- log sheets ---------------------------------------------------------

LayoutSheet logEc()
{
    return sheet("  EC  ", {d(22, 3000), d(23, 2000), kind(TitleKind::EcUnitTitle, 2500), T(2000), d(290, 2800),
                            d(292, 3000), d(582, 3000), d(580, 2500), d(159, 2900), d(24, 10240)});
}
LayoutSheet logTds()
{
    return sheet(" TDS  ", {d(22, 3000), d(23, 2000), kind(TitleKind::TdsUnitTitle, 2600), T(2000),
                            kind(TitleKind::TdsSheetEc, 2500), d(290, 3000), d(582, 3000), d(580, 3000),
                            d(159, 3000), d(170, 3000), d(24, 10240)});
}
LayoutSheet logNaCl()
{
    return sheet(" NaCl ", {d(22, 3000), d(23, 2000), lit("NaCl ( % )", 2500), T(2000), lit("EC ( mS )", 2500),
                            d(290, 3000), d(582, 3000), d(293, 3000), d(159, 3000), d(24, 10240)});
}
// The Rel mV sheet of the RQ 794 (status title dictionary 290) and of the
// RQ 797 and KT 734 (dictionary 549).
std::vector<LayoutColumn> logRelMv(int statusTitle)
{
    return {d(22, 3000), d(23, 2800), lit("Rel mV", 2800), lit(" mV ", 2800), T(2800), d(statusTitle, 2800),
            d(86, 2800), d(24, 15740)};
}
// pH sheet of the RQ 98X logs: one sheet of the RQ 987 / RQ 981 / RQ 986.
std::vector<LayoutColumn> logRQ98XPh()
{
    return {d(22, 3000), d(23, 2800), lit(" pH ", 2000), lit(" mV ", 2000), d(102, 2000), d(86, 2000),
            d(45, 2000), d(24, 15240)};
}
// mV and Rel mV sheets of the new-protocol RQ 98X logs.
std::vector<LayoutColumn> logRQ98XMv()
{
    return {d(22, 3000), d(23, 2800), lit("Rel mV", 2000), lit(" mV ", 2000), d(102, 2000), d(86, 2000),
            d(24, 17740)};
}
std::vector<LayoutColumn> logRQ984()
{
    return {d(22, 3000), d(23, 2800), lit(" pH ", 2000), d(102, 2000), d(86, 2000), d(45, 2000), d(24, 15240)};
}

std::vector<SheetLayout> logLayouts()
{
    std::vector<SheetLayout> v;
    const auto log = [](const char* name, TemperatureRule t, FinalSheet f, std::vector<LayoutSheet> sheets) {
        return SheetLayout{QString::fromUtf8(name), true, t, false, f, std::move(sheets)};
    };

    // RQ 794 and RQ 799.
    v.push_back(log("SetLogSheetLayoutRQ794", TemperatureRule::Unit, FinalSheet::First,
                    {sheet(" Ch1 - pH ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), lit(" mV ", 2000), T(2000),
                                          d(290, 3000), d(86, 2000), d(45, 2000), d(24, 10240)}),
                     sheet("Ch1-Rel mV", logRelMv(290))}));
    // RQ 797 and KT 704.
    v.push_back(log("SetLogSheetLayoutRQ797", TemperatureRule::Unit, FinalSheet::First,
                    {sheet("   pH   ", {d(22, 3000), d(23, 2800), lit(" pH ", 2000), lit(" mV ", 2000), T(2000),
                                        d(290, 3000), d(86, 2000), d(45, 2000), d(24, 13240)}),
                     sheet(" Rel mV ", logRelMv(549)),
                     sheet("  ISE   ", {d(22, 3000), d(23, 2800), lit(" ppm ", 2500), lit(" mV  ", 2000), T(2000),
                                        d(549, 3000), d(45, 3000), d(24, 13240)})}));
    v.push_back(log("SetLogSheetLayoutKT724", TemperatureRule::Unit, FinalSheet::First, {logEc(), logTds(), logNaCl()}));
    v.push_back(log("SetLogSheetLayoutKT734", TemperatureRule::Unit, FinalSheet::First,
                    {sheet("  pH  ", {d(22, 3000), d(23, 2000), lit(" pH ", 2000), lit(" mV ", 2000), T(2000),
                                      d(290, 3000), d(86, 2000), d(45, 2000), d(24, 10240)}),
                     sheet("Rel mV", logRelMv(549)), logEc(), logTds(), logNaCl()}));
    v.push_back(log("SetLogSheetLayoutKT754", TemperatureRule::UnitLabel, FinalSheet::First,
                    {sheet(" D.O.[ppm] ", {d(22, 3000), d(23, 2800), lit(" ppm ", 2800), T(2800), d(556, 2800),
                                           d(557, 2800), d(24, 16240)}),
                     sheet(" D.O. [%]", {d(22, 3000), d(23, 2800), lit(" % ", 2800), T(2800), d(556, 2800),
                                         d(557, 2800), d(24, 16240)})}));

    // RQ 98X: the sheet of ReadingMode stays current.
    const TemperatureRule none = TemperatureRule::None;
    const FinalSheet mode = FinalSheet::ReadingMode;
    v.push_back(log("SetLogSheetLayoutRQ984Old", none, mode, {sheet(" RQ 984 ", logRQ984())}));
    v.push_back(log("SetLogSheetLayoutRQ984New", none, mode, {sheet("  pH  ", logRQ984())}));
    // The old-protocol sheet offers a ninth, untitled column.
    v.push_back(log("SetLogSheetLayoutRQ987Old", none, mode, {sheet(" RQ 987 ", logRQ98XPh(), 9)}));
    v.push_back(log("SetLogSheetLayoutRQ981Old", none, mode, {sheet("pH && mV", logRQ98XPh(), 9)}));
    v.push_back(log("SetLogSheetLayoutRQ987New", none, mode,
                    {sheet("  pH  ", logRQ98XPh()), sheet("  mV  ", logRQ98XMv()), sheet("Rel mV", logRQ98XMv())}));
    v.push_back(log("SetLogSheetLayoutRQ981New", none, mode,
                    {sheet("  pH  ", logRQ98XPh()), sheet("  mV  ", logRQ98XMv()), sheet("Rel mV", logRQ98XMv())}));
    v.push_back(log("SetLogSheetLayoutRQ986Old", none, mode,
                    {sheet("RQ 986", {d(22, 3000), d(23, 2800), lit(" pH ", 2000), lit(" mV ", 2000), d(102, 2000),
                                      lit("ppm", 2000), d(86, 2000), d(45, 2000), d(24, 15240)})}));
    v.push_back(log("SetLogSheetLayoutRQ986New", none, mode,
                    {sheet("  pH   ", logRQ98XPh()), sheet("  mV   ", logRQ98XMv()), sheet("Rel mV ", logRQ98XMv()),
                     sheet("  ppm  ", {d(22, 3000), d(23, 2800), lit(" ppm ", 2000), lit(" mV ", 2000),
                                       d(102, 2000), d(45, 2000), d(24, 15240)})}));
    return v;
}

const SheetLayout* find(const std::vector<SheetLayout>& layouts, const QString& procedure)
{
    for (const SheetLayout& l : layouts)
        if (l.procedure == procedure)
            return &l;
    return nullptr;
}

bool in(const QString& m, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (m == QLatin1String(n))
            return true;
    return false;
}

} // namespace

const SheetLayout* LiveLayoutOf(const QString& model, bool newProtocol)
{
    static const std::vector<SheetLayout> layouts = liveLayouts();
    const QString m = model.trimmed();
    const char* p = nullptr;
    if (m == QLatin1String("RQ 779"))
        p = "LiveLayoutRQ779";
    else if (m == QLatin1String("RQ 776"))
        p = "LiveLayoutRQ776";
    else if (in(m, {"RQ 794", "RQ 799"}))
        p = "LiveLayoutRQ794";
    else if (in(m, {"RQ 797", "KT 704"}))
        p = "LiveLayoutRQ797";
    else if (m == QLatin1String("KT 724"))
        p = "LiveLayoutKT724";
    else if (m == QLatin1String("KT 734"))
        p = "LiveLayoutKT734";
    else if (m == QLatin1String("KT 754"))
        p = "LiveLayoutKT754";
    else if (m == QLatin1String("RQ 984"))
        p = newProtocol ? "LiveLayoutRQ984New" : "LiveLayoutRQ984Old";
    else if (m == QLatin1String("RQ 987"))
        p = newProtocol ? "LiveLayoutRQ987New" : "LiveLayoutRQ987Old";
    else if (m == QLatin1String("RQ 986"))
        p = newProtocol ? "LiveLayoutRQ986New" : "LiveLayoutRQ986Old";
    else if (m == QLatin1String("RQ 981"))
        p = newProtocol ? "LiveLayoutRQ987New" : "LiveLayoutRQ981Old";
    return p ? find(layouts, QString::fromLatin1(p)) : nullptr;
}

const SheetLayout* LogLayoutOf(const QString& model, bool newProtocol)
{
    static const std::vector<SheetLayout> layouts = logLayouts();
    const QString m = model.trimmed();
    QString p;
    if (in(m, {"RQ 794", "RQ 799"}))
        p = QStringLiteral("SetLogSheetLayoutRQ794");
    else if (in(m, {"RQ 797", "KT 704"}))
        p = QStringLiteral("SetLogSheetLayoutRQ797");
    else if (in(m, {"KT 724", "KT 734", "KT 754"}))
        p = QStringLiteral("SetLogSheetLayout") + QString(m).remove(QLatin1Char(' '));
    else if (in(m, {"RQ 984", "RQ 987", "RQ 986", "RQ 981"}))
        p = QStringLiteral("SetLogSheetLayout") + QString(m).remove(QLatin1Char(' '))
            + (newProtocol ? QStringLiteral("New") : QStringLiteral("Old"));
    return p.isEmpty() ? nullptr : find(layouts, p);
}

} // namespace KTXYZCode
