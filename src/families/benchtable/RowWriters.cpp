/*
 * Turns the reply texts of one live sample into one row of the workbook's current sheet, with a
 * writer for each group of meters. The texts share one layout: t[0] and t[1] go to columns 1 and
 * 2, and reading k, counted from 1, is t[k + 1]. The number of readings comes from nmisure of the
 * command set, except in WriteRow5469, which has two fixed ones. An error reading becomes dashes;
 * the others are scaled where the meter needs it and formatted with a mask. The writers keep no
 * state of their own between rows.
 */
#include "families/benchtable/RowWriters.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "workbook/BenchColumns.h"
#include "workbook/WorkbookGlobals.h"

#include <algorithm>
#include <cmath>

namespace benchlink {

namespace {

const QString Dashes = QStringLiteral("----");

int readingCount(const Globals::BenchCommandSet& c)
{
    return workbook::ReadingCount(c.nmisure);
}

using app::D;

bool startsErr(const QString& t)
{
    // Spaces and letter case are ignored, so " err 3" counts as an error, but ERR must come first:
    // "7.0 ERR" does not count.
    return t.trimmed().toUpper().startsWith(QLatin1String("ERR"));
}

} // namespace

double MaskedNumber(double value, const QString& mask)
{
    // With the mask "#0.0" a value of 7.26 becomes the text 7.3 and then the number 7.3, so the
    // further digits do not reach the cell.
    return basic::CDbl(basic::Format(value, mask));
}

void WriteGenericRow(Workbook& book, int r, const QString& model, const ReadingTexts& t,
                     const Globals::BenchCommandSet& c)
{
    const QString m = model.trimmed();
    const bool qsb = m == QLatin1String("QSB 647") || m == QLatin1String("QSB 644");
    book.SetEntryRC(r, 1, t[0]);
    book.SetEntryRC(r, 2, t[1]);
    // With a count of zero nothing is written here and DataModified keeps its value.
    for (int k = 1; k <= readingCount(c); ++k) {
        const int col = workbook::ReadingColumn(k);
        if (startsErr(t[k + 1])) {
            book.SetTextRC(r, col, Dashes);
        } else {
            // The two QSB models send hundredths: "2512" is read as 2512 and written as 25.12.
            // Texts of other models are taken at face value.
            double v = basic::Val(t[k + 1]);
            if (qsb)
                v /= 100;
            book.SetNumberRC(r, col, MaskedNumber(v, QStringLiteral("#0.0###")));
        }
        Globals::DataModified = true;
    }
}

void WriteRow5469(Workbook& book, int r, const ReadingTexts& t)
{
    book.SetEntryRC(r, 1, t[0]);
    book.SetEntryRC(r, 2, t[1]);
    const double v = basic::Val(t[2]);
    const double w = basic::Val(t[3]);
    // The limit is exclusive: 99999 itself is still written as a number in column 3, and only a
    // greater value gives dashes.
    if (v > 99999)
        book.SetTextRC(r, 3, Dashes);
    else
        book.SetNumberRC(r, 3, MaskedNumber(v, QStringLiteral("#0.0")));
    if (v > 99999)
        book.SetTextRC(r, 4, Dashes);
    else
        book.SetNumberRC(r, 4, MaskedNumber(w, QStringLiteral("#0.0")));
    // A row that was written is data the save prompt must protect.
    Globals::DataModified = true;
}

void WriteRow567147(Workbook& book, int r, const ReadingTexts& t, const Globals::BenchCommandSet& c)
{
    basic::PassOver([&] { book.SetEntryRC(r, 1, t[0]); });
    basic::PassOver([&] { book.SetEntryRC(r, 2, t[1]); });
    for (int k = 1; k <= readingCount(c); ++k) {
        const int col = workbook::ReadingColumn(k);
        const QString& text = t[k + 1];
        // The error test comes first because Val takes a text without a leading number as 0. A pH
        // arrives in thousandths, so "7010" becomes 7.010; the cell gets formatted text instead of
        // a number, which keeps the final zero.
        basic::PassOver([&] {
            if (IsErrorReading(text))
                book.SetTextRC(r, col, Dashes);
            else if (c.um[k] == QLatin1String("pH"))
                book.SetTextRC(r, col, basic::Format(basic::Val(text) / 1000, QStringLiteral("#0.000")));
            else
                book.SetTextRC(r, col, basic::Format(basic::Val(text), QStringLiteral("#0.0##")));
        });
        Globals::DataModified = true;
    }
}

void WriteRowRQ9144(Workbook& book, int r, const ReadingTexts& t, const Globals::BenchCommandSet& c)
{
    // Oxygen, temperature and saturation in columns 3 to 5, the remarks in
    // column 6: the standard headings of the meter's three-reading row.
    constexpr int remarks = workbook::StandardRemarksColumn(3);
    book.SetEntryRC(r, 1, t[0]);
    book.SetEntryRC(r, 2, t[1]);
    for (int k = 1; k <= readingCount(c); ++k) {
        const QString& text = t[k + 1];
        if (!startsErr(text)) {
            const double v = basic::Val(text);
            if (k == 1)
                book.SetNumberRC(r, workbook::ReadingColumn(1), MaskedNumber(v, QStringLiteral("###0.00##")));
            else if (k <= 3)
                book.SetNumberRC(r, workbook::ReadingColumn(k), MaskedNumber(v, QStringLiteral("###0.0###")));
        } else if (k <= 3) {
            // A fourth reading is not written, its error text included: its
            // column is the remarks column.
            book.SetTextRC(r, workbook::ReadingColumn(k), Dashes);
            const QString e = text.trimmed().toUpper();
            // ERR 1 replaces the remark in column 6, while ERR 3 adds to what is there. After ERR
            // 1 on reading 1 and ERR 3 on reading 2 the cell holds both texts, parted by "; ".
            // Other error codes leave only the dashes.
            if (e.contains(QLatin1String("ERR 1"))) {
                book.SetTextRC(r, remarks, QStringLiteral("D.O. ") + D(328));
            } else if (e.contains(QLatin1String("ERR 3"))) {
                const QString held = book.TextRC(r, remarks);
                book.SetTextRC(r, remarks, held + (held.isEmpty() ? QString() : QStringLiteral("; ")) + D(102)
                                         + QLatin1Char(' ') + D(328));
            }
        }
        Globals::DataModified = true;
    }
}

void WriteRowRQ99X(Workbook& book, int r, const QString& model, const ReadingTexts& t,
                   const Globals::BenchCommandSet& c, const RQ99XRowContext& x)
{
    const bool rq996 = model.trimmed() == QLatin1String("RQ 996");
    // The calibration values and the remarks follow the readings of the
    // model's row, where its headings title them.
    const workbook::RQ99XColumns cols = workbook::RQ99XColumnsOf(c.nmisure);
    basic::PassOver([&] { book.SetTextRC(r, 1, t[0]); });
    basic::PassOver([&] { book.SetTextRC(r, 2, t[1]); });
    for (int k = 1; k <= readingCount(c); ++k) {
        const int col = workbook::ReadingColumn(k);
        const QString& text = t[k + 1];
        const QString& u = c.um[k];
        // An error reading ends its turn here, before the remarks and calibration cells. A row of
        // error readings alone therefore leaves those columns untouched.
        if (IsErrorReading(text)) {
            basic::PassOver([&] { book.SetTextRC(r, col, Dashes); });
            Globals::DataModified = true;
            continue;
        }
        basic::PassOver([&] {
            const double n = basic::Val(text);
            QString shown;
            if (u == QLatin1String("pH")) {
                // The dot tells the scale of the text: "7012" without one is in thousandths and
                // becomes 7.012, while "7.01" is already a pH.
                const qsizetype dot = text.indexOf(QLatin1Char('.'));
                if (dot < 0) {
                    shown = basic::Format(n / 1000, QStringLiteral("#0.0##"));
                } else {
                    // The decimals sent are kept: "7.01" has two characters after the dot and
                    // shows 7.01, "7.010" has three and shows 7.010. Any other count gets one to
                    // three decimals.
                    const qsizetype after = text.size() - dot - 1;
                    shown = basic::Format(n, after == 2   ? QStringLiteral("#0.00")
                                             : after == 3 ? QStringLiteral("#0.000")
                                                          : QStringLiteral("#0.0##"));
                }
            } else if (u == QLatin1String("ppm")) {
                shown = basic::Format(n / 1000, QStringLiteral("####0.0##"));
            } else if (u == QLatin1String("mV")) {
                // Sent in tenths: "7012" is 701.2, shown as 701 because it reaches 700, but as
                // 701.2 on the RQ 996, whose limit is 1000. Through fabs the limit holds for
                // negative readings too.
                const double v = basic::CDbl(text) / 10;
                shown = basic::Format(v, std::fabs(v) >= (rq996 ? 1000 : 700) ? QStringLiteral("####0")
                                                                              : QStringLiteral("####0.0"));
            } else {
                // Other units arrive in tenths, so "253" shows 25.3.
                shown = basic::Format(n / 10, QStringLiteral("#0.0##"));
            }
            book.SetTextRC(r, col, shown);
        });
        // The calibration summary is added only beside a pH reading and only on the day of the
        // calibration. Two unset dates compare equal, so without isValid they would pass as a
        // calibration of today.
        if (u == QLatin1String("pH") && x.CalDate.isValid() && x.CalDate == x.today) {
            // Tells whether the first percentage was written, because the second needs its
            // two-space gap only then.
            bool first = false;
            basic::PassOver([&] {
                if (!x.Percent1Text.isEmpty()) {
                    book.SetTextRC(r, cols.remarks, book.TextRC(r, cols.remarks) + QStringLiteral("  ") + x.Percent1Text);
                    first = true;
                }
                if (!x.Percent2Text.isEmpty())
                    book.SetTextRC(r, cols.remarks, book.TextRC(r, cols.remarks)
                                                        + (first ? QStringLiteral("  ") : QString()) + x.Percent2Text);
            });
        }
        // Pairs each setup text with its column and mask. The order does not follow the box
        // numbers: Text4 is the offset, Text6 the slope, Text3 and Text5 the buffers.
        const std::pair<const QString*, std::pair<int, const char*>> cal[] = {
            {&x.Text4, {cols.offset, "#0.0#"}},
            {&x.Text6, {cols.slope, "#0.00"}},
            {&x.Text3, {cols.buffer1, "#0.00#"}},
            {&x.Text5, {cols.buffer2, "#0.00#"}}};
        for (const auto& [box, place] : cal) {
            // An empty box leaves its cell as it is.
            if (box->isEmpty())
                continue;
            basic::PassOver([&] {
                book.SetTextRC(r, place.first, basic::Format(*box, QString::fromLatin1(place.second)));
            });
        }
        Globals::DataModified = true;
    }
}

} // namespace benchlink
