/*
 * Registers the options of two meter families and builds the matching simulated meter from the
 * parsed command line. The options go in first, the caller then parses, and the factory picks a
 * meter by the family name, fills its public fields and hands over ownership. Another family
 * yields nullptr, which lets the caller try its other branches. Fault switches shared with other
 * families are not set here, so the caller applies them to the returned meter.
 */
#include "sim/metersim/BenchFamilies.h"

#include "sim/RQ556XXMeter.h"
#include "sim/TurbidityMeter.h"

#include <QCommandLineParser>

namespace metersim {

namespace {
QString opt(const char* name)
{
    return QString::fromLatin1(name);
}
// The fallback counts just when the option is absent. An option that is present but holds no
// number gives 0, because toInt returns 0 on failure.
int number(const QCommandLineParser& p, const char* name, int fallback)
{
    return p.isSet(opt(name)) ? p.value(opt(name)).toInt() : fallback;
}
} // namespace

void addBenchFamilyOptions(QCommandLineParser& p)
{
    // One parser serves the whole program and a name can be registered once, so "value" and
    // "bad-check" stand here for both families.
    p.addOptions({
        {opt("ident"), opt("turbidity: the identification text."), opt("text")},
        {opt("unset"), opt("turbidity: a calibration point never set (500, 10 or 0); repeat for more."),
         opt("point")},
        {opt("value"),
         opt("turbidity: the log-sample answer (5 characters, e.g. 00012, 0.520, 01001; CAP; ERROR). "
             "rq556xx: the reading's digits."),
         opt("value")},
        {opt("log-cut"), opt("turbidity: bytes left off the end of the log transfer."), opt("n")},
        {opt("log-before"), opt("turbidity: bytes sent before the log records."), opt("n")},
        {opt("gap-after"), opt("turbidity: a pause in the log transfer after N records."), opt("n")},
        {opt("gap-ms"), opt("turbidity: how long that pause is."), opt("ms")},
        {opt("bad-check"), opt("turbidity, rq556xx: a wrong check byte in the next N frames."), opt("n")},
        {opt("report-number"), opt("rq556xx: the model number the identification reports."), opt("n")},
        {opt("decimals"), opt("rq556xx: decimals of the reading."), opt("d")},
        {opt("no-value"), opt("rq556xx: the reading shows \"----\".")},
        {opt("unit-error"), opt("rq556xx: the reading carries unit code 0 (meter error).")},
        {opt("can"), opt("rq556xx: the next N readings come as a lone CAN."), opt("n")},
        {opt("wrong-measure"), opt("rq556xx: the next N readings are of another measure."), opt("n")},
        {opt("zero-sum"), opt("rq556xx: the identification's bytes add up to 0 (check byte 0).")},
        {opt("refuse"), opt("rq556xx: the next N measure selections are refused (NAK)."), opt("n")},
        {opt("refuse-can"), opt("rq556xx: refuse the selections with CAN.")},
    });
}

std::unique_ptr<sim::Meter> benchFamilyMeter(const QCommandLineParser& p)
{
    const QString family = p.value(opt("family"));
    if (family == QLatin1String("turbidity")) {
        auto m = std::make_unique<sim::TurbidityMeter>();
        if (p.isSet(opt("ident")))
            m->ident = p.value(opt("ident")) + QStringLiteral("\r\n");
        // "count" is registered with the portable options, so those must be on the same parser.
        // Without it the log gets 3 records.
        m->generateLog(number(p, "count", 3));
        // Takes each occurrence: --unset 500 --unset 10 gives a list of two points.
        m->unset = p.values(opt("unset"));
        if (p.isSet(opt("value")))
            m->sampleValue = p.value(opt("value"));
        m->logCut = number(p, "log-cut", 0);
        // Filler bytes sent ahead of the records: --log-before 3 gives "xxx", and 0 gives an empty
        // array.
        m->logBefore = QByteArray(number(p, "log-before", 0), 'x');
        m->gapAfter = number(p, "gap-after", 0);
        m->gapMs = number(p, "gap-ms", 0);
        m->badCheck.times = number(p, "bad-check", 0);
        return m;
    }
    if (family == QLatin1String("rq556xx")) {
        // "BENCH" is the default of --model, so it means that no model was named; the family then
        // needs a concrete one.
        const QString model = p.value(opt("model")) == QLatin1String("BENCH") ? QStringLiteral("RQ 5363")
                                                                             : p.value(opt("model"));
        auto m = std::make_unique<sim::RQ556XXMeter>(model);
        if (p.isSet(opt("report-number")))
            m->reportedNumber = p.value(opt("report-number"));
        // The field itself is the fallback, so the meter's own digits and decimals stay when the
        // options are absent.
        m->valueDigits = number(p, "value", m->valueDigits);
        m->valueDecimals = number(p, "decimals", m->valueDecimals);
        m->noValue = p.isSet(opt("no-value"));
        m->unitError = p.isSet(opt("unit-error"));
        m->canReadings.times = number(p, "can", 0);
        m->wrongMeasure.times = number(p, "wrong-measure", 0);
        m->zeroSumIdent = p.isSet(opt("zero-sum"));
        m->badCheck.times = number(p, "bad-check", 0);
        m->refuseSelect.times = number(p, "refuse", 0);
        m->refuseWithCan = p.isSet(opt("refuse-can"));
        return m;
    }
    return nullptr;
}

} // namespace metersim
