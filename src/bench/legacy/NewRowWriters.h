#pragma once
// The bench window's earlier row writers of the RQ 986, RQ 987 and RQ 981
// with the new protocol, and their three stubs. No control, timer or port
// event reaches them (see Fbench.h). A writer puts the last bench sample
// (Readings, units of BenchCommands) into row r of the bench workbook: date,
// time, one cell per reading (a number masked by its unit and the place of
// its point, or "----" with a range remark), the offset and slope of the
// Instrument Settings frame, and the remarks.
//
// One engine; a row per member gives the units it knows, the mask of the
// others, its settings and remarks columns and whether a reading that
// failed with "Err1" is noted.
#include "families/benchtable/LcdPainters.h"

#include <QString>
#include <array>

namespace platform::book { class Workbook; }

namespace benchlegacy {

enum class WriterMember {
    RQ986,   // Fbench.sheet_rfrsh_RQ986New_UNUSED
    RQ987,   // Fbench.sheet_rfrsh_RQ987New_UNUSED
    RQ981,   // Fbench.sheet_rfrsh_RQ981New_UNUSED
};

// What a writer reads of the bench window besides the sample.
struct WriterContext {
    std::array<QString, 3> um;   // captions of the unit labels um(0) to um(2)
    QString Text3, Text4;        // offset and slope of the Instrument Settings frame
    QString model;               // CurrentModel
};

// Writes row r (every cell as text) and marks the workbook unsaved for each
// reading written. At most four readings are written (the command row
// holds four). Each cell that the workbook refuses is passed over.
void WriteNewRow(WriterMember member, platform::book::Workbook& book, int r, const benchlink::ReadingTexts& t,
                 const Globals::BenchCommandSet& c, const WriterContext& x);

} // namespace benchlegacy
