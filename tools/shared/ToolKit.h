#pragma once
// What the benchmark tools share: the clocks they measure with, prompts that
// answer every box by themselves, and the program's COM1 pointed at a
// simulator's pseudo-terminal.
#include "platform/comm/PortMap.h"
#include "platform/ui/Prompts.h"

#include <QFile>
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
