/*
 * Registers the photometer options and turns the parsed command line into a ready photometer. The
 * meter is first constructed from the model name, which settles its defaults, and options that
 * were given then overwrite single fields. The log and clock options are delegated to their own
 * pair of functions, both for registering and for applying. The caller owns the result and still
 * has to apply the general fault switches before serving it.
 */
#include "sim/metersim/PhotometerMode.h"

#include "sim/PhotometerMeter.h"
#include "sim/metersim/PhotometerLogMode.h"

#include <QCommandLineParser>

namespace metersim {

void addPhotometerOptions(QCommandLineParser& p)
{
    p.addOptions({
        {QStringLiteral("program"), QStringLiteral("Photometer: program number of the identify reply."),
         QStringLiteral("n")},
        {QStringLiteral("index"), QStringLiteral("Photometer: index byte of the \"?R\" reply."), QStringLiteral("n")},
        {QStringLiteral("method"), QStringLiteral("Photometer: method number of the \"?PR#\" reply."),
         QStringLiteral("n")},
        {QStringLiteral("status"),
         QStringLiteral("Photometer: display status characters of the \"?ERR\" replies in turn, comma-separated "
                        "(the last repeats), e.g. 0,1,C. rq988: the status characters of the readings (e.g. RU)."),
         QStringLiteral("list")},
        {QStringLiteral("cnq"), QStringLiteral("Photometer: payload of the \"?CNQ\" reply."), QStringLiteral("text")},
        {QStringLiteral("battery"), QStringLiteral("Photometer: battery charge of the \"?BAT\" reply."),
         QStringLiteral("n")},
        {QStringLiteral("lead"), QStringLiteral("Photometer: replies led by ack, nak or none (default: ack for the Y644 family and "
                        "the RQ 50277, none for the others)."),
         QStringLiteral("kind")},
        {QStringLiteral("no-cr"), QStringLiteral("Photometer: replies without their final CR.")},
        {QStringLiteral("end-marker"), QStringLiteral("Photometer: replies carry an \"end\" marker.")},
        {QStringLiteral("gap"), QStringLiteral("Photometer: replies come in two pieces this many ms apart."),
         QStringLiteral("ms")},
        {QStringLiteral("any-baud"), QStringLiteral("Photometer: understand every line rate.")},
        {QStringLiteral("tag"),
         QStringLiteral("Photometer RQ 50277 and portable RQ 53377: the tag identifier the meter reads now."),
         QStringLiteral("text")},
        {QStringLiteral("silent-after"), QStringLiteral("Photometer: falls silent after answering N commands."),
         QStringLiteral("n")},
    });
    // Registered from here so that a caller who adds the photometer options also gets the log
    // options that makePhotometer reads.
    addPhotometerLogOptions(p);
}

std::unique_ptr<sim::Meter> makePhotometer(const QCommandLineParser& p)
{
    auto meter = std::make_unique<sim::PhotometerMeter>(p.value(QStringLiteral("model")));
    // Writes through the reference only when the option is set, so an absent option keeps the
    // value the constructor chose for the model. A text that is no number stores 0.
    auto number = [&p](const char* name, int& field) {
        if (p.isSet(QString::fromLatin1(name)))
            field = p.value(QString::fromLatin1(name)).toInt();
    };
    number("program", meter->program);
    number("index", meter->index);
    number("method", meter->method);
    number("battery", meter->battery);
    number("gap", meter->pieceGapMs);
    // --prefix is not among the options added above; it comes from the general options of the main
    // program.
    number("prefix", meter->cmdprefix);
    number("silent-after", meter->silentAfter);
    if (p.isSet(QStringLiteral("report-model")))
        meter->reportedCode = p.value(QStringLiteral("report-model"));
    // Empty parts are kept here: "0,1,C" gives three statuses, and "0,,C" also gives three, the
    // middle one empty.
    if (p.isSet(QStringLiteral("status")))
        meter->statuses = p.value(QStringLiteral("status")).split(QLatin1Char(','));
    if (p.isSet(QStringLiteral("tag")))
        meter->tag = p.value(QStringLiteral("tag"));
    if (p.isSet(QStringLiteral("cnq")))
        meter->reading = p.value(QStringLiteral("cnq"));
    // An absent option or an unknown word matches no branch, and the lead the meter was
    // constructed with stays.
    const QString lead = p.value(QStringLiteral("lead"));
    if (lead == QLatin1String("ack"))
        meter->lead = sim::PhotometerMeter::Lead::Ack;
    else if (lead == QLatin1String("nak"))
        meter->lead = sim::PhotometerMeter::Lead::Nak;
    else if (lead == QLatin1String("none"))
        meter->lead = sim::PhotometerMeter::Lead::None;
    // The option is negative and the field positive, hence the inversion: without --no-cr the
    // replies keep their final CR.
    meter->finalCr = !p.isSet(QStringLiteral("no-cr"));
    meter->endMarker = p.isSet(QStringLiteral("end-marker"));
    // Zero lifts the demand for a particular line rate. Without the switch the rate set at
    // construction stays.
    if (p.isSet(QStringLiteral("any-baud")))
        meter->requiredBaud = 0;
    applyPhotometerLogOptions(p, *meter);
    return meter;
}

} // namespace metersim
