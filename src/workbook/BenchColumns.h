#pragma once
// The columns of the single-sheet bench workbook, derived from the model's
// row of the Bench table: the headings and the row writers both take their
// columns from here, so a row always lands under its titles.
//
// Date in column 1, time in column 2, reading k (1 to n) in column k + 2;
// after the readings either the remarks column (the standard layout) or,
// for the RQ 997 / RQ 999 / RQ 996, the four calibration values and then
// the remarks.
#include <algorithm>

namespace workbook {

// n readings as the row gives them, at most 4.
constexpr int ReadingCount(int nmisure)
{
    return std::clamp(nmisure, 0, 4);
}

constexpr int ReadingColumn(int k)
{
    return k + 2;
}

// The remarks column of the standard layout.
constexpr int StandardRemarksColumn(int nmisure)
{
    return ReadingCount(nmisure) + 3;
}

struct RQ99XColumns {
    int offset;    // calibration offset (mV)
    int slope;     // calibration slope
    int buffer1;   // first calibration buffer
    int buffer2;   // second calibration buffer
    int remarks;   // the percent remarks of a calibration made today
};

constexpr RQ99XColumns RQ99XColumnsOf(int nmisure)
{
    const int first = ReadingCount(nmisure) + 3;
    return {first, first + 1, first + 2, first + 3, first + 4};
}

} // namespace workbook
