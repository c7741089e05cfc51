#pragma once
// metersim --family thermometer: an RQ56XYZ thermometer that talks unasked.
#include <atomic>

class QCommandLineParser;

namespace metersim {
// Adds the options of the thermometers.
void addThermometerOptions(QCommandLineParser& parser);
// Serves the thermometer of --model until interrupted; the exit code.
int runThermometer(const QCommandLineParser& parser, const std::atomic<bool>& stop);
} // namespace metersim
