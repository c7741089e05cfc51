/*
 * Builds the calibration and setup reports of the RQ 1977 and RQ 1979 as plain text and hands them
 * to WriteRQ197XReport. GlpReport and SetupReport go through the channels and pick the writer by
 * model name; each writer passes on a callback that calls GlpReportText or SetupReportText. Those
 * two join sections that append to one shared Lines object, each section guarded so that a failure
 * in one does not stop the next. The channel records and the factory data are only read here, so
 * they must be filled before a report is requested.
 */
#include "families/rq197x/RQ197XReports.h"

#include "families/rq197x/RQ197XRecords.h"
#include "families/rq197x/RQ197XShared.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "glp/GlpReports.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"

#include <cmath>

namespace RQ197X {

namespace {

using app::D;

const QString kBlank2 = QStringLiteral("  ");
const QString kBlank4 = QStringLiteral("    ");

// A point or a slope that the record does not hold ends its section.
struct SectionEnd {};

// Sections append straight into this object, so the lines a section added before it failed stay in
// the report.
class Lines {
public:
    // The last line gets its line end as well, and adding an empty text makes a blank line.
    void add(const QString& line) { m_text += line + QStringLiteral("\r\n"); }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Runs one section; a failure ends the section and the report goes on.
template <class Section>
void section(Section&& build)
{
    // Only these two types are absorbed; any other exception leaves the report builder.
    try {
        build();
    } catch (const SectionEnd&) {
    } catch (const basic::RuntimeError&) {
    }
}

// The records keep measured numbers as text, so each is turned into a number here before the mask
// sets its decimals.
QString masked(const QString& value, const char* mask)
{
    return basic::Format(basic::Val(value), QString::fromLatin1(mask));
}

QString dateText(const QDate& d)
{
    return basic::FormatDate(basic::ToSerial(d), QStringLiteral("Short Date"));
}

// The seconds go into the serial time, but the mask shows hours and minutes only.
QString timeText(const QTime& t)
{
    return basic::FormatDate(basic::TimeSerial(t.hour(), t.minute(), t.second()), QStringLiteral("hh:mm"));
}

// The number and the unit text both come from shared helpers, and they have to be used together so
// that the figure matches the unit printed after it.
QString temperatureText(const QString& celsius, const QString& source)
{
    return FormatTemperature(celsius) + QLatin1Char(' ') + TemperatureUnitText() + QLatin1Char(' ') + source;
}

QString model()
{
    return app::model();
}

// ---- GLP sections ---------------------------------------------------------------

void notCalibrated(Lines& out, const QString& kind)
{
    // The kind brings its own blanks and dash, as in " - pH ", and is joined without a separator.
    // D(47) stands where the calibrated sections print D(46).
    out.add(kBlank2 + D(131) + kind);
    out.add(kBlank2 + D(82) + QStringLiteral(":  ") + D(47));
    out.add(QString());
}

void factorySection(Lines& out, int channel)
{
    // The factory records are indexed by channel number, like the other channel records, with
    // element 0 unused.
    const FactoryMvCalRecord& mv = FactoryData.FactoryMvCal[size_t(channel)];
    const FactoryTempCalRecord& t = FactoryData.FactoryTempCal[size_t(channel)];
    out.add(kBlank2 + D(520) + QStringLiteral("  ") + basic::Format(FactoryData.FactoryNumber, QStringLiteral("00000000")));
    out.add(kBlank2 + D(522));
    // A State of 0 prints D(47) instead of the date, which would otherwise show the record's
    // default of 1 January 2000.
    out.add(kBlank4 + QStringLiteral("mV  ")
            + (mv.State != 0 ? dateText(mv.CalDate) + QStringLiteral("  ") + timeText(mv.CalTime) : D(47)));
    out.add(kBlank4 + D(162) + QStringLiteral("  ")
            + (t.State != 0 ? dateText(t.CalDate) + QStringLiteral("  ") + timeText(t.CalTime) : D(47)));
    // The states are stored as double and must be whole numbers for the bit test. The line needs a
    // bit set in both: 1 and 3 share bit 0 and pass, 1 and 2 share none and do not.
    const auto a = static_cast<long long>(basic::RoundHalfEven(mv.State));
    const auto b = static_cast<long long>(basic::RoundHalfEven(t.State));
    if ((a & b) != 0 && FactoryData.StatusBit4)
        out.add(kBlank2 + D(541));
    out.add(QString());
}

void headerSection(Lines& out, int channel)
{
    const GlpHeaderRecord& h = ChannelGlp[size_t(channel)].Header;
    // The header texts are printed in the order 4, 2, 3, 1, 5, 6, which is not their order in the
    // record.
    out.add(kBlank2 + D(455) + QStringLiteral("  ") + h.Text4);
    out.add(kBlank2 + D(456) + QStringLiteral("  ") + h.Text2);
    out.add(kBlank2 + D(457) + QStringLiteral("  ") + h.Text3);
    out.add(kBlank2 + D(458) + QStringLiteral("  ") + h.Text1);
    out.add(kBlank2 + D(459) + QStringLiteral("1  ") + h.Text5);
    out.add(kBlank2 + D(459) + QStringLiteral("2  ") + h.Text6);
    out.add(QString());
}

// Entry k of the segment slopes for point i of count points.
const QString& segmentSlope(const std::array<QString, 5>& slopes, int i, int count)
{
    // Slopes lie between neighbouring points, so the last point repeats the slope before it. Three
    // points use entries 1, 2, 2, five use 1, 2, 3, 4, 4, and a single point uses entry 1.
    const int k = (i == count && count > 1) ? i - 1 : i;
    // Only entries 1 to 4 exist. With a count of 6, point 5 is not the last one, asks for entry 5
    // and ends the section.
    if (k < 1 || k > 4)
        throw SectionEnd{};
    return slopes[size_t(k)];
}

// GlpReportText calls this only when PhBufferCount is not 0; otherwise it prints notCalibrated.
void phSection(Lines& out, int channel)
{
    const ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    out.add(kBlank2 + D(131) + QStringLiteral(" - pH "));
    out.add(kBlank2 + D(82) + QStringLiteral(":  ") + D(46));
    if (g.PhStatusFlag)
        out.add(kBlank2 + D(227));
    out.add(kBlank2 + D(84) + QStringLiteral(":  ") + dateText(g.PhDate));
    out.add(kBlank2 + D(83) + QStringLiteral(":  ") + timeText(g.PhTime));
    out.add(kBlank2 + D(86) + QStringLiteral(":  ") + masked(g.PhOffset, "####0.0") + QStringLiteral(" mV"));
    out.add(kBlank2 + D(45) + QStringLiteral(":  ") + masked(g.PhSlope, "####0.0") + QStringLiteral(" %"));
    // The graded percentage appears only together with its grade text; without the text the line
    // is left out.
    if (!g.PhGradeText.isEmpty())
        out.add(kBlank2 + D(225) + QStringLiteral(":  ") + masked(g.PhGradedPercent, "##0") + QStringLiteral(" % ")
                + g.PhGradeText);
    out.add(kBlank2 + D(44) + QStringLiteral(":  ") + QString::number(g.PhBufferCount));
    out.add(kBlank2);
    const int count = g.PhBufferCount;
    for (int i = 1; i <= count; ++i) {
        // Keeps the index inside PhBuffers, whose last element is 5.
        if (i > 5)
            throw SectionEnd{};
        const PhBufferRecord& b = g.PhBuffers[size_t(i)];
        out.add(kBlank2 + QStringLiteral("pH ") + D(160) + QLatin1Char(' ') + QString::number(i));
        // Resolution 0 prints two decimals and 1 prints three. With any other code the pH line is
        // left out and the rest of the point still follows.
        if (b.Resolution == 0 || b.Resolution == 1)
            out.add(kBlank4 + QStringLiteral("pH ") + D(133) + QStringLiteral(":  ")
                    + masked(b.PhValue, b.Resolution == 0 ? "###0.00" : "###0.000") + QStringLiteral(" pH "));
        out.add(kBlank4 + QStringLiteral("mV ") + D(133) + QStringLiteral(":  ") + masked(b.MilliVolts, "####0.0")
                + QStringLiteral(" mV "));
        // The slope is looked up before add runs, so when the lookup ends the section no
        // half-built line remains, but the pH and mV lines of that point do.
        out.add(kBlank4 + D(45) + QLatin1Char(' ') + D(133) + QStringLiteral(":  ")
                + masked(segmentSlope(g.PhSegmentSlopes, i, count), "####0.0") + QStringLiteral(" % "));
        out.add(kBlank4 + D(460) + QStringLiteral(":  ") + temperatureText(b.Temperature, b.TemperatureSourceText));
        out.add(kBlank4 + D(461) + QStringLiteral(":  ") + b.BufferTypeText);
        out.add(kBlank4 + D(84) + QStringLiteral(":  ") + dateText(b.Date));
        out.add(kBlank4 + D(83) + QStringLiteral(":  ") + timeText(b.Time));
        out.add(kBlank2);
    }
}

// Rel mV has a single offset and no list of points. GlpReportText takes a time stamp above 0 as
// the sign that a calibration exists.
void relMvSection(Lines& out, int channel)
{
    const ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    out.add(kBlank2 + D(131) + QStringLiteral(" - Rel mV "));
    out.add(kBlank2 + D(82) + QStringLiteral(":  ") + D(46));
    out.add(kBlank2 + D(84) + QStringLiteral(":  ") + dateText(g.RelMvDate));
    out.add(kBlank2 + D(83) + QStringLiteral(":  ") + timeText(g.RelMvTime));
    out.add(kBlank2 + D(86) + QStringLiteral(":  ") + masked(g.RelMvOffset, "####0.0") + QStringLiteral(" mV"));
    out.add(QString());
}

void ionSection(Lines& out, int channel)
{
    const ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    out.add(kBlank2 + D(131) + QStringLiteral(" - Ion "));
    // The status line comes before the ion data here, while phSection prints it after the
    // calibrated line.
    if (g.IseStatusFlag)
        out.add(kBlank2 + D(227));
    out.add(kBlank2 + D(534));
    out.add(kBlank4 + D(475) + QStringLiteral(":  ") + g.IseName);
    out.add(kBlank4 + D(476) + QStringLiteral(":  ") + masked(g.IseMolarWeight, "####0.000") + QStringLiteral(" g/mol"));
    out.add(kBlank4 + D(477) + QStringLiteral(":  ") + g.IseChargeText);
    out.add(kBlank2);
    out.add(kBlank2 + D(82) + QStringLiteral(":  ") + D(46));
    out.add(kBlank4 + D(84) + QStringLiteral(":  ") + dateText(g.IseDate));
    out.add(kBlank4 + D(83) + QStringLiteral(":  ") + timeText(g.IseTime));
    out.add(kBlank4 + D(45) + QStringLiteral(":  ") + masked(g.IseSlope, "####0.0") + QStringLiteral(" %"));
    out.add(kBlank4 + D(44) + QStringLiteral(":  ") + QString::number(g.IseStandardCount));
    out.add(kBlank2);
    // The index is the number of decimals in the mantissa, so code 2 selects "0.00E-0".
    static const char* const masks[] = {"0E-0", "0.0E-0", "0.00E-0", "0.000E-0"};
    // The resolution comes from the channel's Ion setup, not from its calibration record. Until
    // that setup is filled it is 0 and the concentrations print without decimals.
    const double resolution = IseSetups[size_t(channel)].Resolution;
    const int code = int(resolution);
    // The code is stored as double. A fractional value such as 1.5, or one outside 0 to 3, has no
    // mask, and the concentration line is then dropped for every standard.
    const bool withValue = resolution == code && code >= 0 && code <= 3;
    const int count = g.IseStandardCount;
    for (int i = 1; i <= count; ++i) {
        if (i > 5)
            throw SectionEnd{};
        const IseStandardRecord& s = g.IseStandards[size_t(i)];
        out.add(kBlank2 + QStringLiteral("Ion ") + D(160) + QLatin1Char(' ') + QString::number(i));
        if (withValue)
            out.add(kBlank4 + QStringLiteral("Ion ") + D(133) + QStringLiteral(":  ") + masked(s.Concentration, masks[code])
                    + QStringLiteral(" ppm "));
        out.add(kBlank4 + QStringLiteral("mV ") + D(133) + QStringLiteral(":  ") + masked(s.MilliVolts, "####0.0")
                + QStringLiteral(" mV "));
        // Uses the same rule as the pH buffers: the last standard repeats the slope of the segment
        // before it.
        out.add(kBlank4 + D(45) + QLatin1Char(' ') + D(133) + QStringLiteral(":  ")
                + masked(segmentSlope(g.IseSegmentSlopes, i, count), "####0.0") + QStringLiteral(" % "));
        out.add(kBlank4 + D(460) + QStringLiteral(":  ") + temperatureText(s.Temperature, s.TemperatureSourceText));
        out.add(kBlank4 + D(84) + QStringLiteral(":  ") + dateText(s.Date));
        out.add(kBlank4 + D(83) + QStringLiteral(":  ") + timeText(s.Time));
        out.add(kBlank2);
    }
    out.add(kBlank2);
}

// ---- setup sections --------------------------------------------------------------

QString item(const QString& blanks, const QString& label, const QString& value)
{
    return blanks + label + QStringLiteral(":  ") + value;
}

QString whole(double v)
{
    return basic::Format(v, QStringLiteral("0"));
}

void commonSetupSection(Lines& out, int channel)
{
    const CommonSetupRecord& s = CommonSetups[size_t(channel)];
    out.add(kBlank2 + D(510) + QStringLiteral("  - ") + D(162));
    out.add(item(kBlank4, D(452), s.TempUnitText));
    out.add(item(kBlank4, D(531), s.TempSourceText));
    // FormatTemperature returns regional text, so it is read back with ParseRegional to apply the
    // one-decimal mask. A text that is no number prints as 0.
    const double t = basic::ParseRegional(FormatTemperature(s.Temperature)).value_or(0);
    out.add(item(kBlank4, D(486), basic::Format(t, QStringLiteral("###0.0"))) + QLatin1Char(' ') + TemperatureUnitText());
    out.add(item(kBlank2, D(537), s.Choice537Text));
    out.add(QString());
}

// The choices are printed from the texts already held in the record; only the numbers and times
// are formatted here.
void phSetupSection(Lines& out, int channel)
{
    const PhSetupRecord& s = PhSetups[size_t(channel)];
    out.add(kBlank2 + D(510) + QStringLiteral(" - pH "));
    out.add(item(kBlank2, D(509), s.Choice509Text));
    out.add(item(kBlank2, D(505), s.SecondResolutionText));
    out.add(item(kBlank2, D(506), s.Choice506Text));
    out.add(kBlank2 + D(500) + QStringLiteral(":  "));
    out.add(item(kBlank4, D(502), FormatHoursMinutesSeconds(s.Seconds502)));
    out.add(item(kBlank4, D(501), FormatDaysHoursMinutes(s.Seconds501)));
    out.add(item(kBlank4, D(508), s.Choice508Text));
    out.add(item(kBlank2, D(478), s.Text478));
    out.add(item(kBlank2, D(527), whole(s.Number527)));
    out.add(item(kBlank2, D(479), s.Choice479Text));
    out.add(item(kBlank2, D(480), s.Choice480Text));
    out.add(item(kBlank2, D(481), s.Choice481Text));
    // The two values under D(481) are indented by four blanks to show that they belong to it.
    // Value482 is printed before Value483, the reverse of their order in the record.
    out.add(item(kBlank4, D(482), masked(s.Value482, "##0.000")) + QStringLiteral(" pH"));
    out.add(item(kBlank4, D(483), masked(s.Value483, "##0.000")) + QStringLiteral(" pH"));
    out.add(item(kBlank2, D(484), masked(s.Value484, "###0.000")) + QStringLiteral(" pH"));
    out.add(item(kBlank2, D(504), s.ResolutionText));
    out.add(kBlank2);
}

void relMvSetupSection(Lines& out, int channel)
{
    const RelMvSetupRecord& s = RelMvSetups[size_t(channel)];
    out.add(kBlank2 + D(510) + QStringLiteral(" - mV "));
    // Every value in this section is in mV with one decimal, unlike the pH section, which uses
    // three.
    out.add(item(kBlank2, D(528), masked(s.Value528, "####0.0")) + QStringLiteral(" mV"));
    out.add(item(kBlank2, D(480), s.Choice480Text));
    out.add(item(kBlank2, D(478), s.Text478));
    out.add(item(kBlank2, D(527), whole(s.Number527)));
    out.add(item(kBlank2, D(481), s.Choice481Text));
    out.add(item(kBlank4, QStringLiteral("mV ") + D(482), masked(s.Value482, "####0.0")) + QStringLiteral(" mV"));
    out.add(item(kBlank4, QStringLiteral("mV ") + D(483), masked(s.Value483, "####0.0")) + QStringLiteral(" mV"));
    out.add(item(kBlank4, D(545), masked(s.Value545, "####0.0")) + QStringLiteral(" mV"));
    out.add(item(kBlank4, D(546), masked(s.Value546, "####0.0")) + QStringLiteral(" mV"));
    out.add(kBlank2);
}

void ionSetupSection(Lines& out, int channel)
{
    const IseSetupRecord& s = IseSetups[size_t(channel)];
    const QString sci = QStringLiteral("0.000E-0");
    // Ion values can span many powers of ten, so these are shown with an exponent. The lambda
    // holds sci by reference and must not outlive this function.
    auto scientific = [&sci](const QString& v) { return basic::Format(basic::Val(v), sci); };
    out.add(kBlank2 + D(510) + QStringLiteral(" - Ion "));
    out.add(item(kBlank2, D(473), s.Choice473Text));
    out.add(item(kBlank2, D(474), s.UnitLongText));
    out.add(item(kBlank2, D(475), s.Text475));
    out.add(item(kBlank2, D(487), s.Choice487Text));
    out.add(item(kBlank2, D(488), s.Choice488Text));
    out.add(kBlank2 + D(500) + QStringLiteral(":  "));
    out.add(item(kBlank4, D(502), FormatHoursMinutesSeconds(s.Seconds502)));
    out.add(item(kBlank4, D(501), FormatDaysHoursMinutes(s.Seconds501)));
    out.add(item(kBlank4, D(508), s.Choice508Text));
    out.add(kBlank2 + D(534));
    // Text475 is printed a second time on purpose of layout: once among the settings above and
    // once with the molar mass and charge under D(534).
    out.add(item(kBlank4, D(475), s.Text475));
    // The molar mass is printed exactly as the record holds it, while ionSection puts its own
    // through a three-decimal mask.
    out.add(item(kBlank4, D(476), s.MolarMass) + QStringLiteral(" g/mol"));
    out.add(item(kBlank4, D(477), s.ChargeText));
    out.add(item(kBlank2, D(478), s.Text478));
    out.add(item(kBlank2, D(527), whole(s.Number527)));
    out.add(item(kBlank2, D(479), s.Choice479Text));
    out.add(item(kBlank2, D(480), s.Choice480Text));
    out.add(item(kBlank2, D(481), s.Choice481Text));
    // Values 482 and 483 carry the unit set for the channel, but Value484 below is labelled ppm
    // whatever that unit is.
    out.add(item(kBlank4, D(482), scientific(s.Value482)) + QLatin1Char(' ') + s.UnitText);
    out.add(item(kBlank4, D(483), scientific(s.Value483)) + QLatin1Char(' ') + s.UnitText);
    out.add(item(kBlank2, D(484), scientific(s.Value484)) + QStringLiteral(" ppm"));
    out.add(item(kBlank2, D(504), s.ResolutionText));
    out.add(kBlank2);
}

// The tail must start with its own blank, since none is added after the channel number.
QString channelLine(int channel, const QString& tail)
{
    return D(414) + QLatin1Char(' ') + QString::number(channel) + tail;
}

} // namespace

// The flag adds a heading line before each quantity and the whole Ion part; without it the report
// covers pH and Rel mV only.
QString GlpReportText(int channel, bool rq1979)
{
    // Element 0 of the record arrays is unused and element 2 is the last, so any other channel
    // gives an empty report instead of a bad index.
    if (channel != 1 && channel != 2)
        return QString();
    const ChannelGlpRecord& g = ChannelGlp[size_t(channel)];
    Lines out;
    out.add(D(110) + QStringLiteral(":  ") + model());
    // Factory data and header run as separate sections, so a failure in one still leaves the other
    // and the calibrations in the report.
    section([&] { factorySection(out, channel); });
    section([&] { headerSection(out, channel); });
    if (rq1979)
        out.add(channelLine(channel, QStringLiteral(" - pH ")));
    // Each quantity has its own test for being calibrated: the buffer count for pH, the time stamp
    // for Rel mV and the standard count for Ion.
    if (g.PhBufferCount != 0)
        section([&] { phSection(out, channel); });
    else
        notCalibrated(out, QStringLiteral(" - pH "));
    if (rq1979)
        out.add(channelLine(channel, QStringLiteral(" - Rel mV ")));
    if (g.RelMvTimeStamp > 0)
        section([&] { relMvSection(out, channel); });
    else
        notCalibrated(out, QStringLiteral(" - Rel mV "));
    if (rq1979) {
        out.add(channelLine(channel, QStringLiteral(" - Ion ")));
        if (g.IseStandardCount != 0)
            section([&] { ionSection(out, channel); });
        else
            notCalibrated(out, QStringLiteral(" - Ion "));
    }
    return out.text();
}

// The common setup and the Ion setup are printed for the RQ 1979 only; pH and mV setups are
// printed for both models.
QString SetupReportText(int channel, bool rq1979)
{
    if (channel != 1 && channel != 2)
        return QString();
    Lines out;
    out.add(D(110) + QStringLiteral(":  ") + model());
    if (rq1979) {
        out.add(channelLine(channel, QLatin1Char(' ') + D(511)));
        section([&] { commonSetupSection(out, channel); });
        out.add(channelLine(channel, QStringLiteral(" - pH ")));
    }
    section([&] { phSetupSection(out, channel); });
    if (rq1979)
        out.add(channelLine(channel, QStringLiteral(" - Rel mV ")));
    section([&] { relMvSetupSection(out, channel); });
    if (rq1979) {
        out.add(channelLine(channel, QStringLiteral(" - Ion ")));
        section([&] { ionSetupSection(out, channel); });
    }
    return out.text();
}

QString FormatHoursMinutesSeconds(double s)
{
    // 3725 s gives h = 1, r = 125, m = 2 and c = 5, so "01:02:05". Rounding the rest before
    // splitting it lets 59.5 become 60 and carry into the minute as "00:01:00". Hours do not wrap
    // at 24: 90000 s gives 25 hours.
    const double total = basic::RoundHalfEven(s);
    const double h = std::trunc(total / 3600);
    const double r = basic::RoundHalfEven(s - h * 3600);
    const double m = std::trunc(r / 60);
    const double c = std::fmod(r, 60);
    const QString mask = QStringLiteral("00");
    return basic::Format(h, mask) + QLatin1Char(':') + basic::Format(m, mask) + QLatin1Char(':') + basic::Format(c, mask);
}

QString FormatDaysHoursMinutes(double s)
{
    // Exactly 0 gets this short form. A small value such as 20 s takes the long form, with 0 in
    // all three places.
    if (s == 0)
        return QStringLiteral("0 ") + D(514);
    // 93784 s gives d = 1 with 7384 left, h = 2 with 184 left and m = 3; the last 4 seconds are
    // dropped. Each remainder is taken from the unrounded value, and rounding is applied only for
    // the division.
    const double d = std::trunc(basic::RoundHalfEven(s) / 86400);
    const double r1 = s - d * 86400;
    const double h = std::trunc(basic::RoundHalfEven(r1) / 3600);
    const double r2 = r1 - h * 3600;
    const double m = std::trunc(basic::RoundHalfEven(r2) / 60);
    auto n = [](double v) { return QString::number(qint64(v)); };
    return n(d) + QLatin1Char(' ') + D(48) + QLatin1Char(' ') + n(h) + QLatin1Char(' ') + D(513) + QLatin1Char(' ') + n(m)
           + QLatin1Char(' ') + D(514);
}

void GlpReport()
{
    const QString m = model();
    const int count = RQ197XChannelCount;
    // The fixed limit of 2 protects the record arrays if the count were ever larger. A count of 0
    // or another model name writes nothing.
    for (int c = 1; c <= count && c <= 2; ++c) {
        if (m == QLatin1String("RQ 1977"))
            GlpReport1977(c);
        else if (m == QLatin1String("RQ 1979"))
            GlpReport1979(c);
    }
}

void GlpReport1977(int channel)
{
    if (!Globals::GlpFormOpen)
        return;
    // The text is passed as a callback rather than a finished string. It captures the channel by
    // value, so it does not depend on this call's variables.
    WriteRQ197XReport(RQ197XReportBox::Glp1977, channel, [channel] { return GlpReportText(channel, false); }, false);
}

void GlpReport1979(int channel)
{
    // Of the four report writers, only this one passes true as the last argument.
    WriteRQ197XReport(RQ197XReportBox::Glp1979, channel, [channel] { return GlpReportText(channel, true); }, true);
}

void SetupReport()
{
    // The setup writers repeat this test because they can also be called directly for a single
    // channel.
    if (!Globals::GlpFormOpen)
        return;
    const QString m = model();
    for (int c = 1; c <= RQ197XChannelCount && c <= 2; ++c) {
        if (m == QLatin1String("RQ 1977"))
            SetupReport1977(c);
        else if (m == QLatin1String("RQ 1979"))
            SetupReport1979(c);
    }
}

void SetupReport1977(int channel)
{
    if (!Globals::GlpFormOpen)
        return;
    WriteRQ197XReport(RQ197XReportBox::Par1977, channel, [channel] { return SetupReportText(channel, false); }, false);
}

void SetupReport1979(int channel)
{
    if (!Globals::GlpFormOpen)
        return;
    WriteRQ197XReport(RQ197XReportBox::Par1979, channel, [channel] { return SetupReportText(channel, true); }, false);
}

} // namespace RQ197X
