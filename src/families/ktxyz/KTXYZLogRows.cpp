// The row frame shared by every log writer, the dispatch by model, the writers
// that put every cell down as text (RQ 794 / RQ 799 and the RQ 98X models) and
// the seconds spread of the RQ 98X records. The writers with entered values,
// number formats and units are in KTXYZLogRowsFormatted.cpp.
#include "families/ktxyz/KTXYZLogRows.h"
#include "families/ktxyz/KTXYZLogRowsFrame.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "workbook/KTXYZFormats.h"
#include "workbook/RQ56XYZCells.h"
#include "logs/LogRecords.h"
#include "logs/LogSamples.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/WorkbookGlobals.h"

#include <QRegularExpression>
#include <cmath>

namespace KTXYZCode {

using basic::PassOver;
using platform::book::Workbook;

namespace logrows {

LogFields FieldsOf(const Globals::LogRecord& r)
{
    LogFields f;
    f.LogDate = r.LogDate;
    f.LogTime = r.LogTime;
    f.LogTimeSeconds = r.LogTimeSeconds;
    f.Value = r.Value;
    f.MilliVolts = r.Value2;
    f.Temperature = r.Value3;
    f.TcModeText = r.ModeText;
    f.Offset = r.Aux1;
    f.Slope = r.Aux2;
    f.Extra1 = r.Aux3;
    f.Extra2 = r.Aux4;
    f.Extra3 = r.Aux5;
    f.Remarks = r.Remark;
    f.UnitFlag = r.UnitScale;
    return f;
}

void RowStep(Workbook& book, int r)
{
    PassOver([&] { book.SetActiveCell(r, 1); });
    PassOver([&] { book.ShowActiveCell(); });
    PassOver([&] { book.SetSelection(r, 1, r, std::max(1, book.MaxCol())); });
    PassOver([&] {
        const QFont& f = Globals::AppFont;
        const double size = f.pointSizeF() > 0 ? std::nearbyint(f.pointSizeF()) : 10;
        book.SetFont(f.family(), size, f.bold(), f.italic(), false, false, 0, false, false);
    });
    PassOver([&] { book.SetSelection(r, 1, r, 1); });
}

void RunRowFrame(const std::vector<ArrayOnSheet>& arrays)
{
    workbook::BenchWindow* w = workbook::benchWindow();
    if (!w)
        return;
    Workbook& book = w->F1Book1();
    const int closing = Globals::ReadingMode == 0 ? 1 : Globals::ReadingMode;

    for (const ArrayOnSheet& a : arrays) {
        // Records past the store's capacity were counted but never kept: no
        // row is written for them (the download tells how many were left out).
        const int n = StoredLogRecords(a.array);
        for (int e = 1; e <= n; ++e) {
            PassOver([&] { book.SetSheet(a.sheet); });
            if (a.sheet < 1 || a.sheet >= int(Globals::SheetTable.size()))
                continue;
            const int r = ++Globals::SheetTable[size_t(a.sheet)].CurRow;
            const LogFields f = FieldsOf(Globals::LogRecords[size_t(a.array)][size_t(e)]);
            Cells cells{book, r};
            a.write(cells, f);
            RowStep(book, r);
        }
    }

    // The number is used as it stands; a sheet the workbook lacks leaves the
    // current sheet in front.
    PassOver([&] { book.SetSheet(closing); });
    Globals::DataModified = true;
}

void Cells::text(int col, const QString& s) const
{
    PassOver([&] { book.SetTextRC(row, col, s); });
}

void Cells::entry(int col, const QString& s) const
{
    PassOver([&] { book.SetEntryRC(row, col, s); });
}

void Cells::format(int col, int kind, const QString& mask) const
{
    RQ56XYZ::SetCellNumberFormat(book, kind, row, col, mask);
}

QString Cells::sheetNumberText() const
{
    return QString::number(book.Sheet());
}

int Cells::sheetNumber() const
{
    return book.Sheet();
}

} // namespace logrows

bool LogValueHasNumber(const QString& text)
{
    const QString sep = Globals::DecimalSep.trimmed();
    if (sep != QLatin1String(",") && sep != QLatin1String("."))
        return false;
    if (text.contains(u','))
        return basic::IsNumeric(text);
    // The point reading: blanks, a sign, then a digit (or a point and a digit).
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?\\s*(\\d|\\.\\d)"));
    return leading.match(text).hasMatch();
}

QString LogValueEntry(const QString& text)
{
    if (!LogValueHasNumber(text))
        return text;
    return basic::CStr(TextToNumberBySeparator(text));
}

// ---- dispatch ---------------------------------------------------------------

void LoadLogDataIntoF1Book()
{
    const QString m = Globals::CurrentModel.trimmed();
    if (m == QLatin1String("RQ 794") || m == QLatin1String("RQ 799"))
        LoadRQ794LogDataIntoF1Book();
    else if (m == QLatin1String("RQ 797") || m == QLatin1String("KT 704"))
        LoadRQ797LogDataIntoF1Book();
    else if (m == QLatin1String("KT 724"))
        LoadKT724LogDataIntoF1Book();
    else if (m == QLatin1String("KT 734"))
        LoadKT734LogDataIntoF1Book();
    else if (m == QLatin1String("RQ 984"))
        LoadRQ984LogDataIntoF1Book();
    else if (m == QLatin1String("RQ 987"))
        LoadRQ987LogDataIntoF1Book();
    else if (m == QLatin1String("RQ 986"))
        LoadRQ986LogDataIntoF1Book();
    else if (m == QLatin1String("RQ 981"))
        LoadRQ981LogDataIntoF1Book();
}

// ---- writers with every cell as text -------------------------------------------

using logrows::ArrayOnSheet;
using logrows::Cells;
using logrows::LogFields;

namespace {

// The texts of a row, from column 1 on.
void textRow(const Cells& c, std::initializer_list<QString> texts)
{
    int col = 1;
    for (const QString& t : texts)
        c.text(col++, t);
}

} // namespace

void LoadRQ794LogDataIntoF1Book()
{
    // pH records on sheet 1, mV and Rel mV records on sheet 2.
    const auto ph = [](const Cells& c, const LogFields& f) {
        textRow(c, {f.LogDate, f.LogTime, f.Value, f.MilliVolts, f.Temperature, f.TcModeText, f.Offset, f.Slope,
                    f.Remarks});
    };
    const auto mv = [](const Cells& c, const LogFields& f) {
        textRow(c, {f.LogDate, f.LogTime, f.Value, f.MilliVolts, f.Temperature, f.TcModeText, f.Offset, f.Remarks});
    };
    logrows::RunRowFrame({{1, 1, ph}, {3, 2, mv}});
}

namespace {

// Columns of the RQ 98X sheets: the record's time with seconds, never the
// minute the meter stored.
void rq98xPh(const Cells& c, const LogFields& f)
{
    textRow(c, {f.LogDate, f.LogTimeSeconds, f.Value, f.MilliVolts, f.Temperature, f.Offset, f.Slope, f.Remarks});
}
void rq98xMv(const Cells& c, const LogFields& f)
{
    textRow(c, {f.LogDate, f.LogTimeSeconds, f.Value, f.MilliVolts, f.Temperature, f.Offset, f.Remarks});
}
// The ISE sheet of the RQ 986 shows the slope where the others show the offset.
void rq986Ise(const Cells& c, const LogFields& f)
{
    textRow(c, {f.LogDate, f.LogTimeSeconds, f.Value, f.MilliVolts, f.Temperature, f.Slope, f.Remarks});
}
// The RQ 984 keeps its temperature where the others keep the mV reading.
void rq984Ph(const Cells& c, const LogFields& f)
{
    textRow(c, {f.LogDate, f.LogTimeSeconds, f.Value, f.MilliVolts, f.Offset, f.Slope, f.Remarks});
}

} // namespace

void LoadRQ984LogDataIntoF1Book()
{
    logrows::RunRowFrame({{1, 1, rq984Ph}});
}

void LoadRQ987LogDataIntoF1Book()
{
    logrows::RunRowFrame({{1, 1, rq98xPh}, {2, 2, rq98xMv}, {3, 3, rq98xMv}});
}

void LoadRQ981LogDataIntoF1Book()
{
    LoadRQ987LogDataIntoF1Book();
}

void LoadRQ986LogDataIntoF1Book()
{
    logrows::RunRowFrame({{1, 1, rq98xPh}, {2, 2, rq98xMv}, {3, 3, rq98xMv}, {4, 4, rq986Ise}});
}

// ---- seconds spread ---------------------------------------------------------------

namespace {

// One array: entries 1 to count (at most the array's capacity) spread by the
// same rule as the bench window's log samples.
void spreadArray(int array, int16_t count)
{
    const int n = std::min<int>(count, Globals::LogRecordCapacity);
    if (n <= 0)
        return;
    auto& records = Globals::LogRecords[size_t(array)];
    QStringList times;
    times.reserve(n);
    for (int e = 1; e <= n; ++e)
        times << records[size_t(e)].LogTime;
    const std::vector<int> seconds = logs::SpreadSeconds(times);
    for (int e = 1; e <= n && size_t(e - 1) < seconds.size(); ++e) {
        if (const auto t = logs::TimeWithSeconds(records[size_t(e)].LogTime, seconds[size_t(e - 1)]))
            records[size_t(e)].LogTimeSeconds = *t;
    }
}

} // namespace

void SetSecondsTimeStampArray1(int16_t count) { spreadArray(1, count); }
void SetSecondsTimeStampArray2(int16_t count) { spreadArray(2, count); }
void SetSecondsTimeStampArray3(int16_t count) { spreadArray(3, count); }
void SetSecondsTimeStampArray4(int16_t count) { spreadArray(4, count); }

void SetSecondsTimeStampRQ98X(int16_t count)
{
    const QString m = Globals::CurrentModel.trimmed();
    if (m == QLatin1String("RQ 984")) {
        SetSecondsTimeStampArray1(count);
    } else if (m == QLatin1String("RQ 987") || m == QLatin1String("RQ 981")) {
        SetSecondsTimeStampArray1(count);
        SetSecondsTimeStampArray2(count);
        SetSecondsTimeStampArray3(count);
    } else if (m == QLatin1String("RQ 986")) {
        SetSecondsTimeStampArray1(count);
        SetSecondsTimeStampArray2(count);
        SetSecondsTimeStampArray3(count);
        SetSecondsTimeStampArray4(count);
    }
}

} // namespace KTXYZCode
