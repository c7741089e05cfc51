// commbench: what waiting for a meter's reply costs in CPU time.
//
// A simulated bench meter is served on a pseudo-terminal; the program's
// serial control waits for its replies the way the links do. For each kind
// of wait the tool prints the wall time and the CPU time the waiting thread
// used. A reader asleep on the port should use (near) no CPU; the busy
// polling loop of the old readers is measured alongside for comparison.
//
//   commbench [--wait-ms 1000] [--rounds 3]
#include "ToolKit.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "sim/BenchTableMeter.h"
#include "sim/PtyHost.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace platform::comm;

namespace {

void print(const char* name, const tools::Measure& m, int rounds)
{
    std::printf("%-44s %10.1f %10.3f %8.3f%%\n", name, m.wall / rounds, m.cpu / rounds,
                m.wall > 0 ? 100.0 * m.cpu / m.wall : 0.0);
}

// Sends the query and collects the reply up to CR, asleep on the port.
QByteArray askSleeping(MSComm& port, int timeout)
{
    port.setInBufferCount(0);
    port.Output(QByteArray("#PH?\r"));
    QByteArray reply;
    const qint64 start = platform::GetTickCount();
    while (!reply.endsWith('\r')) {
        const qint64 left = timeout - (platform::GetTickCount() - start);
        if (left <= 0)
            break;
        port.WaitForInput(int(left));
        if (port.InBufferCount() > 0)
            reply += port.InputBytes();
    }
    return reply;
}

// The same, polling the input count without pause (the old readers' loop).
QByteArray askPolling(MSComm& port, int timeout)
{
    port.setInBufferCount(0);
    port.Output(QByteArray("#PH?\r"));
    QByteArray reply;
    const qint64 start = platform::GetTickCount();
    while (!reply.endsWith('\r') && platform::GetTickCount() - start < timeout) {
        if (port.InBufferCount() > 0)
            reply += port.InputBytes();
    }
    return reply;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("CPU cost of waiting for a meter's reply."));
    p.addHelpOption();
    p.addOption({QStringLiteral("wait-ms"), QStringLiteral("How long the meter takes to answer."),
                 QStringLiteral("ms"), QStringLiteral("1000")});
    p.addOption({QStringLiteral("rounds"), QStringLiteral("Exchanges per kind of wait."),
                 QStringLiteral("n"), QStringLiteral("3")});
    p.process(app);
    const int waitMs = std::max(p.value(QStringLiteral("wait-ms")).toInt(), 1);
    const int rounds = std::max(p.value(QStringLiteral("rounds")).toInt(), 1);

    sim::BenchRow row;
    row.cmdprefix = 35;
    row.cmd[0] = QStringLiteral("PH?");
    sim::BenchTableMeter meter(row);
    meter.latencyMs = waitMs;
    sim::PtyHost host(meter, 9600);
    if (!host.open()) {
        std::fprintf(stderr, "commbench: cannot create a pty: %s\n", qPrintable(host.errorText()));
        return 1;
    }
    tools::RouteCom1(host.slavePath());
    host.start();

    MSComm port;
    port.setSettings(QStringLiteral("9600,n,8,1"));
    port.setPortOpen(true);

    std::printf("meter answers after %d ms; %d rounds; per round:\n", waitMs, rounds);
    std::printf("%-44s %10s %10s %9s\n", "wait", "wall ms", "cpu ms", "cpu/wall");

    bool ok = true;
    print("reply, reader asleep on the port", tools::measure([&] {
              for (int i = 0; i < rounds; ++i)
                  ok = askSleeping(port, waitMs + 2000) == "7.00\r" && ok;
          }), rounds);

    // The meter belongs to the host's thread while it serves.
    host.stop();
    meter.faults.silence.times = -1;
    host.start();
    print("silence until the time-out, asleep", tools::measure([&] {
              for (int i = 0; i < rounds; ++i)
                  ok = askSleeping(port, waitMs).isEmpty() && ok;
          }), rounds);

    print("Delay (no events)", tools::measure([&] {
              for (int i = 0; i < rounds; ++i)
                  ArkiFunz::Delay(waitMs);
          }), rounds);

    port.setRThreshold(1);
    print("idle event loop, receive events on", tools::measure([&] {
              for (int i = 0; i < rounds; ++i) {
                  QEventLoop loop;
                  QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
                  loop.exec();
              }
          }), rounds);
    port.setRThreshold(0);

    print("silence until the time-out, busy polling", tools::measure([&] {
              for (int i = 0; i < rounds; ++i)
                  askPolling(port, waitMs);
          }), rounds);

    port.setPortOpen(false);
    host.stop();
    if (!ok) {
        std::fprintf(stderr, "commbench: the meter did not answer as expected\n");
        return 1;
    }
    return 0;
}
