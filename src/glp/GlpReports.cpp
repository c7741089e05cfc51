/*
 * Turns decoded calibration records into report texts and puts them into the text boxes of the
 * RQ988GLPFrm window. GlpReport picks a report by model name and the per-model procedures pick a
 * layout; both end in writeInto, which loads the window, runs a builder and fills the box. The
 * builders append lines to one string, steered by small layout tables, and take their data from a
 * GlpReportSource. That source refers to the global GLP record instead of copying it, so building
 * a pH report can change the record's ExpiryState. The record has to be decoded before a report is
 * requested.
 */
#include "glp/GlpReports.h"

#include "core/Firmware.h"
#include "core/Globals.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "glp/GlpFields.h"
#include "glp/GlpSections.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/basic/Basic.h"
#include "platform/ui/TextBox.h"

#include <algorithm>
#include <initializer_list>

using glpfields::D;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Sep = QStringLiteral(":  ");
const QString Two = QStringLiteral("  ");
const QString Three = QStringLiteral("   ");

// The minutes of 365 days: an expiry further past counts as this far.
constexpr long long YearOfMinutes = 525600;

// Ends each line with CR LF, the last one included, so an empty argument produces a blank line.
void line(QString& text, const QString& l)
{
    text += l + CrLf;
}

// Model, instrument ID, empty line.
void head(QString& text, const GlpReportSource& s)
{
    line(text, D(110) + Sep + s.model.trimmed());
    line(text, D(67) + QStringLiteral(" ID") + Sep + s.info.InstrumentId);
    line(text, QString());
}

// A quantity without calibration data: heading and the status label.
void notCalibrated(QString& text, const QString& indent, const QString& quantity, const QString& label)
{
    // Writes no blank line of its own; the callers add one before or after the block, as their
    // report needs.
    line(text, indent + D(131) + quantity);
    line(text, indent + D(82) + Sep + label);
}

// The expiry lines of the pH report when the period runs from the
// calibration's date and time: a period of 0 (or no number) switches the
// test off (state 1); a moment reached in its minute or earlier expires the
// calibration (state 3); a valid calibration keeps the state it has.
void expiryByMoment(QString& text, const GlpReportSource& s)
{
    GlpRecord& g = s.glp;
    long long left = 0;
    const QString& period = s.info.CalExpiryDays;
    // The numeric test must come first: it keeps text that is no number away from the conversion,
    // and such text then counts as no period.
    if (!basic::IsNumeric(period) || basic::CDbl(period) == 0) {
        g.ExpiryState = GlpExpiry::NoPeriod;
    } else {
        // A moment that cannot be formed counts as more than a year past.
        left = -YearOfMinutes - 1;
        // If the calculation fails, left keeps its preset of -525601 and the calibration is
        // treated as expired.
        basic::PassOver([&] { left = glpfields::minutesToExpiry(g, basic::CDbl(period), s.now); });
        // Zero minutes left already counts as expired. The limit turns the preset -525601 into
        // -525600, so a failed calculation and a very old calibration print the same number of
        // days.
        if (left < 1) {
            left = std::max(left, -YearOfMinutes);
            g.ExpiryState = GlpExpiry::Expired;
        }
    }
    // Tests the state and not the minutes, so a state set before this call prints its lines too.
    if (g.ExpiryState == GlpExpiry::NoPeriod) {
        line(text, D(130));
        line(text, QString());
    } else if (g.ExpiryState == GlpExpiry::Expired) {
        // Division drops the fraction towards zero and one more day is taken off, so a started day
        // counts as a whole one: 0 and -1439 minutes both give -1, -1440 gives -2, and the limit
        // of -525600 gives -366.
        line(text, D(227) + QStringLiteral(": ") + QString::number(left / 1440 - 1) + QStringLiteral(" ") + D(48));
        line(text, QString());
    }
}

// The expiry lines when only the sign of the period counts; the state is
// neither read nor written.
void expiryBySign(QString& text, const GlpReportSource& s)
{
    // Starting at 0 means that a period which cannot be converted is reported like a period of 0.
    // A positive period writes nothing.
    int16_t days = 0;
    basic::PassOver([&] { days = basic::CInt(s.info.CalExpiryDays); });
    if (days == 0) {
        line(text, D(130));
        line(text, QString());
    } else if (days < 0) {
        line(text, D(227) + QStringLiteral(": ") + QString::number(days) + QStringLiteral(" ") + D(48));
        line(text, QString());
    }
}

