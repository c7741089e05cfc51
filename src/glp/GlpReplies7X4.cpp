// Calibration and information replies of the RQ 797 and the KT 7X4 meters.
#include "core/Globals.h"
#include "core/MeterFloat.h"
#include "core/link/RQ99X.h"
#include "glp/GlpDecoders.h"
#include "glp/GlpFields.h"
#include "platform/basic/Basic.h"

#include <cmath>

using namespace glpfields;

namespace {

// The one-digit form (RQ 797, KT 704) and the two-digit form (KT 724,
// KT 734) of the reply.
enum class Form { OneDigit, TwoDigit };

// A code outside 0 to 2 returns the text passed in, so callers hand over the current field to keep
// it unchanged.
QString compensationText(int code, const QString& previous)
{
    switch (code) {
    case 0: return QStringLiteral("NO TC");
    case 1: return QStringLiteral("ATC");
    case 2: return QStringLiteral("MTC");
    default: return previous;
    }
}

// The concentration of an ISE calibration point, with as many decimals as
// the meter sent.
QString pointConcentration(const QString& field)
{
    const double v = value(field);
    // The 1-based place of the point in the seven-character field gives the decimals: "0010.00"
    // has it at 5, which leaves two, so the result shows 10 with two decimals. Without a point the
    // sum is 0 and the default mask writes one to three decimals.
    switch (field.indexOf(u'.') + 1) {
    case 4: return masked(v, QStringLiteral("####0.000"));
    case 5: return masked(v, QStringLiteral("####0.00"));
    case 6: return masked(v, QStringLiteral("####0.0"));
    case 7: return masked(v, QStringLiteral("######0"));
    default: return masked(v, QStringLiteral("####0.0##"));
    }
}

// Reads the pH section in reply order. The two forms differ only in the two skipped characters and
// in how offset and slope become numbers; from the date on they are alike.
void phSection(Cursor& c, GlpRecord& g, Form form)
{
    g.BufferCount = strictInt(c.take(1));
    if (form == Form::OneDigit) {
        c.take(2);
        g.PhOffset = masked(value(c.take(7)), QStringLiteral("###0.0"));
        g.PhSlope = masked(value(c.take(7)), QStringLiteral("###0.0"));
    } else {
        g.PhOffset = masked(KTXYZCode::TextToNumberBySeparator(c.take(7)), QStringLiteral("###0.0"));
        g.PhSlope = masked(KTXYZCode::TextToNumberBySeparator(c.take(7)), QStringLiteral("###0.0"));
    }
    // A damaged calibration date or time counts as 0 here and the decode goes on, whereas the
    // dates inside the buffer blocks end it.
    g.CalDate = lenientDate(c);
    g.CalTime = lenientTime(c, true);
    // Relies on the BufferCount stored above to know how many blocks, up to three, stand in the
    // reply.
    statusBufferBlocks(c, g, 3);
    const QString code = c.take(3);
    // Tested before it is stored, so a code that is no number leaves the earlier check code and
    // text in place.
    check(code);
    g.PhCheck1Code = code;
    g.PhCheck1Text = RQ99X::PercentText(code, 226);
}

// Stands in for phSection when the reply has no pH section. It takes no characters, so the cursor
// stays at the next section that was sent.
void phDefaults(GlpRecord& g)
{
    g.PhOffset = masked(0, QStringLiteral("0.0"));
    g.PhSlope = masked(100, QStringLiteral("##0.0"));
    for (int b = 1; b <= 5; ++b)
        g.Buffers[b].Value.clear();
}

void relMvSection(Cursor& c, GlpRecord& g)
{
    const QString offset = c.take(7);
    check(offset);
    const double v = value(offset);
    // The mask is chosen from the unrounded value: 999.96 still gets one decimal and shows as
    // 1000.0, while 1234.6 shows as 1235.
    g.RelMvOffset = masked(v, std::abs(v) < 1000 ? QStringLiteral("#####0.0") : QStringLiteral("#####0"));
    g.RelMvCalDate = strictDate(c);
    g.RelMvCalTime = strictTime(c);
}

// Reads one 23-character block straight into the caller's fields. If a later part fails, the parts
// before it have already been replaced.
void isePoint(Cursor& c, int16_t& flagCode, QString& flag, QString& flagText, QString& concentration, double& date,
              double& time)
{
    flagCode = strictInt(c.take(1));
    flag = c.take(1);
    QString status = c.take(2);
    flagText = KTXYZCode::GlpStatusText(status);
    const QString v = c.take(7);
    check(v);
    concentration = pointConcentration(v);
    date = strictDate(c);
    time = strictTime(c);
}

void iseSection(Cursor& c, GlpRecord& g)
{
    g.IseStandardCount = strictInt(c.take(1));
    const QString setting = c.take(2);
    check(setting);
    // The setting is tested as a number but kept as the text received, sign included; only a zero
    // is replaced by the dictionary entry.
    g.IseSetting = value(setting) != 0 ? setting : D(417);
    g.IseSlope = masked(value(c.take(7)), QStringLiteral("####0.0"));
    g.IseCalDate = strictDate(c);
    g.IseCalTime = strictTime(c);
    isePoint(c, g.IseStandard1FlagCode, g.IseStandard1Flag, g.IseStandard1FlagText, g.IseStandard1Value,
             g.IseStandard1Date, g.IseStandard1Time);
    // With a count of 1 the reply goes straight on to the tail. Reading a second point regardless
    // would take 23 characters from the fields that follow; the second standard's fields keep what
    // they held.
    if (g.IseStandardCount > 1)
        isePoint(c, g.IseStandard2FlagCode, g.IseStandard2Flag, g.IseStandard2FlagText, g.IseStandard2Value,
                 g.IseStandard2Date, g.IseStandard2Time);
}

// The measured values are read leniently, so an unreadable one becomes 0, but a bad date or time
// pair still ends the decode. The section takes 41 characters.
void ecSection(Cursor& c, GlpRecord& g)
{
    g.EcCalStandard = masked(value(c.take(6)), QStringLiteral("###0.0"));
    g.EcText2 = masked(value(c.take(6)), QStringLiteral("##0.00"));
    g.EcCellConstant = masked(value(c.take(6)), QStringLiteral("#0.000"));
    g.EcTempCoefficient = masked(value(c.take(5)), QStringLiteral("#0.00"));
    g.EcCalTemperature = masked(value(c.take(5)), QStringLiteral("##0.0"));
    g.EcTempCompCode = roundedInt(c.take(1));
    g.EcTempCompText = compensationText(g.EcTempCompCode, g.EcTempCompText);
    g.EcCalDate = strictDate(c);
    g.EcCalTime = strictTime(c);
}

// Follows the pattern of ecSection with fewer fields, 30 characters in all.
void naclSection(Cursor& c, GlpRecord& g)
{
    g.NaClText1 = masked(value(c.take(6)), QStringLiteral("#0.000"));
    g.NaClCellConstant = masked(value(c.take(6)), QStringLiteral("#0.000"));
    g.NaClCalTemperature = masked(value(c.take(5)), QStringLiteral("##0.0"));
    g.NaClTempCompCode = roundedInt(c.take(1));
    g.NaClTempCompText = compensationText(g.NaClTempCompCode, g.NaClTempCompText);
    g.NaClCalDate = strictDate(c);
    g.NaClCalTime = strictTime(c);
}

// Fills up with zeros to four digits: a field reading 42 gives "0042", and one without a leading
// number "0000".
QString instrumentId(const QString& field)
{
    return masked(value(field), QStringLiteral("0000"));
}

QString temperatureUnit(int flags)
{
    return D((flags & 4) ? 449 : 450);
}

// A custom pH buffer of the one-digit tail; "-02.010" marks none.
QString customBuffer(const QString& field, int n)
{
    if (field.contains(QLatin1String("-02.010")))
        return D(331) + QStringLiteral(" %1 ").arg(n) + D(431);
    return D(331) + QStringLiteral(" %1 = ").arg(n) + basic::Format(field, QStringLiteral("#0.000"))
           + QStringLiteral(" pH");
}

void oneDigitTail(Cursor& c, InstrumentInfoRecord& info, int16_t& mode)
{
    info.InstrumentId = instrumentId(c.take(4));
    // The trip through a number drops leading zeros, so "07" is stored as "7"; a pair that is no
    // number raises 13.
    info.CalExpiryDays = QString::number(strictInt(c.take(2)));
    info.TemperatureUnitText = temperatureUnit(hexMask(c.take(2)));
    const QString setting = basic::Trim(c.take(1));
    // Any other character leaves the text empty, as decode79X has cleared the record just before.
    if (setting == QLatin1String("0"))
        info.OnOffSettingText = D(429);
    else if (setting == QLatin1String("1"))
        info.OnOffSettingText = D(430);
    // The custom-buffer count is the first character of the first buffer.
    const double count = value(c.at(c.position(), 1));
    // The count was only looked at, not taken, so its character is read again here as part of the
    // buffer. Each buffer takes seven characters; with a count of 0 the ISE setting follows at
    // once.
    if (count > 0)
        info.CustomBuffer1Text = customBuffer(c.take(7), 1);
    if (count > 1)
        info.CustomBuffer2Text = customBuffer(c.take(7), 2);
    const QString ise = c.take(2);
    info.IseSettingText = D(418) + QStringLiteral(" ")
                          + (basic::Trim(ise) == QLatin1String("+0") ? D(417) : ise);
    // Written last, so a reply that fails earlier leaves the reading mode as it was.
    mode = roundedInt(c.take(2));
}

void twoDigitTail(Cursor& c, InstrumentInfoRecord& info, int16_t& mode)
{
    info.InstrumentId = instrumentId(c.take(4));
    info.CalExpiryDays = QString::number(strictInt(c.take(2)));
    // One mask feeds three texts. "0D" is 13, with bits 1, 4 and 8 set, and selects entries 540,
    // 449 and 430.
    const int flags = hexMask(c.take(2));
    info.SettingsFlagsText = D((flags & 1) ? 540 : 496);
    info.TemperatureUnitText = temperatureUnit(flags);
    info.OnOffSettingText = D((flags & 8) ? 430 : 429);
    // Passes over one character that is not stored; without this the mode and the four values
    // after it would be read one place too early.
    c.take(1);
    mode = roundedInt(c.take(2));
    info.InfoText2 = masked(value(c.take(6)), QStringLiteral("#0.000"));
    info.TdsSetting = masked(value(c.take(5)), QStringLiteral("#0.00"));
    info.InfoText4 = masked(value(c.take(5)), QStringLiteral("#0.00"));
    info.InfoText5 = masked(value(c.take(5)), QStringLiteral("#00.0"));
}

// Walks through the reply once: mask, the sections whose bits are set, then the tail. A section
// that was not sent takes up no characters, so the order of the steps must match the reply and a
// wrong width shifts everything after it. In the one-digit form mask "5" announces pH and ISE; in
// the other, "13" is 16 + 2 + 1 and announces pH, rel mV and NaCl.
int16_t decode79X(const QString& reply, GlpTargets t, Form form)
{
    GlpRecord& g = t.glp;
    try {
        Cursor c(reply);
        g.SectionMask = hexMask(c.take(form == Form::OneDigit ? 1 : 2));

        if (g.SectionMask & 1)
            phSection(c, g, form);
        else
            phDefaults(g);

        // The default offset is set only for the two-digit form; a one-digit reply without this
        // section keeps the offset already in the record.
        if (g.SectionMask & 2)
            relMvSection(c, g);
        else if (form == Form::TwoDigit)
            g.RelMvOffset = masked(0, QStringLiteral("0.0"));

        // Bit 4 has two meanings, an ISE section in the one-digit form and an EC section in the
        // two-digit form; bit 16 can only be sent with two digits.
        if (form == Form::OneDigit) {
            if (g.SectionMask & 4) {
                iseSection(c, g);
            } else {
                g.IseSlope = masked(0, QStringLiteral("####0.0"));
                g.IseStandard1Value.clear();
                g.IseStandard2Value.clear();
            }
        } else {
            if (g.SectionMask & 4) {
                ecSection(c, g);
            } else {
                g.EcCalStandard = masked(0, QStringLiteral("###0.0"));
                g.EcText2 = masked(0, QStringLiteral("###0.00"));
                g.EcCellConstant = masked(1, QStringLiteral("###0.000"));
                g.EcTempCoefficient = masked(1.9, QStringLiteral("###0.00"));
                g.EcCalTemperature = masked(25, QStringLiteral("###0.0"));
                g.EcTempCompCode = 0;
                g.EcTempCompText.clear();
            }
            if (g.SectionMask & 16) {
                naclSection(c, g);
            } else {
                g.NaClText1 = masked(1, QStringLiteral("###0.000"));
                g.NaClCellConstant = masked(0, QStringLiteral("###0.0"));
                g.NaClCalTemperature = masked(0, QStringLiteral("##0.0"));
                g.NaClTempCompCode = 0;
            }
        }

        // Cleared only after the sections are read: an error in a section leaves the previous
        // instrument information whole, while an error in the tail leaves it emptied and partly
        // filled.
        KTXYZCode::ResetInstrumentInfo(t.info);
        if (form == Form::OneDigit)
            oneDigitTail(c, t.info, t.readingMode);
        else
            twoDigitTail(c, t.info, t.readingMode);
        return 0;
    } catch (const basic::RuntimeError&) {
        // Nothing is rolled back, so fields stored before the error keep their new values.
        // Exceptions of other types pass through to the caller.
        return 1;
    }
}

} // namespace

