// The RQ 988 live reading: the reply decoded, kept for the row writer and
// mirrored on the bench window's LCD panel; the unit labels per mode.
//
// Reading reply (positions from 1): mode digit (hexadecimal; value 8 added
// when the calibration data changed), range digit, temperature code, status
// of value 1 and of value 2 ("R" a value, "U" under, "O" over range), value 1
// in 6-12, then in pH and Rel mV mode the mV value in 13-19 and the
// temperature in 20-25, in the other modes the temperature in 13-18.
#include "families/rq988/RQ988Code.h"

#include "core/Conversions.h"
#include "core/ModelText.h"
#include "views/FamilyLink.h"
#include "platform/basic/Basic.h"
#include "platform/book/Workbook.h"
#include "workbook/RQ988Globals.h"

#include <QRegularExpression>
#include <cmath>

namespace RQ988Code {

namespace {

using app::D;
using basic::Mid;

const QString Dashes = QStringLiteral("----");

// The character `n` places from the end of the text (1 the last).
QChar fromEnd(const QString& text, int n)
{
    // A text shorter than n gives a null character, which never equals a point, so callers need no
    // length check.
    return text.size() >= n ? text.at(text.size() - n) : QChar();
}

QString masked(const QString& field, const char* mask)
{
    return basic::Format(basic::Val(field), QLatin1String(mask));
}

// One row per mode digit, 0 to 5. Modes 3 and 4 have no fixed um0, because their first unit
// depends on the range digit.
struct ModeUnits {
    const char* um0;
    bool um1Temperature;   // um(1) dictionary 181, else "mV"
    bool um2Temperature;   // um(2) dictionary 181, else empty
    int sheet;             // live sheet of the mode
};

const ModeUnits kUnits[6] = {
    {"pH", false, true, 1}, {"mV", true, false, 2}, {"Rel mV", false, true, 3},
    {nullptr, true, false, 4}, {nullptr, true, false, 5}, {"%", true, false, 6},
};

void setUnits(benchlink::BenchView& v)
{
    // The values are blanked before the mode is checked, so a mode outside the table still clears
    // the panel but keeps its old unit labels.
    for (int i = 0; i < 4; ++i)
        basic::PassOver([&] { v.setLcd(i, QString()); });
    const int mode = Globals::RQ988Mode;
    if (mode < 0 || mode > 5)
        return;
    const ModeUnits& u = kUnits[mode];
    const int range = Globals::RQ988Range;
    QString um0;
    bool setUm0 = true;
    if (mode == 3 || mode == 4) {
        // With a range other than 1 or 2 the unit is unknown, and the label already on the panel
        // is left alone.
        setUm0 = range == 1 || range == 2;
        um0 = mode == 3 ? (range == 1 ? QStringLiteral("µS") : QStringLiteral("mS"))
                        : (range == 1 ? QStringLiteral("ppm") : QStringLiteral("g/L"));
    } else {
        um0 = QString::fromUtf8(u.um0);
    }
    if (setUm0)
        basic::PassOver([&] { v.setUm(0, um0); });
    basic::PassOver([&] { v.setUm(1, u.um1Temperature ? D(181) : QStringLiteral("mV")); });
    basic::PassOver([&] { v.setUm(2, u.um2Temperature ? D(181) : QString()); });
    basic::PassOver([&] { v.setUm(3, QString()); });
}

} // namespace

// Takes optional blanks and sign, then digits with at most one point: " -12.3", "7." and ".5"
// pass; an empty field, "1,5" and "1e3" do not. Callers test this before Val, so that text that is
// no number becomes dashes instead of a figure.
bool IsMeterNumber(const QString& field)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return number.match(field).hasMatch();
}

// The meter refuses either with a single control character, 24 (CAN) or 21 (NAK), which must be
// the whole reply, or with a text starting with "ERR" in upper or lower case.
bool IsErrorReply(const QString& reply)
{
    if (reply == QString(QChar(24)) || reply == QString(QChar(21)))
        return true;
    return reply.size() >= 3 && reply.left(3).toUpper() == QLatin1String("ERR");
}