enum class Quantity { Ph, RelMv, Ise, Ec, NaCl };

// One row decides both cases of a quantity: with its bit set the section is written, otherwise a
// block made from text and label.
struct QuantityRow {
    int16_t bit;          // of GlpData.SectionMask
    Quantity quantity;
    const char* text;     // after dictionary 131
    int rangeWLabel;      // status label while the range code is "W" (0: always dictionary 47)
};

struct QuantityLayout {
    bool channelLine;     // "dictionary 414, ' 1 - pH '" after the head
    std::initializer_list<QuantityRow> rows;
};

const QuantityLayout& quantityLayout(KTXYZCode::QuantityReport report)
{
    using Q = Quantity;
    // The tables are static because a reference to them is returned, and because the array behind
    // an initializer_list lives only as long as the object it initialises.
    static const QuantityLayout rq794{true, {{1, Q::Ph, " - pH ", 0}, {2, Q::RelMv, " - Rel mV ", 0}}};
    static const QuantityLayout rq797{
        false, {{1, Q::Ph, " - pH ", 0}, {2, Q::RelMv, " - Rel mV ", 0}, {4, Q::Ise, " - ISE - ", 448}}};
    static const QuantityLayout kt724{false, {{4, Q::Ec, " - EC - ", 570}, {16, Q::NaCl, " - NaCl - ", 571}}};
    static const QuantityLayout kt734{false,
                                      {{1, Q::Ph, " - pH ", 0},
                                       {2, Q::RelMv, " - Rel mV ", 0},
                                       {4, Q::Ec, " - EC - ", 570},
                                       {16, Q::NaCl, " - NaCl - ", 571}}};
    // KT734 leaves the switch and takes the return at the end, so each path returns a table. A new
    // report kind needs its own case, or it gets the KT734 rows.
    switch (report) {
    case KTXYZCode::QuantityReport::RQ794: return rq794;
    case KTXYZCode::QuantityReport::RQ797: return rq797;
    case KTXYZCode::QuantityReport::KT724: return kt724;
    case KTXYZCode::QuantityReport::KT734: break;
    }
    return kt734;
}

void section(QString& text, Quantity q, const GlpReportSource& s)
{
    // Each section function appends to the same text, so the rows of the layout alone set the
    // order in the report. Only the pH section is given the time, for its expiry.
    switch (q) {
    case Quantity::Ph: KTXYZCode::DisplayGLPInfoPh(text, s.glp, s.info, s.now); break;
    case Quantity::RelMv: KTXYZCode::DisplayGLPInfoRelMv(text, s.glp); break;
    case Quantity::Ise: KTXYZCode::DisplayGLPInfoIse(text, s.glp); break;
    case Quantity::Ec: KTXYZCode::DisplayGLPInfoEc(text, s.glp, s.info); break;
    case Quantity::NaCl: KTXYZCode::DisplayGLPInfoNaCl(text, s.glp, s.info); break;
    }
}

using Box = platform::ui::TextBox* RQ988GLPFrm::*;

// Writes a report into its box of the window: the first access loads the
// window (hidden) when it is not loaded, and its load writes the report of
// the model once; the box then gets this report in place of it.
template <class Build>
void writeInto(Box box, Build&& build)
{
    // Loading comes before build runs, so the records are read after the window's own load has
    // finished.
    RQ988GLPFrm* w = RQ988GLPFrm::Load();
    platform::ui::TextBox* b = w->*box;
    b->setVisible(true);
    // The box is emptied first and text is assigned only when build returns. A failing build
    // therefore leaves an empty box, not the previous report or half of a new one.
    b->setText(QString());
    QString text;
    basic::PassOver([&] { text = build(); });
    b->setText(text);
}

void phReport(const KTXYZCode::PhReportLayout& layout)
{
    // The source is fetched inside the lambda, so the clock and the records are those of the
    // moment the text is built, and an error while fetching them is passed over as well.
    writeInto(&RQ988GLPFrm::GLPText, [&] { return KTXYZCode::PhReportText(layout, CurrentGlpReportSource()); });
}

