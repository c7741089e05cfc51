#pragma once
// metersim --portable: a portable logger on the Printer row of its model.
#include <atomic>

class QCommandLineParser;

namespace metersim {
// Adds the options of the portable mode.
void addPortableOptions(QCommandLineParser& parser);
// Serves the portable logger until interrupted; the exit code.
int runPortable(const QCommandLineParser& parser, const std::atomic<bool>& stop);
} // namespace metersim
