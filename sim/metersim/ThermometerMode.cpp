// metersim --family thermometer --model "RQ 56869R"
//
// Sends separator + 32-character frame once per --period ms at 1200 baud
// (unless --baud says otherwise) and ignores what it receives. Switches:
// --frame-at N=TEXT (the frame from burst N on: display, mode, hold, unit,
// values, OVRG or blanks), --silence-from N (nothing from burst N on),
// --cut-frames N (the next N frames lose their last 5 characters),
// --garbage N (garbage in place of the next N bursts), --double N (two
// frames in each of the next N bursts); and the switches every meter takes
// (--silence, --endless, --line-cut: the pty goes, as when a USB adapter is
// pulled).
#include "sim/metersim/ThermometerMode.h"

#include "sim/PtyHost.h"
#include "sim/metersim/PortableMode.h"
#include "sim/ThermometerMeter.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace metersim {

void addThermometerOptions(QCommandLineParser& p)
{
    p.addOptions({
        {QStringLiteral("frame-at"), QStringLiteral("thermometer: the frame from burst N on (N=TEXT)."),
         QStringLiteral("n=text")},
        {QStringLiteral("period"), QStringLiteral("thermometer: milliseconds between bursts."), QStringLiteral("ms"),
         QStringLiteral("1000")},
        {QStringLiteral("silence-from"), QStringLiteral("thermometer: nothing from burst N on."), QStringLiteral("n")},
        {QStringLiteral("cut-frames"), QStringLiteral("thermometer: the next N frames are cut short."),
         QStringLiteral("n")},
        {QStringLiteral("double"), QStringLiteral("thermometer: two frames in each of the next N bursts."),
         QStringLiteral("n")},
    });
}

int runThermometer(const QCommandLineParser& p, const std::atomic<bool>& stop,
                   const std::function<void(sim::Meter&)>& faults)
{
    sim::ThermometerMeter meter(p.value(QStringLiteral("model")));
    meter.periodMs = std::max(1, p.value(QStringLiteral("period")).toInt());
    for (const QString& v : p.values(QStringLiteral("frame-at"))) {
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        if (eq > 0)
            meter.framesFrom.insert(v.left(eq).toInt(), v.mid(eq + 1));
    }
    meter.silenceFrom = p.value(QStringLiteral("silence-from")).toInt();
    meter.cutFrames.times = p.value(QStringLiteral("cut-frames")).toInt();
    meter.garbageBursts.times = p.value(QStringLiteral("garbage")).toInt();
    meter.doubleBursts.times = p.value(QStringLiteral("double")).toInt();
    if (faults)
        faults(meter);
    const int baud = p.isSet(QStringLiteral("baud")) ? p.value(QStringLiteral("baud")).toInt() : 1200;
    sim::PtyHost host(meter, baud);
    if (!host.open()) {
        QTextStream(stderr) << "metersim: cannot create a pty: " << host.errorText() << "\n";
        return 1;
    }
    if (!announce(host, p))
        return 1;
    host.run(stop);
    return 0;
}

} // namespace metersim
