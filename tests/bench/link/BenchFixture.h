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

#include <QTemporaryDir>
#include <memory>

namespace platform::comm {
class LoopPeer;
}

// The row of a model in the shipped instr.mdb (fails the test when missing).
Globals::BenchCommandSet shippedRow(const QString& model);
sim::BenchRow simRow(const Globals::BenchCommandSet& row);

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
    benchlink::Link link{view};
};

// The roads through the real bench window: a temporary application folder
// whose 8944.ini selects the model on port 1 at 9600 baud, the run-wide values
// a reading touches reset, the meter served on COM1, and the link installed in
// the window's slots as the program does. Construct it after the virtual clock
// and the meter; it undoes all of it when it goes.
class WindowRoad {
public:
    WindowRoad(const QString& model, platform::comm::LoopPeer* meter);
    ~WindowRoad();
    void writeIni(const char* section, const char* key, const QString& value) const;

private:
    QTemporaryDir m_dir;
};

// The workbook layer's view of the same window.
class WorkbookSide : public workbook::BenchWindow {
public:
    explicit WorkbookSide(TestView& v) : m_view(v) { workbook::setBenchWindow(this); }
    ~WorkbookSide() override { workbook::setBenchWindow(nullptr); }
    platform::book::Workbook& F1Book1() override { return m_view.book; }
    platform::book::Workbook& F1Book2() override { return buffer; }
    platform::ui::CommonDialog& dlg_lot() override { return dialog; }
    bool timerEnabled() const override { return m_view.timer; }
    void enable_timer(bool on) override { m_view.timer = on; }
    bool modelListEnabled() const override { return true; }
    void setModelListEnabled(bool) override {}
    void hideInstInfo() override {}
    void enableLogCmd() override {}
    void showOperations() override {}
    void SetModeFromSelectedSheet() override {}
    int nmisure() const override { return Globals::BenchCommands.nmisure; }
    QString um(int i) const override { return Globals::BenchCommands.um[i]; }
    int screenWidthTwips() const override { return 12000; }
    void setBookWidth(int) override {}
    void repaintGraph() override {}

    platform::book::Workbook buffer;
    platform::ui::CommonDialog dialog;

private:
    TestView& m_view;
};
