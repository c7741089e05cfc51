// The sample buffer of the bench window's own log downloads, its seconds
// spread and its sheet loaders.
#include "logs/LogSamples.h"

#include "core/Globals.h"
#include "views/FamilyLink.h"
#include "workbook/Family.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/LoggedRows.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>

namespace logs {

using Globals::BenchLogSample;

// Only neighbouring texts are compared, so a time that comes back later in the list starts a run
// of its own at 0. An empty list gives an empty result.
std::vector<int> SpreadSeconds(const QStringList& times)
{
    std::vector<int> seconds(times.size(), 0);
    const qsizetype count = times.size();
    qsizetype j = 0;
    while (j < count) {
        qsizetype end = j + 1;
        while (end < count && times[end] == times[j])
            ++end;
        const qsizetype n = end - j;
        if (n > 1) {
            // The two added to n keep the last second below 60: three equal times give a step of
            // 60 / 5 = 12 and the seconds 0, 12, 24; four give a step of 10 and end at 30.
            const int step = int(60 / (n + 2));
            for (qsizetype p = 0; p < n; ++p)
                seconds[j + p] = int(p) * step;
        }
        j = end;
    }
    return seconds;
}

// Called by loadRows after the texts of each row. Every workbook step has its own PassOver, so a
// refused one does not keep the later ones from running.
void FinishLogRow(platform::book::Workbook& book, int r)
{
    Globals::DataModified = true;
    const QFont& font = Globals::AppFont;
    basic::PassOver([&] { book.SetActiveCell(r, 1); });
    basic::PassOver([&] { book.ShowActiveCell(); });
    // SetFont below takes no row or column, so the selection has to span the whole row before it.
    basic::PassOver([&] {
        book.SetSelStartRow(r);
        book.SetSelStartCol(1);
        book.SetSelEndRow(r);
        book.SetSelEndCol(book.MaxCol());
    });
    basic::PassOver([&] {
        // A QFont sized in pixels reports a point size of -1; 8 points stand in then.
        book.SetFont(font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : 8.0, font.bold(), font.italic(),
                     false, false, 0, false, false);
    });
    basic::PassOver([&] { book.SetSelEndCol(1); });
    if (Globals::SheetRow >= Globals::MaxSamples)
        if (benchlink::Link* link = workbook::family::KtxyzAttachedLink()) {
            // Read before the stop, so that the message depends on whether logging was running
            // when the sheet filled up.
            const bool running = Globals::AutologOn;
            link->view().autolog_stop();
            if (running)
                workbook::TellSheetFull(Globals::MaxSamples);
        }
}

namespace {

// Accepts digits only, after trimming, and does not check their number; the caller hands over at
// most two characters.
std::optional<int> twoDigits(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit())
            return std::nullopt;
    return t.toInt();
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The character between hour and minute is skipped unread, so "14:07" and "14.07" give the same
// result. "9:05" gives nullopt, since its first two characters are "9:". Ranges are not checked.
std::optional<QString> TimeWithSeconds(const QString& hhmm, int second)
{
    const auto hour = twoDigits(hhmm.mid(0, 2));
    const auto minute = twoDigits(hhmm.mid(3, 2));
    if (!hour || !minute)
        return std::nullopt;
    return two(*hour) + Globals::TimeSep + two(*minute) + Globals::TimeSep + two(second);
}

void InitLogSamplesArray()
{
    Globals::LogSamples.reset();
}

// Has to run after LogTime is filled and before a loader, because the loaders write LogTimeSec.
void SetSecondsTimeStamp(int16_t& count)
{
    const int n = std::clamp<int>(count, 0, Globals::LogSampleCapacity);
    QStringList times;
    for (int i = 1; i <= n; ++i)
        times << Globals::LogSamples[i].LogTime;
    // The spread needs all times at once, as a run shows only between neighbours. Its lists count
    // from 0 and LogSamples from 1, hence the i - 1 below.
    const std::vector<int> seconds = SpreadSeconds(times);
    for (int i = 1; i <= n; ++i)
        if (const auto t = TimeWithSeconds(times[i - 1], seconds[i - 1]))
            Globals::LogSamples[i].LogTimeSec = *t;
}

namespace {

using Field = QString BenchLogSample::*;
using Columns = std::vector<Field>;

// The columns of each loader, from column 1 on.
const Columns kRQ99XColumns{&BenchLogSample::LogDate,     &BenchLogSample::LogTimeSec, &BenchLogSample::Reading,
                            &BenchLogSample::MilliVolts,  &BenchLogSample::Temperature, &BenchLogSample::Offset,
                            &BenchLogSample::Slope,       &BenchLogSample::CalValue1,  &BenchLogSample::CalValue2,
                            &BenchLogSample::Remarks};
// The second reading takes column 6 and moves Offset and Slope to 7 and 8.
const Columns kRQ986Columns{&BenchLogSample::LogDate,     &BenchLogSample::LogTimeSec,    &BenchLogSample::Reading,
                            &BenchLogSample::MilliVolts,  &BenchLogSample::Temperature,   &BenchLogSample::SecondReading,
                            &BenchLogSample::Offset,      &BenchLogSample::Slope,         &BenchLogSample::Remarks};
const Columns kRQ981Columns{&BenchLogSample::LogDate,    &BenchLogSample::LogTimeSec,  &BenchLogSample::Reading,
                            &BenchLogSample::MilliVolts, &BenchLogSample::Temperature, &BenchLogSample::Offset,
                            &BenchLogSample::Slope,      &BenchLogSample::Remarks};
// Without millivolts, Temperature moves up to column 4.
const Columns kRQ984Columns{&BenchLogSample::LogDate,     &BenchLogSample::LogTimeSec, &BenchLogSample::Reading,
                            &BenchLogSample::Temperature, &BenchLogSample::Offset,     &BenchLogSample::Slope,
                            &BenchLogSample::Remarks};

// One row per entry on the current sheet; every step that the workbook
// refuses is passed over and the row goes on. Entries past the buffer are
// counted as rows but have nothing to write.
void loadRows(int16_t count, const Columns& columns)
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return;
    platform::book::Workbook& book = w->F1Book1();
    for (int i = 1; i <= count; ++i) {
        // SheetRow is the last row in use, so it goes up before the write: from 10, three entries
        // fill rows 11 to 13. FinishLogRow compares it with MaxSamples.
        ++Globals::SheetRow;
        const int r = Globals::SheetRow;
        if (i <= Globals::LogSampleCapacity) {
            BenchLogSample& sample = Globals::LogSamples[i];
            for (std::size_t c = 0; c < columns.size(); ++c)
                basic::PassOver([&] { book.SetTextRC(r, int(c) + 1, sample.*columns[c]); });
            // Cleared even when the cell was refused; the other texts stay in the buffer.
            sample.Remarks.clear();
        }
        FinishLogRow(book, r);
    }
}

} // namespace

// The loaders differ only in their column table. loadRows takes the count by value, so the
// caller's variable is unchanged.
void LoadLogDataIntoF1Book(int16_t& count)
{
    loadRows(count, kRQ99XColumns);
}

void RQ986_LoadLogDataIntoF1Book(int16_t& count)
{
    loadRows(count, kRQ986Columns);
}

void RQ981_LoadLogDataIntoF1Book(int16_t& count)
{
    loadRows(count, kRQ981Columns);
}

void RQ984_LoadLogDataIntoF1Book(int16_t& count)
{
    loadRows(count, kRQ984Columns);
}

} // namespace logs
