// The RQ 988 log records: the reply to one "LOD nnn" decoded into the entry
// the log sheets show (values formatted, out-of-range values as "----" with
// a remark naming the limit), filed into the record array of its type, and
// the arrays written into the five log sheets.
//
// Record (positions from 1): type digit (0 pH & mV, 1 Rel mV, 2 EC, 3 TDS,
// 4 NaCl), range digit, kind digit, main value (4-10), temperature (11-16),
// then by type the second value, the date and time (two digits each) and
// the parameters; numbers carry a point whatever the PC's locale.
#include "families/rq988/RQ988Code.h"

#include "core/Conversions.h"
#include "core/ModelText.h"
#include "logs/LogSamples.h"
#include "platform/basic/Basic.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchWindow.h"
#include "workbook/RQ988Globals.h"

#include <algorithm>

namespace RQ988Code {

namespace {

using Globals::RQ988LogEntry;
using app::D;

const QString Dashes = QStringLiteral("----");

QString cut(const QString& reply, int from, int width)
{
    return basic::Mid(reply, from, width);
}

// The n-th character from the end of a field is a point.
bool P(const QString& field, int n)
{
    return field.size() >= n && field.at(field.size() - n) == QLatin1Char('.');
}

QString fmt(double v, const char* mask)
{
    return basic::Format(v, QString::fromLatin1(mask));
}

// A digit field as a whole number; a field that is no number keeps `fallback`.
int whole(const QString& field, int fallback)
{
    bool ok = false;
    const int v = field.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Where the fields after the temperature stand, by record type.
struct Layout {
    bool second;                 // a second value at 17-23
    int date;                    // first of year, month, day, hour, minute, second
    struct Param {
        int from = 0, width = 0;
        const char* mask = nullptr;
    } params[5];
};

const Layout kLayouts[5] = {
    {true, 24, {{36, 6, "###0.0"}, {42, 6, "###0.0"}, {}, {}, {}}},
    {true, 24, {{36, 6, nullptr}, {}, {}, {}, {}}},
    {false, 17, {{29, 7, "###0.00"}, {}, {36, 5, "###0.0"}, {41, 5, "###0.00"}, {46, 6, "###0.000"}}},
    {true, 24, {{36, 5, "###0.00"}, {}, {41, 5, "###0.0"}, {46, 5, "###0.00"}, {51, 6, "###0.000"}}},
    {true, 24, {{36, 6, "###0.000"}, {}, {42, 5, "###0.0"}, {}, {47, 6, "###0.000"}}},
};

// EC and TDS values: times 1000 in range 2, else to the decimals sent.
QString conductivity(const QString& field, int range)
{
    const double v = basic::Val(field);
    if (range == 2)
        return fmt(v * 1000, "####0");
    return fmt(v, P(field, 3) ? "####0.00" : P(field, 2) ? "####0.0" : "####0");
}

QString millivolts(const QString& field)
{
    return fmt(basic::Val(field), P(field, 2) ? "###0.0" : "####0");
}

// A value beyond a limit: "----" and the limit's remark.
struct Limit {
    double low;
    bool lowInclusive;
    const char* lowText;
    double high;
    const char* highText;
};

bool beyond(const QString& field, const Limit& l, QString& value, QString& remark)
{
    const double v = basic::Val(field);
    if (l.lowInclusive ? v <= l.low : v < l.low)
        remark = D(219) + QLatin1String(l.lowText);
    else if (v >= l.high)
        remark = D(228) + QLatin1String(l.highText);
    else
        return false;
    value = Dashes;
    return true;
}

void mainValue(RQ988LogEntry& e, const QString& field, QString& separator)
{
    if (!IsMeterNumber(field)) {
        e.MainValue = Dashes;
        return;
    }
    switch (e.RecordType) {
    case 0:
        if (beyond(field, {-2, true, " -2.00 pH", 16, " 16.00 pH"}, e.MainValue, e.Remarks))
            separator = QStringLiteral("; ");
        else
            e.MainValue = fmt(basic::Val(field), !P(field, 3) && P(field, 4) ? "###0.000" : "###0.00");
        return;
    case 1:
        if (!beyond(field, {-2000, true, " -2000 mV", 2000, " 2000 mV"}, e.MainValue, e.Remarks))
            e.MainValue = millivolts(field);
        return;
    case 2:
    case 3: e.MainValue = conductivity(field, e.RangeDigit); return;
    default: e.MainValue = fmt(basic::Val(field), "####0.0"); return;
    }
}

void temperature(RQ988LogEntry& e, const QString& field)
{
    if (!IsMeterNumber(field)) {
        e.TemperatureText = Dashes;
        return;
    }
    const double t = basic::Val(field);
    const QString shown = fmt(t, "###0.0");
    const QString celsius = D(181);
    if (t < -10) {
        e.TemperatureText = Dashes;
        e.Remarks = D(329);
    } else if (e.RecordType <= 1) {
        if (t > 120) {
            e.TemperatureText = Dashes;
            e.Remarks = D(228) + QStringLiteral(" 120.0 ") + celsius;
        } else {
            e.TemperatureText = shown;
        }
    } else if (t < 0 || t > 60) {
        if (e.KindDigit == 1 || e.KindDigit == 2) {
            e.TemperatureText = shown;
            e.Remarks = t < 0 ? D(219) + QStringLiteral(" 0.0 ") + celsius : D(228) + QStringLiteral(" 60.0 ") + celsius;
        }
    } else {
        e.TemperatureText = shown;
    }
}

void secondValue(RQ988LogEntry& e, const QString& field, const QString& separator)
{
    if (!IsMeterNumber(field)) {
        e.SecondValue = Dashes;
        return;
    }
    QString remark;
    switch (e.RecordType) {
    case 0:
        if (beyond(field, {-2000, true, " -2000 mV", 2000, " 2000 mV"}, e.SecondValue, remark))
            e.Remarks = e.Remarks + separator + remark;
        else
            e.SecondValue = millivolts(field);
        return;
    case 1:
        // -2000 itself is shown.
        if (beyond(field, {-2000, false, " -2000 mV", 2000, " 2000 mV"}, e.SecondValue, remark))
            e.Remarks = remark;
        else
            e.SecondValue = millivolts(field);
        return;
    default:
        // The conductivity of TDS and NaCl records; read with the point in
        // every range.
        e.SecondValue = conductivity(field, e.RangeDigit);
        return;
    }
}

// The two-digit year as Util::MeterYear reads it; parts that are no
// number count as 0, and out-of-range parts carry over.
void dateAndTime(RQ988LogEntry& e, const QString& reply, int at)
{
    auto part = [&](int k) { return whole(cut(reply, at + 2 * k, 2), 0); };
    const int year = Util::MeterYear(part(0));
    basic::PassOver([&] {
        e.DateText = Util::DateEntry(basic::DateSerial(year, part(1), part(2)));
    });
    basic::PassOver([&] {
        e.TimeText = basic::FormatDate(basic::TimeSerial(part(3), part(4), part(5)), QStringLiteral("hh:mm:ss"));
    });
}

void params(RQ988LogEntry& e, const QString& reply)
{
    const Layout& l = kLayouts[e.RecordType];
    QString* fields[5] = {&e.Param1, &e.Param2, &e.Param3, &e.Param4, &e.Param5};
    for (int k = 0; k < 5; ++k) {
        const Layout::Param& p = l.params[k];
        if (p.width == 0)
            continue;
        const double v = basic::Val(cut(reply, p.from, p.width));
        if (p.mask)
            *fields[k] = fmt(v, p.mask);
        else   // the Rel mV offset: whole with a point third from the end of the reply
            *fields[k] = fmt(v, P(reply, 3) ? "#####0" : "####0.0");
    }
}

} // namespace

RQ988LogEntry EmptyLogEntry(int array)
{
    RQ988LogEntry e;
    e.RangeDigit = array == 3 || array == 4 ? 1 : 0;
    e.DateText = Util::DateEntry(basic::DateSerial(2004, 1, 1));
    e.TimeText = basic::FormatDate(0.0, QStringLiteral("Long Time"));
    if (array >= 3)
        e.Param1 = fmt(0, "0.00");
    return e;
}

int LogRecordType(const QString& reply)
{
    const QChar c = reply.isEmpty() ? QChar() : reply.at(0);
    return c >= QLatin1Char('0') && c <= QLatin1Char('4') ? c.digitValue() : -1;
}

RQ988LogEntry DecodeLogRecord(const QString& reply)
{
    const int type = LogRecordType(reply);
    if (type < 0)
        return {};
    RQ988LogEntry e = EmptyLogEntry(type + 1);
    e.RawText = reply;
    e.RecordType = int16_t(type);
    e.RangeDigit = int16_t(whole(cut(reply, 2, 1), e.RangeDigit));
    e.KindDigit = int16_t(whole(cut(reply, 3, 1), e.KindDigit));
    e.KindText = e.KindDigit == 0 ? D(296) : e.KindDigit == 1 ? D(294) : e.KindDigit == 2 ? D(295) : QString();
    QString separator;
    mainValue(e, cut(reply, 4, 7), separator);
    temperature(e, cut(reply, 11, 6));
    if (kLayouts[type].second)
        secondValue(e, cut(reply, 17, 7), separator);
    dateAndTime(e, reply, kLayouts[type].date);
    params(e, reply);
    return e;
}

void ResetLogRecords()
{
    using namespace Globals;
    for (int a = 1; a <= 5; ++a) {
        const RQ988LogEntry empty = EmptyLogEntry(a);
        for (int i = 1; i <= RQ988LogCapacity; ++i)
            RQ988LogRecords[size_t(a)][size_t(i)] = empty;
        RQ988LogCounts[size_t(a)] = 0;
        RQ988SheetTable[size_t(a)].CurRow = 0;
    }
}

LogFiling ParseLogRecord(const QString& reply)
{
    using namespace Globals;
    const int type = LogRecordType(reply);
    if (type < 0)
        return LogFiling::NoRecord;
    int16_t& count = RQ988LogCounts[size_t(type + 1)];
    if (count >= RQ988LogCapacity)
        return LogFiling::Full;
    RQ988LogRecords[size_t(type + 1)][size_t(++count)] = DecodeLogRecord(reply);
    return LogFiling::Filed;
}

QStringList LogRowCells(int array, const Globals::RQ988LogEntry& e)
{
    switch (array) {
    case 1: return {e.MainValue, e.SecondValue, e.TemperatureText, e.KindText, e.Param1, e.Param2, e.Remarks};
    case 2: return {e.MainValue, e.SecondValue, e.TemperatureText, e.Param1, e.Remarks};
    case 3: return {e.MainValue, e.TemperatureText, e.KindText, e.Param1, e.Param3, e.Param4, e.Param5, e.Remarks};
    case 4:
        return {e.MainValue, e.SecondValue, e.TemperatureText, e.KindText, e.Param1, e.Param3, e.Param4,
                e.Param5, e.Remarks};
    case 5:
        return {e.MainValue, e.SecondValue, e.TemperatureText, e.KindText, e.Param1, e.Param3, e.Param5, e.Remarks};
    default: return {};
    }
}

void LoadRQ988LogDataIntoF1Book()
{
    using namespace Globals;
    workbook::BenchWindow* w = workbook::benchWindow();
    if (w) {
        platform::book::Workbook& book = w->F1Book1();
        const int shown = RQ988Mode == 0 ? 1 : RQ988Mode;
        for (int a = 1; a <= 5; ++a) {
            const int count = std::min<int>(RQ988LogCounts[size_t(a)], RQ988LogCapacity);
            for (int i = 1; i <= count; ++i) {
                const RQ988LogEntry& e = RQ988LogRecords[size_t(a)][size_t(i)];
                basic::PassOver([&] { book.SetSheet(a); });
                const int row = ++RQ988SheetTable[size_t(a)].CurRow;
                basic::PassOver([&] { book.SetEntryRC(row, 1, e.DateText); });
                basic::PassOver([&] { book.SetEntryRC(row, 2, e.TimeText); });
                const QStringList cells = LogRowCells(a, e);
                for (int c = 0; c < cells.size(); ++c)
                    basic::PassOver([&] { book.SetTextRC(row, c + 3, cells[c]); });
                logs::FinishLogRow(book, row);
            }
        }
        basic::PassOver([&] { book.SetSheet(shown); });
    }
    DataModified = true;
}

} // namespace RQ988Code
