#pragma once
// Table Bench of instr.mdb in memory: reading a model's row into a
// BenchCommandSet and the pH / mV option of the RQ 50984.
#include "core/link/LinkGlobals.h"

#include <optional>

namespace platform::db { class Recordset; }

namespace benchlink {

using Globals::BenchCommandSet;

// Walks the recordset from its first row and reads the first row whose
// trimmed Model equals the trimmed name (exact, case-sensitive). Numbers
// become 16-bit integers (halves to even; error 6 beyond the range), texts
// are trimmed; a missing value raises "Invalid use of Null" (94). nullopt
// when no row matches.
std::optional<BenchCommandSet> ReadBenchRow(platform::db::Recordset& rs, const QString& model);

// The option of the RQ 50984: 0 "pH" writes "PHR", "PH?", "pH" into the
// first command pair and unit, 1 "mV" writes "MVR", "MV?", "mV".
void ApplyPhMvOption(BenchCommandSet& row, int option);

// Fbench.get_benchcmd over the open recordset of table Bench: the row of the
// model named by the model list's text goes into Globals::BenchCommands and,
// when CurrentModel is the RQ 50984, the selected pH / mV option (0, 1; -1
// none selected) is applied to it. False when no row matches; BenchCommands
// then keeps its values.
bool LoadBenchCommands(platform::db::Recordset& rs, const QString& modelListText, int phMvOption);

} // namespace benchlink
