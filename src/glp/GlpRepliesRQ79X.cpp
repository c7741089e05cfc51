// Calibration replies of the RQ 779, RQ 776, RQ 794 and RQ 799.
#include "core/link/RQ99X.h"
#include "glp/GlpDecoders.h"
#include "glp/GlpFields.h"
#include "core/MeterFloat.h"
#include "platform/basic/Basic.h"

#include <cmath>

using namespace glpfields;

namespace {

const QString N = QStringLiteral("N");
const QString O = QStringLiteral("O");

// Only a block whose flag is N or O carries a date and time, so the answer also decides how many
// characters the cursor takes before the next block.
bool dated(const QString& flag)
{
    return flag == N || flag == O;
}

// No pH calibration: the meter's default offset and slope, no buffer values.
void phDefaults(GlpRecord& g, int buffers)
{
    // BufferCount, flags and dates are left alone here; of the buffers only the Value texts are
    // emptied, counted from slot 1.
    g.PhOffset = masked(0, QStringLiteral("0.0"));
    g.PhSlope = masked(100, QStringLiteral("##0.0"));
    for (int b = 1; b <= buffers; ++b)
        g.Buffers[b].Value.clear();
}

// A reading with its thresholds: the mask without decimals from `limit` on
// (Rel mV and fourth section: 1000 included) or above it (ISE mV values).
QString thresholdMasked(double v, bool includeLimit, const QString& whole, const QString& oneDecimal)
{
    // The magnitude is tested, so -1000 is treated like 1000: with includeLimit it takes the whole
    // mask, without it the mask with one decimal.
    const double m = std::abs(v);
    return (includeLimit ? m >= 1000 : m > 1000) ? masked(v, whole) : masked(v, oneDecimal);
}

// Reads the reply strictly from left to right and writes straight into g. A runtime error gives 1,
// and the fields filled before it keep their new values; 0 means the reply was read.
int16_t decodeRQ779(const QString& reply, GlpRecord& g)
{
    try {
        Cursor c(reply);
        g.SectionMask = strictInt(c.take(1));
        // A mask of 0 ends the decoding at once: nothing after the first character is read.
        if (g.SectionMask == 0) {
            phDefaults(g, 3);
            return 0;
        }
        g.CalDate = lenientDate(c);
        g.CalTime = lenientTime(c, false);
        // Offset and slope arrive in tenths, so a field worth 125 becomes 12.5.
        g.PhOffset = masked(value(c.take(6)) / 10, QStringLiteral("###0.0"));
        g.PhSlope = masked(value(c.take(6)) / 10, QStringLiteral("###0.0"));
        g.BufferCount = strictInt(c.take(1));
        for (int k = 1; k <= 5; ++k) {
            // The first block is read even when the count is 0. With a count of 3 the loop stops
            // at k = 4, and a larger count than 5 still ends after slot 5.
            if (k > 1 && g.BufferCount <= k - 1)
                break;
            GlpBuffer& b = g.Buffers[k];
            b.Flag = c.take(1);
            b.FlagCode = strictInt(c.take(1));
            b.Value = masked(value(c.take(4)) / 100, QStringLiteral("###0.00"));
            b.Resolution = QStringLiteral("0.01");
            // An undated block has no date characters at all; reading them anyway would eat into
            // the next block.
            if (dated(b.Flag)) {
                b.Date = dateText(strictDate(c));
                b.Time = basic::FormatDate(strictTime(c, false), QStringLiteral("hh:mm"));
            }
        }
        // This digit has no fixed position: it follows the last block read, so it is right only if
        // each block took its exact length.
        const int16_t resolution = strictInt(c.take(1));
        g.ResolutionCode = QString::number(resolution);
        // Codes other than 0 and 2 all give 0.01.
        g.ResolutionText = resolution == 0   ? QStringLiteral("0.1")
                           : resolution == 2 ? QStringLiteral("0.001")
                                             : QStringLiteral("0.01");
        return 0;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

} // namespace

namespace Numeric {

int16_t DecodeGlpRQ779(const QString& reply, GlpTargets t)
{
    return decodeRQ779(reply, t.glp);
}

// Shares the decoder of the RQ 779, so a change to that layout changes both models.
int16_t DecodeGlpRQ776(const QString& reply, GlpTargets t)
{
    return decodeRQ779(reply, t.glp);
}

// The mask is one hexadecimal digit whose bits 1, 2, 4 and 8 announce the sections in the order
// they are sent. A section without its bit takes no characters, so the order of the blocks below
// must stay.
int16_t DecodeGlpRQ794(const QString& reply, GlpTargets t)
{
    GlpRecord& g = t.glp;
    try {
        Cursor c(reply);
        g.SectionMask = hexMask(c.take(1));

        if (g.SectionMask & 1) {
            g.BufferCount = strictInt(c.take(1));
            // Offset and slope are used as sent here, with no division by ten as in decodeRQ779.
            g.PhOffset = masked(value(c.take(6)), QStringLiteral("###0.0"));
            g.PhSlope = masked(value(c.take(6)), QStringLiteral("###0.0"));
            g.CalDate = lenientDate(c);
            g.CalTime = lenientTime(c, true);
            statusBufferBlocks(c, g, 5);
            const QString kind = c.take(1);
            check(kind);
            // A kind other than 0 or 1 leaves the text that the record already had.
            if (value(kind) == 0)
                g.PhCheckKindText = D(420);
            else if (value(kind) == 1)
                g.PhCheckKindText = D(419);
            const QString check1 = c.take(3);
            check(check1);
            g.PhCheck1Code = check1;
            g.PhCheck1Text = RQ99X::PercentText(check1, 226);
            const QString check2 = c.take(3);
            check(check2);
            g.PhCheck2Code = check2;
            g.PhCheck2Text = RQ99X::PercentText(check2, 225);
        } else {
            // Only the pH part has defaults; the fields of the other sections stay unchanged when
            // their bit is not set.
            phDefaults(g, 5);
        }

        if (g.SectionMask & 2) {
            const QString offset = c.take(7);
            check(offset);
            g.RelMvOffset = thresholdMasked(value(offset), true, QStringLiteral("#####0"), QStringLiteral("#####0.0"));
            g.RelMvCalDate = strictDate(c);
            g.RelMvCalTime = strictTime(c, true);
        }

        if (g.SectionMask & 4) {
            g.IseStandardCount = strictInt(c.take(1));
            const QString setting = c.take(2);
            check(setting);
            // A setting worth 3 is replaced by a dictionary text; other settings keep the two
            // characters sent.
            g.IseSetting = value(setting) == 3 ? D(417) : setting;
            c.take(1);   // the slope's sign: slopes are kept as magnitudes
            g.IseSlope = masked(value(c.take(5)), QStringLiteral("####0.0"));
            g.IseCalDate = strictDate(c);
            g.IseCalTime = strictTime(c, true);
            // Takes eight characters, a code and a seven-character offset. A code without a
            // concentration text leaves the old concentration, but its offset is still stored.
            const auto standard = [&](QString& concentration, QString& offset) {
                const QString code = c.take(1);
                check(code);
                const QString text = standardConcentration(static_cast<int>(value(code)));
                if (!text.isEmpty())
                    concentration = text;
                offset = thresholdMasked(value(c.take(7)), false, QStringLiteral("####0"), QStringLiteral("####0.0"));
            };
            standard(g.IseStandard1Value, g.IseOffset1);
            // The second standard is sent only with a count above 1; reading it otherwise would
            // swallow the start of the next section.
            if (g.IseStandardCount > 1)
                standard(g.IseStandard2Value, g.IseOffset2);
        }

        if (g.SectionMask & 8) {
            const QString v = c.take(7);
            check(v);
            g.Section8Value = thresholdMasked(value(v), true, QStringLiteral("#####0"), QStringLiteral("#####0.0"));
            g.Section8Date = strictDate(c);
            g.Section8Time = strictTime(c, true);
        }
        return 0;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

} // namespace Numeric
