/*
 * Writes one bench sample into a workbook row, led by a small table that tells the three models
 * apart. The writer stores date and time, then takes the readings one by one: a failed one becomes
 * dashes, a good one goes through a formatter that picks the mask by unit and decimal point.
 * Values out of range also become dashes and put a text into the remarks cell. The steps are
 * guarded one by one, so an error in one cell does not stop the rest of the row.
 */
#include "bench/legacy/NewRowWriters.h"

#include "core/ModelText.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>
#include <cmath>

namespace benchlegacy {

namespace {

using app::D;
using basic::PassOver;

struct Row {
    bool relMv;                // the "Rel mV" branch (RQ 987)
    bool ppm;                  // the "ppm" branch (RQ 986)
    const char* defaultMask;   // other units: the value divided by 10
    int offsetCol, slopeCol, remarksCol;
    bool err1;                 // a reading failed with "Err1" is noted (RQ 987)
};

// With settings starting at column 7, columns 3 to 6 are free for readings; the RQ 981's start at
// 6 and leave 3 to 5. A value outside the enum gives a row of zeros.
Row rowOf(WriterMember m)
{
    switch (m) {
    case WriterMember::RQ986: return {false, true, "#0.0##", 7, 8, 9, false};
    case WriterMember::RQ987: return {true, false, "###0.0###", 7, 8, 9, true};
    case WriterMember::RQ981: return {false, false, "###0.0###", 6, 7, 8, false};
    }
    return {};
}

const QString Dashes = QStringLiteral("----");

// p is the place of the decimal point counted from 1, and 0 when there is none. In a
// seven-character field place 4 leaves three decimals, 5 two and 6 one, so "0007.01" has its point
// at 5 and is written as 7.01. Place 7 means a whole number where the caller allows it.
QString pointMask(int p, bool wholeAtSeven)
{
    switch (p) {
    case 4: return QStringLiteral("####0.000");
    case 5: return QStringLiteral("####0.00");
    case 6: return QStringLiteral("####0.0");
    case 7:
        if (wholeAtSeven)
            return QStringLiteral("######0");
        break;
    default: break;
    }
    return QStringLiteral("####0.0##");
}

// Keeps remarks already in the cell and joins the new one with "; ", so several readings of one
// row can each leave theirs.
void appendRemark(platform::book::Workbook& book, int r, int col, const QString& remark)
{
    QString text = book.TextRC(r, col);
    if (!text.isEmpty())
        text += QStringLiteral("; ");
    book.SetTextRC(r, col, text + remark);
}

// A decimal such as -0.001 has no exact binary form, so the markers are compared with a small
// tolerance.
bool same(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

// One reading that did not fail: its cell, and a remark when out of range.
void writeReading(platform::book::Workbook& book, int r, int col, const Row& row, const QString& t,
                  const QString& u, const WriterContext& x)
{
    const double v = basic::Val(t);
    const int p = int(t.indexOf(QLatin1Char('.'))) + 1;
    const int R = row.remarksCol;
    auto cell = [&](const QString& text) { book.SetTextRC(r, col, text); };
    if (u == QLatin1String("pH")) {
        // The limits themselves still count as good: -2 and 16 are written as numbers. A pH of
        // 16.50 with its point at place 5 gives dashes and a remark ending in 16.00 and the
        // caption of um(0), so the limit shows the reading's own decimals.
        if (v < -2 || v > 16) {
            cell(Dashes);
            const bool below = v < -2;
            const QLatin1String limit(p == 4   ? (below ? " -2.000" : " 16.000")
                                      : p == 5 ? (below ? " -2.00" : " 16.00")
                                               : (below ? " -2.0" : " 16.0"));
            book.SetTextRC(r, R, D(below ? 219 : 228) + limit + QStringLiteral(" ") + x.um[0]);
            return;
        }
        cell(basic::Format(v, pointMask(p, false)));
        return;
    }
    // "Rel mV" is known to the RQ 987 row alone; for the other two it falls through to the default
    // at the end. The remark takes its caption from um(1) for mV and um(2) for Rel mV.
    const bool mv = u == QLatin1String("mV");
    if (mv || (row.relMv && u == QLatin1String("Rel mV"))) {
        if (v < -2000 || v > 2000) {
            cell(Dashes);
            const bool below = v < -2000;
            appendRemark(book, r, R,
                         D(below ? 219 : 228) + (below ? QStringLiteral(" -2000") : QStringLiteral(" 2000"))
                             + QStringLiteral(" ") + x.um[mv ? 1 : 2]);
            return;
        }
        cell(basic::Format(v, p == 7 ? QStringLiteral("####0") : QStringLiteral("####0.0##")));
        return;
    }
    if (row.ppm && u == QLatin1String("ppm")) {
        // The meter's markers, compared as the numbers they are.
        if (same(v, -0.001)) {
            // The marker -0.001 is not a measured value: the cell gets dashes and the remark names
            // 0 as the lower limit.
            cell(Dashes);
            appendRemark(book, r, R, D(219) + QStringLiteral(" 0 ") + u);
            return;
        }
        if (same(v, -19999)) {
            cell(Dashes);
            appendRemark(book, r, R, D(228) + QStringLiteral(" 19999 ") + u);
            return;
        }
        cell(basic::Format(v, pointMask(p, true)));
        return;
    }
    // Any unit not handled above is taken as tenths: 253 is written as 25.3.
    cell(basic::Format(v / 10, QLatin1String(row.defaultMask)));
}

} // namespace

void WriteNewRow(WriterMember member, platform::book::Workbook& book, int r, const benchlink::ReadingTexts& t,
                 const Globals::BenchCommandSet& c, const WriterContext& x)
{
    const Row row = rowOf(member);
    PassOver([&] {
        book.SetTextRC(r, 1, basic::FormatDate(basic::CDate(t[0]), QStringLiteral("mm/dd/yyyy")));
    });
    PassOver([&] { book.SetTextRC(r, 2, basic::FormatDate(basic::CDate(t[1]), QStringLiteral("hh:mm:ss"))); });
    // The clamp keeps the indexes below within the four readings a command row holds, whatever
    // count the table gives.
    const int count = std::clamp<int>(c.nmisure, 0, 4);
    for (int n = 1; n <= count; ++n) {
        // Texts 0 and 1 are date and time, so reading 1 is t[2] and goes to column 3, reading 4 is
        // t[5] and goes to column 6.
        const QString& reading = t[size_t(n + 1)];
        const int col = n + 2;
        if (benchlink::IsErrorReading(reading)) {
            PassOver([&] { book.SetTextRC(r, col, Dashes); });
            if (row.err1 && reading.contains(QLatin1String("Err1"))) {
                PassOver([&] {
                    const QString m = x.model.trimmed();
                    const int at = app::IsOneOf(m, {"RQ 984", "RQ 981"})   ? 7
                                   : app::IsOneOf(m, {"RQ 987", "RQ 986"}) ? 8
                                                                            : 0;
                    // Zero stands for no column: for another model the note is left out.
                    if (at)
                        book.SetTextRC(r, at, D(328));
                });
            }
        } else {
            PassOver([&] { writeReading(book, r, col, row, reading, c.um[size_t(n)], x); });
            // Offset and slope are written again with every good reading, to the same two cells; a
            // row whose readings all failed gets neither. Empty texts become 0.0 and 100.0.
            PassOver([&] {
                book.SetTextRC(r, row.offsetCol,
                               x.Text3.isEmpty() ? basic::Format(0.0, QStringLiteral("0.0"))
                                                 : basic::Format(x.Text3, QStringLiteral("###0.0#")));
            });
            PassOver([&] {
                book.SetTextRC(r, row.slopeCol,
                               x.Text4.isEmpty() ? basic::Format(100.0, QStringLiteral("###0.0"))
                                                 : basic::Format(x.Text4, QStringLiteral("###0.0")));
            });
        }
        Globals::DataModified = true;
    }
}

} // namespace benchlegacy
