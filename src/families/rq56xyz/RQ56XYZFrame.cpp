/*
 * Turns the text the thermometers send into what the LCD panel shows, in steps that keep nothing
 * between calls. CutFrame splits the receive text into the newest whole frame and a rest, which
 * the caller must hand back with the next received characters in front of it kept in order.
 * ParseFrame slices a frame by fixed positions and runs its three value fields through
 * FormatValue. LcdOf then maps the reading to captions and visibility, and the dashes FormatValue
 * gives for a field without a number also decide one of its captions.
 */
#include "families/rq56xyz/RQ56XYZFrame.h"

#include "core/ModelText.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"

#include <QRegularExpression>
#include <cmath>

namespace RQ56XYZ {

using app::D;

namespace {
const QString Dashes = QStringLiteral("----");

// A frame holds printable characters only: a candidate with a line end in it
// was cut short by a later separator.
bool wholeFrame(QStringView candidate)
{
    return candidate.size() == kFrameLength && !candidate.contains(QLatin1Char('\r'))
        && !candidate.contains(QLatin1Char('\n'));
}

// Positions count from 1, as in the notes on Reading, while mid counts from 0.
QString field(const QString& frame, int position, int width)
{
    return frame.mid(position - 1, width);
}
} // namespace

QString Separator(bool twoProbes)
{
    return twoProbes ? QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n");
}

Cut CutFrame(const QString& text, bool twoProbes)
{
    const QString sep = Separator(twoProbes);
    const int len = int(sep.size());
    qsizetype last = -1;     // the last separator
    qsizetype found = -1;    // the last separator followed by a whole frame and two more characters
    // The search goes on behind the whole separator, so matches never overlap: three CR LF in a
    // row hold one two-probe separator, at the first CR.
    for (qsizetype p = text.indexOf(sep); p >= 0; p = text.indexOf(sep, p + len)) {
        last = p;
        if (text.size() >= p + len + kFrameLength + 2 && wholeFrame(QStringView(text).mid(p + len, kFrameLength)))
            found = p;
    }
    Cut cut;
    if (last < 0) {
        cut.rest = text.size() > kRxLimit ? text.right(kRxLimit) : text;
        return cut;
    }
    if (found >= 0)
        cut.frame = text.mid(found + len, kFrameLength);
    // With two probes, a separator, a frame and a lone CR LF make 38 characters, enough to take
    // the frame. The rest then starts at 36 and keeps that CR LF, which the next CR LF completes
    // to a separator.
    const qsizetype from = found == last ? found + len + kFrameLength : last;
    cut.rest = text.mid(from);
    if (cut.rest.size() > kRxLimit)
        cut.rest = cut.rest.right(kRxLimit);
    return cut;
}

QString FormatValue(QChar sign, const QString& raw, QString& flag)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString f = raw.trimmed();
    if (!number.match(f).hasMatch()) {
        flag = f.contains(QLatin1String("OVRG")) ? QStringLiteral("O") : QStringLiteral("R");
        return Dashes;
    }
    const double magnitude = f.toDouble();
    const double factor = basic::Val(QString(sign) + QLatin1Char('1'));
    const double v = magnitude * factor;
    // The field "12.34" with the sign "-" shows one decimal, -12.3, and "1234" shows -1234.
    return basic::Format(v, std::fabs(magnitude) < 1000 ? QStringLiteral("#####0.0") : QStringLiteral("#####0"));
}

Reading ParseFrame(const QString& text)
{
    // Padding and cutting to exactly 32 characters keeps the at() calls below in range for a text
    // of any length.
    const QString frame = text.leftJustified(kFrameLength, QLatin1Char(' '), true);
    Reading r;
    r.probeType = field(frame, 1, 1);
    r.display = field(frame, 2, 2);
    r.mode = field(frame, 4, 1);
    r.hold = field(frame, 5, 1);
    // at() counts from 0, so at(5) is position 6, the sign just before the value at positions 7 to
    // 11.
    r.values[0] = FormatValue(frame.at(5), field(frame, 7, 5), r.rangeFlag);
    r.unit = field(frame, 12, 1);
    r.message1 = field(frame, 14, 2);
    r.values[1] = FormatValue(frame.at(15), field(frame, 17, 5), r.rangeFlag);
    r.message2 = field(frame, 23, 2);
    r.values[2] = FormatValue(frame.at(24), field(frame, 26, 5), r.rangeFlag);
    return r;
}

LcdPaint LcdOf(const Reading& r)
{
    LcdPaint p;
    auto& c = p.captions;
    c[ProbeTypeLabel] = r.probeType.toUpper();

    const QString display = r.display.trimmed();
    // In these modes a T1 or T2 display hides the other probe's small display: "T2" with "A" hides
    // 1 and shows 2.
    const bool relOrAvg = r.mode == QLatin1String("R") || r.mode == QLatin1String("A") || r.mode == QLatin1String("a");
    if (display == QLatin1String("T1")) {
        c[Msg1Label] = QStringLiteral("T1");
        p.visible[1] = true;
        p.visible[2] = !relOrAvg;
    } else if (display == QLatin1String("T2")) {
        c[Msg1Label] = QStringLiteral("T2");
        p.visible[1] = !relOrAvg;
        p.visible[2] = true;
    } else if (display == QLatin1String("Td")) {
        c[Msg1Label] = QStringLiteral("T1 - T2");
        p.visible[1] = true;
        p.visible[2] = true;
    }

    // A blank mode sets an empty caption to wipe the old one; an unknown mode sets none, so the
    // panel keeps its text.
    if (r.mode == QLatin1String(" "))
        c[AvgMsgLabel] = QString();
    else if (r.mode == QLatin1String("R"))
        c[AvgMsgLabel] = QStringLiteral("REL");
    else if (r.mode == QLatin1String("A"))
        c[AvgMsgLabel] = QStringLiteral("AVG");
    else if (r.mode == QLatin1String("a"))
        c[AvgMsgLabel] = r.values[0] != Dashes ? D(437) + QLatin1Char(' ') + D(438) : D(464);

    if (r.hold == QLatin1String(" "))
        c[HoldMsgLabel] = QString();
    else if (r.hold == QLatin1String("H"))
        c[HoldMsgLabel] = QStringLiteral("HOLD");
    else if (r.hold == QLatin1String("M"))
        c[HoldMsgLabel] = QStringLiteral("MEM REC");

    c[ThermoLcd0] = r.values[0];
    std::optional<QString> unit;
    if (r.unit == QLatin1String("F"))
        unit = D(441);
    else if (r.unit == QLatin1String("C"))
        unit = D(181);
    if (unit) {
        c[ThermoUM0] = unit;
        c[ThermoUM1] = unit;
        c[ThermoUM2] = unit;
    }
    c[T1MsgLabel] = r.message1.trimmed();
    c[ThermoLcd1] = r.values[1];
    c[T2MsgLabel] = r.message2.trimmed();
    c[ThermoLcd2] = r.values[2];
    return p;
}

LcdPaint LcdBlank()
{
    LcdPaint p;
    for (Label l : {ThermoLcd0, ThermoLcd1, ThermoLcd2})
        p.captions[l] = Dashes;
    for (Label l : {ThermoUM0, ThermoUM1, ThermoUM2})
        p.captions[l] = D(181);
    // Empty strings, not absent captions: an absent one would leave the old text standing.
    for (Label l : {Msg1Label, T1MsgLabel, T2MsgLabel, AvgMsgLabel, HoldMsgLabel, ProbeTypeLabel})
        p.captions[l] = QString();
    return p;
}

} // namespace RQ56XYZ
