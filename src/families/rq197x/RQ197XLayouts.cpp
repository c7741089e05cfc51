/*
 * Composes the column plan of each live sheet and has the bench window's first workbook laid out
 * by it. The model name picks the sheets, one builder per measuring mode lists the columns with
 * their titles and widths, and the same builder serves both channels with another sheet name and
 * temperature title. The remarks lookup composes the same plan again instead of keeping its own
 * table, so it follows when columns are added or moved.
 */
#include "families/rq197x/RQ197XLayouts.h"

#include "families/rq197x/RQ197XShared.h"

#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "workbook/BenchWindow.h"

namespace RQ197X {

namespace {

using KTXYZCode::LayoutColumn;
using KTXYZCode::LayoutSheet;
using KTXYZCode::SheetLayout;
using KTXYZCode::TitleKind;

// The heading of the remarks column.
constexpr int RemarksTitle = 24;

LayoutColumn dict(int n, int width)
{
    return {TitleKind::Dictionary, n, {}, width};
}

LayoutColumn text(const QString& t, int width)
{
    return {TitleKind::Literal, 0, t, width};
}

LayoutSheet phSheet(const QString& name, const QString& t)
{
    // The number after the name is the count of the columns listed, 14 here; a column added or
    // removed must change it too, and likewise in the other sheet builders.
    return {name, 14, {dict(22, 3000), dict(23, 2000), text(QStringLiteral(" pH "), 2000), text(QStringLiteral(" mV "), 2000),
                       text(t, 2000), dict(290, 3000), dict(86, 2000), dict(45, 2000), dict(85, 2000), dict(87, 2000),
                       dict(89, 2000), dict(213, 2000), dict(214, 2000), dict(RemarksTitle, 13240)}};
}

LayoutSheet mvSheet(const QString& name, const QString& t)
{
    return {name, 6, {dict(22, 3000), dict(23, 2800), text(QStringLiteral(" mV "), 2800), text(t, 2800),
                      dict(290, 2800), dict(RemarksTitle, 20240)}};
}

LayoutSheet relMvSheet(const QString& name, const QString& t)
{
    return {name, 8, {dict(22, 3000), dict(23, 2800), text(QStringLiteral("Rel mV"), 2800), text(QStringLiteral(" mV "), 2800),
                      text(t, 2800), dict(290, 2800), dict(86, 2800), dict(RemarksTitle, 15740)}};
}

// The temperature column (6) is given the width of its neighbours.
LayoutSheet ionSheet(const QString& name, const QString& t)
{
    return {name, 15, {dict(22, 3000), dict(23, 2000), text(QStringLiteral(" Ion "), 2500), dict(108, 2000),
                       text(QStringLiteral(" mV  "), 2000), text(t, 2000), dict(290, 3000), dict(538, 3000),
                       dict(45, 2000), dict(85, 2000), dict(87, 2000), dict(89, 2000), dict(213, 2000), dict(214, 2000),
                       dict(RemarksTitle, 13240)}};
}

void build(const QString& model, int source)
{
    // Both titles stay empty for a source outside 1 to 4. From an opened workbook, the second
    // title is taken for the RQ 1979 alone, since the RQ 1977 has no channel 2 sheets.
    QString t1;
    QString t2;
    if (source == 1 || source == 2) {
        t1 = t2 = TemperatureUnitText();
    } else if (source == 3 || source == 4) {
        t1 = Globals::FileChannelTexts[0];
        if (model == QLatin1String("RQ 1979"))
            t2 = Globals::FileChannelTexts[1];
    }
    if (workbook::BenchWindow* w = workbook::benchWindow())
        KTXYZCode::BuildSheetLayout(w->F1Book1(), LiveLayout(model, t1, t2));
}

} // namespace

SheetLayout LiveLayout(const QString& model, const QString& t1, const QString& t2)
{
    SheetLayout layout;
    layout.procedure = QStringLiteral("RQ197X.LayoutSheets");
    const QString m = model.trimmed();
    if (m == QLatin1String("RQ 1977")) {
        layout.sheets = {phSheet(QStringLiteral(" Ch1 - pH "), t1), mvSheet(QStringLiteral(" Ch1 - mV "), t1),
                         relMvSheet(QStringLiteral("Ch1-Rel mV"), t1)};
    } else if (m == QLatin1String("RQ 1979")) {
        // The order is what the LCD code counts on when it turns the workbook: channel 2 in Rel mV
        // is (2 - 1) x 4 + 2 + 1 = 7, the seventh sheet here.
        layout.sheets = {phSheet(QStringLiteral(" Ch1 - pH "), t1),  mvSheet(QStringLiteral(" Ch1 - mV "), t1),
                         relMvSheet(QStringLiteral("Ch1-Rel mV"), t1), ionSheet(QStringLiteral(" Ch1-Ion  "), t1),
                         phSheet(QStringLiteral(" Ch2 - pH "), t2),  mvSheet(QStringLiteral(" Ch2 - mV "), t2),
                         relMvSheet(QStringLiteral("Ch2-Rel mV"), t2), ionSheet(QStringLiteral(" Ch2-Ion  "), t2)};
    }
    return layout;
}

int RemarksColumn(const QString& model, int sheet)
{
    // Empty temperature titles do for the search, as they change neither the number nor the order
    // of the columns.
    const SheetLayout layout = LiveLayout(model, QString(), QString());
    if (sheet < 1 || sheet > int(layout.sheets.size()))
        return 0;
    const std::vector<LayoutColumn>& columns = layout.sheets[size_t(sheet - 1)].columns;
    // The kind is tested along with the number because literal columns carry 0 there. On a pH
    // sheet the match is at index 13, which gives column 14.
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k].kind == TitleKind::Dictionary && columns[k].dict == RemarksTitle)
            return int(k) + 1;
    return 0;
}

void LayoutSheets()
{
    const QString m = app::model();
    if (m == QLatin1String("RQ 1977"))
        LayoutSheets1977(1);
    else if (m == QLatin1String("RQ 1979"))
        LayoutSheets1979(1);
}

void LayoutSheets1977(int source)
{
    build(QStringLiteral("RQ 1977"), source);
}

void LayoutSheets1979(int source)
{
    build(QStringLiteral("RQ 1979"), source);
}

} // namespace RQ197X
