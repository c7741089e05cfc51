// KTXYZ plot quantities and the graph caption, as rows of tables.
#include "families/ktxyz/KTXYZPlot.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "graph/GraphData.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"
#include "workbook/WorkbookGlobals.h"

#include <initializer_list>

namespace KTXYZCode {

namespace {

using workbook::benchBook;
using workbook::benchSheet;

using app::D;
using basic::PassOver;

// One series text: a literal; C (Celsius), TL (the bench temperature label),
// T (TL for meters' data, the file's temperature header for opened files),
// Tp (a lot's temperature), EC and TDS (by the column-3 title); Skip leaves
// the entry as it was.
enum class Kind { Skip, Literal, C, TL, T, Tp, EC, TDS };
// One entry of a row. The default kind is Skip, so Keep and L("") differ: Keep leaves the
// PlotUnits entry of the plot before, while L("") overwrites it with an empty text.
struct Text {
    Kind kind = Kind::Skip;
    // Read for Kind::Literal alone; UTF-8 bytes, as textOf decodes them.
    const char* literal = "";
};
constexpr Text L(const char* s) { return {Kind::Literal, s}; }
constexpr Text C{Kind::C};
constexpr Text TL{Kind::TL};
constexpr Text T{Kind::T};
constexpr Text Tp{Kind::Tp};
constexpr Text EC{Kind::EC};
constexpr Text TDS{Kind::TDS};
constexpr Text Keep{};

using List = std::initializer_list<int>;
using Models = std::initializer_list<const char*>;

// A row applies when its models, modes and, in the bench table, sheets all hold the current value.
// The search stops at the first such row, so a new row that overlaps an earlier one would be
// hidden by it.
struct UnitsRow {
    Models models;
    List modes;   // sheet modes, or lot modes for the lot table
    List sheets;  // empty for the lot table
    // Goes to PlotUnitCount as it stands; it is not derived from the series, so the two have to be
    // kept in step by hand.
    int16_t count;
    Text series[3];
};

// An initializer_list refers to its elements and a copy does not duplicate them. These named lists
// therefore live at namespace scope, as long as the tables that copy them, and stand above those
// tables so that they are initialized first.
const List live{1, 3};
const List logs{2, 4};
const List all{1, 2, 3, 4};
const Models rq79x{"RQ 794", "RQ 797", "RQ 799", "KT 704"};
const Models kt7x4{"KT 724", "KT 734", "KT 754"};
const Models rq987{"RQ 987", "RQ 981"};

// Example: an RQ 776 in sheet mode 1 on sheet 2 gets count 2, "mV" and the Celsius label, and
// PlotUnits[3] stays as it was. In sheet mode 2 the same model has no row, so its former units
// stay.
const UnitsRow benchRows[] = {
    {{"RQ 779"}, live, {1, 2, 3}, 2, {L("pH"), C, L("")}},
    {{"RQ 984"}, live, {1}, 2, {L("pH"), C, L("")}},
    {{"RQ 776"}, live, {1}, 3, {L("pH"), L("mV"), C}},
    {{"RQ 776"}, live, {2}, 2, {L("mV"), C, Keep}},
    {{"RQ 776"}, live, {3}, 3, {L("Rel mV"), L("mV"), C}},
    {rq79x, all, {1}, 3, {L("pH"), L("mV"), T}},
    {rq79x, all, {2}, 3, {L("Rel mV"), L("mV"), T}},
    {rq79x, all, {3}, 3, {L("ppm"), L("mV"), T}},
    {rq79x, logs, {4}, 3, {L("Rel mV"), L("mV"), T}},
    {{"KT 724"}, all, {1}, 2, {EC, T, Keep}},
    {{"KT 724"}, all, {2}, 2, {TDS, T, Keep}},
    {{"KT 724"}, all, {3}, 2, {L("%"), T, Keep}},
    {{"KT 734"}, all, {1}, 3, {L("pH"), L("mV"), T}},
    {{"KT 734"}, all, {2}, 3, {L("Rel mV"), L("mV"), T}},
    {{"KT 734"}, all, {3}, 2, {EC, T, Keep}},
    {{"KT 734"}, all, {4}, 2, {TDS, T, Keep}},
    {{"KT 734"}, all, {5}, 2, {L("%"), T, Keep}},
    {{"KT 754"}, all, {1}, 2, {L("ppm"), TL, L("")}},
    {{"KT 754"}, all, {2}, 2, {L("%"), TL, L("")}},
    {rq987, live, {1}, 3, {L("pH"), L("mV"), C}},
    {rq987, live, {2}, 2, {L("mV"), C, Keep}},
    {rq987, live, {3}, 3, {L("Rel mV"), L("mV"), C}},
    {rq987, logs, {1}, 3, {L("pH"), L("mV"), C}},
    {rq987, logs, {2, 3}, 3, {L("Rel mV"), L("mV"), C}},
    {{"RQ 986"}, live, {1}, 3, {L("pH"), L("mV"), C}},
    {{"RQ 986"}, live, {2}, 2, {L("mV"), C, Keep}},
    {{"RQ 986"}, live, {3}, 3, {L("Rel mV"), L("mV"), C}},
    {{"RQ 986"}, all, {4}, 3, {L("ppm"), L("mV"), C}},
    {{"RQ 986"}, logs, {1}, 3, {L("pH"), L("mV"), C}},
    {{"RQ 986"}, logs, {2, 3}, 3, {L("Rel mV"), L("mV"), C}},
};

// The empty sheets list would fail has() for any sheet, so these rows work only with
// SetLotPlotUnits, which does not test it.
const UnitsRow lotRows[] = {
    {{"RQ 794", "RQ 799", "RQ 797", "KT 704"}, {0, 1}, {}, 3, {L("pH"), L("mV"), Tp}},
    {{"RQ 794", "RQ 799", "RQ 797", "KT 704"}, {3, 4, 13, 14}, {}, 3, {L("Rel mV"), L("mV"), Tp}},
    {{"RQ 794", "RQ 799", "RQ 797", "KT 704"}, {15}, {}, 3, {L("ppm"), L("mV"), Tp}},
    {kt7x4, {0, 1}, {}, 3, {L("pH"), L("mV"), Tp}},
    {kt7x4, {3, 4}, {}, 3, {L("Rel mV"), L("mV"), Tp}},
    {kt7x4, {6}, {}, 2, {L("µS"), Tp, Keep}},
    {kt7x4, {7}, {}, 2, {L("ppm"), Tp, Keep}},
    {kt7x4, {8}, {}, 2, {L("%"), Tp, Keep}},
};

// The remarks column by sheet (1 to 8) for each model group: RQ 779 and
// RQ 984; RQ 776 and RQ 987; KT 734; RQ 986 and RQ 981; every other model.
struct CaptionRow {
    // Indexed by the result of captionGroup; a new group needs a column in both tables.
    int columns[5];
};
// Sheets count from 1, so entry 0 is a filler that PlotCaptionColumn never reaches.
const CaptionRow liveCaptions[9] = {
    {},
    {{13, 14, 12, 9, 12}}, {{13, 14, 12, 9, 12}}, {{5, 5, 8, 9, 5}}, {{7, 7, 8, 9, 7}},
    {{9, 9, 9, 9, 9}},     {{9, 9, 9, 9, 9}},     {{10, 10, 10, 10, 10}}, {{10, 10, 10, 10, 10}},
};
const CaptionRow logCaptions[9] = {
    {},
    {{9, 9, 9, 9, 9}},     {{9, 9, 9, 9, 9}},     {{9, 9, 8, 9, 9}},      {{7, 7, 8, 9, 7}},
    {{10, 10, 10, 9, 10}}, {{10, 10, 10, 10, 10}}, {{11, 11, 11, 11, 11}}, {{10, 10, 10, 10, 10}},
};

// The groups differ from those of the unit rows: the RQ 981 shares its units with the RQ 987, but
// its remarks column with the RQ 986.
int captionGroup(const QString& m)
{
    if (app::IsOneOf(m, {"RQ 779", "RQ 984"}))
        return 0;
    if (app::IsOneOf(m, {"RQ 776", "RQ 987"}))
        return 1;
    if (m == QLatin1String("KT 734"))
        return 2;
    if (app::IsOneOf(m, {"RQ 986", "RQ 981"}))
        return 3;
    return 4;
}

bool has(List list, int v)
{
    for (int x : list)
        if (x == v)
            return true;
    return false;
}

// Tells a title that could not be read from one that is empty: `read` stays false without a
// workbook and otherwise takes the outcome of the guarded step. textOf falls back to a default
// unit for the first case only.
QString columnThreeTitle(bool& read)
{
    QString title;
    read = false;
    if (platform::book::Workbook* book = benchBook())
        read = PassOver([&] { title = book->ColText(3); });
    return title;
}

// The bench temperature label (the KTXYZ link's TempUnitLabel), from the
// unit in use, so that a plot before any reading names it as well.
QString benchTemperatureLabel()
{
    return D(Globals::TemperatureUnit == 0 ? 441 : 181);
}

QString textOf(const Text& x)
{
    using namespace Globals;
    switch (x.kind) {
    // The micro sign of "µS" takes two bytes in UTF-8; a Latin-1 conversion would turn it into two
    // characters.
    case Kind::Literal: return QString::fromUtf8(x.literal);
    case Kind::C: return D(181);
    case Kind::TL: return benchTemperatureLabel();
    // Sheet modes 3 and 4 are the opened files, whose temperatures keep the unit named in the file
    // whatever TemperatureUnit says now.
    case Kind::T: return SheetMode == 3 || SheetMode == 4 ? FileTempHeader : benchTemperatureLabel();
    case Kind::Tp:
        if (PortableConnected)
            return D(TemperatureUnit == 0 ? 277 : 276);
        return FileTempHeader;
    case Kind::EC: {
        bool read = false;
        const QString title = columnThreeTitle(read);
        // An unread title gives dictionary 304; a title that was read but lacks that text, an
        // empty one included, gives "mS".
        return !read || title.contains(D(304)) ? D(304) : QStringLiteral("mS");
    }
    case Kind::TDS: {
        bool read = false;
        const QString title = columnThreeTitle(read);
        return !read || title.contains(QLatin1String("ppm")) ? QStringLiteral("ppm") : QStringLiteral("g/L");
    }
    case Kind::Skip: break;
    }
    return {};
}

// Series 0 to 2 of the row go to PlotUnits 1 to 3; entry 0 is not touched. The count is set even
// where a series is skipped, so with count 2 and Keep the third entry may still hold an older
// text.
void apply(const UnitsRow& row)
{
    Globals::PlotUnitCount = row.count;
    for (int k = 0; k < 3; ++k)
        if (row.series[k].kind != Kind::Skip)
            Globals::PlotUnits[size_t(k + 1)] = textOf(row.series[k]);
}

// Compares whole names, case included, so the model has to be trimmed beforehand.
bool listed(Models models, const QString& m)
{
    for (const char* name : models)
        if (m == QLatin1String(name))
            return true;
    return false;
}

} // namespace

// The two RQ 197X models leave before the sheet is looked up, as their own family picks the units.
void SetPlotUnits()
{
    const QString m = app::model();
    if (m == QLatin1String("RQ 1977")) {
        workbook::family::RQ197XSetPlotUnits1977();
        return;
    }
    if (m == QLatin1String("RQ 1979")) {
        workbook::family::RQ197XSetPlotUnits1979();
        return;
    }
    const int sheet = benchSheet();
    for (const UnitsRow& row : benchRows)
        if (listed(row.models, m) && has(row.modes, Globals::SheetMode) && has(row.sheets, sheet)) {
            apply(row);
            return;
        }
}

// Looks up model and lot mode alone. Example: a KT 734 with lot mode 7 gets count 2, "ppm" and the
// lot's temperature label; with lot mode 5 no row matches and nothing changes.
void SetLotPlotUnits(int16_t lotMode)
{
    const QString m = app::model();
    for (const UnitsRow& row : lotRows)
        if (listed(row.models, m) && has(row.modes, lotMode)) {
            apply(row);
            return;
        }
}

int PlotCaptionColumn(const QString& trimmedModel, int sheetMode, int sheet)
{
    // Keeps the index inside the nine-row tables. It is also the sole source of 0: a model not
    // named in captionGroup falls into group 4 and still gets a column.
    if (sheetMode < 1 || sheetMode > 4 || sheet < 1 || sheet > 8)
        return 0;
    // Odd sheet modes take the live table, even ones the log table. Example: RQ 776, sheet mode 2,
    // sheet 4 reads logCaptions[4].columns[1], which is 7.
    const CaptionRow* table = sheetMode == 1 || sheetMode == 3 ? liveCaptions : logCaptions;
    return table[sheet].columns[captionGroup(trimmedModel)];
}

QString GetPlotCaption()
{
    platform::book::Workbook* book = benchBook();
    if (!book)
        return {};
    const int column = PlotCaptionColumn(app::model(), Globals::SheetMode, benchSheet());
    if (column == 0)
        return {};
    QString caption;
    // A cell that cannot be read leaves the caption empty instead of stopping the plot.
    PassOver([&] { caption = book->TextRC(1, column); });
    return caption;
}

} // namespace KTXYZCode
