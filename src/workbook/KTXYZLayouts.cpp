/*
 * Turns a layout from the tables into a formatted bench workbook. The model and protocol pick the
 * layout, the titles that depend on program state are worked out once, and then the sheets are
 * built one after another, each made current before it is formatted. Calls on the workbook act on
 * its current sheet, so the order of sheet switches matters throughout. Nearly every workbook call
 * is wrapped on its own, so a refused step does not stop the ones after it. Models without a table
 * layout are handed to their family's own code, or left alone.
 */
#include "workbook/KTXYZLayouts.h"
#include "core/link/KTXYZLinkGlobals.h"

#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/Family.h"
#include "workbook/WorkbookGlobals.h"
#include "workbook/RQ988Globals.h"

namespace KTXYZCode {

using basic::PassOver;
using platform::book::Workbook;

namespace {

// Settings of the workbook that the layouts set by number only: two for the
// book right after the sheet count, then per sheet six switches before the
// selection rows and one after the scroll bar.
constexpr int kSheetTabs = 109;
constexpr int kBookSetting6 = 6;
constexpr int kSheetOn[] = {60, 36};
constexpr int kSheetOff[] = {72, 26, 27, 75};
constexpr int kSheetAfterScrollBar = 16;
constexpr int kZoom = 90;

using app::D;

// The titles that depend on the program's state, chosen once per build.
struct StateTitles {
    // Empty members give empty titles. The ec and tds texts serve both as a whole title and as the
    // part put between the brackets of "EC ( ... )" and "TDS ( ... )".
    QString temperature;
    QString ec;
    QString tds;
};

StateTitles stateTitles(const SheetLayout& layout)
{
    // The workbook shows an opened file of this layout's kind.
    const bool opened = Globals::SheetMode == (layout.log ? 4 : 3);
    // A log layout built in mode 3, or a live one in mode 4, does not count as opened and takes
    // its titles from the program's state instead of the file.
    StateTitles t;
    const QString byUnit = Globals::TemperatureUnit == 0 ? D(441) : D(181);
    switch (layout.temperature) {
    case TemperatureRule::None:
        break;
    case TemperatureRule::Unit:
        t.temperature = opened ? Globals::FileTempHeader : byUnit;
        break;
    case TemperatureRule::UnitLabel:
        // The unit label that the LCD panel took when it was last cleared.
        t.temperature = opened ? Globals::FileTempHeader : Globals::TempUnitLabel;
        break;
    }
    t.ec = opened ? Globals::FileEcUnit : QStringLiteral("EC");
    t.tds = opened ? Globals::FileTdsUnit : QStringLiteral("TDS");
    return t;
}

QString titleOf(const LayoutColumn& c, const StateTitles& s)
{
    switch (c.kind) {
    case TitleKind::Literal:
        return c.text;
    case TitleKind::Dictionary:
        return D(c.dict);
    case TitleKind::Temperature:
        return s.temperature;
    case TitleKind::EcUnit:
        return s.ec;
    case TitleKind::TdsUnit:
        return s.tds;
    case TitleKind::EcUnitTitle:
        return QStringLiteral("EC ( ") + s.ec + QStringLiteral(" )");
    case TitleKind::TdsUnitTitle:
        return QStringLiteral("TDS ( ") + s.tds + QStringLiteral(" )");
    // The conductivity title on the TDS sheet follows the TDS unit, and only the exact text "ppm"
    // selects dictionary 304. The live text "TDS" therefore leads to mS.
    case TitleKind::TdsSheetEc:
        return s.tds == QLatin1String("ppm") ? QStringLiteral("EC ( ") + D(304) + QStringLiteral(" )")
                                             : QStringLiteral("EC ( mS )");
    case TitleKind::EcDictUnit:
        return QStringLiteral("EC ( ") + D(304) + QStringLiteral(" )");
    case TitleKind::StandardUnit:
        return D(291) + QStringLiteral("( ") + D(304) + QStringLiteral(" )");
    }
    return QString();
}

// Formats whichever sheet is current, so the caller must have switched to it. The column count is
// set first, ahead of the titles and widths that refer to those columns.
void buildSheet(Workbook& book, const LayoutSheet& sheet, const StateTitles& titles)
{
    PassOver([&] { book.SetMaxCol(sheet.columnCount()); });
    for (int id : kSheetOn)
        PassOver([&] { book.SetSheetSetting(id, true); });
    for (int id : kSheetOff)
        PassOver([&] { book.SetSheetSetting(id, false); });
    PassOver([&] { book.SetSelStartRow(2); });
    PassOver([&] { book.SetSelEndRow(2); });
    PassOver([&] { book.SetShowVScrollBar(true); });
    PassOver([&] { book.SetSheetSetting(kSheetAfterScrollBar, 1); });

    // Titled and offered columns can differ: the old-protocol RQ 987 log titles eight and offers
    // nine, so the second loop blanks the title of column 9.
    const int titled = static_cast<int>(sheet.columns.size());
    for (int j = 1; j <= titled; ++j)
        PassOver([&] { book.SetColText(j, titleOf(sheet.columns[size_t(j - 1)], titles)); });
    // A column offered without a title shows its letter, not a title left
    // by an earlier layout.
    for (int j = titled + 1; j <= sheet.columnCount(); ++j)
        PassOver([&] { book.SetColText(j, QString()); });

    // Column 1 alone, then runs of adjacent columns of the same width.
    if (titled > 0)
        PassOver([&] { book.SetColWidth(1, sheet.columns.front().width); });
    // The list index starts at 0 and the columns at 1, so columns[last] is the column after last.
    // For widths 3000, 3000, 3000, 3000, 18240 the first run starts at 2 and grows to 4, giving
    // one call for columns 2 to 4 and another for column 5.
    for (int first = 2; first <= titled;) {
        const int width = sheet.columns[size_t(first - 1)].width;
        int last = first;
        while (last < titled && sheet.columns[size_t(last)].width == width)
            ++last;
        PassOver([&] { book.SetColWidth(first, last, width, false); });
        first = last + 1;
    }
}

} // namespace

bool UsesNewProtocolLayout()
{
    // The file flag counts only while a file is shown, so a value left from an earlier file cannot
    // affect live readings or a download. New firmware is enough by itself in any mode.
    const bool showsFile = Globals::SheetMode == 3 || Globals::SheetMode == 4;
    return IsNewFirmware(Globals::FirmwareVersion) || (showsFile && Globals::FileHasNewLayout);
}

void BuildSheetLayout(Workbook& book, const SheetLayout& layout)
{
    const StateTitles titles = stateTitles(layout);
    // The titles above do not read these two units, so the reset changes no heading of this build.
    // In the tables only the live KT 734 layout asks for it.
    if (layout.resetsUnits) {
        Globals::EcUnit = QStringLiteral("mS");
        Globals::TdsUnit = QStringLiteral("g/L");
    }
    const int finalMode = layout.final == FinalSheet::ReadingMode ? Globals::ReadingMode
                        : layout.final == FinalSheet::RQ988Mode ? Globals::RQ988Mode
                                                                : 0;
    // Modes are used directly as sheet numbers, with 0 standing for the first sheet: ReadingMode 0
    // and 1 both end on sheet 1, and 2 ends on sheet 2.
    const int finalSheet = finalMode != 0 ? finalMode : 1;
    // This must stay a reference: the counters reset below belong to the global table, and a copy
    // would leave them unchanged.
    auto& rows = layout.rows == RowCounters::RQ988 ? Globals::RQ988SheetTable : Globals::SheetTable;
    const int n = static_cast<int>(layout.sheets.size());

    // The sheets must exist before they can be named or made current, so the count comes first.
    PassOver([&] { book.SetNumSheets(n); });
    PassOver([&] { book.SetBookSetting(kSheetTabs, 1); });
    PassOver([&] { book.SetBookSetting(kBookSetting6, 1); });
    for (int k = 1; k <= n; ++k)
        PassOver([&] { book.SetSheetName(k, layout.sheets[size_t(k - 1)].name); });
    for (int k = 1; k <= n; ++k) {
        PassOver([&] { book.SetSheet(k); });
        PassOver([&] { book.SetViewScale(kZoom); });
    }
    // The loop above ended on the last sheet, and the loop below does not switch for k = 1.
    // Without this call the first layout sheet would be built over the last one.
    PassOver([&] { book.SetSheet(1); });

    for (int k = 1; k <= n; ++k) {
        if (k > 1)
            PassOver([&] { book.SetSheet(k); });
        // The counters are indexed by sheet number, so entry 0 is not touched here. The bound
        // covers a layout with more sheets than the table has entries.
        if (k < static_cast<int>(rows.size()))
            rows[size_t(k)].CurRow = 0;
        buildSheet(book, layout.sheets[size_t(k - 1)], titles);
        PassOver([&] { book.SetSheetSelected(k, true); });
        // Protection goes on only after the titles and widths of the sheet are set; a step refused
        // because of it would be passed over without notice.
        PassOver([&] { book.SetEnableProtection(true); });
    }

    // A final sheet the workbook lacks leaves the last built sheet current.
    PassOver([&] { book.SetSheet(finalSheet); });
}

void BuildLiveSheet(Workbook& book, const LayoutSheet& sheet, int viewScale)
{
    PassOver([&] { book.SetViewScale(viewScale); });
    // With empty state titles, a column of kind Temperature, EcUnit or TdsUnit would get a blank
    // heading, so sheets passed here should use literal or dictionary titles.
    buildSheet(book, sheet, StateTitles{});
}

void SetLiveSheetLayout()
{
    const QString m = Globals::CurrentModel.trimmed();
    // The table is asked first. A model found there is finished in this branch even when no bench
    // window exists; the family branches are only for models the table lacks.
    if (const SheetLayout* layout = LiveLayoutOf(m, UsesNewProtocolLayout())) {
        if (workbook::BenchWindow* w = workbook::benchWindow())
            BuildSheetLayout(w->F1Book1(), *layout);
    } else if (m == QLatin1String("RQ 1977")) {
        workbook::family::RQ197XLayoutSheets1977(1);
    } else if (m == QLatin1String("RQ 1979")) {
        workbook::family::RQ197XLayoutSheets1979(1);
        workbook::family::RQ197XInitIonUnitNames();
    } else if (m == QLatin1String("RQ 56867R") || m == QLatin1String("RQ 56887R")
               || m == QLatin1String("RQ 56869R") || m == QLatin1String("RQ 56889R")) {
        workbook::family::ThermometerSetSheetHeadings(m);
    }
}

void SetLogSheetLayout()
{
    // LogLayoutOf trims the model itself, and the protocol flag matters only for the RQ 984, 987,
    // 986 and 981.
    if (const SheetLayout* layout = LogLayoutOf(Globals::CurrentModel, UsesNewProtocolLayout())) {
        if (workbook::BenchWindow* w = workbook::benchWindow())
            BuildSheetLayout(w->F1Book1(), *layout);
    }
}

} // namespace KTXYZCode
