/*
 * Registers the lot options of the RQ197X meters, recognises their two models, and fills a meter's
 * lot memory after parsing. Lots named one by one with --lots are appended first and generated
 * lots after them, so both kinds can be combined in one run. The reply block size and the lot
 * faults are then set on the same meter.
 */
#include "sim/metersim/RQ197XLotOptions.h"

#include "sim/RQ197XMeter.h"

#include <QCommandLineParser>

namespace metersim {

void addRq197xLotOptions(QCommandLineParser& p)
{
    p.addOptions({
        {QStringLiteral("rq-lot-block"), QStringLiteral("rq197x: data bytes per directory or lot reply (64)."),
         QStringLiteral("n")},
        {QStringLiteral("rq-lot-count"),
         QStringLiteral("rq197x: N more lots LOT001, LOT002 ... (modes 0 to 3 in turn, 5 readings each)."),
         QStringLiteral("n")},
        {QStringLiteral("rq-endless-next"), QStringLiteral("rq197x: \":NEXTR\" never answers \"T\".")},
        {QStringLiteral("rq-short-lot"), QStringLiteral("rq197x: every lot sends N records fewer than its size."),
         QStringLiteral("n")},
        {QStringLiteral("rq-lot-bits"),
         QStringLiteral("rq197x: status bits of every second lot record (hex; hold 200, range states 1000-3F000)."),
         QStringLiteral("bits")},
    });
}

bool isRq197xModel(const QCommandLineParser& p)
{
    // The model is trimmed but must otherwise match exactly, including case and the space.
    const QString m = p.value(QStringLiteral("model")).trimmed();
    return m == QLatin1String("RQ 1977") || m == QLatin1String("RQ 1979");
}

void applyRq197xLots(sim::RQ197XMeter& meter, const QCommandLineParser& p)
{
    // Time stamps of the meter count from 1969-12-31 16:00:00.
    constexpr quint32 kStamp = 1700000000U + 28800U;
    for (const QString& item : p.value(QStringLiteral("lots")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A default applies only to a missing field. "A:2" gives channel 2, mode 0 and 5 readings,
        // while an empty field, as the mode in "A:2::7", converts to 0.
        const QStringList f = item.split(QLatin1Char(':'));
        sim::RQ197XMeter::Lot lot;
        lot.name = f.value(0).toLatin1();
        lot.channel = f.value(1, QStringLiteral("1")).toInt();
        lot.mode = f.value(2, QStringLiteral("0")).toInt();
        lot.readings = f.value(3, QStringLiteral("5")).toInt();
        // Without a stamp of its own, a lot is dated 3600 seconds after the previous position in
        // the memory. kStamp includes 28800 seconds because the meter's count starts 8 hours
        // before the Unix epoch.
        lot.stamp = f.size() > 4 ? f.value(4).toUInt() : kStamp + 3600U * quint32(meter.lots.size());
        meter.lots.append(lot);
    }
    const int generated = p.value(QStringLiteral("rq-lot-count")).toInt();
    for (int i = 1; i <= generated; ++i) {
        sim::RQ197XMeter::Lot lot;
        // Pads the number to three digits: 7 gives LOT007, and 1000 gives LOT1000.
        lot.name = QStringLiteral("LOT%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        // Cycles through the modes: lots 1 to 4 get 0, 1, 2, 3 and lot 5 starts again at 0.
        lot.mode = (i - 1) % 4;
        lot.readings = 5;
        lot.stamp = kStamp + 60U * quint32(i);
        meter.lots.append(lot);
    }
    if (p.isSet(QStringLiteral("rq-lot-block")))
        meter.blockSize = p.value(QStringLiteral("rq-lot-block")).toInt();
    meter.endlessNext = p.isSet(QStringLiteral("rq-endless-next"));
    meter.shortRecords = p.value(QStringLiteral("rq-short-lot")).toInt();
    // Read as hexadecimal, so "200" sets the single bit of value 512. An absent option gives 0.
    meter.lotBits = p.value(QStringLiteral("rq-lot-bits")).toUInt(nullptr, 16);
}

} // namespace metersim