// The decimals sent decide the decimals shown: "7.01" has its point third from the end and keeps
// two, "7.012" has it fourth and keeps three. The count runs from the raw end of the field, so
// trailing blanks would shift it. Anything else is shown with two.
QString PhText(const QString& field)
{
    if (fromEnd(field, 3) == QLatin1Char('.'))
        return masked(field, "###0.00");
    if (fromEnd(field, 4) == QLatin1Char('.'))
        return masked(field, "###0.000");
    return masked(field, "###0.00");
}

// The size of the value, not the decimals sent, picks the mask: 699.9 keeps its decimal, while 700
// and -700 are shown whole.
QString MvText(const QString& field)
{
    return masked(field, std::fabs(basic::Val(field)) < 700 ? "####0.0" : "####0");
}

// "12.34" keeps two decimals, "123.4" one, and a point anywhere else, or none, gives a whole
// number.
QString ConductivityText(const QString& field)
{
    if (fromEnd(field, 3) == QLatin1Char('.'))
        return masked(field, "####0.00");
    if (fromEnd(field, 2) == QLatin1Char('.'))
        return masked(field, "####0.0");
    return masked(field, "####0");
}

QString TemperatureText(const QString& field)
{
    return IsMeterNumber(field) ? masked(field, "##0.0") : Dashes;
}

// From -10 upwards the value is shown whatever the code, -10.0 included. Below that, codes 0 and 1
// give dashes, code 2 shows the value, and any other code leaves the previous text standing.
QString LowTemperatureText(const QString& field, const QString& tempCode, const QString& previous)
{
    if (!IsMeterNumber(field))
        return Dashes;
    if (basic::Val(field) >= -10)
        return masked(field, "##0.0");
    if (tempCode == QLatin1String("0") || tempCode == QLatin1String("1"))
        return Dashes;
    if (tempCode == QLatin1String("2"))
        return masked(field, "##0.0");
    return previous;
}

namespace {
QString nacl(const QString& field)
{
    return masked(field, "####0.0");
}
} // namespace

// The rule runs only for status "R" with a proper number. A status other than R, U or O returns
// the previous text, so an unexpected character does not disturb the display.
QString StatusValueText(const QString& status, const QString& field, QString (*rule)(const QString&),
                        const QString& previous)
{
    if (status == QLatin1String("R"))
        return IsMeterNumber(field) ? rule(field) : Dashes;
    if (status == QLatin1String("U") || status == QLatin1String("O"))
        return Dashes;
    return previous;
}

void SetLcdUnits()
{
    if (benchlink::Link* link = AttachedLink())
        setUnits(link->view());
}

void SetModeLabelsAndSheet()
{
    benchlink::Link* link = AttachedLink();
    if (!link)
        return;
    setUnits(link->view());
    const int mode = Globals::RQ988Mode;
    if (mode < 0 || mode > 5)
        return;
    // Sheet mode 2 has no sheet for mode 1, so later modes move down by one: mode 2 goes from
    // sheet 3 to 2, mode 5 from 6 to 5. Mode 0 stays on sheet 1.
    const int sheet = kUnits[mode].sheet - (Globals::RQ988SheetMode == 2 && mode != 0 ? 1 : 0);
    basic::PassOver([&] { link->view().F1Book1().SetSheet(sheet); });
}

