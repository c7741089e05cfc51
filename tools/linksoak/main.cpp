// Long soaks of the bench families' live readings over the loop link on the
// virtual clock (the engine of tst_linksoak): seed after seed, family after
// family, until the minutes are up, with random latency, late, paused, cut,
// garbled, silent and endless replies, and the further draws `--draws` names.
// Prints the family, seed and sample of every failure (`--family F --seed S`
// with the same draws replays it) and a summary.
//   linksoak --minutes 60
//   linksoak --family rq1979 --seed 4242 --samples 300
//   linksoak --draws all --minutes 5
#include "LinkSoak.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMap>
#include <algorithm>
#include <cstdio>
#include <optional>

// Runs linksoak::Soak over a grid of seeds and families and adds up the outcomes per family. The
// options are parsed and checked first, so a wrong draw or family name ends the program before any
// soak starts. Each pass of the main loop takes one seed through the chosen families, and the next
// pass takes the following seed. One timeUp test governs both loops and is handed to Soak as well.
// The closing table is printed from the tallies, and their failures decide the exit code.
int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    // A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Randomised soak of the bench families' readings over the loop link."));
    p.addHelpOption();
    const QCommandLineOption minutes(QStringLiteral("minutes"), QStringLiteral("Wall minutes to run (default 1)."),
                                     QStringLiteral("M"), QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Run this seed alone (once per family)."),
                                  QStringLiteral("S"));
    const QCommandLineOption family(QStringLiteral("family"),
                                    QStringLiteral("Soak this family alone: ") + linksoak::Families().join(QStringLiteral(", ")),
                                    QStringLiteral("F"));
    const QCommandLineOption samples(QStringLiteral("samples"), QStringLiteral("Samples per seed (default 1000)."),
                                     QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption first(QStringLiteral("first-seed"), QStringLiteral("The first seed of a timed run (default 1)."),
                                   QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption clean(QStringLiteral("clean"),
                                   QStringLiteral("Draw no fault, only the latency (the soak's check against a sound meter)."));
    const QCommandLineOption draws(QStringLiteral("draws"),
                                   QStringLiteral("Further draws, comma-separated, or all: ")
                                       + linksoak::DrawNames().join(QStringLiteral(", ")),
                                   QStringLiteral("D"), QString());
    p.addOptions({minutes, seed, family, samples, first, clean, draws});
    p.process(app);
    // An empty optional means a name was not recognised. The test is on the optional and not on
    // the mask, so a mask of 0 passes.
    const std::optional<unsigned> drawn = linksoak::ParseDraws(p.value(draws));
    if (!drawn) {
        std::fprintf(stderr, "no such draw in %s; the draws: %s, all\n", qPrintable(p.value(draws)),
                     qPrintable(linksoak::DrawNames().join(QStringLiteral(", "))));
        return 2;
    }

    const QStringList families = p.isSet(family) ? QStringList{p.value(family)} : linksoak::Families();
    for (const QString& f : families)
        if (!linksoak::Families().contains(f)) {
            std::fprintf(stderr, "no family %s; the families: %s\n", qPrintable(f),
                         qPrintable(linksoak::Families().join(QStringLiteral(", "))));
            return 2;
        }
    // toInt gives 0 for text that is no number, so the floor of 1 covers that as well as zero and
    // negative counts.
    const int perSeed = std::max(1, p.value(samples).toInt());
    // Read as a double so that fractions work: 0.5 minutes gives 30000 ms.
    const qint64 limitMs = qint64(p.value(minutes).toDouble() * 60000);
    QElapsedTimer wall;
    wall.start();
    // With --seed the limit is off, so a replay is not cut short by --minutes.
    auto timeUp = [&] { return !p.isSet(seed) && wall.elapsed() >= limitMs; };

    struct Tally {
        int seeds = 0, samples = 0, read = 0, told = 0, failed = 0, healthy = 0;
        qint64 virtualMs = 0, healthyOverMs = 0;
    };
    QMap<QString, Tally> tally;
    // --seed takes precedence, and --first-seed is then ignored.
    quint64 s = p.isSet(seed) ? p.value(seed).toULongLong() : p.value(first).toULongLong();
    bool once = false;
    while (!once && !timeUp()) {
        // Set inside the loop so that a single seed still gets its one pass over the families.
        once = p.isSet(seed);
        for (const QString& f : families) {
            // Time can run out between two families of the same seed, so the seed counts in the
            // table may differ by one.
            if (timeUp())
                break;
            const linksoak::Outcome o = linksoak::Soak(f, s, perSeed, timeUp, p.isSet(clean), *drawn);
            // The first access creates a zeroed tally, so a family that was never reached has no
            // row.
            Tally& t = tally[f];
            ++t.seeds;
            t.samples += o.samples;
            t.read += o.read;
            t.told += o.told;
            t.virtualMs += o.virtualMs;
            t.healthy += o.healthy;
            // A worst case over the seeds, so the maximum is kept where the other figures are
            // summed.
            t.healthyOverMs = std::max(t.healthyOverMs, o.slowestHealthyOverMs);
            for (const linksoak::Failure& fail : o.failures) {
                ++t.failed;
                std::printf("FAIL [draws %s] %s\n", qPrintable(linksoak::DrawsText(*drawn)), qPrintable(fail.text()));
                // Flushed at once so that a failure shows during a long run, even when the output
                // goes to a pipe or file.
                std::fflush(stdout);
            }
        }
        ++s;
    }
    std::printf("\ndraws: %s\n", qPrintable(linksoak::DrawsText(*drawn)));
    // Tests one bit of the draw mask; the two healthy columns appear in heading and rows only when
    // it is set.
    const bool timed = *drawn & linksoak::Timing;
    std::printf("%-8s %7s %9s %9s %9s %7s %12s%s\n", "family", "seeds", "samples", "read", "told", "failed",
                "virtual h", timed ? "   healthy  over ms" : "");
    int failed = 0;
    // QMap iterates in key order, so the rows are sorted by family name and not by the order of
    // the runs.
    for (auto it = tally.cbegin(); it != tally.cend(); ++it) {
        const Tally& t = it.value();
        // Virtual milliseconds become hours: 5400000 ms prints as 1.5.
        std::printf("%-8s %7d %9d %9d %9d %7d %12.1f", qPrintable(it.key()), t.seeds, t.samples, t.read, t.told,
                    t.failed, double(t.virtualMs) / 3600000.0);
        if (timed)
            std::printf(" %9d %8lld", t.healthy, static_cast<long long>(t.healthyOverMs));
        std::printf("\n");
        failed += t.failed;
    }
    std::printf("wall %.1f min; %s\n", double(wall.elapsed()) / 60000.0,
                failed ? "FAILURES above (replay: --family F --seed S --samples N with the same --draws)" : "no failure");
    // 1 reports at least one failure, distinct from the 2 returned for a wrong argument.
    return failed ? 1 : 0;
}
