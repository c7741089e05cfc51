#pragma once
// metersim --family photometer: the log memory and clock options.
class QCommandLineParser;

namespace sim { class PhotometerMeter; }

namespace metersim {
void addPhotometerLogOptions(QCommandLineParser& parser);
void applyPhotometerLogOptions(const QCommandLineParser& parser, sim::PhotometerMeter& meter);
} // namespace metersim
