#pragma once
// A bench window with a simulated meter behind a loop link on the virtual
// clock, the meter's row taken from the shipped instrument database so that
// the link and the simulator speak the same row.
#include "TestView.h"
#include "platform/clock/Clock.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/BenchTableMeter.h"
#include "platform/ui/CommonDialog.h"
#include "workbook/BenchWindow.h"
#include "sim/HeadlessWorkbookSide.h"

#include <QTemporaryDir>
#include <memory>

namespace platform::comm {
class LoopPeer;
}
namespace sim {
class Meter;
}
namespace bench {
class Fbench;
}

// The row of a model in the shipped instr.mdb (fails the test when missing).
Globals::BenchCommandSet shippedRow(const QString& model);
sim::BenchRow simRow(const Globals::BenchCommandSet& row);
// A simulated meter of the model's family; a bench table model's meter serves
// its shipped row, with typical readings when asked.
std::unique_ptr<sim::Meter> SimMeterFor(const QString& model, bool typicalReadings = true);

// The end of a loop-link bench fixture: the bench port closed, the loop
// device and the port routes forgotten, the instrument database closed.
void TearDownLoopBench(TestView& view, const QString& device);

struct LoopBench {
    explicit LoopBench(const QString& model);
    explicit LoopBench(const Globals::BenchCommandSet& row);
    ~LoopBench();

    // Opens the bench port to the meter (without the connect's wake-up).
    void open();
    // The commands the meter received, joined by blanks.
    QString commands() const { return meter->commands.join(QLatin1Char(' ')); }
    // Elapsed virtual milliseconds since the fixture started.
    qint64 elapsed() { return clock->now() - start; }

    platform::ScopedVirtualClock clock;
    qint64 start;
    std::unique_ptr<sim::BenchTableMeter> meter;
    std::unique_ptr<platform::ui::ScriptedPrompts> prompts;
    TestView view;
    benchlink::LinkEngine link{view};
};

// The roads through the real bench window: a temporary application folder
// whose 8944.ini selects the model on port 1 at 9600 baud, the run-wide values
// a reading touches reset, the meter served on COM1, and the link installed in
// the window's slots as the program does. Construct it after the virtual clock
// and the meter; it undoes all of it when it goes.
class WindowRoad {
public:
    WindowRoad(const QString& model, platform::comm::LoopPeer* meter);
    // The meter on a device (a pseudo-terminal's path).
    WindowRoad(const QString& model, const QString& device);
    ~WindowRoad();
    void writeIni(const char* section, const char* key, const QString& value) const;

private:
    void setUp(const QString& model);
    QTemporaryDir m_dir;
};

// Loads and shows the bench window and clicks Connect. Empty when every
// scripted box was answered and the port is open; otherwise what went wrong.
QString LoadAndConnect(bench::Fbench& w, const platform::ui::ScriptedPrompts& script);

// Runs the window's clock for ms of virtual time, woken as its timer is armed;
// a stopped timer lets the time pass without a step.
void RunWindowClock(bench::Fbench& w, platform::VirtualClock& clock, qint64 ms);

// The workbook layer's view of the same window.
class WorkbookSide : public sim::HeadlessWorkbookSide {
public:
    explicit WorkbookSide(TestView& v) : sim::HeadlessWorkbookSide(v.book, v.timer) {}
};