// Decodes one reply in order: skip check, error reply, mode, range, then the values. Each early
// return leaves the fields not yet reached as the previous reading set them, so the order of the
// steps matters.
void LcdRefresh(const QString& reply)
{
    using namespace Globals;
    benchlink::Link* link = AttachedLink();
    if (!link)
        return;
    auto& v = link->view();
    try {
        // The skip counts samples: a sample decoded again after it was
        // ignored stays ignored and is not counted twice.
        const bool again = RQ988SkippedSample != 0 && RQ988SkippedSample == RQ988SampleNumber;
        // A skip count of 2 drops three samples: two bring the count to 0 and the third clears the
        // flag. The sample after that is decoded.
        RQ988ReadingSkipped = RQ988SkipReadings || again;
        if (RQ988ReadingSkipped) {
            if (!again) {
                if (RQ988SkipCount != 0)
                    --RQ988SkipCount;
                else
                    RQ988SkipReadings = false;
                RQ988SkippedSample = RQ988SampleNumber;
            }
            return;
        }
        RQ988ReplyText = reply;
        if (IsErrorReply(reply)) {
            for (int i = 0; i < 3; ++i)
                v.setLcd(i, Dashes);
            v.setLcd(3, QString());
            return;
        }
        QString modeDigit = Mid(reply, 1, 1);
        const int16_t mode = Util::HexPairToByte(modeDigit);
        if (mode < 0)
            return;   // no mode digit
        RQ988Mode = mode;
        // Bit 8 is a notice, not part of the mode: digit "B" is 11, which becomes mode 3 once the
        // 8 is taken off. The calibration data is fetched first, and only while RQ988TickFlag is
        // set.
        if (RQ988Mode & 8) {
            if (RQ988TickFlag) {
                if (!BenchCommand(QStringLiteral("GLP")))
                    return;
                if (ParseGlpReply(RQ988LastSample.Reply) == 0)
                    DisplayGLPInfo();
            }
            RQ988Mode = int16_t(RQ988Mode - 8);
        }
        const QString rangeDigit = Mid(reply, 2, 1);
        if (rangeDigit.size() != 1 || !rangeDigit.at(0).isDigit())
            return;
        RQ988Range = int16_t(rangeDigit.toInt());
        RQ988ReadingRecord& r = RQ988Reading;
        r.TempCode = Mid(reply, 3, 1);
        r.Status1 = Mid(reply, 4, 1);
        r.Status2 = Mid(reply, 5, 1);
        if (RQ988Mode == 0) {
            const QString field = basic::Trim(Mid(reply, 6, 7));
            // 1 stands for two decimals in the pH field, 2 for any other form.
            RQ988Resolution = fromEnd(field, 3) == QLatin1Char('.') ? 1 : 2;
        }
        CheckModeMenu();
        // Labels and sheet are switched only when the mode changes, so a sheet chosen by the user
        // survives further readings in the same mode.
        if (RQ988Mode != RQ988PrevMode) {
            SetModeLabelsAndSheet();
            RQ988PrevMode = RQ988Mode;
        }
        if (RQ988Mode > 5)
            return;

        // Without an mV value the second field is the temperature, so RawValue2 holds it and is
        // shown as the second value in modes 1, 3, 4 and 5.
        const bool withMv = RQ988Mode == 0 || RQ988Mode == 2;
        r.RawValue1 = Mid(reply, 6, 7);
        r.RawValue2 = Mid(reply, 13, withMv ? 7 : 6);
        if (withMv)
            r.TemperatureText = Mid(reply, 20, 6);
        switch (RQ988Mode) {
        case 0:
        case 2:
            // The text shown last is passed in as the fallback, which is why the record must
            // outlive a single reading.
            r.ShownValue1 = StatusValueText(r.Status1, r.RawValue1, RQ988Mode == 0 ? PhText : MvText, r.ShownValue1);
            r.ShownValue2 = StatusValueText(r.Status2, r.RawValue2, MvText, r.ShownValue2);
            r.ShownTemperature = TemperatureText(r.TemperatureText);
            v.setLcd(2, r.ShownTemperature);
            break;
        case 1:
            r.ShownValue1 = StatusValueText(r.Status1, r.RawValue1, MvText, r.ShownValue1);
            r.ShownValue2 = TemperatureText(r.RawValue2);
            v.setLcd(2, QString());
            break;
        default:
            r.ShownValue1 = StatusValueText(r.Status1, r.RawValue1, RQ988Mode == 5 ? nacl : ConductivityText,
                                            r.ShownValue1);
            r.ShownValue2 = LowTemperatureText(r.RawValue2, r.TempCode, r.ShownValue2);
            v.setLcd(2, QString());
            // The range can change while the mode stays the same, and then SetModeLabelsAndSheet
            // does not run; going from range 1 to 2 in mode 3 turns µS into mS here.
            if (RQ988Mode == 3 && (RQ988Range == 1 || RQ988Range == 2))
                v.setUm(0, RQ988Range == 1 ? QStringLiteral("µS") : QStringLiteral("mS"));
            else if (RQ988Mode == 4 && (RQ988Range == 1 || RQ988Range == 2))
                v.setUm(0, RQ988Range == 1 ? QStringLiteral("ppm") : QStringLiteral("g/L"));
            break;
        }
        v.setLcd(0, r.ShownValue1);
        v.setLcd(1, r.ShownValue2);
        v.setLcd(3, QString());
    } catch (const basic::RuntimeError&) {
        // A reading that cannot be decoded ends here, silently.
    }
}

} // namespace RQ988Code
