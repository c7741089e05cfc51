/*
 * Two constant rows, one per logger model, hold the table names, dictionary numbers, view columns
 * and selection rules the shared database code works from. Callers take a row directly or look it
 * up by name, and each row points at its model's global query, so the selection itself stays
 * outside the constant data.
 */
#include "database/LoggerModels.h"

#include "core/Globals.h"

namespace database {

namespace {

using C = ViewCell;

// Values are matched to the members of LoggerModel by position, so both rows must follow any
// reordering there. Here LogRecType 0 selects RecType 1, 1 selects RecType 2, and 2 sets no
// condition.
const LoggerModel rq53377{
    "RQ 53377", "53377", "RQ53377.mdb", &Globals::RQ53377Query, "LogRecType", true,
    {'I', 'T', 'R', 'G'}, 0, 1,
    254, 252, 253, 244, 245, 246, 238, 239, 240,
    211, 186,
    255, 256, 219, false, 500,
    {{{C::Date, 0, 31, 3000},
      {C::TimeOfDay, 1, 32, 0},
      {C::Field, 2, 0, 2000},
      {C::Field, 7, 187, 4800},
      {C::LotName, 7, 188, 10800},
      {C::RecTypeText, 8, 242, 4800},
      {C::Field, 6, 243, 4800},
      {C::Field, 9, 33, 17640}}},
    262, {220, 221, 222, 224, 225, 226, 12},
    199, 200, 570, 202, 203, 204, 205, 212, 213, 214, 206, 243, 11, 12, 215, 216,
};

// [Bench] 20 is the lot marker that files carry; the photometer's Cancel
// buttons take the dictionary's Cancel text, 311.
const LoggerModel rq50277{
    "RQ 50277", "50277", "RQ50277.mdb", &Globals::RQ50277Query, "Parameter", false,
    {'R', 'T', 'G', 0}, 1, 2,
    394, 364, 393, 362, 363, 358, 350, 351, 352,
    365, 75,
    406, 407, 389, true, 1000,
    {{{C::Date, 0, 22, 3000},
      {C::TimeOfDay, 1, 23, 0},
      {C::Field, 2, 107, 2000},
      {C::Field, 7, 236, 4800},
      {C::LotName, 7, 366, 10800},
      {C::Field, 10, 109, 4800},
      {C::Field, 3, 242, 4800},
      {C::Field, 9, 24, 17640}}},
    412, {332, 333, 334, 336, 337, 338, 311},
    369, 370, 371, 372, 373, 374, 375, 382, 383, 384, 376, 355, 19, 311, 385, 386,
};

} // namespace

const LoggerModel& RQ53377Model()
{
    return rq53377;
}

const LoggerModel& RQ50277Model()
{
    return rq50277;
}

// The comparison is case-sensitive: " RQ 53377 " finds its row, "rq 53377" gives nullptr.
const LoggerModel* LoggerModelOf(const QString& model)
{
    const QString m = model.trimmed();
    if (m == QLatin1String(rq53377.model))
        return &rq53377;
    if (m == QLatin1String(rq50277.model))
        return &rq50277;
    return nullptr;
}

const LoggerModel* CurrentLoggerModel()
{
    return LoggerModelOf(Globals::CurrentModel);
}

} // namespace database
