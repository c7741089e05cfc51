/*
 * Turns a calibration record and the instrument information into report text, with most captions
 * looked up by number through D. Small helpers fix the shape of a line, and the section functions
 * call them in print order, so the order of calls is the layout of the report. Sections append to
 * the caller's string, while the DisplayParameters functions build and return their own. The two
 * pH sections also write ExpiryState back into the record; the other sections only read it.
 */
#include "glp/GlpSections.h"

#include "core/Firmware.h"
#include "core/Temperature.h"
#include "glp/GlpFields.h"
#include "platform/basic/Basic.h"


using glpfields::D;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Two = QStringLiteral("  ");
const QString Five = QStringLiteral("     ");
const QString Sep = QStringLiteral(":  ");

// A change of the line ending must reach parameterHead and joined too, which add CrLf themselves.
void line(QString& text, const QString& l)
{
    text += l + CrLf;
}

// Lines of the per-quantity sections.
void fieldLine(QString& text, int n, const QString& v)
{
    line(text, Two + D(n) + Sep + v);
}

// Same indent as fieldLine, but two spaces instead of a colon part caption and value.
void settingLine(QString& text, int n, const QString& v)
{
    line(text, Two + D(n) + Two + v);
}

void subLine(QString& text, int n, const QString& v)
{
    line(text, Five + D(n) + Sep + v);
}

// The default text of a date value: a date alone in the short date form,
// a time of day alone in the long time form.
QString plain(double serial)
{
    return basic::FormatDate(serial, QString());
}

// The unit is recognised by comparing its text with entry 450, so the stored text must have
// exactly the wording D returns; any other text counts as Celsius. The value is converted before
// the line is appended, so a conversion that raises leaves no partial line.
void temperatureLine(QString& text, const QString& celsius, const InstrumentInfoRecord& info)
{
    const bool fahrenheit = info.TemperatureUnitText == D(450);
    const QString v = fahrenheit ? Globals::CelsiusTextToFahrenheitPos(celsius) : celsius;
    settingLine(text, 576, v + QStringLiteral(" ") + D(fahrenheit ? 441 : 181));
}

void head(QString& text, const char* tag)
{
    line(text, D(131) + QLatin1String(tag));
    fieldLine(text, 82, D(46));
}

// Lines 1 to 7 of both ISE layouts of the RQ 986.
void iseHeadNew(QString& text, const GlpRecord& g)
{
    line(text, QString());
    line(text, D(131) + QStringLiteral(" - ISE "));
    line(text, QString());
    line(text, D(82) + Sep + D(46));
    line(text, D(84) + Sep + plain(g.IseCalDate));
    line(text, D(83) + Sep + basic::FormatDate(g.IseCalTime, QStringLiteral("Long Time")));
    line(text, D(44) + Sep + QString::number(g.IseStandardCount));
}

// The expiry line of a parameter text with pH.
QString expiryLine(const InstrumentInfoRecord& info)
{
    // Val gives 0 for a text without a leading number, so an empty period ends in the entry 130
    // line. The pH report sections use CDbl on the same field, which raises instead.
    const double days = basic::Val(info.CalExpiryDays);
    if (days == 0)
        return Two + D(130);
    // "30" takes entry 435 and "1" takes entry 434; "0.5" or a negative number gets no unit text.
    const QString unit = days > 1 ? D(435) : days == 1 ? D(434) : QString();
    return Two + D(432) + Sep + info.CalExpiryDays + QStringLiteral(" ") + unit;
}

// The doubled CrLf leaves one blank line before whatever joined adds.
QString parameterHead(const QString& model, const InstrumentInfoRecord& info)
{
    return D(110) + Sep + basic::Trim(model) + CrLf + D(67) + QStringLiteral(" ID") + Sep + info.InstrumentId
           + CrLf + CrLf;
}

QString unitLine(const InstrumentInfoRecord& info)
{
    return D(452) + Sep + info.TemperatureUnitText;
}

QString tdsLine(const InstrumentInfoRecord& info)
{
    return Two + D(170) + QStringLiteral(" :  ") + info.TdsSetting;
}