void quantityReport(KTXYZCode::QuantityReport report)
{
    writeInto(&RQ988GLPFrm::GLPText79X,
              [&] { return KTXYZCode::QuantityReportText(report, CurrentGlpReportSource()); });
}

template <class Text>
void parameters(Text text)
{
    writeInto(&RQ988GLPFrm::PARText79X, [&] { return text(Globals::CurrentModel, Globals::InstrumentInfo); });
}

bool newFirmware()
{
    return KTXYZCode::IsNewFirmware(Globals::FirmwareVersion);
}

} // namespace

void WriteGlpReport(const std::function<QString()>& build)
{
    // A caller's build gets the same treatment as the reports here: an error in it is passed over
    // and the box ends up empty.
    writeInto(&RQ988GLPFrm::GLPText, build);
}

void WriteRQ197XReport(RQ197XReportBox box, int channel, const std::function<QString()>& build, bool load)
{
    const bool twoChannels = box == RQ197XReportBox::Glp1979 || box == RQ197XReportBox::Par1979;
    // Tested before the window is touched, so a wrong channel does not load it either. The RQ 1977
    // boxes pass with any channel.
    if (twoChannels && channel != 1 && channel != 2)
        return;
    // Without load the window may not exist, and the null pointer then ends the call quietly.
    RQ988GLPFrm* w = load ? RQ988GLPFrm::Load() : RQ988GLPFrm::instance();
    if (!w)
        return;
    platform::ui::TextBox* b = nullptr;
    switch (box) {
    case RQ197XReportBox::Glp1977: b = w->GLPText1977; break;
    case RQ197XReportBox::Par1977: b = w->PARText1977; break;
    // The channel is the index itself, 1 or 2; the check at the top keeps other values away from
    // the array.
    case RQ197XReportBox::Glp1979: b = w->GLPText1979[size_t(channel)]; break;
    case RQ197XReportBox::Par1979: b = w->PARText1979[size_t(channel)]; break;
    }
    if (!b)
        return;
    b->setVisible(true);
    b->setText(QString());
    // Unlike in writeInto, an error in build is not caught here: it reaches the caller when the
    // box is already visible and empty.
    b->setText(build());
}

GlpReportSource CurrentGlpReportSource()
{
    // The clock is read once, so one report uses a single moment throughout. The values follow the
    // member order of GlpReportSource.
    return GlpReportSource{Globals::CurrentModel,  Globals::GlpData,       Globals::InstrumentInfo,
                           Globals::FirmwareVersion, Globals::ReadingRange1, QDateTime::currentDateTime()};
}

