// Generated log memories of the simulated bench meters.
#include "sim/LogMemory.h"

#include "sim/KTXYZMeter.h"
#include "sim/RQ99XMeter.h"

#include <cmath>

namespace sim {

namespace {

// Sign and zero-padded magnitude: "+07.012", "-0123.4".
QString sg(double v, int width, int decimals)
{
    // The width covers the magnitude only, so the field is one character longer. The sign comes
    // from the value before rounding, and zero gets a plus.
    const QString mag = QString::number(std::fabs(v), 'f', decimals);
    return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + mag.rightJustified(width, QLatin1Char('0')).right(width);
}

// Sign and the value in units of 10^-decimals as whole digits: "+00712".
QString sd(double v, int width, int decimals)
{
    // Rounding instead of cutting matters: 59.16 times 100 may land just below 5916, and a cut
    // would lose a unit. The result here is "+05916" in width 5.
    const long long units = std::llround(std::fabs(v) * std::pow(10.0, decimals));
    return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QString::number(units).rightJustified(width, QLatin1Char('0')).right(width);
}

QString two(int n)
{
    // Pads to two digits but does not cut, so callers must stay below 100 to keep the columns in
    // place.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Three records to a minute from 15 March 2024, 08:00.
QString ymd(int)
{
    return QStringLiteral("240315");
}
QString hm(int i)
{
    // Record 4 is the first of minute 1, "0801". The hour runs from 08 to 23 and then returns to
    // 08 while the date stays the same, so the times repeat after 2880 records.
    const int minute = (i - 1) / 3;
    return two(8 + minute / 60 % 16) + two(minute % 60);
}
QString hms(int i)
{
    // The three records of a minute carry seconds 00, 10 and 20: record 5 is "080110".
    return hm(i) + two((i - 1) % 3 * 10);
}

QChar status(int i)
{
    // The test for 7 comes first, so record 77, a multiple of both, is under range.
    if (i % 7 == 0)
        return QLatin1Char('U');
    if (i % 11 == 0)
        return QLatin1Char('O');
    return QLatin1Char('R');
}

double ph(int i)
{
    // Runs from 4.00 to 8.95 and repeats after 100 records; record 1 has 4.05.
    return 4.0 + (i % 100) * 0.05;
}
double mv(int i)
{
    // Runs from -300.0 to 437.5 over 60 records, so both signs occur.
    return -300.0 + (i % 60) * 12.5;
}
double temp(int i)
{
    return 20.0 + (i % 10) * 0.5;
}

// ---- fixed-column records ------------------------------------------------

QString fixedPh(int kind, int i, bool conductivityMeter)
{
    const QString head = two(kind) + status(i);
    // Both kinds fill seven characters, but the decimal point moves: record 1 is "+04.050" as kind
    // 0 and "+004.05" as kind 1.
    const QString value = kind == 0 ? sg(ph(i), 6, 3) : sg(ph(i), 6, 2);
    // The wide form writes the last signed field as "+059.20" instead of "+059.2", which makes the
    // record 53 characters long instead of 52.
    const bool wide = kind == 1 || conductivityMeter;
    return head + value + sg(temp(i), 7, 3) + QStringLiteral("R") + sg(mv(i), 6, 1) + ymd(i) + hms(i) +
           sg(3.5, 6, 1) + sg(59.2, wide ? 6 : 5, wide ? 2 : 1) + QString::number(i % 3);
}

QString fixedMv(int i)
{
    // The second mV field is 1.0 above the first, so the two columns can be told apart: record 1
    // has "-0287.5" and "-0286.5".
    return QStringLiteral("03") + status(i) + sg(mv(i), 6, 1) + sg(temp(i), 7, 3) + QStringLiteral("R") +
           sg(mv(i) + 1, 6, 1) + ymd(i) + hms(i) + sg(1.5, 6, 1) + QString::number(i % 2);
}

QString fixedIse(int i)
{
    return QStringLiteral("05") + status(i) + sg(1.0 + i % 50, 6, 3) + sg(temp(i), 7, 3) + QStringLiteral("R") +
           sg(mv(i), 6, 1) + ymd(i) + hms(i) + sg(0.25, 6, 2) + QString::number(i % 2);
}

// A missing temperature probe on every 13th conductivity record.
QString probeTemp(int i)
{
    // The mark is as wide as an ordinary temperature, eight characters with its sign, so the
    // columns after it do not move.
    return i % 13 == 0 ? QStringLiteral("-100.001") : sg(temp(i), 7, 3);
}

QString fixedEc(int i)
{
    // The first value fits its six places up to record 9899 (9999.0); beyond that the leading
    // digit is cut off.
    return QStringLiteral("06") + status(i) + sg(100.0 + i, 6, 1) + probeTemp(i) + ymd(i) + hms(i) + sg(1.234, 6, 3) +
           sg(12.5, 4, 1) + sg(0.12, 4, 2) + sg(1.234, 5, 3) + QString::number(i % 2) + QString::number(i % 3);
}

QString fixedTds(int i)
{
    // Unlike the other conductivity records, this one and the "08" record have a further field
    // between temperature and date, so the date starts seven characters later than in "06".
    return QStringLiteral("07") + status(i) + sg(50.0 + i, 6, 1) + probeTemp(i) + sg(0.65, 6, 2) + ymd(i) + hms(i) +
           sg(12.5, 4, 1) + sg(0.12, 4, 2) + sg(1.5, 4, 1) + sg(1.234, 5, 3) + QString::number(i % 2) +
           QString::number(i % 3);
}

QString fixedNaCl(int i)
{
    return QStringLiteral("08") + status(i) + sg(0.5 + i * 0.01, 6, 2) + probeTemp(i) + sg(1.5, 6, 2) + ymd(i) +
           hms(i) + sg(1.234, 5, 3) + sg(12.5, 4, 1) + sg(1.234, 5, 3) + QString::number(i % 3);
}

QString fixedDo(int i)
{
    // Even records are kind 09 with one decimal, odd ones kind 10 with two: record 2 has
    // "+0082.0", record 3 "+005.30". Neither carries a status letter, so the value follows the
    // kind directly.
    const bool saturation = i % 2 == 0;
    return (saturation ? QStringLiteral("09") : QStringLiteral("10")) +
           (saturation ? sg(80.0 + i % 40, 6, 1) : sg(5.0 + (i % 40) * 0.1, 6, 2)) + sg(temp(i), 7, 3) + ymd(i) +
           hms(i) + two(i % 60) + QStringLiteral("%1").arg(i % 1000, 4, 10, QLatin1Char('0'));
}

// ---- hex records (RQ 98X) --------------------------------------------------

// Quantity of record i on a model offering the given number of quantities.
int quantityOf(int i, int quantities)
{
    // The quantities take turns: with four of them, records 1 to 4 give 0 to 3 and record 5 gives
    // 0 again.
    return quantities == 1 ? 0 : (i - 1) % quantities;
}

QChar hexDigit(int v)
{
    return QLatin1Char("0123456789ABCDEF"[v & 15]);
}

int rangeStatus(int i)
{
    // The order decides for common multiples: record 119 is divisible by 7 and 17 and has no valid
    // value.
    if (i % 17 == 0)
        return 3;   // no valid value
    if (i % 7 == 0)
        return 1;
    if (i % 11 == 0)
        return 2;
    return 0;
}

QString hexNew(const QString& model, int i)
{
    const bool rq984 = model == QLatin1String("RQ 984");
    const int quantities = rq984 ? 1 : model == QLatin1String("RQ 986") ? 4 : 3;
    const int q = quantityOf(i, quantities);
    const int decimals = q == 0 ? 2 : 1;
    const double value = q == 0 ? ph(i) : q == 3 ? 1.0 + i % 50 : mv(i);
    // The first digit packs the quantity above two bits of decimals: quantity 0 with two decimals
    // is "2", quantity 3 with one is "D". The value's whole digits can only be scaled with it, so
    // record 1 starts "20", date, "0800", "+00405".
    QString r = QString(hexDigit(q * 4 + decimals)) + hexDigit(rangeStatus(i)) + ymd(i) + hm(i) +
                sd(value, 5, decimals);
    // This model's record has no mV field, so its temperature follows the value directly.
    if (rq984)
        return r + sd(temp(i), 4, 1) + sd(3.5, 5, 1) + sd(59.2, 5, 1);
    return r + sd(mv(i), 5, 1) + sd(temp(i), 4, 1) + sd(3.5, 5, 1) + sd(59.2, 5, 1);
}

QString hexOld(const QString& model, int i)
{
    const bool rq984 = model == QLatin1String("RQ 984");
    const bool rq986 = model == QLatin1String("RQ 986");
    const bool ppmRecord = rq986 && i % 4 == 0;
    const int code = ppmRecord ? 4 : 2 + i % 2;
    const int statusDigit = ppmRecord ? 8 : rangeStatus(i);
    QString r = QString::number(code) + hexDigit(statusDigit) + ymd(i) + hm(i) + sd(ppmRecord ? 123.45 : ph(i), 5, 3);
    if (ppmRecord)
        r = r.left(13) + QStringLiteral("+12345");
    if (rq984)
        return r + sd(temp(i), 4, 1) + sd(3.5, 5, 1) + sd(59.2, 5, 2);
    // The last field has one decimal on the RQ 986 and two on the others: "+00592" against
    // "+05920", both six characters.
    return r + sd(mv(i), 5, 1) + sd(temp(i), 4, 1) + sd(3.5, 5, 1) + (rq986 ? sd(59.2, 5, 1) : sd(59.2, 5, 2));
}

// ---- RQ 997, RQ 999, RQ 996 ------------------------------------------------

QString rq99xNew(int i)
{
    // The pH goes out in thousandths. The replacements below are just as wide and lie outside the
    // generated span; the first matching divisor wins, so record 91 gets "-02010".
    QString reading = sd(ph(i), 5, 3);
    if (i % 7 == 0)
        reading = QStringLiteral("-02010");
    else if (i % 11 == 0)
        reading = QStringLiteral("+16010");
    else if (i % 13 == 0)
        reading = QStringLiteral("+29999");
    // Every fifth record has zero in place of the second 7.00, which gives "+0000".
    return ymd(i) + hm(i) + reading + sd(mv(i), 5, 1) + sd(temp(i), 4, 1) + sd(-12.5, 4, 1) + sd(59.16, 5, 2) +
           sd(4.0, 4, 2) + sd(i % 5 == 0 ? 0.0 : 7.0, 4, 2) + (i % 3 == 0 ? QStringLiteral("-01") : QStringLiteral("+05")) +
           QStringLiteral("+00") + QString::number(i % 2) + QStringLiteral("00");
}

QString oldNumber(double v, int width, int decimals)
{
    // sd always puts a sign first, so it is stripped here and only a minus is put back. A negative
    // number is thus one character longer: -287.5 gives "-02875", 75.0 gives "00750".
    const QString digits = sd(v, width, decimals).mid(1);
    return v < 0 ? QStringLiteral("-") + digits : digits;
}

QString rq99xOld(int i)
{
    // The length varies with the sign of the mV value, 24 or 25 characters, so a reader cannot
    // rely on fixed columns after it.
    return ymd(i) + hm(i) + oldNumber(ph(i), 5, 3) + oldNumber(mv(i), 5, 1) + oldNumber(temp(i), 4, 1);
}

bool isKt(const QString& model)
{
    return model.startsWith(QLatin1String("KT "));
}

} // namespace

QString LogMemory::countReply() const
{
    // Without "SAM" the reply is one plain number, that of the first type. With "SAM" each type
    // adds four digits in the order of the prefixes: three types of 25 records give
    // "002500250025".
    if (countCommand != QLatin1String("SAM"))
        return QString::number(records.isEmpty() ? 0 : records.first().size());
    QString reply;
    for (const QStringList& type : records)
        reply += QStringLiteral("%1").arg(type.size(), 4, 10, QLatin1Char('0'));
    return reply;
}

QString LogMemory::recordCommand(int type, int n) const
{
    // Three digits are a minimum: record 1000 is asked for with "LOD 1000".
    return prefixes.value(type) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QMap<QString, QString> LogMemory::replies() const
{
    QMap<QString, QString> map;
    map.insert(countCommand, countReply());
    for (int t = 0; t < records.size(); ++t)
        for (int n = 1; n <= records[t].size(); ++n)
            map.insert(recordCommand(t, n), records[t][n - 1]);
    return map;
}

int LogMemory::total() const
{
    int n = 0;
    for (const QStringList& type : records)
        n += int(type.size());
    return n;
}

qint64 LogMemory::wireBytes() const
{
    // The first 2 counts the prefix character and CR of the command, the second the STX and ETX
    // around the reply. An "NSL" answered by "3" makes 8 bytes.
    qint64 bytes = countCommand.size() + 2 + countReply().size() + 2;
    for (int t = 0; t < records.size(); ++t)
        for (int n = 1; n <= records[t].size(); ++n)
            bytes += recordCommand(t, n).size() + 2 + records[t][n - 1].size() + 2;
    return bytes;
}

LogMemory LogMemory::Generate(const QString& modelName, int count, const QString& firmware)
{
    const QString model = modelName.trimmed();
    LogMemory log;
    // Prefix and records are appended together, so the same index finds both. The order of the
    // calls below sets the order of the counts in the "SAM" reply. A count of 0 still adds the
    // type, with an empty list.
    auto type = [&](const QString& prefix, auto make) {
        QStringList list;
        for (int i = 1; i <= count; ++i)
            list << make(i);
        log.prefixes << prefix;
        log.records << list;
    };
    if (model == QLatin1String("RQ 984") || model == QLatin1String("RQ 987") || model == QLatin1String("RQ 986") ||
        model == QLatin1String("RQ 981")) {
        // "1002" is old because 10 is below 11. An empty text also reads as 0 and would count as
        // old, so the branch below tests for it separately.
        const bool old = firmware.left(2).toInt() < 11 || firmware.mid(2, 2).toInt() < 3;
        log.countCommand = QStringLiteral("NSL");
        if (!firmware.isEmpty() && old)
            type(QStringLiteral("LOD "), [&](int i) { return hexOld(model, i); });
        else
            type(QStringLiteral("LOD "), [&](int i) { return hexNew(model, i); });
    } else if (model == QLatin1String("RQ 997") || model == QLatin1String("RQ 999") ||
               model == QLatin1String("RQ 996")) {
        log.countCommand = QStringLiteral("NSL");
        // Any other non-empty code selects the old record.
        if (firmware.isEmpty() || firmware == QLatin1String("04"))
            type(QStringLiteral("LOD "), [](int i) { return rq99xNew(i); });
        else
            type(QStringLiteral("LOD "), [](int i) { return rq99xOld(i); });
    } else if (model == QLatin1String("RQ 794") || model == QLatin1String("RQ 799")) {
        log.countCommand = QStringLiteral("NSLP");
        // One numbered series mixes the kinds: records 1 to 8 are pH 0, mV, pH 1, ISE, pH 1, mV,
        // pH 1, ISE.
        type(QStringLiteral("LODP"), [](int i) {
            return i % 4 == 2 ? fixedMv(i) : i % 4 == 0 ? fixedIse(i) : fixedPh(i % 8 == 1 ? 0 : 1, i, false);
        });
    } else if (model == QLatin1String("RQ 797") || model == QLatin1String("KT 704")) {
        log.countCommand = QStringLiteral("SAM");
        type(QStringLiteral("LDPH"), [](int i) { return fixedPh(i % 2, i, false); });
        type(QStringLiteral("LDMV"), [](int i) { return fixedMv(i); });
        type(QStringLiteral("LDIS"), [](int i) { return fixedIse(i); });
    } else if (model == QLatin1String("KT 724") || model == QLatin1String("KT 734")) {
        log.countCommand = QStringLiteral("SAM");
        // These two types must come before the three shared ones, since the counts go out in this
        // order: five on the KT 734, three on the KT 724.
        if (model == QLatin1String("KT 734")) {
            type(QStringLiteral("LDPH"), [](int i) { return fixedPh(i % 2, i, true); });
            type(QStringLiteral("LDMV"), [](int i) { return fixedMv(i); });
        }
        type(QStringLiteral("LDEC"), [](int i) { return fixedEc(i); });
        type(QStringLiteral("LDTD"), [](int i) { return fixedTds(i); });
        type(QStringLiteral("LDNC"), [](int i) { return fixedNaCl(i); });
    } else if (model == QLatin1String("KT 754")) {
        log.countCommand = QStringLiteral("SAM");
        type(QStringLiteral("LDDO"), [](int i) { return fixedDo(i); });
    }
    (void)isKt;
    return log;
}

void InstallLog(KTXYZMeter& meter, const LogMemory& log)
{
    // The replies are added one by one, so the meter's other answers stay. Records of a longer log
    // installed earlier stay as well.
    const QMap<QString, QString> map = log.replies();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        meter.replies.insert(it.key(), it.value());
}

void InstallLog(RQ99XMeter& meter, const LogMemory& log)
{
    // This meter takes the bare records of the first type, an empty list if there is none. The
    // update comes after the assignment so that it works on the new records.
    meter.logRecords = log.records.value(0);
    meter.update();
}

} // namespace sim
