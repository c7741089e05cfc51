#include "graph/GraphData.h"

#include "core/ModelText.h"
#include "platform/basic/Number.h"
#include "platform/book/Workbook.h"
#include "platform/ui/Prompts.h"

#include <cmath>
#include <cstdlib>

namespace Modulo3 {

namespace {

using namespace Globals;

// Whole seconds of a day count, to the nearest second.
long long totalSeconds(double days)
{
    return std::llround(days * 86400.0);
}

// Reads row `row` of the active sheet into point i: its time and the values
// of series 1 to PlotUnitCount (at most 4). Returns false for an empty row
// (column 1 holds no date).
bool readPoint(const Book& book, int row, int32_t i, bool flagData, const SeriesReader& reader)
{
    const double date = book.NumberRC(row, 1);
    if (date == 0)
        return false;
    GraphTimes[i] = PointTime(date, book.NumberRC(row, 2), GraphStartTime);
    const int count = std::min<int>(PlotUnitCount, 4);
    for (int n = 1; n <= count; ++n) {
        const double v = reader.value(book, row, n);
        GraphValues[n][i] = v;
        if (flagData && v != NoValue)
            SeriesHasData[n] = 1;
    }
    reader.widen(i);
    return true;
}

void resetModel(double upperBound)
{
    for (int n = 1; n <= 4; ++n) {
        SeriesHasData[n] = 0;
        YMin[n] = 0;
        YMax[n] = upperBound;
    }
}

void startAt(const Book& book, int row)
{
    GraphStartTime = book.NumberRC(row, 1) + book.NumberRC(row, 2);
}

void finishLoad()
{
    GraphEndTime = GraphTimes[std::max<int32_t>(GraphPointCount, 0)];
    if (GraphPointCount >= 1)
        for (int n = 1; n <= 4; ++n)
            if (SeriesHasData[n] == 0)
                SeriesEnabled[n] = 0;
}

bool countIsSeries()
{
    return PlotUnitCount >= 1 && PlotUnitCount <= 4;
}

// Loads rows first, first + 1, ... as points 1, 2, ... up to `rows` rows,
// stopping at the first empty row and at the point limit (with its message).
void loadRows(const Book& book, int first, long long rows, const SeriesReader& reader)
{
    GraphPointCount = 0;
    if (rows <= 0 || book.NumberRC(first, 1) == 0)
        return;
    startAt(book, first);
    for (long long k = 0; k < rows; ++k) {
        if (GraphPointCount == GraphPointLimit) {
            ShowPointLimitMessage();
            return;
        }
        if (!readPoint(book, first + int(k), GraphPointCount + 1, true, reader))
            return;
        ++GraphPointCount;
    }
}

} // namespace

double ParseCellValue(const QString& text)
{
    const QString head = text.left(3);
    if (head.isEmpty() || head == QLatin1String("---") || head.compare(QLatin1String("ERR"), Qt::CaseInsensitive) == 0)
        return Globals::NoValue;
    return basic::ParseRegional(text).value_or(0.0);
}

int32_t HoursOfTime(double days)
{
    const long long s = totalSeconds(days);
    return int32_t(s / 3600);
}

int16_t MinutesOfTime(double days)
{
    return int16_t(std::llabs(totalSeconds(days)) % 3600 / 60);
}

int16_t SecondsOfTime(double days)
{
    return int16_t(std::llabs(totalSeconds(days)) % 60);
}

double PointTime(double date, double time, double start)
{
    // Whole days count 86400 s each, so points keep growing across midnight.
    return double(totalSeconds(date + time - start));
}

const SeriesReader& DefaultSeriesReader()
{
    static const SeriesReader reader{
        [](const Book& book, int row, int n) { return ParseCellValue(book.TextRC(row, n + 2)); },
        [](int n) { return n + 2; }, &ArkiFunz::WidenSeriesRanges};
    return reader;
}

void LoadSelectedRows(Book& book, const SeriesReader& reader)
{
    using namespace Globals;
    resetModel(100);
    int top = 1, left = 1, bottom = 1, right = 1;
    book.GetSelection(0, top, left, bottom, right);
    if (countIsSeries())
        for (int n = 1; n <= 4; ++n) {
            const int c = reader.column(n);
            SeriesEnabled[n] = (n <= PlotUnitCount && left <= c && c <= right) ? 1 : 0;
        }
    GraphSource = {&book, book.Sheet(), false, &reader};
    loadRows(book, top, (long long)bottom - top + 1, reader);
    finishLoad();
}

void LoadSheetRows(Book& book, const SeriesReader& reader)
{
    using namespace Globals;
    resetModel(0.1);
    if (countIsSeries())
        for (int n = 1; n <= 4; ++n)
            SeriesEnabled[n] = n <= PlotUnitCount ? 1 : 0;
    GraphSource = {&book, book.Sheet(), true, &reader};
    // Row 1 onwards until the first empty row; past point 64000 the limit message.
    loadRows(book, 1, (long long)GraphPointLimit + 1, reader);
    finishLoad();
}

void LoadSeriesFromSelection(Book& book)
{
    LoadSelectedRows(book, DefaultSeriesReader());
}

void LoadSeriesFromLot(Book& book)
{
    LoadSheetRows(book, DefaultSeriesReader());
}

void SetSeriesVisibility()
{
    for (int n = 1; n <= 4; ++n)
        Globals::SeriesEnabled[n] = n <= Globals::PlotUnitCount ? 1 : 0;
}

void AddSheetRow(Book& book, int32_t row, const SeriesReader& reader)
{
    using namespace Globals;
    // Only a graph of this whole sheet takes the rows written into it: the
    // points of any other plot would be mixed with the new row, and the points
    // between a selection's end and the row would be those of an older plot.
    if (!GraphSource.wholeSheet || GraphSource.book != &book || GraphSource.sheet != book.Sheet())
        return;
    if (row < 1)
        return;
    if (row > GraphPointLimit) {
        ShowPointLimitMessage();
        return;
    }
    // A row without a date is no reading (the sheet was edited elsewhere).
    if (book.NumberRC(row, 1) == 0)
        return;
    // Rows written since the last point are read too, so that no point of
    // the graph is left from an older plot; a row already plotted is read
    // again alone.
    const int32_t first = row <= GraphPointCount ? row : std::max<int32_t>(GraphPointCount + 1, 1);
    for (int32_t i = first; i <= row; ++i) {
        if (i == 1)
            GraphStartTime = book.NumberRC(1, 1) + book.NumberRC(1, 2);
        const double date = book.NumberRC(i, 1);
        GraphTimes[i] = PointTime(date, book.NumberRC(i, 2), GraphStartTime);
        const int count = std::min<int>(PlotUnitCount, 4);
        for (int n = 1; n <= count; ++n)
            GraphValues[n][i] = date == 0 ? NoValue : reader.value(book, i, n);
        reader.widen(i);
    }
    GraphPointCount = row;
}

void ShowPointLimitMessage()
{
    platform::ui::MsgBox(app::D(76) + QStringLiteral("64000"), platform::ui::Mb::OKOnly, app::D(75));
}

} // namespace Modulo3

