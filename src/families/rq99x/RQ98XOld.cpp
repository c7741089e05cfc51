/*
 * Shows and files readings that arrive as scaled whole numbers, pH in thousandths and mV in
 * tenths. PaintRQ98XOld turns them into panel texts without touching the workbook, while
 * SheetRefreshRQ98XOld settles the sheet layout and then has WriteRowRQ98XOld fill the row at
 * Globals::SheetRow. Both paths share the text layout: date and time at 0 and 1, reading k at k +
 * 1, with its unit at um[k]. RQ 986 is treated apart throughout, with other masks, no limit checks
 * and no remarks.
 */
#include "families/rq99x/RQ98XOld.h"

#include "core/ModelGroups.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "glp/GlpRecord.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>
#include <cmath>

namespace benchlink {

namespace {

const QString Dashes = QStringLiteral("----");

// Clamped so that a bad count in the command set cannot drive the loops past four readings.
int readingCount(const Globals::BenchCommandSet& c)
{
    return std::clamp<int>(c.nmisure, 0, 4);
}

bool is986(const QString& model)
{
    return model.trimmed() == QLatin1String("RQ 986");
}

using app::D;

QString mvMask(double v)
{
    // 699.9 keeps its decimals; from 700 in either direction the value is shown whole.
    return std::fabs(v) >= 700 ? QStringLiteral("####0") : QStringLiteral("####0.0##");
}

// A sample date or time text formatted with a date mask; a text that is no
// date stays as it is.
QString dateText(const QString& text, const QString& mask)
{
    if (!basic::IsDate(text))
        return text;
    return basic::FormatDate(basic::CDate(text), mask);
}

} // namespace

bool IsRQ98XModel(const QString& model)
{
    return bench::IsRQ98X(model);
}

// The unit text selects the scaling: "7010" with pH becomes 7.01, "1234" with mV becomes 123.4,
// and a unit not named here is also divided by 10. An error reading shows dashes but keeps its
// unit.
OldPaint PaintRQ98XOld(const QString& model, const ReadingTexts& r, const Globals::BenchCommandSet& c)
{
    OldPaint out;
    const bool rq986 = is986(model);
    for (int k = 1; k <= readingCount(c); ++k) {
        const QString& t = r[k + 1];
        const QString& u = c.um[k];
        QString shown;
        if (IsErrorReading(t)) {
            shown = Dashes;
        } else if (u == QLatin1String("pH")) {
            shown = basic::Format(basic::Val(t) / 1000, rq986 ? QStringLiteral("#0.0##") : QStringLiteral("#0.00#"));
        } else if (rq986 && u == QLatin1String("ppm")) {
            const double v = basic::Val(t) / 1000;
            shown = basic::Format(v, v >= 1000 ? QStringLiteral("####0") : QStringLiteral("####0.0##"));
        } else if (u == QLatin1String("mV")) {
            double n = 0;
            if (rq986) {
                n = basic::Val(t);
            } else {
                // CDbl raises an error on text that is no number, where Val would return a figure.
                // The error is handed back in the result, along with the readings painted before
                // it, and is not thrown on.
                try {
                    n = basic::CDbl(t);
                } catch (const basic::RuntimeError& e) {
                    out.error = e;
                    return out;
                }
            }
            shown = basic::Format(n / 10, mvMask(n / 10));
        } else {
            shown = basic::Format(basic::Val(t) / 10, QStringLiteral("#0.0###"));
        }
        out.paint.lcd[k - 1] = shown;
        out.paint.um[k - 1] = u;
    }
    return out;
}

// Offset and slope take two columns from glp on, the buffers follow, and the remarks come straight
// after: for RQ 984 that is 5 and 6, 7 to 9, then 10. RQ 986 has 0 because it writes no remarks.
RQ98XOldColumns OldRowColumns(const QString& model)
{
    const QString m = model.trimmed();
    if (m == QLatin1String("RQ 984"))
        return {5, 3, 10};
    if (m == QLatin1String("RQ 987"))
        return {6, 3, 11};
    if (m == QLatin1String("RQ 981"))
        return {6, 5, 13};
    if (m == QLatin1String("RQ 986"))
        return {7, 3, 0};
    return {};
}

void WriteRowRQ98XOld(platform::book::Workbook& book, int r, const QString& model, const ReadingTexts& t,
                      const Globals::BenchCommandSet& c, const QString& um0, const QString& um1,
                      const GlpRecord& glp)
{
    using basic::PassOver;
    const bool rq986 = is986(model);
    const RQ98XOldColumns col = OldRowColumns(model);
    const int R = col.remarks;

    if (rq986) {
        PassOver([&] { book.SetEntryRC(r, 1, t[0]); });
        PassOver([&] { book.SetEntryRC(r, 2, t[1]); });
    } else {
        PassOver([&] { book.SetTextRC(r, 1, dateText(t[0], QStringLiteral("mm/dd/yyyy"))); });
        PassOver([&] { book.SetTextRC(r, 2, dateText(t[1], QStringLiteral("hh:mm:ss"))); });
    }

    // In these two helpers c is a column number and hides the command set of the same name.
    auto text = [&](int c, const QString& s) { PassOver([&] { book.SetTextRC(r, c, s); }); };
    auto held = [&](int c) {
        QString s;
        PassOver([&] { s = book.TextRC(r, c); });
        return s;
    };

    for (int k = 1; k <= readingCount(c); ++k) {
        const QString& tk = t[k + 1];
        const QString& u = c.um[k];
        const int cc = k + 2;
        // The continue also passes over the calibration cells below, so a row whose readings are
        // all errors gets none.
        if (IsErrorReading(tk)) {
            text(cc, Dashes);
            if (!rq986 && tk.contains(QLatin1String("Err1")))
                text(R, D(328));
            Globals::DataModified = true;
            continue;
        }
        const double n = basic::Val(tk);
        if (u == QLatin1String("pH")) {
            const double v = n / 1000;
            if (rq986) {
                text(cc, basic::Format(v, QStringLiteral("#0.0##")));
            } else if (v < -2) {
                text(cc, Dashes);
                // This remark replaces whatever the cell holds, unlike the mV remark below, which
                // is added to it.
                text(R, D(219) + QStringLiteral(" -2.00") + QLatin1Char(' ') + um0);
            } else if (v > 16) {
                text(cc, Dashes);
                text(R, D(228) + QStringLiteral(" 16.00") + QLatin1Char(' ') + um0);
            } else {
                text(cc, basic::Format(v, QStringLiteral("####0.00")));
            }
        } else if (rq986 && u == QLatin1String("ppm")) {
            const double v = n / 1000;
            text(cc, basic::Format(v, v >= 1000 ? QStringLiteral("#####0") : QStringLiteral("####0.0##")));
        } else if (u == QLatin1String("mV")) {
            const double v = n / 10;
            // Exactly 2000 is still shown; a raw 20010 is 2001 and gives dashes. The cell is read
            // back first, so that after a pH beyond its limit both remarks stand, parted by "; ".
            if (!rq986 && (v < -2000 || v > 2000)) {
                const QString before = held(R);
                const QString sep = before.isEmpty() ? QString() : QStringLiteral("; ");
                text(cc, Dashes);
                text(R, before + sep + (v < -2000 ? D(219) + QStringLiteral(" -2000") : D(228) + QStringLiteral(" 2000"))
                            + QLatin1Char(' ') + um1);
            } else {
                text(cc, basic::Format(v, mvMask(v)));
            }
        } else {
            text(cc, basic::Format(n / 10, QStringLiteral("###0.0###")));
        }

        // Calibration values of the connected meter.
        text(col.glp, glp.PhOffset.isEmpty() ? QStringLiteral("0.0") : basic::Format(glp.PhOffset, QStringLiteral("###0.0#")));
        text(col.glp + 1, glp.PhSlope.isEmpty() ? QStringLiteral("100.0") : basic::Format(glp.PhSlope, QStringLiteral("###0.0")));
        // An empty buffer leaves its cell untouched, while a missing offset or slope is written as
        // 0.0 or 100.0. With glp at 6, buffer 1 goes to column 8.
        for (int b = 1; b <= col.buffers; ++b) {
            const QString& value = glp.Buffers[b].Value;
            if (!value.isEmpty())
                text(col.glp + 1 + b, basic::Format(value, QStringLiteral("###0.00")));
        }
        Globals::DataModified = true;
    }
}

// False means that the layout switch was declined and no row was written; true means that the row
// was handed to the workbook.
bool SheetRefreshRQ98XOld(platform::book::Workbook& book, const QString& model, const ReadingTexts& t,
                          const Globals::BenchCommandSet& c, const QString& um0, const QString& um1)
{
    if (!is986(model)) {
        const int16_t formerMode = Globals::SheetMode;
        // Set before the save question and the rebuild, and put back if the question stops the
        // switch.
        Globals::SheetMode = 1;
        if (Globals::LayoutMode != 1) {
            // The layout switch clears the workbook: what it shows and has
            // not been saved gets the save question first.
            if (Globals::DataModified && KTXYZCode::ClearLogSheetsForNewLog(1)) {
                Globals::SheetMode = formerMode;
                // Takes back the row number by one, never below 0, because this reading is not
                // written.
                Globals::SheetRow = static_cast<int32_t>(std::max(0, Globals::SheetRow - 1));
                return false;
            }
            KTXYZCode::UpdateSheetLayoutForLogType();
            // The rebuilt workbook starts at its first data row.
            if (Globals::SheetRow < 1)
                Globals::SheetRow = 1;
        }
    }
    const int r = Globals::SheetRow;
    WriteRowRQ98XOld(book, r, model, t, c, um0, um1, Globals::GlpData);

    int sheet = 1;
    basic::PassOver([&] { sheet = book.Sheet(); });
    // The last row only ever moves up, so rewriting an earlier row does not make later ones look
    // unused. Sheet 1 is assumed when the book gives no sheet.
    if (sheet >= 1 && sheet < static_cast<int>(Globals::SheetTable.size()))
        Globals::SheetTable[sheet].CurRow = std::max(Globals::SheetTable[sheet].CurRow, r);
    return true;
}

} // namespace benchlink
