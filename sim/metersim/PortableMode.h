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
// Sets the timing of the meter's faults: the freeze (--freeze-after-bytes,
// --freeze-after-secs), how late a delayed reply is (--delay-ms,
// --delay-secs), where and how long a reply pauses (--pause-after-bytes,
// --pause-secs), and the command whose replies the switches take (--faults-on).
void applyTimeFaults(sim::Meter& meter, const QCommandLineParser& parser);
// Serves the portable logger until interrupted; the exit code.
int runPortable(const QCommandLineParser& parser, const std::atomic<bool>& stop);
} // namespace metersim