namespace KTXYZCode {

int16_t DecodeGlpRQ797(const QString& reply, GlpTargets t)
{
    return decode79X(reply, t, Form::OneDigit);
}

int16_t DecodeGlpKT724(const QString& reply, GlpTargets t)
{
    return decode79X(reply, t, Form::TwoDigit);
}

// Reads by fixed position, so the fields do not depend on each other's widths. The conversions
// used are the lenient ones, hence no error handling: a reply that is too short yields zeros, with
// "0000" as the instrument number.
int16_t DecodeInfKT754(const QString& reply, GlpTargets t)
{
    InstrumentInfoRecord& info = t.info;
    ResetInstrumentInfo(info);
    const Cursor c(reply);
    info.InstrumentId = instrumentId(c.at(1, 4));
    const int flags = hexMask(c.at(5, 2));
    info.SettingsFlagsText = D((flags & 1) ? 540 : 496);
    info.TemperatureUnitText = temperatureUnit(flags);
    info.GramsPerLitreSetting = masked(value(c.at(7, 2)), QStringLiteral("#0"));
    info.InfoText18 = masked(value(c.at(9, 4)), QStringLiteral("###0"));
    // Positions 13 and 14 are passed over; the mode stands at 15 and 16.
    t.readingMode = roundedInt(c.at(15, 2));
    return 0;
}

} // namespace KTXYZCode