namespace Modulo2 {

void AddTimeSeriesRow(Modulo3::Book& book, int32_t row)
{
    // The row is read the way the graph's load read its rows.
    const Modulo3::SeriesReader* reader = Globals::GraphSource.reader;
    Modulo3::AddSheetRow(book, row, reader ? *reader : Modulo3::DefaultSeriesReader());
}

} // namespace Modulo2

namespace ArkiFunz {

void WidenSeriesRanges(int32_t i)
{
    using namespace Globals;
    struct Factors {
        double firstLow, firstHigh, low, high;
    };
    static constexpr Factors factors[5] = {
        {0, 0, 0, 0}, {0.25, 0.2, 0.25, 0.2}, {0.1, 0.1, 0.1, 0.1}, {0.25, 0.2, 0.25, 0.1}, {0.2, 0.1, 0.2, 0.1}};
    if (i < 1 || i > GraphPointLimit)
        return;
    const int count = std::min<int>(PlotUnitCount, 4);
    for (int n = 1; n <= count; ++n) {
        const double v = GraphValues[n][i];
        if (v == NoValue)
            continue;
        const Factors& f = factors[n];
        if (i == 1) {
            if (v != 0) {
                YMin[n] = v - std::abs(v) * f.firstLow;
                YMax[n] = v + std::abs(v) * f.firstHigh;
            }
        } else {
            if (v < YMin[n])
                YMin[n] = v - std::abs(v) * f.low;
            if (v > YMax[n])
                YMax[n] = v + std::abs(v) * f.high;
        }
    }
}

} // namespace ArkiFunz
