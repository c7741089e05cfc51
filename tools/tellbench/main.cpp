// How long each bench family makes the user wait to be told that the meter
// never answers or never stops talking: from the sample's first request to
// the message (or the link closed), on the virtual clock over the loop link,
// so the figure is the time the program's own waits take as a user would
// wait them, without the machine's load. Printed beside the bound the
// family's tries give: tries x try plus one try, a try being its window and
// the protocol's pauses around it (the RQ 9144: 8 x (1500 + 200) ms). The
// portable exchanges (PortableTell.h) follow: the program's own Connect and
// Get Lot # against the simulated portable meter.
#include "LinkSoak.h"
#include "PortableTell.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList families = app.arguments().mid(1);
    if (families.isEmpty())
        families = linksoak::Families() + portabletell::Exchanges();
    const QStringList portables = portabletell::Exchanges();
    std::printf("%-11s %-9s %6s %9s %7s %10s %10s  %s\n", "family", "meter", "tries", "window ms", "try ms", "told ms",
                "bound ms", "");
    int over = 0;
    for (const QString& f : families) {
        for (const bool endless : {false, true}) {
            const linksoak::TellTime t =
                portables.contains(f) ? portabletell::TimeToTell(f, endless) : linksoak::TimeToTell(f, endless);
            const bool within = t.toldMs >= 0 && t.toldMs <= t.boundMs;
            over += within ? 0 : 1;
            std::printf("%-11s %-9s %6d %9lld %7lld %10s %10lld  %s%s\n", qPrintable(f), endless ? "endless" : "silent",
                        t.tries, static_cast<long long>(t.windowMs), static_cast<long long>(t.tryMs ? t.tryMs : t.windowMs),
                        t.toldMs >= 0 ? qPrintable(QString::number(t.toldMs)) : "never",
                        static_cast<long long>(t.boundMs), qPrintable(t.how), within ? "" : "  OVER THE BOUND");
            std::fflush(stdout);
        }
    }
    return over ? 1 : 0;
}
