// The live row writers whose cells are entries with number formats: the
// RQ 794, RQ 797, RQ 799, KT 704 and KT 734 writer (pH, mV, Rel mV, ISE and
// the KT 734's conductivity rows), the KT 724 writer and the KT 754 writer.
#include "families/ktxyz/KTXYZLiveRows.h"

#include "core/Globals.h"
#include "core/MeterFloat.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "workbook/KTXYZLayouts.h"
#include "families/ktxyz/KTXYZLiveRowsCore.h"
#include "glp/GlpRecord.h"
#include "glp/GlpSections.h"
#include "workbook/KTXYZFormats.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <cmath>

namespace KTXYZCode {

using namespace liverows;

namespace {

QString dashes()
{
    return QStringLiteral("----");
}

QString wholeNumbers()
{
    return QStringLiteral("####0");
}

// ---- conductivity rows ----------------------------------------------------------

// The two writers of conductivity rows write a few cells differently and
// word their remarks differently; everything else is shared.
enum class CondWriter { KT724, RQ79X };

// Whether the unit of the EC or TDS sheet n has been decided since the
// sheet's first row. A sheet whose first rows carry no numeric value decides
// its unit with its first numeric value, so its column never mixes units.
std::array<bool, 9> g_unitLatched{};

// The KT 724 remark of a value out of range: the limit word, the value and
// its unit text; the wide-range text for any other range.
QString kt724Remark(const QString& range, const QString& r, const QString& unit)
{
    if (range == QLatin1String("O"))
        return D(228) + u' ' + r + unit;
    if (range == QLatin1String("U"))
        return D(219) + u' ' + r + unit;
    return D(448);
}

QString ecRemark(CondWriter w, const QString& range, const QString& r, bool mS)
{
    const QString unit = mS ? QStringLiteral("mS; ") : D(304) + QStringLiteral("; ");
    if (w == CondWriter::KT724)
        return kt724Remark(range, r, unit);
    if (range == QLatin1String("O"))
        return D(228) + u' ' + r + u' ' + unit;
    if (range == QLatin1String("U"))
        return D(219) + QStringLiteral(" 0") + Globals::DecimalSep + QStringLiteral("00 ") + D(304) + QStringLiteral("; ");
    return D(448) + QStringLiteral("; ");
}

QString tdsRemark(CondWriter w, const QString& range, const QString& r, bool gL)
{
    if (w == CondWriter::KT724)
        return kt724Remark(range, r, gL ? QStringLiteral(" g/L; ") : QStringLiteral(" ppm; "));
    if (range == QLatin1String("O"))
        return D(228) + u' ' + r + u' ' + (gL ? QStringLiteral("g/l; ") : QStringLiteral("ppm; "));
    if (range == QLatin1String("U"))
        return D(219) + QStringLiteral(" 0") + Globals::DecimalSep + QStringLiteral("00 ppm; ");
    return D(448) + QStringLiteral("; ");
}

QString naclRemark(CondWriter w, const QString& range)
{
    if (range == QLatin1String("O"))
        return D(228) + QStringLiteral(" 400") + Globals::DecimalSep + QStringLiteral("0 %; ");
    if (range == QLatin1String("U"))
        return D(219) + QStringLiteral(" 0") + Globals::DecimalSep + QStringLiteral("0 %; ");
    (void)w;
    return D(448);
}

// An entry and its number format: the KT 724 writer formats the cell after
// the entry, the RQ 79X writer before it.
void formattedEntry(CondWriter w, const Row& r, int col, const QString& entered, const QString& mask)
{
    if (w == CondWriter::RQ79X)
        r.format(col, mask);
    r.entry(col, entered);
    if (w == CondWriter::KT724)
        r.format(col, mask);
}

// A cell without number format: a text for the KT 724 writer, an entry for
// the RQ 79X writer.
void plainCell(CondWriter w, const Row& r, int col, const QString& t)
{
    if (w == CondWriter::KT724)
        r.text(col, t);
    else
        r.entry(col, t);
}

// A calibration cell: the entry and the number format of its text.
void calibrationCell(CondWriter w, const Row& r, int col, const QString& entered, const QString& t)
{
    formattedEntry(w, r, col, entered, FormatValueText(t, t, 1, 6));
}

// kind: 6 EC, 7 TDS, 8 NaCl.
void conductivityRow(CondWriter w, int kind, const Row& r)
{
    const int remark = kind == 6 ? 9 : 10;
    if (!r.good) {
        plainCell(w, r, 3, dashes());
        plainCell(w, r, 4, dashes());
        return;
    }
    const QString& raw1 = Globals::ReadingRaw1;
    const QString range = RangeOf(Globals::ReadingRange1);
    if (r.row == 1)
        g_unitLatched[size_t(r.sheet)] = false;
    if (Numeric(raw1)) {
        double divisor = 1;
        QString value;
        if (kind == 6 || kind == 7) {
            const bool base = Globals::ReadingRange2 == QLatin1String("0");   // mS or g/L
            QString& unit = kind == 6 ? Globals::EcUnit : Globals::TdsUnit;
            const QString baseUnit = kind == 6 ? QStringLiteral("mS") : QStringLiteral("g/L");
            const QString smallUnit = kind == 6 ? QStringLiteral("uS") : QStringLiteral("ppm");
            bool& latched = g_unitLatched[size_t(r.sheet)];
            if (!latched) {
                unit = base ? baseUnit : smallUnit;
                const int16_t code = basic::CInt(Globals::ReadingRange2);
                if (kind == 6)
                    SetECHeading(QString::number(r.book.Sheet()), code, 3);
                else
                    SetTDSHeading(int16_t(r.book.Sheet()), code);
                latched = true;
            }
            double x = ReadNumber(Globals::ReadingText1);
            if (base && unit != baseUnit) {
                x *= 1000;
            } else if (!base && unit != smallUnit) {
                x /= 1000;
                divisor = 1000;
            }
            value = NumberText(x);
        }
        if (range == QLatin1String("R")) {
            if (kind == 8)
                formattedEntry(w, r, 3, NumberText(ReadNumber(Globals::ReadingText1)), QStringLiteral("####0.0"));
            else
                formattedEntry(w, r, 3, NumberText(ReadNumber(value)),
                               FormatValueText(raw1, value, divisor, int16_t(kind)));
        } else if (range == QLatin1String("O") || range == QLatin1String("U") || range == QLatin1String("W")) {
            plainCell(w, r, 3, dashes());
            const QString n = NumberText(ReadNumber(raw1));
            const QString& flag = Globals::ReadingRange2;
            QString text;
            if (kind == 6)
                text = ecRemark(w, range, n, flag == QLatin1String("0"));
            else if (kind == 7)
                text = tdsRemark(w, range, n, flag == QLatin1String("0"));
            else
                text = naclRemark(w, range);
            plainCell(w, r, remark, text);
        }
    }

    // Temperature.
    const QString& raw2 = Globals::ReadingRaw2;
    if (Numeric(raw2))
        formattedEntry(w, r, 4, TemperatureText(raw2), Decimals(1));
    else
        plainCell(w, r, 4, dashes());

    // Temperature compensation.
    const QString& f = Globals::ReadingFlagText;
    const QString tc = f == QLatin1String("0")   ? QStringLiteral("NO TC")
                       : f == QLatin1String("1") ? QStringLiteral("ATC")
                       : f == QLatin1String("2") ? QStringLiteral("MTC")
                                                 : QString();
    // The EC rows of both writers enter it.
    if (kind == 6)
        r.entry(5, tc);
    else
        plainCell(w, r, 5, tc);

    if (Globals::ReadingBit4 == 0)
        r.text(remark, r.text(remark) + D(550));

    const GlpRecord& g = Globals::GlpData;
    calibrationCell(w, r, 6, g.EcCalStandard + u' ' + GetECUnitText(g.EcCalStandard), g.EcCalStandard);
    calibrationCell(w, r, 7, g.EcText2, g.EcText2);
    calibrationCell(w, r, 8, g.EcCellConstant, g.EcCellConstant);
    if (kind == 7)
        calibrationCell(w, r, 9, Globals::InstrumentInfo.TdsSetting, Globals::InstrumentInfo.TdsSetting);
    else if (kind == 8)
        calibrationCell(w, r, 9, g.NaClText1, g.NaClText1);
}

// ---- RQ 794, RQ 797, RQ 799, KT 704 and KT 734 --------------------------------

// The columns of the pH, mV, Rel mV and ISE rows, by layout.
struct EntryColumns {
    int phRemark;                  // range remarks and the pH warning
    std::array<int, 6> buffer;     // column of calibration buffer k (1 to 5)
    bool mvTwice;                  // mV rows repeat the mV value in column 4
    int mvTemp;                    // temperature column of the mV rows
    int relStatus;                 // status column of the mV and Rel mV rows (0: none)
    int relOffset;                 // Rel mV offset column (0: none in mV rows)
    int mvOffset;
    int relRemark;                 // remark column of the mV and Rel mV rows
    int mvRemark;
};

// RQ 797, KT 704, KT 734: buffers 4 and 5 after the remark column 12; one
// sheet for mV and Rel mV.
const EntryColumns kSingleMvSheet{12, {0, 9, 10, 11, 13, 14}, true, 5, 6, 7, 7, 8, 8};
// RQ 794, RQ 799: remarks after the five buffers; mV rows (mV, temperature,
// remarks) and Rel mV rows (Rel mV, mV, temperature, offset, remarks) on
// sheets of their own.
const EntryColumns kOwnMvSheets{14, {0, 9, 10, 11, 12, 13}, false, 4, 0, 6, 0, 7, 5};

const EntryColumns& columnsOf(const QString& model)
{
    const QString m = model.trimmed();
    return m == QLatin1String("RQ 794") || m == QLatin1String("RQ 799") ? kOwnMvSheets : kSingleMvSheet;
}

void chooseStatus(bool ph)
{
    if (Globals::ReadingBit4 == 0)
        Globals::RowStatusText = D(ph ? 295 : 535);
    else if (Globals::ReadingBit4 == 1)
        Globals::RowStatusText = D(ph ? 294 : 548);
}

// The 700 rule: one decimal below 700 (absolute), whole numbers from there.
void mvFormat(const Row& r, int col, const QString& raw, bool pointOnly)
{
    if (!Numeric(raw))
        return;
    const double v = pointOnly ? basic::Val(raw) : ReadNumber(raw);
    r.format(col, std::fabs(v) < 700 ? Decimals(1) : wholeNumbers());
}

// A value cell: the number of the value text, or "----".
QString numberOf(const QString& valueText, bool pointOnly)
{
    if (valueText == dashes())
        return valueText;
    return NumberText(pointOnly ? basic::Val(valueText) : ReadNumber(valueText));
}

QString valueText(const QString& raw)
{
    return Numeric(raw) ? raw : dashes();
}

void temperatureCell(const Row& r, int col)
{
    const QString& raw = Globals::ReadingRawTemp;
    if (Numeric(raw)) {
        r.format(col, Decimals(1));
        r.entry(col, TemperatureText(raw));
    } else {
        r.entry(col, dashes());
    }
}

void appendRemark(const Row& r, int col, const QString& text)
{
    r.entry(col, r.entry(col) + text);
}

// "----" in columns 3 to last, the cells of a failed reading.
void failed(const Row& r, int last)
{
    for (int col = 3; col <= last; ++col)
        r.entry(col, dashes());
}

// A value entry by the range character of its reading: inRange() in range
// ("R"); "----" over ("O") or under ("U"), with the limit word and the
// limit's text set in the remark column, or added to it if `append`; and,
// where the reading has a wide range ("W"), "----" with its remark. Any
// other character writes nothing.
void rangedEntry(const Row& r, const QString& range, int col, const std::function<void()>& inRange, int remark,
                 const QString& overLimit, const QString& underLimit, bool append, bool wide = false)
{
    const bool over = range == QLatin1String("O");
    if (range == QLatin1String("R")) {
        inRange();
    } else if (over || range == QLatin1String("U")) {
        r.entry(col, dashes());
        const QString limit = over ? D(228) + overLimit : D(219) + underLimit;
        if (append)
            appendRemark(r, remark, limit);
        else
            r.entry(remark, limit);
    } else if (wide && range == QLatin1String("W")) {
        r.entry(col, dashes());
        r.entry(remark, D(448));
    }
}

// The mV value of the second field in column 4: its size's format, then the
// value by the second range character, its limit remarks added to the
// remark column and ended with `ending`.
void mvEntry(const Row& r, const QString& value, bool pointOnly, int remark, const QString& ending)
{
    mvFormat(r, 4, Globals::ReadingRaw2, pointOnly);
    rangedEntry(r, RangeOf(Globals::ReadingRange2), 4, [&] { r.entry(4, numberOf(value, pointOnly)); }, remark,
                QStringLiteral(" 2000 mV") + ending, QStringLiteral(" -2000 mV") + ending, true);
}

void phEntryRow(const EntryColumns& c, int mode, const Row& r)
{
    if (!r.good) {
        failed(r, 5);
        return;
    }
    const QString zeros = mode == 0 ? QStringLiteral("000 pH; ") : QStringLiteral("00 pH; ");
    const auto ph = [&] {
        r.format(3, Decimals(mode == 0 ? 3 : 2));
        r.entry(3, numberOf(valueText(Globals::ReadingRaw1), false));
        if (Globals::RQ79XWarning)
            r.entry(c.phRemark, D(422) + QStringLiteral("; "));
    };
    rangedEntry(r, RangeOf(Globals::ReadingRange1), 3, ph, c.phRemark,
                QStringLiteral(" 16") + Globals::DecimalSep + zeros, QStringLiteral(" -2") + Globals::DecimalSep + zeros,
                false);

    const QString& raw2 = Globals::ReadingRaw2;
    const QString mv = !Numeric(raw2) ? dashes() : mode == 0 ? NumberText(basic::Val(raw2)) : raw2;
    mvEntry(r, mv, false, c.phRemark, QStringLiteral("; "));
    temperatureCell(r, 5);
    chooseStatus(true);
    r.entry(6, Globals::RowStatusText);

    const GlpRecord& g = Globals::GlpData;
    r.format(7, Decimals(1));
    r.entry(7, g.PhOffset);
    r.format(8, Decimals(1));
    r.entry(8, g.PhSlope);
    for (int k = 1; k <= 5; ++k) {
        if (g.BufferCount > k - 1) {
            r.format(c.buffer[size_t(k)], Decimals(2));
            r.entry(c.buffer[size_t(k)], g.Buffers[size_t(k)].Value);
        }
    }
}

void mvEntryRow(const EntryColumns& c, const Row& r)
{
    if (r.good) {
        const QString& raw1 = Globals::ReadingRaw1;
        const QString v = valueText(raw1);
        mvFormat(r, 3, raw1, false);
        if (c.mvTwice)
            mvFormat(r, 4, raw1, false);
        const QString range1 = RangeOf(Globals::ReadingRange1);
        const bool over = range1 == QLatin1String("O"), under = range1 == QLatin1String("U");
        if (range1 == QLatin1String("R") || over || under) {
            const QString cell = over || under ? dashes() : numberOf(v, false);
            r.entry(3, cell);
            if (c.mvTwice)
                r.entry(4, cell);
        }
        if (over)
            r.entry(c.mvRemark, D(228) + QStringLiteral(" 2000 mV; "));
        else if (under)
            r.entry(c.mvRemark, D(219) + QStringLiteral(" -2000 mv; "));
        temperatureCell(r, c.mvTemp);
    } else {
        failed(r, c.mvTemp);
    }
    chooseStatus(false);
    if (c.relStatus)
        r.entry(c.relStatus, Globals::RowStatusText);
    if (c.mvOffset) {
        r.format(c.mvOffset, Decimals(1));
        r.entry(c.mvOffset, Globals::GlpData.RelMvOffset);
    }
}

void relMvEntryRow(const EntryColumns& c, const Row& r)
{
    if (!r.good) {
        failed(r, 5);
        return;
    }
    const QString& raw1 = Globals::ReadingRaw1;
    mvFormat(r, 3, raw1, false);
    rangedEntry(r, RangeOf(Globals::ReadingRange1), 3, [&] { r.entry(3, numberOf(valueText(raw1), false)); },
                c.relRemark, QStringLiteral(" 2000 Rel mV; "), QStringLiteral(" -2000 Rel mV; "), false);
    mvEntry(r, valueText(Globals::ReadingRaw2), false, c.relRemark, QString());
    temperatureCell(r, 5);
    chooseStatus(false);
    if (c.relStatus)
        r.entry(c.relStatus, Globals::RowStatusText);
    r.format(c.relOffset, Decimals(1));
    r.entry(c.relOffset, Globals::GlpData.RelMvOffset);
}

void iseEntryRow(const Row& r)
{
    if (!r.good) {
        failed(r, 4);
        return;
    }
    const QString& raw1 = Globals::ReadingRaw1;
    if (Numeric(raw1)) {
        const auto ise = [&] {
            r.format(3, MakeDecimalsFormat(raw1));
            r.entry(3, NumberText(basic::Val(raw1)));
        };
        rangedEntry(r, RangeOf(Globals::ReadingRange1), 3, ise, 10, QStringLiteral(" 19999 ppm; "),
                    QStringLiteral(" 0") + Globals::DecimalSep + QStringLiteral("001 ppm; "), false, true);
    }
    mvEntry(r, valueText(Globals::ReadingRaw2), true, 10, QStringLiteral("; "));
    temperatureCell(r, 5);
    chooseStatus(false);
    r.entry(6, Globals::RowStatusText);
    const GlpRecord& g = Globals::GlpData;
    r.format(7, Decimals(1));
    r.entry(7, g.IseSlope);
    r.format(8, GetValueFormatMask(g.IseStandard1Value));
    r.entry(8, g.IseStandard1Value);
    r.format(9, GetValueFormatMask(g.IseStandard2Value));
    r.entry(9, g.IseStandard2Value);
}

// ---- KT 754 ---------------------------------------------------------------------

void oxygenRow(bool ppm, const Row& r)
{
    if (!r.good) {
        failed(r, 4);
        return;
    }
    const QString sepD = Globals::DecimalSep;
    const bool valid = basic::Trim(Globals::ReadingFlagText) == QLatin1String("1");
    if (Numeric(Globals::ReadingRaw1) && valid) {
        const QString range1 = RangeOf(Globals::ReadingRange1);
        if (range1 == QLatin1String("R")) {
            r.format(3, Decimals(ppm ? 2 : 1));
            r.entry(3, NumberText(ReadNumber(Globals::ReadingText1)));
        } else if (range1 == QLatin1String("O")) {
            r.entry(3, dashes());
            r.text(5, ppm ? D(228) + QStringLiteral(" 45") + sepD + QStringLiteral("00 ppm")
                          : D(228) + QStringLiteral(" 300") + sepD + QStringLiteral("0 %"));
        } else if (range1 == QLatin1String("U")) {
            r.entry(3, dashes());
            r.text(5, ppm ? D(219) + QStringLiteral(" 0") + sepD + QStringLiteral("00 ppm")
                          : D(219) + QStringLiteral(" 0") + sepD + QStringLiteral("0 %"));
        } else if (range1 == QLatin1String("W")) {
            r.entry(3, dashes());
            r.text(5, D(448));
        }
    } else {
        r.entry(3, dashes());
    }
    const QString sep = r.text(5).isEmpty() ? QString() : QStringLiteral("; ");
    const QString& raw2 = Globals::ReadingRaw2;
    // The ppm sheet joins the limit straight to the dictionary text.
    const QString gap = ppm ? QString() : QStringLiteral(" ");
    if (!Numeric(raw2)) {
        r.entry(4, dashes());
    } else if (!valid) {
        r.entry(4, dashes());
        r.text(5, r.text(5) + sep + D(550));
    } else {
        const QString range2 = RangeOf(Globals::ReadingRange2);
        const int16_t unit = int16_t(Globals::TemperatureUnit);
        if (range2 == QLatin1String("R")) {
            r.format(4, Decimals(1));
            r.entry(4, TemperatureText(raw2));
        } else if (range2 == QLatin1String("O")) {
            r.entry(4, dashes());
            r.text(5, r.text(5) + sep + D(228) + gap + GetKTRangeLimit(unit, 2));
        } else if (range2 == QLatin1String("U")) {
            r.entry(4, dashes());
            r.text(5, r.text(5) + sep + D(219) + gap + GetKTRangeLimit(unit, 1));
        } else if (range2 == QLatin1String("W")) {
            r.entry(4, dashes());
            r.text(5, D(448));
        }
    }
}

} // namespace

void AppendReadingRQ79X(LiveRowWindow& w)
{
    RunWriter(w, [](int16_t mode) -> Branch {
        const QString model = Globals::CurrentModel.trimmed();
        const int sheet = LiveRowSheet(model, mode, true);
        if (sheet == 0)
            return {};
        const EntryColumns& c = columnsOf(model);
        switch (mode) {
        case 0:
        case 1:
            return {sheet, DateForm::Value, [&c, mode](const Row& r) { phEntryRow(c, mode, r); }};
        case 3:
            return {sheet, DateForm::Value, [&c](const Row& r) { mvEntryRow(c, r); }};
        case 4:
            return {sheet, DateForm::Value, [&c](const Row& r) { relMvEntryRow(c, r); }};
        case 5:
            return {sheet, DateForm::Value, iseEntryRow};
        default:
            return {sheet, DateForm::Value,
                    [mode](const Row& r) { conductivityRow(CondWriter::RQ79X, mode, r); }};
        }
    });
}

void AppendReadingKT724(LiveRowWindow& w)
{
    RunWriter(w, [](int16_t mode) -> Branch {
        const int sheet = LiveRowSheet(QStringLiteral("KT 724"), mode, true);
        if (sheet == 0)
            return {};
        return {sheet, DateForm::Value, [mode](const Row& r) { conductivityRow(CondWriter::KT724, mode, r); }};
    });
}

void AppendReadingKT754(LiveRowWindow& w)
{
    RunWriter(w, [](int16_t mode) -> Branch {
        const int sheet = LiveRowSheet(QStringLiteral("KT 754"), mode, true);
        if (sheet == 0)
            return {};
        return {sheet, DateForm::Value, [mode](const Row& r) { oxygenRow(mode == 10, r); }};
    });
}

} // namespace KTXYZCode
