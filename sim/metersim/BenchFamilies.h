#pragma once
// metersim --family turbidity and --family rq556xx: the TZ 9444-77 turbidity
// meter and the RQ556XX conductivity-type meters.
#include <memory>

class QCommandLineParser;

namespace sim {
class Meter;
}

namespace metersim {
// Adds the options of the two families.
void addBenchFamilyOptions(QCommandLineParser& parser);
// The meter of --family turbidity or rq556xx, set up from the options;
// nullptr for another family.
std::unique_ptr<sim::Meter> benchFamilyMeter(const QCommandLineParser& parser);
} // namespace metersim
