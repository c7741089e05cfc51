// Measures what a 2 s wait costs: CPU time against wall time of
// ArkiFunz::Delay (sleeps, lets nothing through) and of platform::WaitYielding
// (runs the event loop while it waits).
#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

double seconds(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void measure(const char* what, const std::function<void()>& wait)
{
    const double wall0 = seconds(CLOCK_MONOTONIC);
    const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    wait();
    const double wall = seconds(CLOCK_MONOTONIC) - wall0;
    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    std::printf("%-28s wall %8.3f s   cpu %8.3f ms   (%.4f%% of one core)\n", what, wall,
                cpu * 1000.0, wall > 0 ? 100.0 * cpu / wall : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int ms = 2000;
    if (argc > 1)
        ms = std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : ms;

    // A repeating timer gives the yielding wait something to deliver.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(60);

    std::printf("waits of %d ms\n", ms);
    measure("ArkiFunz::Delay", [ms] { ArkiFunz::Delay(ms); });
    ticks = 0;
    measure("platform::WaitYielding", [ms] { platform::WaitYielding(ms); });
    std::printf("timer events delivered during the yielding wait: %d\n", ticks);
    return 0;
}
