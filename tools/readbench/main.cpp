// How long a user's reading takes, per bench family, on the virtual clock
// through the family's own reading calls (the soak's families and meters,
// over the loop link): readings one after the other, healthy; with the
// first reply to a query of every fifth reading lost (never sent); and
// with it garbage. Each run prints its slowest reading beside the protocol's own
// time of a healthy one (its pauses, the meter's 20 ms latency and the bytes
// on the line) and one try (the window and the pauses around it): a healthy
// reading should take the protocol's time, one lost or bad reply about one
// try more.
//   readbench                      every family, 50 readings a run
//   readbench --readings 20 ph647 rq9144
#include "LinkSoak.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

namespace {

const QStringList BenchFamilies{QStringLiteral("ph647"),  QStringLiteral("rq997"),    QStringLiteral("rq9144"),
                                QStringLiteral("rq50984"), QStringLiteral("ktxyz"),   QStringLiteral("rq988"),
                                QStringLiteral("rq1979"), QStringLiteral("rq556xx"),  QStringLiteral("y644"),
                                QStringLiteral("tz944477")};

QString Ms(qint64 ms)
{
    return ms < 0 ? QStringLiteral("-") : QString::number(ms);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Read times of the bench families on the virtual clock."));
    p.addHelpOption();
    const QCommandLineOption readings(QStringLiteral("readings"), QStringLiteral("Readings per run (default 50)."),
                                      QStringLiteral("N"), QStringLiteral("50"));
    p.addOption(readings);
    p.addPositionalArgument(QStringLiteral("family"), QStringLiteral("Families to measure: ") + BenchFamilies.join(QStringLiteral(", ")));
    p.process(app);
    const QStringList families = p.positionalArguments().isEmpty() ? BenchFamilies : p.positionalArguments();
    const int n = std::max(5, p.value(readings).toInt());
    for (const QString& f : families)
        if (!linksoak::Families().contains(f)) {
            std::fprintf(stderr, "no family %s; the families: %s\n", qPrintable(f),
                         qPrintable(linksoak::Families().join(QStringLiteral(", "))));
            return 2;
        }

    std::printf("%-9s %9s %7s %10s %10s %10s %9s %9s\n", "family", "protocol", "try", "healthy", "lost", "garbage",
                "lost+", "not taken");
    std::printf("%-9s %9s %7s %10s %10s %10s %9s\n", "", "ms", "ms", "worst ms", "worst ms", "worst ms", "over try");
    for (const QString& f : families) {
        const linksoak::ReadTimes t = linksoak::MeasureReadTimes(f, n);
        // What the worst reading with a lost reply costs beyond a healthy
        // one, against one try.
        const qint64 beyond = t.lostMs - t.healthyMs - t.tryMs;
        std::printf("%-9s %9lld %7lld %10s %10s %10s %9s %9d\n", qPrintable(f), static_cast<long long>(t.protocolMs),
                    static_cast<long long>(t.tryMs), qPrintable(Ms(t.healthyMs)), qPrintable(Ms(t.lostMs)),
                    qPrintable(Ms(t.garbageMs)), qPrintable(Ms(beyond)), t.notTaken);
        std::fflush(stdout);
    }
    std::printf("(%d readings a run; lost and garbage: the first query reply of every fifth reading)\n", n);
    return 0;
}
