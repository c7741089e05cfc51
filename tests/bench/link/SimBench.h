#pragma once
// The bench window against metersim: the tool serving one model on a
// pseudo-terminal, the window's road to it (a fresh application folder whose
// 8944.ini selects the model on COM1), scripted prompts and the window, made
// in that order and undone in the reverse one. A test may write to the
// folder's 8944.ini (road.writeIni) before it loads the window.
//   SimBench b(QStringLiteral("ktxyz"), QStringLiteral("RQ 779"), {"--silence", "-1"});
//   const QString failed = b.connect();
//   QVERIFY2(failed.isEmpty(), qPrintable(failed));
#include "BenchFixture.h"
#include "MeterSimFixture.h"

#include "bench/Fbench.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The dictionary text n of the loaded dictionary.
QString D(int n);

struct SimBench {
    SimBench(const QString& family, const QString& model, const QStringList& options = {});

    // Loads and shows the window; empty, or why the tool did not start.
    QString load();
    // Loads and shows the window and clicks Connect: empty when every
    // scripted box was answered and the port is open; otherwise what went
    // wrong.
    QString connect();
    // Loads and shows the window and clicks Connect, which fails with the
    // one message of dictionary entry `message`: the window is left
    // disconnected and idle (checked here).
    void failedConnect(int message);

    MeterSim sim;
    WindowRoad road;
    MeterSimPrompts prompts;
    bench::Fbench w;
};

// The file a meter logs the commands it receives to (metersim's
// --command-log), in a folder of its own.
struct CommandLogFile {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("commands.log"));
};

// A SimBench whose meter logs the commands it receives.
struct LoggingSimBench : CommandLogFile, SimBench {
    LoggingSimBench(const QString& family, const QString& model, const QStringList& options = {});
    // The commands the meter received so far, without their times.
    QStringList commands() const;
};
