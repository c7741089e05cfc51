#pragma once
// The lots stored in an RQ 1977 / RQ 1979 connected in Portable operation,
// as the meter's lot directory lists them, and their selection marks. The
// RQ197X lot code fills them (ReadLotDirectory) and marks them
// (CountSelectedLots); the lot-deletion dialog reads the marks.
#include <QString>
#include <array>
#include <cstdint>

namespace Globals {

struct RQ197XLot {
    QString Name;
    bool Selected = false;
};
inline std::array<RQ197XLot, 100> RQ197XLots{};   // entries 1 to 99
inline int16_t RQ197XLotCount = 0;

} // namespace Globals