namespace KTXYZCode {

// Values in member order: last buffer, expiry by moment, code lines, three units, resolution line.
// A const object at namespace scope is otherwise local to its file; the extern declarations in the
// header make these visible elsewhere.
const PhReportLayout PhReportRQ779{5, true, true, " mV ", " % ", " pH ", true};
const PhReportLayout PhReportRQ984New{3, true, false, " mV ", " % ", " pH ", true};
const PhReportLayout PhReportRQ981New{5, true, false, " mV ", " % ", " pH ", true};
const PhReportLayout PhReportRQ984Old{3, false, false, " mV ", " % ", " pH ", false};
// Differs from the RQ984 old layout only in its empty units, so its numbers are printed bare.
const PhReportLayout PhReportRQ987Old{3, false, false, "", "", "", false};
const PhReportLayout PhReportRQ981Old{5, false, false, " mV ", " % ", " pH ", false};

QString PhReportText(const PhReportLayout& layout, const GlpReportSource& s)
{
    QString text;
    head(text, s);
    const GlpRecord& g = s.glp;
    // A mask of 0 ends the report after the not-calibrated block; expiry, date and buffers are not
    // looked at.
    if (g.SectionMask == 0) {
        line(text, QString());
        notCalibrated(text, QString(), QStringLiteral(" - pH "), D(47));
        return text;
    }
    line(text, D(131) + QStringLiteral(" - pH "));
    line(text, D(82) + Sep + D(46));
    // The two tests differ in effect: the one by moment may write ExpiryState, the one by sign
    // leaves the record alone.
    if (layout.expiryByMoment)
        expiryByMoment(text, s);
    else
        expiryBySign(text, s);
    line(text, D(84) + Sep + basic::FormatDate(g.CalDate, QString()));
    line(text, D(83) + Sep + basic::FormatDate(g.CalTime, QStringLiteral("Short Time")));
    line(text, D(44) + Sep + QString::number(g.BufferCount));
    line(text, D(86) + Sep + g.PhOffset + QLatin1String(layout.offsetUnit));
    line(text, D(45) + Sep + g.PhSlope + QLatin1String(layout.slopeUnit));
    // Dictionary numbers indexed by buffer. Slot 0 is a filler because buffers count from 1, and
    // lastBuffer must not exceed 5.
    static const int labels[] = {0, 85, 87, 89, 213, 214};
    for (int k = 1; k <= layout.lastBuffer; ++k) {
        // The first buffer is examined even with a count of 0; with a count of 3 the loop ends at
        // k = 4.
        if (k > 1 && g.BufferCount < k)
            break;
        const GlpBuffer& b = g.Buffers[k];
        // A buffer with another flag is left out, but the loop goes on to the next one.
        if (b.Flag != QLatin1String("N") && b.Flag != QLatin1String("O"))
            continue;
        QString value = D(labels[k]) + Sep + b.Value + QLatin1String(layout.bufferUnit);
        if (b.Flag == QLatin1String("O"))
            value += QStringLiteral("   - ") + D(212);
        line(text, value);
        // Only the RQ779 layout asks for this line; decodeRQ779 fills FlagCode from the character
        // after the flag.
        if (layout.codeLines && b.FlagCode == 1)
            line(text, Three + D(331));
        line(text, Three + D(84) + QStringLiteral(":") + Two + b.Date);
        line(text, Three + D(83) + QStringLiteral(":") + Two + b.Time);
    }
    if (layout.resolutionLine)
        line(text, D(330) + Sep + g.ResolutionText);
    return text;
}

QString QuantityReportText(QuantityReport report, const GlpReportSource& s)
{
    const QuantityLayout& layout = quantityLayout(report);
    QString text;
    head(text, s);
    if (layout.channelLine)
        line(text, D(414) + QStringLiteral(" 1 - pH "));
    for (const QuantityRow& row : layout.rows) {
        // For the KT734 a mask of 5 writes the pH and EC sections and gives Rel mV and NaCl their
        // not-calibrated blocks.
        if (s.glp.SectionMask & row.bit) {
            // A section that fails keeps the lines it wrote; the report goes on.
            basic::PassOver([&] { section(text, row.quantity, s); });
            continue;
        }
        // The range code matters only for rows with a label of their own: with W, a missing EC
        // section shows entry 570 instead of 47, while pH and Rel mV keep 47.
        const bool w = row.rangeWLabel != 0 && s.readingRange1 == QLatin1String("W");
        notCalibrated(text, Two, QLatin1String(row.text), D(w ? row.rangeWLabel : 47));
        line(text, QString());
    }
    return text;
}

QString GlpReportTextRQ986(const GlpReportSource& s)
{
    QString text;
    head(text, s);
    // Each section has its own guard, so an error in the pH part keeps the lines it wrote and the
    // ISE part still follows.
    const auto ph = [&] { basic::PassOver([&] { DisplayGLPInfoPhNew(text, s.glp, s.info, s.now); }); };
    const auto ise = [&] { basic::PassOver([&] { DisplayGLPInfoIseByFirmware(text, s.glp, s.firmware); }); };
    const auto phMissing = [&] {
        line(text, QString());
        notCalibrated(text, QString(), QStringLiteral(" - pH "), D(47));
    };
    const auto iseMissing = [&] {
        line(text, QString());
        notCalibrated(text, QString(), QStringLiteral(" - ISE "), D(47));
    };
    // The whole mask is compared, not single bits. Any value other than 1, 2 or 3 reports both
    // quantities as not calibrated, even if bit 1 or 2 is set in it.
    switch (s.glp.SectionMask) {
    case 1: ph(); iseMissing(); break;
    case 2: phMissing(); ise(); break;
    case 3: ph(); ise(); break;
    default: phMissing(); iseMissing(); break;
    }
    return text;
}

QString KT754InfoText(const QString& model, const InstrumentInfoRecord& info)
{
    const QString Four = QStringLiteral("    ");
    QString text;
    line(text, D(110) + Sep + model.trimmed());
    line(text, D(456) + QStringLiteral(": ") + info.InstrumentId);
    line(text, QString());
    line(text, D(510));
    line(text, Four + D(451) + QStringLiteral(": ") + info.TemperatureUnitText);
    line(text, Four + D(551) + QStringLiteral(": ") + info.GramsPerLitreSetting + QStringLiteral(" g/L"));
    line(text, Four + D(552) + QStringLiteral(": ") + info.InfoText18);
    return text;
}

void GlpReportRQ779()
{
    phReport(PhReportRQ779);
}

void GlpReportRQ776()
{
    // The RQ 776 has no layout of its own; it prints the one of the RQ 779.
    phReport(PhReportRQ779);
}

void GlpReportRQ984()
{
    // The firmware is looked up at each call, so the choice follows the version stored at that
    // moment.
    newFirmware() ? GlpReportRQ984New() : GlpReportRQ984Old();
}

void GlpReportRQ984New()
{
    phReport(PhReportRQ984New);
}

void GlpReportRQ984Old()
{
    phReport(PhReportRQ984Old);
}

void GlpReportRQ987()
{
    newFirmware() ? GlpReportRQ987New() : GlpReportRQ987Old();
}

void GlpReportRQ987New()
{
    // With new firmware the RQ 987 prints the RQ 984 layout; only the old layouts of the two
    // differ.
    phReport(PhReportRQ984New);
}

void GlpReportRQ987Old()
{
    phReport(PhReportRQ987Old);
}

void GlpReportRQ981()
{
    newFirmware() ? GlpReportRQ981New() : GlpReportRQ981Old();
}

void GlpReportRQ981New()
{
    phReport(PhReportRQ981New);
}

void GlpReportRQ981Old()
{
    phReport(PhReportRQ981Old);
}

void GlpReportRQ986()
{
    writeInto(&RQ988GLPFrm::GLPText, [] { return GlpReportTextRQ986(CurrentGlpReportSource()); });
}

void GlpReportRQ794()
{
    quantityReport(QuantityReport::RQ794);
}

void GlpReportRQ797()
{
    quantityReport(QuantityReport::RQ797);
}

void GlpReportKT724()
{
    quantityReport(QuantityReport::KT724);
}

void GlpReportKT734()
{
    quantityReport(QuantityReport::KT734);
}

void DisplayParametersPh()
{
    // The lambda calls the overload with two arguments, which returns the text. Passing the bare
    // name would not compile, because it also names this procedure. The three procedures below
    // work the same way.
    parameters([](const QString& m, const InstrumentInfoRecord& i) { return DisplayParametersPh(m, i); });
}

void DisplayParametersPhIse()
{
    parameters([](const QString& m, const InstrumentInfoRecord& i) { return DisplayParametersPhIse(m, i); });
}

void DisplayParametersTds()
{
    parameters([](const QString& m, const InstrumentInfoRecord& i) { return DisplayParametersTds(m, i); });
}

void DisplayParametersPhTds()
{
    parameters([](const QString& m, const InstrumentInfoRecord& i) { return DisplayParametersPhTds(m, i); });
}

void GlpReport()
{
    const QString m = Globals::CurrentModel.trimmed();
    const auto is = [&m](std::initializer_list<const char*> names) {
        // The comparison is exact and sensitive to case, so the blank inside a name such as RQ 779
        // must match too.
        return std::any_of(names.begin(), names.end(), [&m](const char* n) { return m == QLatin1String(n); });
    };
    // The first match wins, and there is no final else: for an unlisted model the window is
    // neither loaded nor changed.
    if (is({"RQ 779"}))
        GlpReportRQ779();
    else if (is({"RQ 776"}))
        GlpReportRQ776();
    else if (is({"RQ 794", "RQ 799"}))
        GlpReportRQ794();
    else if (is({"RQ 797", "KT 704"}))
        GlpReportRQ797();
    else if (is({"KT 724"}))
        GlpReportKT724();
    else if (is({"KT 734"}))
        GlpReportKT734();
    else if (is({"RQ 984", "RQ 987"}))
        GlpReportRQ984();
    else if (is({"RQ 986"}))
        GlpReportRQ986();
    else if (is({"RQ 981"}))
        GlpReportRQ981();
}

} // namespace KTXYZCode
