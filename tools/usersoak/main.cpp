// usersoak: the soaks of the user beside a live meter (tests/bench/link/
// UserSoak.h) and beside a portable logger (tests/portable/PortableSoak.h)
// over random seeds for a given time, offscreen: remarks typed and moved by
// keyboard, cells and tabs clicked, files saved and exported under names
// typed before their dialog shows, samples logged, autolog started and
// stopped, the model changed and the window closed while readings and
// autolog rows run; notes typed into the status grid while lot downloads
// end. Prints the seed of every failure (with its step and what differed)
// and a summary; exits 1 when a seed failed.
//
//   usersoak --minutes 60                 random seeds, every family in turn
//   usersoak --seed 17 --family rq988     one seed again
//   usersoak --seed 17 --family portable --trace
//   usersoak --minutes 10 --family table --steps 40
#include "PortableFixture.h"
#include "PortableSoak.h"
#include "UserSoak.h"


#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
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
    parser.setApplicationDescription(QStringLiteral("The user beside a live meter or a portable logger, over random seeds."));
    parser.addHelpOption();
    const QCommandLineOption minutes(QStringLiteral("minutes"), QStringLiteral("Run seeds for this long (default 1)."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Run this seed once (on every family unless --family)."),
                                  QStringLiteral("n"));
    const QCommandLineOption family(QStringLiteral("family"),
                                    QStringLiteral("Only this family: %1, portable.").arg(usersoak::Families().join(QStringLiteral(", "))),
                                    QStringLiteral("name"));
    const QCommandLineOption steps(QStringLiteral("steps"), QStringLiteral("User steps a seed takes (default 20; a third of them beside a portable logger)."),
                                   QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("Print every step a seed took."));
    parser.addOptions({minutes, seed, family, steps, trace});
    parser.process(app);

    // The bench families, and the portable logger.
    const QString portable = QStringLiteral("portable");
    const QStringList all = usersoak::Families() << portable;
    const QStringList families = parser.isSet(family) ? QStringList{parser.value(family)} : all;
    for (const QString& f : families)
        if (!all.contains(f)) {
            std::fprintf(stderr, "usersoak: no family \"%s\" (%s)\n", qPrintable(f), qPrintable(all.join(QStringLiteral(", "))));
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
    // A portable run gives an outcome like the bench's, its downloads as its
    // rows. Portable operation installs the program's subsystems for good,
    // which the bench soak runs without: beside bench seeds, a portable seed
    // runs in a process of its own.
    const bool portableApart = families.size() > 1 && families.contains(portable);
    auto run = [&](quint32 s, const QString& f) {
        if (f != portable)
            return usersoak::Run(s, f, stepCount);
        usersoak::Outcome o;
        o.seed = s;
        o.family = f;
        o.model = portablesoak::Model();
        if (portableApart) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--seed"), QString::number(s), QStringLiteral("--family"), portable,
                         QStringLiteral("--steps"), QString::number(stepCount), QStringLiteral("--trace")});
            child.waitForFinished(-1);
            const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString line = lines.at(i).trimmed();
                if (line.startsWith(QLatin1String("step ")))
                    o.trace << line;
                else if (line.startsWith(QLatin1String("FAIL")))
                    o.failure = lines.value(i + 1).trimmed();
            }
            const QRegularExpression totals(QStringLiteral("\\((\\d+) s of meter time\\): (\\d+) rows, (\\d+) keys"));
            if (const QRegularExpressionMatch m = totals.match(lines.join(u'\n')); m.hasMatch()) {
                o.meterMs = m.captured(1).toLongLong() * 1000;
                o.rowsLogged = m.captured(2).toInt();
                o.keysTyped = m.captured(3).toInt();
                o.steps = int(o.trace.size());
            } else if (o.failure.isEmpty()) {
                o.failure = QStringLiteral("the portable seed's process ended without its summary (exit %1): %2")
                                .arg(child.exitCode())
                                .arg(QString::fromUtf8(child.readAllStandardError().right(600)).simplified());
            }
            return o;
        }
        static bool initialised = false;
        if (!initialised) {
            PortableFixture::InitRun("8944-usersoak-");
            initialised = true;
        }
        const portablesoak::Outcome p = portablesoak::Run(s, std::max(1, stepCount / 3));
        o.steps = p.steps;
        o.meterMs = p.meterMs;
        o.rowsLogged = p.downloads;
        o.keysTyped = p.keysTyped;
        o.messages = p.messages;
        o.trace = p.trace;
        o.failure = p.failure;
        return o;
    };
    auto runOne = [&](quint32 s, const QString& f) {
        const usersoak::Outcome o = run(s, f);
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
