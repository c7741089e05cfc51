/*
 * Adds the options for a photometer's log memory and clock to the parser, and later copies the
 * parsed values into the log object inside a meter. Registration must come before parsing, and the
 * copy after the meter exists. Switches without a value are assigned outright, while most options
 * with a value touch their field only when given, so the meter's defaults survive.
 */
#include "sim/metersim/PhotometerLogMode.h"

#include "sim/PhotometerMeter.h"

#include <QCommandLineParser>

namespace metersim {

void addPhotometerLogOptions(QCommandLineParser& p)
{
    p.addOptions({
        {QStringLiteral("log-zero-counts"), QStringLiteral("Photometer: the first N \"?LUR\" answer 0."),
         QStringLiteral("n")},
        {QStringLiteral("log-bad-count"), QStringLiteral("Photometer: \"?LUR\" answers a count that is no number.")},
        {QStringLiteral("log-silent"), QStringLiteral("Photometer: \"?LOG\" gets no answer.")},
        {QStringLiteral("log-nak"),
         QStringLiteral("Photometer: the first N \"?LOG\" are refused with NAK CR (-1: every one)."),
         QStringLiteral("n")},
        {QStringLiteral("log-cut-at"),
         QStringLiteral("Photometer: the first \"?LOG\" replies end after these many bytes, one each "
                        "(comma-separated)."),
         QStringLiteral("k,...")},
        {QStringLiteral("log-no-cr"), QStringLiteral("Photometer: \"?LOG\" replies without their end CR.")},
        {QStringLiteral("erase-nak"), QStringLiteral("Photometer: erases are refused with NAK.")},
        {QStringLiteral("invalid-date"), QStringLiteral("Photometer: \"/D\" is answered \"Invalid Date\".")},
        {QStringLiteral("invalid-time"), QStringLiteral("Photometer: \"/T\" is answered \"Invalide Time\".")},
        {QStringLiteral("clock"), QStringLiteral("Photometer: the meter's clock, yyyy-MM-ddTHH:mm."),
         QStringLiteral("when")},
    });
}

void applyPhotometerLogOptions(const QCommandLineParser& p, sim::PhotometerMeter& meter)
{
    sim::PhotometerLogMemory& log = meter.log;
    // --log is registered in the main program because other families use it too; here it sets how
    // many records are generated.
    if (p.isSet(QStringLiteral("log")))
        log.generate(p.value(QStringLiteral("log")).toInt());
    if (p.isSet(QStringLiteral("log-zero-counts")))
        log.zeroCounts = p.value(QStringLiteral("log-zero-counts")).toInt();
    log.badCount = p.isSet(QStringLiteral("log-bad-count"));
    log.silentLog = p.isSet(QStringLiteral("log-silent"));
    if (p.isSet(QStringLiteral("log-nak")))
        log.nakLogs = p.value(QStringLiteral("log-nak")).toInt();
    // An absent option has an empty value, which splits into no entries. "10, 20" appends 10 and
    // then 20; the order matters, since each cut is meant for one reply in turn.
    for (const QString& k : p.value(QStringLiteral("log-cut-at")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        log.cutLogs << k.trimmed().toInt();
    log.logWithoutCr = p.isSet(QStringLiteral("log-no-cr"));
    log.nakErase = p.isSet(QStringLiteral("erase-nak"));
    log.invalidDate = p.isSet(QStringLiteral("invalid-date"));
    log.invalidTime = p.isSet(QStringLiteral("invalid-time"));
    if (p.isSet(QStringLiteral("clock"))) {
        // An ISO text such as 2024-05-01T08:30 is accepted. A text that does not parse leaves the
        // meter's clock unchanged.
        const QDateTime when = QDateTime::fromString(p.value(QStringLiteral("clock")), Qt::ISODate);
        if (when.isValid())
            log.clock = when;
    }
}

} // namespace metersim