// An empty element becomes a blank line, and a closing Two becomes a line of two spaces.
QString joined(const QStringList& lines)
{
    QString text;
    for (const QString& l : lines)
        text += l + CrLf;
    return text;
}

} // namespace

namespace KTXYZCode {

// The expiry state is settled before the calibration lines because its warning stands above them.
void DisplayGLPInfoPh(QString& text, GlpRecord& g, const InstrumentInfoRecord& info, const QDateTime& now)
{
    head(text, " - pH ");
    const double days = basic::CDbl(info.CalExpiryDays);
    // With a non-zero period and time left, neither branch runs and ExpiryState keeps the value
    // the record came with; the test below then acts on that value.
    if (days == 0)
        g.ExpiryState = GlpExpiry::NoPeriod;
    else if (glpfields::minutesToExpiry(g, days, now) <= 0)
        g.ExpiryState = GlpExpiry::Expired;
    if (g.ExpiryState == GlpExpiry::NoPeriod || g.ExpiryState == GlpExpiry::Expired) {
        line(text, Two + D(g.ExpiryState == GlpExpiry::NoPeriod ? 130 : 227));
        line(text, Two);
    }
    fieldLine(text, 84, plain(g.CalDate));
    fieldLine(text, 83, basic::FormatDate(g.CalTime, QStringLiteral("Long Time")));
    fieldLine(text, 44, QString::number(g.BufferCount));
    fieldLine(text, 86, g.PhOffset + QStringLiteral(" mV"));
    fieldLine(text, 45, g.PhSlope + QStringLiteral(" % "));
    // Indexed by buffer number, so slot 0 is a filler; a longer loop needs more entries here.
    static const int labels[] = {0, 85, 87, 89, 213, 214};
    for (int k = 1; k <= 5; ++k) {
        // Buffer 1 is looked at whatever the count. With BufferCount 3 the loop stops at k = 4.
        if (k > 1 && g.BufferCount < k)
            break;
        const GlpBuffer& b = g.Buffers[k];
        // Any other flag drops the value, date and time lines, yet FlagText below is still shown
        // when it is not empty.
        if (b.Flag == QLatin1String("N") || b.Flag == QLatin1String("O")) {
            QString v = b.Value + QStringLiteral(" pH ");
            if (b.Flag == QLatin1String("O"))
                v += QStringLiteral("  - ") + D(212);
            fieldLine(text, labels[k], v);
            if (b.FlagCode == 1)
                line(text, Five + D(331));
            subLine(text, 84, b.Date);
            subLine(text, 83, b.Time);
        }
        if (!b.FlagText.isEmpty())
            line(text, Five + b.FlagText);
    }
    line(text, Two);
}

void DisplayGLPInfoIse(QString& text, const GlpRecord& g)
{
    head(text, " - ISE - ");
    fieldLine(text, 84, plain(g.IseCalDate));
    fieldLine(text, 83, plain(g.IseCalTime));
    fieldLine(text, 418, g.IseSetting);
    fieldLine(text, 44, QString::number(g.IseStandardCount));
    fieldLine(text, 45, g.IseSlope + QStringLiteral(" mV "));
    // Shared by both standards so that their lines stay alike. A flag other than N or O writes
    // nothing at all.
    const auto standard = [&](int label, const QString& flag, const QString& value, double date, double time) {
        if (flag != QLatin1String("N") && flag != QLatin1String("O"))
            return;
        QString v = value + QStringLiteral(" ppm ");
        if (flag == QLatin1String("O"))
            v += QStringLiteral("  - ") + D(212);
        fieldLine(text, label, v);
        subLine(text, 84, plain(date));
        subLine(text, 83, plain(time));
    };
    standard(85, g.IseStandard1Flag, g.IseStandard1Value, g.IseStandard1Date, g.IseStandard1Time);
    // The second standard needs a count above 1 as well as its flag; the first depends on its flag
    // alone.
    if (g.IseStandardCount > 1)
        standard(87, g.IseStandard2Flag, g.IseStandard2Value, g.IseStandard2Date, g.IseStandard2Time);
    line(text, QString());
}

void DisplayGLPInfoRelMv(QString& text, const GlpRecord& g)
{
    head(text, " - Rel mV ");
    fieldLine(text, 84, plain(g.RelMvCalDate));
    fieldLine(text, 83, basic::FormatDate(g.RelMvCalTime, QStringLiteral("Short Time")));
    fieldLine(text, 86, g.RelMvOffset + QStringLiteral(" mV"));
    line(text, QString());
}

void DisplayGLPInfoEc(QString& text, const GlpRecord& g, const InstrumentInfoRecord& info)
{
    head(text, " - EC - ");
    fieldLine(text, 84, plain(g.EcCalDate));
    fieldLine(text, 83, plain(g.EcCalTime));
    // The unit is derived from the standard's own text, so both halves of the line must come from
    // the same field.
    settingLine(text, 572, g.EcCalStandard + QStringLiteral(" ") + GetECUnitText(g.EcCalStandard));
    settingLine(text, 573, g.EcText2);
    settingLine(text, 574, g.EcCellConstant);
    settingLine(text, 575, g.EcTempCoefficient);
    temperatureLine(text, g.EcCalTemperature, info);
    settingLine(text, 577, g.EcTempCompText);
    line(text, QString());
}

// Ends without the blank line that closes the EC, ISE and Rel mV sections, so text added next
// follows directly.
void DisplayGLPInfoNaCl(QString& text, const GlpRecord& g, const InstrumentInfoRecord& info)
{
    head(text, " - NaCl - ");
    fieldLine(text, 84, plain(g.NaClCalDate));
    fieldLine(text, 83, plain(g.NaClCalTime));
    settingLine(text, 578, g.NaClText1);
    settingLine(text, 574, g.NaClCellConstant);
    temperatureLine(text, g.NaClCalTemperature, info);
    settingLine(text, 577, g.NaClTempCompText);
}

// Follows DisplayGLPInfoPh, but without indents, with three buffers at most and with a day count
// in the expired line.
void DisplayGLPInfoPhNew(QString& text, GlpRecord& g, const InstrumentInfoRecord& info, const QDateTime& now)
{
    line(text, D(131) + QStringLiteral(" - pH "));
    line(text, D(82) + Sep + D(46));
    const double days = basic::CDbl(info.CalExpiryDays);
    if (days == 0) {
        g.ExpiryState = GlpExpiry::NoPeriod;
        line(text, D(130));
        line(text, QString());
    } else {
        long long left = glpfields::minutesToExpiry(g, days, now);
        if (left <= 0) {
            // 525600 minutes are 365 days of 1440 minutes, which limits the day count shown below.
            left = std::max(left, -525600LL);
            g.ExpiryState = GlpExpiry::Expired;
        }
        // Reached with time left as well, so a state already in the record still decides which
        // line appears.
        if (g.ExpiryState == GlpExpiry::NoPeriod) {
            line(text, D(130));
            line(text, QString());
        } else if (g.ExpiryState == GlpExpiry::Expired) {
            // Integer division cuts toward zero and 1 is then taken off: -3000 minutes give -2 and
            // show as -3, 0 shows as -1, and the limit of -525600 shows as -366.
            line(text, D(227) + QStringLiteral(": ") + QString::number(left / 1440 - 1) + QStringLiteral(" ")
                           + D(48));
            line(text, QString());
        }
    }
    line(text, D(84) + Sep + plain(g.CalDate));
    line(text, D(83) + Sep + basic::FormatDate(g.CalTime, QStringLiteral("Short Time")));
    line(text, D(44) + Sep + QString::number(g.BufferCount));
    line(text, D(86) + Sep + g.PhOffset + QStringLiteral(" mV"));
    line(text, D(45) + Sep + g.PhSlope + QStringLiteral(" % "));
    static const int labels[] = {0, 85, 87, 89};
    for (int k = 1; k <= 3; ++k) {
        if (k > 1 && g.BufferCount < k)
            break;
        const GlpBuffer& b = g.Buffers[k];
        // Passes over this buffer only; later ones within the count are still tried.
        if (b.Flag != QLatin1String("N") && b.Flag != QLatin1String("O"))
            continue;
        QString l = D(labels[k]) + Sep + b.Value + QStringLiteral(" pH ");
        if (b.Flag == QLatin1String("O"))
            l += QStringLiteral("   - ") + D(212);
        line(text, l);
        line(text, QStringLiteral("   ") + D(84) + Sep + b.Date);
        line(text, QStringLiteral("   ") + D(83) + Sep + b.Time);
    }
    line(text, D(330) + Sep + g.ResolutionText);
    line(text, QString());
}

// Prints slope and offset as stored, without a unit, and only the first offset. Standard flags are
// not consulted: the first standard is printed in any case, the second from a count of 2.
void DisplayGLPInfoIseOld(QString& text, const GlpRecord& g)
{
    iseHeadNew(text, g);
    line(text, D(86) + Sep + g.IseOffset1);
    line(text, D(45) + Sep + g.IseSlope);
    line(text, D(85) + Sep + g.IseStandard1Value + QStringLiteral(" ppm "));
    if (g.IseStandardCount > 1)
        line(text, D(87) + Sep + g.IseStandard2Value + QStringLiteral(" ppm "));
}

// Each standard is followed by its own offset, so a count of 1 leaves out the whole second pair.
void DisplayGLPInfoIseNew(QString& text, const GlpRecord& g)
{
    iseHeadNew(text, g);
    line(text, D(45) + Sep + g.IseSlope + QStringLiteral(" mV "));
    line(text, D(85) + Sep + g.IseStandard1Value + QStringLiteral(" ppm "));
    line(text, D(86) + QStringLiteral(" 1") + Sep + g.IseOffset1 + QStringLiteral(" mV "));
    if (g.IseStandardCount > 1) {
        line(text, D(87) + Sep + g.IseStandard2Value + QStringLiteral(" ppm "));
        line(text, D(86) + QStringLiteral(" 2") + Sep + g.IseOffset2 + QStringLiteral(" mV "));
    }
}

// The layout depends on the version text passed in, not on the record, so the caller must supply
// the version that belongs to g.
void DisplayGLPInfoIseByFirmware(QString& text, const GlpRecord& g, const QString& firmwareVersion)
{
    if (IsNewFirmware(firmwareVersion))
        DisplayGLPInfoIseNew(text, g);
    else
        DisplayGLPInfoIseOld(text, g);
}

// An expiry period that is no number does not stop this text, since expiryLine reads it through
// Val.
QString DisplayParametersPh(const QString& model, const InstrumentInfoRecord& info)
{
    return parameterHead(model, info)
           + joined({info.LanguageText, QString(), unitLine(info), QString(), D(414) + QStringLiteral(" 1 - pH "),
                     expiryLine(info), Two + D(433) + QStringLiteral(": ") + info.OnOffSettingText,
                     Two + info.CustomBuffer1Text, Two + info.CustomBuffer2Text, Two});
}

QString DisplayParametersPhIse(const QString& model, const InstrumentInfoRecord& info)
{
    return parameterHead(model, info)
           + joined({unitLine(info), QString(), QStringLiteral(" - pH - "), expiryLine(info), Two,
                     QStringLiteral(" - ISE - "), Two + info.IseSettingText, Two});
}

QString DisplayParametersTds(const QString& model, const InstrumentInfoRecord& info)
{
    return parameterHead(model, info)
           + joined({unitLine(info), QString(), QStringLiteral(" - TDS - "), tdsLine(info), Two});
}

// Combines the pH block of DisplayParametersPhIse with the TDS block of DisplayParametersTds; a
// change to a shared block has to be made in both places.
QString DisplayParametersPhTds(const QString& model, const InstrumentInfoRecord& info)
{
    return parameterHead(model, info)
           + joined({unitLine(info), QString(), QStringLiteral(" - pH - "), expiryLine(info), Two,
                     QStringLiteral(" - TDS - "), tdsLine(info), Two});
}

} // namespace KTXYZCode
