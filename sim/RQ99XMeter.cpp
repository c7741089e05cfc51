/*
 * Prepares complete reply texts in advance and leaves it to the base class to send them. The Bench
 * row fixes which quantities the meter measures and in what order, and the constructor gives each
 * one a starting reading by its unit. update() turns the identity, calibration and log fields into
 * entries of extraReplies, keyed by command text. Changing one of those fields therefore has no
 * effect on the replies until update() is called again.
 */
#include "sim/RQ99XMeter.h"

#include <cstdlib>

namespace sim {

namespace {

// Like its two siblings below, pads with zeros to a minimum width: two(3) is "03", but two(100)
// keeps three digits and would shift the columns after it.
QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString four(int v)
{
    return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
}

QString three(int v)
{
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

// The part both generations share, 12 characters long. The default calibration gives
// "103031510302": flag 1, 03-03-15, 10:30, two buffers.
QString head(const RQ99XCalibration& c)
{
    return QString(QLatin1Char(c.flag)) + two(c.year) + two(c.month) + two(c.day) + two(c.hour) + two(c.minute)
         + QString::number(c.buffers);
}

} // namespace

BenchRow RQ99XBenchRow(const QString& model)
{
    BenchRow row;
    row.Model = model;
    row.cmdprefix = 27;
    // This local flag hides the helper four() inside the function.
    const bool four = model == QLatin1String("RQ 996") || model == QLatin1String("RQ 986");
    row.nmisure = four ? 4 : 3;
    row.cmd[0] = QStringLiteral("PH?");
    row.cmd[1] = QStringLiteral("MV?");
    row.um[0] = QStringLiteral("pH");
    row.um[1] = QStringLiteral("mV");
    // The entries set above are defaults that this branch partly overwrites. "RQ 986" must be
    // tested before the general four-quantity case, which it also meets but with ppm and
    // temperature the other way round. An unknown model ends in the last branch with pH, mV and
    // temperature.
    if (model == QLatin1String("RQ 984")) {
        // pH and temperature, as its live layout titles them.
        row.nmisure = 2;
        row.cmd[1] = QStringLiteral("TE?");
        row.um[1] = QStringLiteral("°C");
    } else if (model == QLatin1String("RQ 986")) {
        row.cmd[2] = QStringLiteral("TE?");
        row.um[2] = QStringLiteral("°C");
        row.cmd[3] = QStringLiteral("IS?");
        row.um[3] = QStringLiteral("ppm");
    } else if (four) {
        row.cmd[2] = QStringLiteral("IS?");
        row.um[2] = QStringLiteral("ppm");
        row.cmd[3] = QStringLiteral("TE?");
        row.um[3] = QStringLiteral("°C");
    } else {
        row.cmd[2] = QStringLiteral("TE?");
        row.um[2] = QStringLiteral("°C");
    }
    row.dlyprefix = 50;
    row.dlyset2cmd = 50;
    row.dlycmd2set = 50;
    row.TimeOut = 1500;
    return row;
}

RQ99XMeter::RQ99XMeter(const QString& model, const QString& code) : RQ99XMeter(RQ99XBenchRow(model), code) {}

// benchRow is moved into the base class, so everything after that reads row() instead. A unit
// other than pH, mV or ppm gets the temperature reading.
RQ99XMeter::RQ99XMeter(BenchRow benchRow, const QString& code)
    : BenchTableMeter(std::move(benchRow), Framing::StxEtx), reportedModel(row().Model.trimmed()), firmwareCode(code)
{
    // Old-protocol readings: pH in thousandths, mV and temperature in tenths.
    for (int k = 0; k < row().nmisure; ++k) {
        const QString& u = row().um[k];
        readings[k] = u == QLatin1String("pH")    ? QStringLiteral("7012")
                    : u == QLatin1String("mV")    ? QStringLiteral("-1234")
                    : u == QLatin1String("ppm")   ? QStringLiteral("12500")
                                                  : QStringLiteral("253");
    }
    update();
}

void RQ99XMeter::update()
{
    extraReplies.insert(QStringLiteral("MDR"), MdrReply(reportedModel, firmwareCode));
    extraReplies.insert(QStringLiteral("PAR"), ParReply(instrumentId, validityDays));
    extraReplies.insert(QStringLiteral("GLP"), firmwareCode == QLatin1String("04") ? GlpReplyNew(calibration)
                                                                                : GlpReplyOld(calibration));
    // The count is sent without padding, while the "LOD" keys have three digits: record 7 answers
    // "LOD 007" only.
    extraReplies.insert(QStringLiteral("NSL"), QString::number(logRecords.size()));
    for (int n = 1; n <= logRecords.size(); ++n)
        extraReplies.insert(QStringLiteral("LOD %1").arg(n, 3, 10, QLatin1Char('0')), logRecords[n - 1]);
}

// "RQ 997" with "04" gives "MRQ997010400".
QString RQ99XMeter::MdrReply(const QString& model, const QString& code)
{
    // "RQ 997" is sent as its letters and digits without the blank.
    QString compact = model;
    compact.remove(QLatin1Char(' '));
    return QStringLiteral("M") + compact.left(5).leftJustified(5, QLatin1Char(' ')) + QStringLiteral("01")
         + code.leftJustified(2, QLatin1Char(' ')).left(2) + QStringLiteral("00");
}

// The defaults 1234 and 30 give "1234300100".
QString RQ99XMeter::ParReply(int id, int days)
{
    return four(id) + two(days) + QStringLiteral("0100");
}

// Both signs are always sent, and a zero offset counts as positive. The defaults give
// "-0125+591604000700" after the head. With one buffer the second value is left out, which makes
// the reply four characters shorter.
QString RQ99XMeter::GlpReplyNew(const RQ99XCalibration& c)
{
    QString s = head(c);
    s += c.offsetTenths < 0 ? QLatin1Char('-') : QLatin1Char('+');
    s += four(std::abs(c.offsetTenths));
    s += QLatin1Char('+');
    s += four(c.slopeHundredths);
    s += four(c.buffer1Hundredths);
    if (c.buffers == 2)
        s += four(c.buffer2Hundredths);
    s += three(c.message1) + three(c.message2) + c.percent1 + c.percent2 + QStringLiteral("00");
    return s;
}

// Here only a negative offset has a sign, so the reply is 32 characters with one and 31 without,
// and what follows moves by one column. A blank stands before the slope, and both buffers are sent
// whatever the buffer count is.
QString RQ99XMeter::GlpReplyOld(const RQ99XCalibration& c)
{
    QString s = head(c);
    if (c.offsetTenths < 0)
        s += QLatin1Char('-');
    s += four(std::abs(c.offsetTenths));
    s += QLatin1Char(' ');
    s += four(c.slopeHundredths);
    s += four(c.buffer1Hundredths);
    s += four(c.buffer2Hundredths);
    s += QStringLiteral("00");
    return s;
}

} // namespace sim
