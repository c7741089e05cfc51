#pragma once
// lotbench --rq197x: Get Lot of the RQ 1979 in Portable operation.
#include <QString>

namespace lotbench {
// Times `rounds` downloads of a lot of `readings` readings served at `baud`
// in replies of `block` data bytes from a fresh application folder; the exit
// code (0 when the program adds at most 5 % to the time the replies take on
// the line).
int RQ197XLot(const QString& folder, int readings, int baud, int block, int rounds);
} // namespace lotbench
