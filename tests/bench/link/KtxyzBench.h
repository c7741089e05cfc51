#pragma once
// A KTXYZ meter (the simulator) behind COM1 over the loop link on the virtual
// clock, and a bench link on a plain test window, with the run-wide reading
// state reset for the model; and recorders for the procedures the family
// still reaches by name (the calibration reports, the parameter texts).
#include "BenchFixture.h"

#include "platform/clock/Clock.h"
#include "platform/ui/ScriptedPrompts.h"
#include "sim/KTXYZMeter.h"

#include <QStringList>
#include <initializer_list>

#include <memory>

// Records the calls of void() procedures registered under the given names
// (the names without their module, in order).
class NameRecorder {
public:
    explicit NameRecorder(std::initializer_list<const char*> names);
    QStringList& calls() const { return *m_calls; }

private:
    std::shared_ptr<QStringList> m_calls = std::make_shared<QStringList>();
};

struct KtBench {
    explicit KtBench(const QString& model, const QString& firmware = {});
    ~KtBench();
    void open() { view.port.setPortOpen(true); }
    QString commands() const { return meter.commands.join(QLatin1Char(' ')); }

    platform::ScopedVirtualClock clock;
    sim::KTXYZMeter meter;
    qint64 start;
    platform::ui::ScriptedPrompts prompts;
    // The calibration reports and parameter texts of the GLP window.
    NameRecorder reports{"KTXYZCode.GlpReport", "KTXYZCode.GlpReportRQ797", "KTXYZCode.GlpReportKT724",
                         "KTXYZCode.GlpReportKT734", "KTXYZCode.DisplayParametersPhIse",
                         "KTXYZCode.DisplayParametersTds", "KTXYZCode.DisplayParametersPhTds"};
    TestView view;
    benchlink::Link link{view};
    WorkbookSide side{view};
};
