#pragma once
// Run-wide state of the RQ56XYZ thermometers that the bench window and its
// clock read besides the family. One GUI thread reads and writes them.
#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

inline bool RQ56XYZConnected = false;
// Thermometer settings: 0 the temperature unit ([53869] TempUnit), 1 write
// the next row whatever the meter's record flags say.
inline std::array<int16_t, 4> RQ56XYZSettings{1, 0, 0, 0};
// The text the thermometers sent by themselves (the bench port's event
// appends to it, their readers consume it).
inline QString RQ56XYZRxBuffer;

} // namespace Globals
