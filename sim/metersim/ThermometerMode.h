#pragma once
// metersim --family thermometer: an RQ56XYZ thermometer that talks unasked.
#include <atomic>
#include <functional>

class QCommandLineParser;

namespace sim { class Meter; }

namespace metersim {
// Adds the options of the thermometers.
void addThermometerOptions(QCommandLineParser& parser);
// Serves the thermometer of --model until interrupted; the exit code.
// faults sets the fault switches every meter takes (silence, endless,
// line-cut...) on the thermometer before it is served.
int runThermometer(const QCommandLineParser& parser, const std::atomic<bool>& stop,
                   const std::function<void(sim::Meter&)>& faults);
} // namespace metersim
