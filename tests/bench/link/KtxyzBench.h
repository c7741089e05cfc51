#pragma once
// A KTXYZ meter (the simulator) behind COM1 over the loop link on the virtual
// clock, and a bench link on a plain test window, with the run-wide reading
// state reset for the model; and what the calibration reports wrote.
#include "BenchFixture.h"

#include "platform/clock/Clock.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/KTXYZMeter.h"

#include <QStringList>

// The text boxes of the GLP window that the reports wrote ("GLP" the pH
// and RQ 986 reports, "GLP79X" the quantity reports, "PAR79X" the parameter
// texts), in that order; the window is unloaded afterwards.
QStringList WrittenReports();

struct KtBench {
    explicit KtBench(const QString& model, const QString& firmware = {});
    ~KtBench();
    void open() { view.port.setPortOpen(true); }
    QString commands() const { return meter.commands.join(QLatin1Char(' ')); }

    platform::ScopedVirtualClock clock;
    sim::KTXYZMeter meter;
    qint64 start;
    platform::ui::ScriptedPrompts prompts;
    TestView view;
    benchlink::LinkEngine link{view};
    WorkbookSide side{view};
};
