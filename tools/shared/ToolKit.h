#pragma once
// What the benchmark tools share: the clocks they measure with, prompts that
// answer every box by themselves, and the program's COM1 pointed at a
// simulator's pseudo-terminal.
#include "platform/comm/PortMap.h"
#include "platform/ui/Prompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QWidget>
#include <QWindow>
#include <QStringList>
#include <cstdio>
#include <ctime>
#include <functional>

namespace tools {

// CPU time of the calling thread, in milliseconds.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// Monotonic wall time, in milliseconds.
inline double wallMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// The peak resident memory of this process so far (VmHWM), in kB.
inline long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Wall and thread CPU time of one run of body.
struct Measure {
    double wall = 0;
    double cpu = 0;
};

inline Measure measure(const std::function<void()>& body)
{
    const double w0 = wallMs();
    const double c0 = threadCpuMs();
    body();
    return {wallMs() - w0, threadCpuMs() - c0};
}

// Shows window as a user has it while a click runs: on the screen (the
// offscreen one unless a display is chosen), painted once, its events run.
inline void ShowAsUserSees(QWidget& window)
{
    window.show();
    QElapsedTimer t;
    t.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

// One operation timed twice, each time on a new meter and window: as a
// click runs it (the window shown, the wait guard installed, its events run
// at every wait) and bare (the same handler called without the guard), with
// the least time the line and the protocol allow.
struct GuardedAndBare {
    double guardedMs = 0;
    double bareMs = 0;
    double leastMs = 0;
    // The window thread's processor time in each.
    double guardedCpuMs = 0;
    double bareCpuMs = 0;
};

// The least time, then the guarded and the bare wall time, each with its
// share above the least and its processor time.
inline void PrintGuardedAndBare(const GuardedAndBare& g)
{
    auto share = [&g](double ms) { return g.leastMs > 0 ? 100.0 * (ms - g.leastMs) / g.leastMs : 0.0; };
    std::printf("%10.0f %10.0f %+8.1f%% %8.0f %10.0f %+8.1f%% %8.0f", g.leastMs, g.guardedMs, share(g.guardedMs),
                g.guardedCpuMs, g.bareMs, share(g.bareMs), g.bareCpuMs);
}

// True when the guarded figure stays within percent of the least time.
inline bool Within(const GuardedAndBare& g, double percent)
{
    return g.guardedMs <= g.leastMs * (1.0 + percent / 100.0);
}

// Installed while it lives: every box is answered with its default button
// and its text kept in texts; with an echo name each text is also printed on
// stderr as "name: box: text".
class AnsweringPrompts final : public platform::ui::Prompts {
public:
    explicit AnsweringPrompts(const char* echo = nullptr) : m_echo(echo) { platform::ui::installPrompts(this); }
    ~AnsweringPrompts() override { platform::ui::installPrompts(nullptr); }
    AnsweringPrompts(const AnsweringPrompts&) = delete;
    AnsweringPrompts& operator=(const AnsweringPrompts&) = delete;

    int messageBox(const platform::ui::MessageBoxRequest& r) override
    {
        texts << r.text;
        if (m_echo)
            std::fprintf(stderr, "%s: box: %s\n", m_echo, qPrintable(r.text));
        return r.defaultAnswer();
    }
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest&) override
    {
        return std::nullopt;
    }
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest&) override
    {
        return std::nullopt;
    }
    int showModal(QWidget*) override { return 0; }

    QStringList texts;

private:
    const char* m_echo;
};

// The program's serial port 1 (COM1) opens the given device.
inline void RouteCom1(const QString& device)
{
    platform::comm::setPortLookup([device](const QString& key) {
        return key == QLatin1String("COM1") ? device : QString();
    });
}

} // namespace tools
