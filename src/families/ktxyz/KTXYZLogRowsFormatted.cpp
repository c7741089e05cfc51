// The log writers whose cells are entered (dates, times and numbers become
// values) and given number formats: RQ 797 / KT 704, KT 754, and the
// conductivity meters KT 724 and KT 734, whose EC and TDS sheets show every
// value in the unit of the sheet's first row.
#include "families/ktxyz/KTXYZLogRows.h"
#include "families/ktxyz/KTXYZLogRowsFrame.h"

#include "core/Globals.h"
#include "workbook/KTXYZFormats.h"
#include "workbook/KTXYZLayouts.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <vector>

namespace KTXYZCode {

using basic::PassOver;
using logrows::Cells;
using logrows::LogFields;

namespace {

// "###0" + the decimal separator + `decimals` zeros, e.g. sepMask("###0", 2)
// is "###0.00" with a point as separator.
QString sepMask(const char* integer, int decimals)
{
    return QLatin1String(integer) + Globals::DecimalSep + QString(decimals, u'0');
}

// The record's date ("mm/dd/yyyy", any separator) as an entry the workbook
// reads as that date whatever the regional day-month order; empty when the
// text is no date.
QString dateEntry(const QString& logDate)
{
    static const QRegularExpression mdy(QStringLiteral("^\\s*(\\d{1,2})\\D(\\d{1,2})\\D(\\d{4})\\s*$"));
    const auto m = mdy.match(logDate);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// The record's time ("hh:mm:ss") as an entry; empty when the text is no time.
QString timeEntry(const QString& logTime)
{
    static const QRegularExpression hms(QStringLiteral("^\\s*(\\d{1,2})\\D(\\d{1,2})(?:\\D(\\d{1,2}))?\\s*$"));
    const auto m = hms.match(logTime);
    if (!m.hasMatch())
        return {};
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString();
}

// The date cell (column 1, format kind 1) or the time cell (2, kind 2): the
// entry of the converted text (nothing for a text that is no date or time)
// and the format, in the given order.
void stampCell(const Cells& c, int col, const QString& entry, const QString& mask, bool formatFirst)
{
    if (formatFirst)
        c.format(col, col, mask);
    if (!entry.isEmpty())
        c.entry(col, entry);
    if (!formatFirst)
        c.format(col, col, mask);
}
void dateCell(const Cells& c, const LogFields& f, bool formatFirst)
{
    stampCell(c, 1, dateEntry(f.LogDate), QStringLiteral("yyyy/mm/dd"), formatFirst);
}

// The date and time cells of a record, each formatted before or after its
// entry.
void dateTimeCells(const Cells& c, const LogFields& f, bool formatFirst)
{
    dateCell(c, f, formatFirst);
    stampCell(c, 2, timeEntry(f.LogTime), QStringLiteral("hh:mm:ss"), formatFirst);
}

// An entered cell followed by its number format.
void entryWithMask(const Cells& c, int col, const QString& value, const QString& mask)
{
    c.entry(col, value);
    c.format(col, 3, mask);
}

QString masked(QString (*maskOf)(const QString&), const QString& value)
{
    QString m;
    PassOver([&] { m = maskOf(value); });
    return m;
}

// The value column of an EC or TDS sheet: the sheet's first row fixes the
// unit of the sheet (`unit`: `big` for a record in mS or g/L, `small` for
// one in µS or ppm) and titles the column; every later record in the other
// unit is converted to it. The entered text is the converted number, or the
// meter's own text when the value holds no number.
struct UnitColumn {
    QString& unit;
    QLatin1String big;
    QLatin1String small;
    std::function<void(int16_t)> heading;
    int16_t quantity;   // 6 EC, 7 TDS: the mask's size test
};

void unitStep(const Cells& c, int col, const QString& raw, int unitFlag, const UnitColumn& u)
{
    double scale = 1;
    const bool number = LogValueHasNumber(raw);
    double v = 0;
    if (number)
        PassOver([&] { v = TextToNumberBySeparator(raw); });
    QString written;
    if (unitFlag == 2) {
        if (c.row == 1) {
            u.unit = u.big;
            PassOver([&] { u.heading(0); });
        }
        written = basic::CStr(u.unit == u.big ? v : v * 1000);
    } else {
        if (c.row == 1) {
            u.unit = u.small;
            PassOver([&] { u.heading(1); });
        }
        if (u.unit == u.small) {
            written = basic::CStr(v);
        } else {
            written = basic::CStr(v / 1000);
            scale = 1000;
        }
    }
    if (!number)
        written = raw;
    c.entry(col, LogValueEntry(written));
    QString mask;
    PassOver([&] { mask = FormatValueText(raw, written, scale, u.quantity); });
    c.format(col, 3, mask);
}

UnitColumn ecColumn(const Cells& c, int16_t col)
{
    const QString sheet = c.sheetNumberText();
    return {Globals::EcUnit, QLatin1String("mS"), QLatin1String("uS"),
            [sheet, col](int16_t code) { SetECHeading(sheet, code, col); }, 6};
}
UnitColumn tdsColumn(const Cells& c)
{
    const int16_t sheet = int16_t(c.sheetNumber());
    return {Globals::TdsUnit, QLatin1String("g/L"), QLatin1String("ppm"),
            [sheet](int16_t code) { SetTDSHeading(sheet, code); }, 7};
}
// The EC value of a TDS record follows the TDS unit of the sheet (µS with
// ppm, mS with g/L) and titles column 5.
UnitColumn tdsSheetEcColumn(const Cells& c)
{
    const QString sheet = c.sheetNumberText();
    return {Globals::TdsUnit, QLatin1String("g/L"), QLatin1String("ppm"),
            [sheet](int16_t code) { SetECHeading(sheet, code, 5); }, 6};
}

// ---- pH, mV, Rel mV and ISE records of the RQ 797 / KT 704 and KT 734 -----

// Date and time, the value in column 3 by its rule, the mV value by its size
// and the temperature with one decimal, the mode text, the calibration values with one decimal from
// column 7 on, then the remarks. What differs per model and record kind:
struct ProbeRow {
    bool formatFirst;                                 // date and time formatted before their entries
    void (*value)(const Cells&, const LogFields&);    // column 3
    bool modeAsText;                                  // column 6 a text, else an entry
    std::vector<QString LogFields::*> calibration;    // from column 7
    bool remarksAsText;                               // else an entry
};

void probeRow(const ProbeRow& p, const Cells& c, const LogFields& f)
{
    dateTimeCells(c, f, p.formatFirst);
    p.value(c, f);
    entryWithMask(c, 4, f.MilliVolts, masked(GetWideValueMask, f.MilliVolts));
    entryWithMask(c, 5, f.Temperature, sepMask("###0", 1));
    if (p.modeAsText)
        c.text(6, f.TcModeText);
    else
        c.entry(6, f.TcModeText);
    int col = 7;
    for (QString LogFields::*field : p.calibration)
        entryWithMask(c, col++, f.*field, sepMask("###0", 1));
    if (p.remarksAsText)
        c.text(col, f.Remarks);
    else
        c.entry(col, f.Remarks);
}

// The value rules of column 3.
void twoDecimalsValue(const Cells& c, const LogFields& f)
{
    entryWithMask(c, 3, f.Value, sepMask("###0", 2));
}
void wideValue(const Cells& c, const LogFields& f)
{
    entryWithMask(c, 3, f.Value, masked(GetWideValueMask, f.Value));
}
void sizedValue(const Cells& c, const LogFields& f)
{
    entryWithMask(c, 3, f.Value, masked(GetValueFormatMask, f.Value));
}
void decimalsValue(const Cells& c, const LogFields& f)
{
    entryWithMask(c, 3, LogValueEntry(f.Value), masked(GetDecimalsMask, f.Value));
}

const ProbeRow kRQ797Ph{true, twoDecimalsValue, false, {&LogFields::Offset, &LogFields::Slope}, false};
const ProbeRow kRQ797Mv{true, wideValue, false, {&LogFields::Offset}, false};
const ProbeRow kRQ797Ise{true, sizedValue, false, {&LogFields::Slope}, false};
const ProbeRow kKT734Ph{false, decimalsValue, false, {&LogFields::Offset, &LogFields::Slope}, true};
const ProbeRow kKT734RelMv{false, wideValue, true, {&LogFields::Offset}, false};

std::function<void(const Cells&, const LogFields&)> rowOf(const ProbeRow& p)
{
    return [&p](const Cells& c, const LogFields& f) { probeRow(p, c, f); };
}

// EC records of the KT 724 (sheet 1) and the KT 734 (sheet 3).
void ecRow(const Cells& c, const LogFields& f)
{
    dateTimeCells(c, f, false);
    unitStep(c, 3, f.Value, f.UnitFlag, ecColumn(c, 3));
    entryWithMask(c, 4, f.MilliVolts, sepMask("###0", 1));
    c.text(5, f.TcModeText);
    c.text(6, f.Offset);
    c.text(7, f.Extra1);
    c.text(8, f.Extra2);
    c.text(9, f.Extra3);
    c.text(10, f.Remarks);
}

// TDS records of the KT 724 (sheet 2) and the KT 734 (sheet 4).
void tdsRow(const Cells& c, const LogFields& f)
{
    dateTimeCells(c, f, false);
    unitStep(c, 3, f.Value, f.UnitFlag, tdsColumn(c));
    entryWithMask(c, 4, f.MilliVolts, sepMask("###0", 1));
    unitStep(c, 5, f.Temperature, f.UnitFlag, tdsSheetEcColumn(c));
    c.text(6, f.TcModeText);
    c.text(7, f.Extra1);
    c.text(8, f.Extra2);
    c.text(9, f.Extra3);
    c.text(10, f.Offset);
    c.text(11, f.Remarks);
}

} // namespace

// ---- RQ 797 and KT 704 --------------------------------------------------------

void LoadRQ797LogDataIntoF1Book()
{
    logrows::RunRowFrame({{1, 1, rowOf(kRQ797Ph)}, {3, 2, rowOf(kRQ797Mv)}, {4, 3, rowOf(kRQ797Ise)}});
}

// ---- KT 724 -----------------------------------------------------------------------

void LoadKT724LogDataIntoF1Book()
{
    const auto nacl = [](const Cells& c, const LogFields& f) {
        dateCell(c, f, false);
        c.text(2, f.LogTime);
        c.format(2, 2, QStringLiteral("hh:mm:ss"));
        c.text(3, f.Value);
        c.format(3, 3, sepMask("####0", 1));
        c.text(4, f.MilliVolts);
        c.format(4, 3, sepMask("###0", 1));
        // The EC value of a NaCl record is never converted.
        const QString sheet = c.sheetNumberText();
        PassOver([&] { SetECHeading(sheet, 0, 5); });
        const QString written = LogValueEntry(f.Temperature);
        c.entry(5, written);
        QString mask;
        PassOver([&] { mask = FormatValueText(f.Temperature, written, 1, 6); });
        c.format(5, 3, mask);
        c.text(6, f.TcModeText);
        c.text(7, f.Extra1);
        c.text(8, f.Offset);
        c.text(9, f.Extra3);
        c.text(10, f.Remarks);
    };
    logrows::RunRowFrame({{7, 1, ecRow}, {8, 2, tdsRow}, {9, 3, nacl}});
}

// ---- KT 734 -----------------------------------------------------------------------

void LoadKT734LogDataIntoF1Book()
{
    const auto nacl = [](const Cells& c, const LogFields& f) {
        dateTimeCells(c, f, false);
        entryWithMask(c, 3, f.Value, sepMask("####0", 1));
        entryWithMask(c, 4, f.MilliVolts, sepMask("###0", 1));
        entryWithMask(c, 5, f.Temperature, QStringLiteral("###0.0"));
        c.text(6, f.TcModeText);
        c.text(7, f.Extra1);
        c.text(8, f.Offset);
        c.text(9, f.Extra3);
        c.text(10, f.Remarks);
    };
    logrows::RunRowFrame(
        {{1, 1, rowOf(kKT734Ph)}, {3, 2, rowOf(kKT734RelMv)}, {7, 3, ecRow}, {8, 4, tdsRow}, {9, 5, nacl}});
}

// ---- KT 754 -----------------------------------------------------------------------

void LoadKT754LogDataIntoF1Book()
{
    const auto row = [](int valueDecimals) {
        return [valueDecimals](const Cells& c, const LogFields& f) {
            dateTimeCells(c, f, true);
            entryWithMask(c, 3, f.Value, sepMask("###0", valueDecimals));
            entryWithMask(c, 4, f.MilliVolts, sepMask("###0", 1));
            entryWithMask(c, 5, f.Offset, QStringLiteral("###0"));
            entryWithMask(c, 6, f.Slope, QStringLiteral("###0"));
            c.text(7, f.Remarks);
        };
    };
    // D.O. in ppm on sheet 1, in percent of saturation on sheet 2.
    logrows::RunRowFrame({{8, 1, row(2)}, {9, 2, row(1)}});
}

} // namespace KTXYZCode
