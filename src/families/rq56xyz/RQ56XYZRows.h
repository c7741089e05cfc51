#pragma once
// The live rows of the four thermometers: one engine, the models as data.
// A row holds the date and time of the last parse, the values where the
// display and the REL/AVG mode of the reading put them, the unit, the probe
// type (RQ 56887R, RQ 56889R) and a remark (over-range, second AVG state,
// HOLD or MEM REC).
#include "families/rq56xyz/RQ56XYZFrame.h"

#include <QString>
#include <utility>
#include <vector>

namespace RQ56XYZ {

struct RowModel {
    QString model;       // trimmed model name
    bool twoProbes;
    int unitColumn;
    int probeColumn;     // 0: none
    int remarksColumn;   // the last column (MaxCol)
};

// The model's row, or nullptr for another model.
const RowModel* RowModelOf(const QString& model);

// The cells of a row after the date and time, in the order they are
// written: values, unit, probe type, remark (dictionary 181, 328, 441 and
// 443 read through app::D).
std::vector<std::pair<int, QString>> RowCells(const Reading& r, const RowModel& m);

} // namespace RQ56XYZ
