// usersoak: the soak of the user beside a live meter (tests/bench/link/
// UserSoak.h) over random seeds for a given time, offscreen: remarks typed,
// cells and tabs clicked, files saved under typed names, samples logged,
// autolog started and stopped and the model changed while readings and
// autolog rows run. Prints the seed of every failure (with its step and what
// differed) and a summary; exits 1 when a seed failed.
//
//   usersoak --minutes 60                 random seeds, every family in turn
//   usersoak --seed 17 --family rq988     one seed again
//   usersoak --minutes 10 --family table --steps 40
#include "UserSoak.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen screen's notes that it cannot raise or grab are no news.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    previousHandler = qInstallMessageHandler(quietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The user beside a live meter, over random seeds."));
    parser.addHelpOption();
    const QCommandLineOption minutes(QStringLiteral("minutes"), QStringLiteral("Run seeds for this long (default 1)."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Run this seed once (on every family unless --family)."),
                                  QStringLiteral("n"));
    const QCommandLineOption family(QStringLiteral("family"),
                                    QStringLiteral("Only this family: %1.").arg(usersoak::Families().join(QStringLiteral(", "))),
                                    QStringLiteral("name"));
    const QCommandLineOption steps(QStringLiteral("steps"), QStringLiteral("User steps a seed takes (default 20)."),
                                   QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("Print every step a seed took."));
    parser.addOptions({minutes, seed, family, steps, trace});
    parser.process(app);

    const QStringList families = parser.isSet(family) ? QStringList{parser.value(family)} : usersoak::Families();
    for (const QString& f : families)
        if (usersoak::ModelsOf(f).isEmpty()) {
            std::fprintf(stderr, "usersoak: no family \"%s\" (%s)\n", qPrintable(f),
                         qPrintable(usersoak::Families().join(QStringLiteral(", "))));
            return 2;
        }
    const int stepCount = std::max(1, parser.value(steps).toInt());
    const qint64 limitMs = qint64(parser.value(minutes).toDouble() * 60000);

    int runs = 0;
    int rows = 0;
    int keys = 0;
    int saves = 0;
    int changes = 0;
    qint64 meterMs = 0;
    QStringList failed;
    auto runOne = [&](quint32 s, const QString& f) {
        const usersoak::Outcome o = usersoak::Run(s, f, stepCount);
        ++runs;
        rows += o.rowsLogged;
        keys += o.keysTyped;
        saves += o.saves;
        changes += o.modelChanges;
        meterMs += o.meterMs;
        if (parser.isSet(trace))
            for (const QString& step : o.trace)
                std::printf("      %s\n", qPrintable(step));
        if (o.ok()) {
            std::printf("ok    %s\n", qPrintable(o.summary()));
        } else {
            std::printf("FAIL  --seed %u --family %s\n      %s\n", s, qPrintable(f), qPrintable(o.failure));
            failed << QStringLiteral("--seed %1 --family %2").arg(s).arg(f);
        }
        std::fflush(stdout);
    };
    QElapsedTimer elapsed;
    elapsed.start();
    if (parser.isSet(seed)) {
        for (const QString& f : families)
            runOne(parser.value(seed).toUInt(), f);
    } else {
        QRandomGenerator seeds(quint32(QDateTime::currentMSecsSinceEpoch()));
        for (qsizetype n = 0; elapsed.elapsed() < limitMs; ++n)
            runOne(seeds.generate(), families.at(n % families.size()));
    }
    std::printf("\n%d seeds in %lld s (%lld s of meter time): %d rows, %d keys, %d saves, %d model changes; %lld failed\n",
                runs, elapsed.elapsed() / 1000, meterMs / 1000, rows, keys, saves, changes, qlonglong(failed.size()));
    for (const QString& f : failed)
        std::printf("  usersoak %s\n", qPrintable(f));
    return failed.isEmpty() ? 0 : 1;
}
