#pragma once
// End-to-end tests against a simulated meter: the metersim tool serving one
// model on a pseudo-terminal, the program's serial port pointed at it, and
// prompts that let a test script its message boxes while the boxes of
// procedures still to come are answered and only counted.
#include "platform/comm/PortMap.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// metersim serving one meter. The constructor starts the tool and waits for
// the device path it prints; the destructor stops it and undoes routePort().
//   MeterSim sim(QStringLiteral("ktxyz"), QStringLiteral("RQ 779"), {"--glp-changed-at", "2"});
//   QVERIFY2(sim.started(), qPrintable(sim.failure()));
class MeterSim {
public:
    // family: "ktxyz" (the KTXYZ and RQ 98X meters), "table" (a bench meter
    // of the shipped instrument table, RQ 99X included) or "portable" (a
    // portable meter of the shipped table); options are passed on as they
    // stand (see metersim --help).
    MeterSim(const QString& family, const QString& model, const QStringList& options = {});
    ~MeterSim();
    MeterSim(const MeterSim&) = delete;
    MeterSim& operator=(const MeterSim&) = delete;

    // True once the tool serves a device.
    bool started() const { return !m_device.isEmpty(); }
    // The pseudo-terminal's path ("/dev/pts/N"); empty when the start failed.
    QString device() const { return m_device; }
    // Why the start failed or the tool ended: its error output and state.
    QString failure();
    // Points the program's serial port n (COMn) at the device until the
    // fixture goes or stop() is called.
    void routePort(int port = 1);
    // Stops the tool; true when it ended within ms.
    bool stop(int ms = 5000);

private:
    QProcess m_tool;
    QString m_device;
    bool m_routed = false;
    platform::comm::PortLookup m_previousLookup;
};

// How long a test waits for metersim to start and print its device: a
// sanitizer build on a loaded two-core machine takes many seconds to start.
constexpr int kToolStartMs = 120000;
// Waits for the started tool's first whole line (its device path) and
// returns it trimmed; empty when the tool ended or the limit passed first.
QString WaitForFirstLine(QProcess& tool, int ms = kToolStartMs);

// The example command lines of metersim the README gives, one per bullet of
// its list of families: the family the bullet names ("portable" for the
// portable logger) and the arguments after "metersim", with "build/bin/"
// read as the tests' application folder.
struct ReadmeMeterExample {
    QString family;
    QStringList args;
};
QList<ReadmeMeterExample> ReadmeMeterExamples();

// Runs the event loop until done() holds or ms milliseconds passed; done().
bool WaitUntil(const std::function<bool()>& done, int ms);

// The commands metersim wrote to its --command-log file, without their times.
QStringList MeterCommandLog(const QString& path);

// Reads a workbook file back with an independent reader: a python script run
// with xlrd, which finds the workbook opened as `b` (its warnings kept out of
// the output) and its own arguments from sys.argv[2]. What it printed; when
// it failed, "xlrd failed: " and its error output.
QString ReadBackWithXlrd(const QString& path, const QString& script, const QStringList& args = {});

// Scripted prompts (script) of a test against metersim, installed while it
// lives.
class MeterSimPrompts final : public platform::ui::Prompts {
public:
    MeterSimPrompts();
    ~MeterSimPrompts() override;
    int messageBox(const platform::ui::MessageBoxRequest& r) override;
    std::optional<platform::ui::FileDialogAnswer> fileDialog(const platform::ui::FileDialogRequest& r) override;
    std::optional<platform::ui::PrintDialogAnswer> printDialog(const platform::ui::PrintDialogRequest& r) override;
    int showModal(QWidget* w) override;

    platform::ui::ScriptedPrompts script;
};
