/*
 * Builds and fills the sheet window that shows a lot of stored readings. A fixed table holds one
 * column layout for each of the modes 0 to 3, and layColumns puts the matching one on a sheet with
 * either its download or its file widths. FillLotWindow makes a window from the shared lot, GLP
 * and setup data, lays it out through LayoutLotDownloaded and then writes one row per record, so
 * that data must be loaded before the call. LayoutLotFile only lays out an existing window and
 * writes no readings.
 */
#include "families/rq197x/RQ197XLotWindow.h"

#include "families/rq197x/RQ197XLots.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XRows.h"
#include "families/rq197x/RQ197XShared.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "families/rq197x/Flot197X.h"
#include "workbook/WorkbookGlobals.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <vector>

namespace RQ197X {

namespace {

using basic::PassOver;

// A column from 3 on: its heading (a dictionary entry, the temperature unit,
// or a literal; a numbered heading gets " k") and its widths in the download
// and the file layout.
constexpr int kUnitHeading = -1;
struct LotColumn {
    int dict = 0;
    const char* literal = nullptr;
    int number = 0;
    int downloadWidth = 0;
    int fileWidth = 0;
};

// Entry 0 of columns is sheet column 3, so a layout spans 2 + columns.size() sheet columns.
struct LotLayout {
    int16_t mode;
    int width2Download, width2File;           // column 2 (time)
    std::vector<LotColumn> columns;           // from column 3
    bool column8Width = false;                // the mV layout also sets column 8, beyond its columns
};

std::vector<LotColumn> numbered(int dict, int width)
{
    std::vector<LotColumn> out;
    for (int k = 1; k <= 5; ++k)
        out.push_back({dict, nullptr, k, width, width});
    return out;
}

const std::vector<LotLayout>& layouts()
{
    // Built once, on the first call. It keeps dictionary numbers instead of texts, so headingOf
    // looks up the wording and the temperature unit afresh at each layout.
    static const std::vector<LotLayout> table = [] {
        std::vector<LotLayout> t;
        LotLayout ph{0, 2000, 2000,
                     {{0, " pH ", 0, 2000, 2000}, {0, " mV ", 0, 2000, 2000}, {kUnitHeading, nullptr, 0, 2000, 2000},
                      {267, nullptr, 0, 3000, 3000}, {86, nullptr, 0, 2000, 2000}, {293, nullptr, 0, 2000, 2000}}};
        for (const LotColumn& c : numbered(294, 2000))
            ph.columns.push_back(c);
        ph.columns.push_back({33, nullptr, 0, 13240, 10240});
        t.push_back(ph);
        t.push_back({1, 3000, 3000,
                     {{0, " mV ", 0, 3000, 3000}, {kUnitHeading, nullptr, 0, 3000, 3000},
                      {267, nullptr, 0, 3300, 3000}, {33, nullptr, 0, 18240, 20240}},
                     true});
        t.push_back({2, 2800, 3000,
                     {{0, "Rel mV", 0, 2800, 3000}, {0, " mV ", 0, 2800, 3000}, {kUnitHeading, nullptr, 0, 2800, 3000},
                      {267, nullptr, 0, 3000, 3000}, {86, nullptr, 0, 2800, 3000}, {33, nullptr, 0, 15740, 15740}}});
        LotLayout ion{3, 2000, 2000,
                      {{0, " Ion ", 0, 2500, 2500}, {288, nullptr, 0, 2000, 2000}, {0, " mV  ", 0, 2000, 2000},
                       {kUnitHeading, nullptr, 0, 2000, 2000}, {267, nullptr, 0, 3000, 3000},
                       {293, nullptr, 0, 2000, 2000}, {291, nullptr, 0, 3200, 3200}}};
        for (const LotColumn& c : numbered(294, 2000))
            ion.columns.push_back(c);
        ion.columns.push_back({33, nullptr, 0, 13240, 10240});
        t.push_back(ion);
        return t;
    }();
    return table;
}

QString headingOf(const LotColumn& c)
{
    // The literal has to be tested first: literal columns carry dict 0, which would otherwise be
    // looked up in the dictionary.
    if (c.literal)
        return QString::fromLatin1(c.literal);
    if (c.dict == kUnitHeading)
        return TemperatureUnitText();
    QString text = app::D(c.dict);
    if (c.number > 0)
        text += QLatin1Char(' ') + QString::number(c.number);
    return text;
}

void layColumns(platform::book::F1Book& sheet, int16_t mode, bool download)
{
    PassOver([&] { sheet.SetMaxCol(8); });
    PassOver([&] { sheet.SetColWidth(1, 3000); });
    PassOver([&] { sheet.SetColText(1, app::D(31)); });
    PassOver([&] { sheet.SetColText(2, app::D(32)); });
    // A mode without a layout returns just below, leaving 8 columns and only the headings of
    // columns 1 and 2.
    const auto it = std::find_if(layouts().begin(), layouts().end(), [mode](const LotLayout& l) { return l.mode == mode; });
    if (it == layouts().end())
        return;
    const LotLayout& l = *it;
    // Mode 0 has 6 + 5 numbered + 1 = 12 entries, giving 14 sheet columns; mode 1 has 4, giving 6.
    PassOver([&] { sheet.SetMaxCol(2 + int(l.columns.size())); });
    if (l.column8Width)
        PassOver([&] { sheet.SetColWidth(8, 10240); });
    int col = 3;
    for (const LotColumn& c : l.columns)
        PassOver([&] { sheet.SetColText(col++, headingOf(c)); });
    PassOver([&] { sheet.SetColWidth(2, 2, download ? l.width2Download : l.width2File, false); });
    col = 3;
    for (const LotColumn& c : l.columns) {
        const int width = download ? c.downloadWidth : c.fileWidth;
        PassOver([&] { sheet.SetColWidth(col, col, width, false); });
        ++col;
    }
    PassOver([&] { sheet.SetSheetSelected(1, true); });
    PassOver([&] { sheet.SetEnableProtection(true); });
}

// Sets the application font on all cells through the selection, then puts the selection back on
// the first cell. It reaches only the rows and columns that exist now, so MaxRow and MaxCol must
// be set beforehand.
void applyFont(platform::book::F1Book& sheet)
{
    PassOver([&] { sheet.SetSelection(1, 1, sheet.MaxRow(), sheet.MaxCol()); });
    PassOver([&] {
        const QFont& f = Globals::AppFont;
        sheet.SetFont(f.family(), double(int(f.pointSizeF())), f.bold(), f.italic(), false, false, 0, false, false);
    });
    PassOver([&] { sheet.SetSelection(1, 1, 1, 1); });
}

// A setup resolution as a table code; -1 when it is none of 0 to 3.
int resolutionCode(double d)
{
    // The floor test refuses fractions: 2.0 gives 2, 1.5 gives -1. NaN fails the comparisons and
    // gives -1 too.
    return d >= 0 && d <= 3 && d == std::floor(d) ? int(d) : -1;
}

RowInput lotRowInput(const ChannelReadingRecord& r, const ChannelGlpRecord& g)
{
    RowInput in = RecordRowInput(r, g);
    // Buffer 1's resolution sets the decimals of every buffer.
    for (size_t n = 1; n <= 5; ++n)
        in.bufferResolution[n] = g.PhBuffers[1].Resolution;
    in.ionUnit = IonUnitName(g.IseUnit);
    return in;
}

} // namespace

QString IonUnitName(int16_t code)
{
    static const char* const names[] = {"ppt", "ppm", "ppb", "mg/mL", "mol/L", "mmol/L", "%w/v"};
    // Code 4 gives "mol/L"; a code outside 0 to 6 gives an empty string instead of reading past
    // the table.
    return code >= 0 && code <= 6 ? QString::fromLatin1(names[code]) : QString();
}

void LayoutLotDownloaded(int16_t mode, QWidget* window, const QString& channel)
{
    // A null window or one of another class gives null here, and the function returns before any
    // global state changes.
    auto* w = qobject_cast<Flot197X*>(window);
    if (!w)
        return;
    Globals::SheetMode = 5;
    w->setCurrentLotNumber(RQ197XLotRecordCount);
    w->Channel = channel;
    PassOver([w] { w->Show(); });
    platform::book::F1Book& sheet = *w->Sheet1;
    // Columns come before the font for the same reason as the rows. The sheet gets at least 10
    // rows: 3 records give 10, 40 give 40.
    layColumns(sheet, mode, true);
    // The rows first, so that the font reaches every reading.
    PassOver([&] { sheet.SetMaxRow(std::max<int>(RQ197XLotRecordCount, 10)); });
    applyFont(sheet);
}

// Unlike the download layout, this leaves the row count alone and does not show the window, so the
// font covers just the rows the sheet already has.
void LayoutLotFile(int16_t mode, QWidget* window, const QString& channel)
{
    auto* w = qobject_cast<Flot197X*>(window);
    if (!w)
        return;
    Globals::SheetMode = 6;
    w->Channel = channel;
    platform::book::F1Book& sheet = *w->Sheet1;
    layColumns(sheet, mode, false);
    applyFont(sheet);
}

Flot197X* FillLotWindow(const QString& lotName)
{
    const int16_t ch = RQ197XLotInfo.Channel;
    // The channel indexes ChannelGlp and the setup arrays below, so anything but 1 or 2 yields no
    // window; callers must expect a null pointer.
    if (ch != 1 && ch != 2)
        return nullptr;
    const ChannelGlpRecord& g = ChannelGlp[size_t(ch)];
    const int16_t mode = g.Header.Mode;
    auto* w = new Flot197X;
    // These fields are set before the layout call because that call already shows the window.
    w->LotName = lotName;
    w->LogType = 5;
    Globals::SheetMode = 5;
    w->LotMode = mode;
    w->ChannelNo = ch;
    w->IonUnit = IonUnitName(g.IseUnit);
    // The title block of this window's file names this lot's GLP header.
    w->GlpHeaderText = RQ197XLotInfo.Header.Text2;
    LayoutLotDownloaded(mode, w, lotName);

    // Only modes 0 and 3 take a resolution from the setup; the others pass -1 to LotRowTable. When
    // no table comes back, the window is still returned, with headings but no readings.
    int resolution = -1;
    if (mode == 0)
        resolution = resolutionCode(PhSetups[size_t(ch)].Resolution);
    else if (mode == 3)
        resolution = resolutionCode(IseSetups[size_t(ch)].Resolution);
    if (const RowTable* table = LotRowTable(mode, resolution)) {
        platform::book::F1Book& sheet = *w->Sheet1;
        RowSteps step(QStringLiteral("RQ197X"));
        // Records are used from index 1, so the last usable index is size() - 1. With a count of
        // 120 and 101 elements, 100 rows are written; an empty container gives -1 and the loop
        // does not run.
        const int count = std::min<int>(RQ197XLotRecordCount, int(RQ197XLotRecords.size()) - 1);
        for (int i = 1; i <= count && !step.ended(); ++i) {
            const ChannelReadingRecord& r = RQ197XLotRecords[size_t(i)];
            step([&] {
                sheet.SetTextRC(i, 1, basic::FormatDate(QDateTime(r.ReadingDate, QTime(0, 0)), QStringLiteral("Short Date")));
            });
            step([&] {
                // QDateTime needs a date to carry the time. 30 December 1899 is day zero of OLE
                // dates, and the format prints the time alone.
                sheet.SetTextRC(i, 2, basic::FormatDate(QDateTime(QDate(1899, 12, 30), r.ReadingTime),
                                                        QStringLiteral("hh:mm:ss")));
            });
            // The cells share the row's step object, so an end reached while writing them also
            // stops the loop.
            WriteRowCells(*table, lotRowInput(r, g), sheet, i, step);
        }
    }
    w->setToBeSaved(true);
    return w;
}

} // namespace RQ197X
