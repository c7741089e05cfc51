#pragma once
// metersim --portable: a portable logger on the Printer row of its model.
#include <atomic>

class QCommandLineParser;
namespace sim {
class Meter;
class PtyHost;
}

namespace metersim {
// Adds the options of the portable mode.
void addPortableOptions(QCommandLineParser& parser);
// Makes the link --link asks for and prints the path the program opens (the
// link, else the pty); false, with a message, when the link cannot be made.
bool announce(sim::PtyHost& host, const QCommandLineParser& parser);
// Sets the meter's freeze (--freeze-after-bytes, --freeze-after-secs).
void applyFreeze(sim::Meter& meter, const QCommandLineParser& parser);
// Serves the portable logger until interrupted; the exit code.
int runPortable(const QCommandLineParser& parser, const std::atomic<bool>& stop);
} // namespace metersim
