// Calibration replies of the RQ 984, RQ 987, RQ 986 and RQ 981, both
// firmware generations.
#include "glp/GlpDecoders.h"
#include "glp/GlpFields.h"
#include "platform/basic/Basic.h"

#include <cmath>

using namespace glpfields;

namespace {

// Chooses the variant inside the shared decoders: RQ981 has five buffer blocks, the others three,
// and only RQ986 has an ISE section after the pH part.
enum class Model { RQ984, RQ981, RQ986 };

bool dated(const QString& flag)
{
    return flag == QLatin1String("N") || flag == QLatin1String("O");
}

void phDefaults(GlpRecord& g)
{
    // Used by decodeNew alone; it empties the values of slots 1 to 3 and leaves flags, dates and
    // count as they are.
    g.PhOffset = masked(0, QStringLiteral("0.0"));
    g.PhSlope = masked(100, QStringLiteral("##0.0"));
    for (int b = 1; b <= 3; ++b)
        g.Buffers[b].Value.clear();
}

// The nominal buffers a meter sends with one decimal, and the value it
// means by each.
struct Nominal {
    double sent;
    const char* value;
};
constexpr Nominal NominalBuffers[] = {{1.6, "1.68"}, {4.0, "4.01"},  {6.8, "6.86"},  {7.0, "7.01"},
                                      {9.1, "9.18"}, {10.0, "10.01"}, {12.4, "12.45"}};

// A buffer value of the new firmware (seven characters). A value sent with
// one decimal stands for its nominal buffer (00007.0 is 7.01); the whole
// value is compared, so 00014.0 is no 4.01 buffer. Any other one-decimal
// value, and every value with more decimals, is written as sent.
QString newBufferValue(const QString& v)
{
    const QString mask = QStringLiteral("####0.00");
    // The point must be the sixth character, which in a field of seven leaves exactly one decimal:
    // in 00007.0 indexOf gives 5.
    if (v.indexOf(u'.') + 1 == 6) {
        const double sent = value(v);
        for (const Nominal& n : NominalBuffers) {
            // The small tolerance absorbs binary rounding of fractions such as 6.8; neighbouring
            // table entries are far wider apart than that.
            if (std::abs(sent - n.sent) < 1e-9)
                return masked(value(QString::fromLatin1(n.value)), mask);
        }
        return masked(sent, mask);
    }
    bool ok = false;
    // Text that is no number does not fail the reply: it is returned as it came and shown that
    // way.
    const double number = v.trimmed().toDouble(&ok);
    return ok ? masked(number, mask) : v;
}

void resolution(GlpRecord& g, const QString& field)
{
    // Codes other than 0 and 2 give 0.01, while ResolutionCode keeps the digit itself.
    const int16_t r = digit(field);
    g.ResolutionCode = QString::number(r);
    g.ResolutionText = r == 0 ? QStringLiteral("0.1") : r == 2 ? QStringLiteral("0.001") : QStringLiteral("0.01");
}

// The ISE mV offsets of the new firmware: whole millivolts above 700.
QString newIseOffset(const QString& field)
{
    // The field counts tenths. 7000 is 700.0 and keeps its decimal, because only values beyond 700
    // lose it; 7010 is written as 701.
    const double v = value(field) / 10;
    return masked(v, std::abs(v) > 700 ? QStringLiteral("####0") : QStringLiteral("####0.0"));
}

// Reads by fixed positions counted from 1, so an undated block still occupies its full width and
// skipping a field moves nothing else. Returns 0, or 1 after a runtime error, with the fields
// written up to then kept.
int16_t decodeNew(const QString& reply, GlpTargets t, Model model)
{
    GlpRecord& g = t.glp;
    try {
        const Cursor c(reply);
        g.SectionMask = digit(c.at(1, 1));
        // For the RQ986 bit 1 announces pH and bit 2 ISE, so a mask of 2 sets the pH defaults and
        // still goes on to the ISE section. For the other models any mask but 0 means pH.
        const bool ph = model == Model::RQ986 ? (g.SectionMask & 1) != 0 : g.SectionMask != 0;
        if (!ph) {
            phDefaults(g);
        } else {
            const int yy = lenientInt(c.at(2, 2));
            const int mm = lenientInt(c.at(4, 2));
            const int dd = lenientInt(c.at(6, 2));
            g.CalDate = calendarDate(yy, mm, dd);
            // Of the new-firmware models only the RQ981 takes this step; decodeOld takes it for
            // each pH section it reads.
            if (model == Model::RQ981)
                expiryStep(g, t.info.CalExpiryDays, yy, mm, dd, t.today, true);
            g.CalTime = timeOfDay(lenientInt(c.at(8, 2)), lenientInt(c.at(10, 2)), 0);
            g.PhOffset = masked(value(c.at(12, 6)) / 10, QStringLiteral("###0.0"));
            // The slope comes in hundredths but the offset in tenths: a slope field worth 9850
            // becomes 98.5.
            g.PhSlope = masked(value(c.at(18, 6)) / 100, QStringLiteral("###0.0"));
            const int blocks = model == Model::RQ981 ? 5 : 3;
            for (int k = 1; k <= blocks; ++k) {
                // Each block is 18 characters wide: flag 1, value 7, date 6 and time 4. The blocks
                // therefore start at 24, 42, 60 and, for the RQ981, also at 78 and 96.
                const int b = 24 + 18 * (k - 1);
                GlpBuffer& buffer = g.Buffers[k];
                buffer.Flag = c.at(b, 1);
                buffer.Resolution = QStringLiteral("0.01");
                const QString v = c.at(b + 1, 7);
                const QString text = newBufferValue(v);
                buffer.Value = text;
                if (dated(buffer.Flag)) {
                    // Adds to the count already in the record, whereas decodeOld counts from 0 in
                    // a local variable. The result equals the number of dated blocks only when the
                    // record comes in with 0.
                    g.BufferCount = basic::CIntChecked(static_cast<long long>(g.BufferCount) + 1);
                    const int by = strictInt(c.at(b + 8, 2));
                    const int bm = strictInt(c.at(b + 10, 2));
                    const int bd = strictInt(c.at(b + 12, 2));
                    buffer.Date = dateText(calendarDate(by, bm, bd));
                    const int bh = strictInt(c.at(b + 14, 2));
                    const int bi = strictInt(c.at(b + 16, 2));
                    buffer.Time = basic::FormatDate(timeOfDay(bh, bi, 0), QStringLiteral("hh:mm"));
                }
            }
            // The digit follows the last block: position 78 after three blocks, 114 after five.
            resolution(g, c.at(24 + 18 * blocks, 1));
        }
        if (model != Model::RQ986 || !(g.SectionMask & 2))
            return 0;

        // With a pH section the ISE part starts right behind its resolution digit at 78, hence 79;
        // without one it follows the mask at 2. The positions below are all relative to s.
        const int s = (g.SectionMask & 1) ? 79 : 2;
        {
            const int yy = strictInt(c.at(s, 2));
            const int mm = strictInt(c.at(s + 2, 2));
            const int dd = strictInt(c.at(s + 4, 2));
            g.IseCalDate = calendarDate(yy, mm, dd);
            const int hh = strictInt(c.at(s + 6, 2));
            const int mi = strictInt(c.at(s + 8, 2));
            g.IseCalTime = timeOfDay(hh, mi, 0);
        }
        g.IseSlope = masked(value(c.at(s + 11, 5)) / 10, QStringLiteral("###0.0##"));
        g.IseStandardCount = digit(c.at(s + 16, 1));
        g.IseOffset1 = newIseOffset(c.at(s + 17, 6));
        {
            // A code without a concentration text keeps the value the record had, unlike
            // decodeOld, which writes 0.
            const QString text = standardConcentration(strictInt(c.at(s + 23, 1)));
            if (!text.isEmpty())
                g.IseStandard1Value = text;
        }
        // With one standard or none the second offset and code are not read, and their fields stay
        // unchanged.
        if (g.IseStandardCount <= 1)
            return 0;
        g.IseOffset2 = newIseOffset(c.at(s + 24, 6));
        const QString text = standardConcentration(strictInt(c.at(s + 30, 1)));
        if (!text.isEmpty())
            g.IseStandard2Value = text;
        return 0;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

// A date or time part, a buffer value or an ISE digit field of the old
// firmware: it must be a number (blanks around it allowed).
int16_t validatedWhole(const QString& field)
{
    return strictInt(field);
}

double validated(const QString& field)
{
    return basic::CDbl(field);
}

// Only a minus sign makes the value negative; a plus, a blank or any other character counts as
// positive.
double signOf(const QString& field)
{
    return field == QLatin1String("-") ? -1 : 1;
}

// A time of day from hour and minute, taken modulo one day (24:00 is 00:00).
double oldTime(int hh, int mi)
{
    // Subtracting the floor, not the truncated part, keeps the result from 0 up to but not
    // including 1, even for a negative time.
    const double t = timeOfDay(hh, mi, 0);
    return t - std::floor(t);
}

// The old firmware's standard codes: 7, 8 and 9 also mean no standard.
QString oldConcentration(int code)
{
    // The code always yields a text, so the caller overwrites an earlier value in each case. The
    // point becomes the regional decimal separator, on a copy because replace changes its string
    // in place.
    const QString text = standardConcentration(code);
    const QString plain = text.isEmpty() ? QStringLiteral("0") : text;
    return QString(plain).replace(u'.', basic::regional().sDecimal);
}

// Works through the reply with a moving cursor: a dated block takes 15 characters and an undated
// one 5, so later positions depend on the flags. Returns 0, or 1 after a runtime error, keeping
// what was written before it.
int16_t decodeOld(const QString& reply, GlpTargets t, Model model)
{
    GlpRecord& g = t.glp;
    try {
        Cursor c(reply);
        g.SectionMask = digit(c.take(1));
        // Models other than the RQ986 read the pH section whatever the mask says, even with a mask
        // of 0; no defaults are set here.
        const bool ph = model != Model::RQ986 || (g.SectionMask & 1);
        if (ph) {
            const int yy = validatedWhole(c.take(2));
            const int mm = validatedWhole(c.take(2));
            const int dd = validatedWhole(c.take(2));
            g.CalDate = calendarDate(yy, mm, dd);
            expiryStep(g, t.info.CalExpiryDays, yy, mm, dd, t.today, model == Model::RQ986);
            const int hh = validatedWhole(c.take(2));
            const int mi = validatedWhole(c.take(2));
            g.CalTime = oldTime(hh, mi);
            const double sign = signOf(c.take(1));
            // The sign is a character of its own before five digits in tenths: a minus and 00123
            // give -12.3.
            g.PhOffset = masked(sign * value(c.take(5)) / 10, QStringLiteral("###0.0#"));
            c.take(1);   // the slope's sign: slopes are kept as magnitudes
            g.PhSlope = masked(value(c.take(5)) / 100, QStringLiteral("###0.0#"));

            const int blocks = model == Model::RQ981 ? 5 : 3;
            int16_t count = 0;
            for (int k = 1; k <= blocks; ++k) {
                GlpBuffer& b = g.Buffers[k];
                b.Flag = c.take(1);
                // Four digits in hundredths, so 0701 becomes 7.01.
                b.Value = masked(validated(c.take(4)) / 100, QStringLiteral("#0.00"));
                if (dated(b.Flag)) {
                    ++count;
                    const int by = validatedWhole(c.take(2));
                    const int bm = validatedWhole(c.take(2));
                    const int bd = validatedWhole(c.take(2));
                    const int bh = validatedWhole(c.take(2));
                    const int bi = validatedWhole(c.take(2));
                    b.Date = dateText(calendarDate(by, bm, bd));
                    b.Time = basic::FormatDate(oldTime(bh, bi), QStringLiteral("hh:mm"));
                }
            }
            g.BufferCount = count;
        }

        // The jump is needed because undated blocks are shorter. Mask, date, time, offset and
        // slope take 23 characters and three dated blocks take 45, 68 in all, so the ISE part
        // starts at 69; each undated block would leave the cursor ten characters short of it.
        if (model == Model::RQ986 && (g.SectionMask & 2)) {
            // The ISE section has a fixed place: right after a pH section
            // whose three buffers are all dated, or in its stead.
            c.moveTo((g.SectionMask & 1) ? 69 : 2);
            const int yy = validatedWhole(c.take(2));
            const int mm = validatedWhole(c.take(2));
            const int dd = validatedWhole(c.take(2));
            g.IseCalDate = calendarDate(yy, mm, dd);
            const int hh = validatedWhole(c.take(2));
            const int mi = validatedWhole(c.take(2));
            g.IseCalTime = oldTime(hh, mi);
            const double sign = signOf(c.take(1));
            // The offset comes before the slope here, the reverse of decodeNew, and is divided by
            // 10 where the slope is divided by 100.
            g.IseOffset1 = masked(basic::CSng(sign * validated(c.take(5)) / 10), QStringLiteral("###0.0##"));
            c.take(1);
            g.IseSlope = masked(basic::CSng(validated(c.take(5)) / 100), QStringLiteral("###0.0##"));
            // Both codes are read in any case, so the second standard needs no count before it.
            const int code1 = validatedWhole(c.take(1));
            const int code2 = validatedWhole(c.take(1));
            g.IseStandard1Value = oldConcentration(code1);
            g.IseStandard2Value = oldConcentration(code2);
            // The count is worked out from the codes, since none is sent: codes 3 and 8 give 1,
            // because only 1 to 6 stand for a standard.
            const auto present = [](int code) { return code >= 1 && code <= 6 ? 1 : 0; };
            g.IseStandardCount = static_cast<int16_t>(present(code1) + present(code2));
        }
        return 0;
    } catch (const basic::RuntimeError&) {
        return 1;
    }
}

} // namespace

namespace KTXYZCode {

int16_t DecodeGlpRQ984New(const QString& reply, GlpTargets t)
{
    return decodeNew(reply, t, Model::RQ984);
}

int16_t DecodeGlpRQ981New(const QString& reply, GlpTargets t)
{
    return decodeNew(reply, t, Model::RQ981);
}

int16_t DecodeGlpRQ986New(const QString& reply, GlpTargets t)
{
    return decodeNew(reply, t, Model::RQ986);
}

int16_t DecodeGlpRQ984Old(const QString& reply, GlpTargets t)
{
    return decodeOld(reply, t, Model::RQ984);
}

int16_t DecodeGlpRQ981Old(const QString& reply, GlpTargets t)
{
    return decodeOld(reply, t, Model::RQ981);
}

int16_t DecodeGlpRQ986Old(const QString& reply, GlpTargets t)
{
    return decodeOld(reply, t, Model::RQ986);
}

} // namespace KTXYZCode
