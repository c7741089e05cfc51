#pragma once
// metersim --family photometer: a photometer (Y644, Y944, "RQ 50277", YABS ...).
#include <memory>

class QCommandLineParser;

namespace sim { class Meter; }

namespace metersim {
// Adds the options of the photometers.
void addPhotometerOptions(QCommandLineParser& parser);
// The photometer of --model with the photometer options applied.
std::unique_ptr<sim::Meter> makePhotometer(const QCommandLineParser& parser);
} // namespace metersim
