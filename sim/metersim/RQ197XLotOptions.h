#pragma once
// metersim --portable --model "RQ 1979" (or "RQ 1977"): the RQ197X meter of
// --family rq197x with a lot memory, on the main window's port.
class QCommandLineParser;

namespace sim { class RQ197XMeter; }

namespace metersim {
// Adds the lot options of the RQ197X meters.
void addRq197xLotOptions(QCommandLineParser& parser);
// The model is an RQ 1977 or RQ 1979.
bool isRq197xModel(const QCommandLineParser& parser);
// Fills the meter's lot memory from the options (--lots
// "NAME:CHANNEL:MODE:READINGS[:STAMP],...", --rq-lot-count, the block size
// and the lot faults).
void applyRq197xLots(sim::RQ197XMeter& meter, const QCommandLineParser& parser);
} // namespace metersim
