/*
 * Converts the reply texts of one sample into captions for the four value labels and their units,
 * with one painter for each group of meters. Reading k counts from 1: its text is in r[k + 1], its
 * unit in c.um[k], and it lands on label k - 1, a shift the loops have to keep together. Each
 * function starts from an empty LcdPaint, so no result depends on an earlier sample.
 */
#include "families/benchtable/LcdPainters.h"

#include "core/ModelText.h"
#include "core/link/BenchFrame.h"
#include "platform/basic/Basic.h"

#include <algorithm>
#include <cmath>

namespace benchlink {

namespace {

const QString Dashes = QStringLiteral("----");

int readingCount(const Globals::BenchCommandSet& c)
{
    // There are four labels, so a larger count would write past the arrays; a negative one becomes
    // 0 and the loops do not run.
    return std::clamp<int>(c.nmisure, 0, 4);
}

} // namespace

bool IsErrorReading(const QString& t)
{
    // "err" and "Err 3" match as well, whatever follows the three letters.
    return t.left(3).toUpper() == QLatin1String("ERR") || t == QString(CAN) || t == QString(NAK);
}

LcdPaint PaintGeneric(const QString& model, const ReadingTexts& r, const Globals::BenchCommandSet& c)
{
    LcdPaint p;
    const bool qsb = app::IsOneOf(model, {"QSB 647", "QSB 644"});
    for (int k = 1; k <= readingCount(c); ++k) {
        const QString& t = r[k + 1];
        if (t.trimmed().toUpper().startsWith(QLatin1String("ERR"))) {
            p.lcd[k - 1] = Dashes;
        } else {
            double v = basic::Val(t);
            // A reply of 1234 from these two models is shown as 12.34.
            if (qsb)
                v /= 100;
            p.lcd[k - 1] = basic::Format(v, QStringLiteral("#0.0###"));
        }
        p.um[k - 1] = c.um[k];
    }
    return p;
}

// Works from two fixed slots instead of the reading count: r[2] is the conductivity in µS/cm and
// r[3] goes to label 1. Label 2 shows the TDS computed from the conductivity, and label 3 is left
// unset.
LcdPaint Paint5469(const ReadingTexts& r, const Globals::BenchCommandSet& c, double tdsFactor)
{
    static const QString mask = QStringLiteral("#0.0###");
    LcdPaint p;
    const double v = basic::Val(r[2]);
    const double w = basic::Val(r[3]);
    if (v > 99999) {
        p.lcd[0] = Dashes;
        p.um[0] = c.um[1];
        p.lcd[2] = Dashes;
        p.um[2] = QStringLiteral("mg/l");
    } else if (v > 1000) {
        // Both values change scale together: 1500 with a factor of 0.5 gives 1.5 mS/cm and 0.75
        // g/l. Exactly 1000 still falls in the branch below, as 1000 µS/cm and 500 mg/l.
        p.lcd[0] = basic::Format(v / 1000, mask);
        p.um[0] = QStringLiteral("mS/cm");
        p.lcd[2] = basic::Format(v / 1000 * tdsFactor, mask);
        p.um[2] = QStringLiteral("g/l");
    } else {
        p.lcd[0] = basic::Format(v, mask);
        p.um[0] = QStringLiteral("µS/cm");
        p.lcd[2] = basic::Format(v * tdsFactor, mask);
        p.um[2] = QStringLiteral("mg/l");
    }
    p.lcd[1] = basic::Format(w, mask);
    p.um[1] = c.um[2];
    return p;
}

LcdPaint Paint567147(const ReadingTexts& r, const Globals::BenchCommandSet& c)
{
    LcdPaint p;
    for (int k = 1; k <= readingCount(c); ++k) {
        const QString& t = r[k + 1];
        const QString& u = c.um[k];
        if (IsErrorReading(t))
            p.lcd[k - 1] = Dashes;
        else if (u == QLatin1String("pH"))
            p.lcd[k - 1] = basic::Format(basic::Val(t) / 1000, QStringLiteral("#0.000"));
        else
            p.lcd[k - 1] = basic::Format(basic::Val(t), QStringLiteral("#0.0###"));
        p.um[k - 1] = u;
    }
    return p;
}

namespace {

// Mask of a pH reading sent with its decimals: by the number of characters
// after the first ".".
QString decimalsMask(const QString& t)
{
    // For "7.01" this is 4 - 1 - 1 = 2. The caller passes only texts that contain a point.
    const qsizetype after = t.size() - t.indexOf(QLatin1Char('.')) - 1;
    if (after == 2)
        return QStringLiteral("#0.00");
    if (after == 3)
        return QStringLiteral("#0.000");
    return QStringLiteral("#0.0##");
}

} // namespace

LcdPaint PaintRQ99X(const QString& model, const ReadingTexts& r, const Globals::BenchCommandSet& c)
{
    LcdPaint p;
    const bool rq996 = app::IsOneOf(model, {"RQ 996"});
    for (int k = 1; k <= readingCount(c); ++k) {
        const QString& t = r[k + 1];
        const QString& u = c.um[k];
        // Set before the error test, so that a failed reading still shows its unit beside the
        // dashes.
        p.um[k - 1] = u;
        if (IsErrorReading(t)) {
            p.lcd[k - 1] = Dashes;
            continue;
        }
        const double n = basic::Val(t);
        const bool dot = t.contains(QLatin1Char('.'));
        QString shown;
        if (u == QLatin1String("pH")) {
            // A reply with a point is already in pH units, one without is in thousandths: "7.01"
            // and "7010" both show 7.01.
            if (!rq996)
                shown = basic::Format(dot ? n : n / 1000, QStringLiteral("#0.00"));
            else if (dot)
                shown = basic::Format(n, decimalsMask(t));
            else
                shown = basic::Format(n / 1000, QStringLiteral("#0.0##"));
        } else if (u == QLatin1String("ppm")) {
            // Concentrations come in thousandths of a ppm from every RQ 99X
            // (the RQ 996 ion meter included), as the row writer logs them.
            const double v = n / 1000;
            // 12500 shows as 12.5, while 1500000 reaches 1500 and loses its decimals.
            shown = basic::Format(v, v >= 1000 ? QStringLiteral("####0") : QStringLiteral("####0.0##"));
        } else if (u == QLatin1String("mV")) {
            const double v = n / 10;
            const double limit = rq996 ? 1000 : 700;
            // The reply is in tenths of a mV and the limit applies to either sign: -7123 is
            // -712.3, shown as -712, but an RQ 996 keeps the decimal because its limit is 1000.
            shown = basic::Format(v, std::fabs(v) >= limit ? QStringLiteral("####0") : QStringLiteral("####0.0##"));
        } else {
            shown = basic::Format(n / 10, QStringLiteral("#0.0###"));
        }
        p.lcd[k - 1] = shown;
    }
    return p;
}

LcdPaint ClearGeneric(const Globals::BenchCommandSet& c)
{
    LcdPaint p;
    const int n = readingCount(c);
    // Runs over all four labels, unlike the painters, so that captions left from a model with more
    // readings go away. The empty strings matter: an unset entry would keep the old caption.
    for (int i = 0; i < 4; ++i) {
        if (i < n) {
            p.lcd[i] = Dashes;
            p.um[i] = c.um[i + 1];
        } else {
            p.lcd[i] = QString();
            p.um[i] = QString();
            p.resetFont[i] = true;
        }
    }
    return p;
}

} // namespace benchlink
