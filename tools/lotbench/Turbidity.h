#pragma once
// lotbench --turbidity: Get Lot of the TZ 9444-77 in the bench window.
#include <QString>

namespace lotbench {
// Times `rounds` downloads of a log of `records` records served at `baud`
// from a fresh application folder; the exit code (0 within 5 % of the least
// time the protocol allows).
int TurbidityLot(const QString& folder, int records, int baud, int rounds);
} // namespace lotbench
