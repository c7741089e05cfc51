#pragma once
// The old-protocol RQ 984, RQ 987, RQ 986 and RQ 981: their live samples
// painted on the LCD panel and written as rows of the bench workbook. With
// the old protocol each reading is one command of the model's Bench row,
// answered by one reply text (Readings slot k + 1).
#include "families/benchtable/LcdPainters.h"
#include "platform/basic/RuntimeError.h"

#include <optional>

struct GlpRecord;
namespace platform::book { class Workbook; }

namespace benchlink {

// The four models (compared trimmed).
bool IsRQ98XModel(const QString& model);

// What the painter of the model shows. A "mV" reading of the RQ 984, RQ 987
// or RQ 981 is converted strictly: a reply that is no number ends the
// painting at that reading with `error` set, the labels of that reading and
// of the later ones keep their captions, and the caller applies the paint
// and then raises the error (the clock step ends on it).
struct OldPaint {
    LcdPaint paint;
    std::optional<basic::RuntimeError> error;
};
OldPaint PaintRQ98XOld(const QString& model, const ReadingTexts& r, const Globals::BenchCommandSet& c);

// Where the writer of a model puts its calibration values and remarks.
struct RQ98XOldColumns {
    int glp = 0;        // offset; slope in glp + 1; buffer b in glp + 1 + b
    int buffers = 0;    // buffers written
    int remarks = 0;    // 0: no remarks column
};
RQ98XOldColumns OldRowColumns(const QString& model);

// Writes the row r of the sample into the book (every cell a text; the
// RQ 986 writes date and time as entries), with the calibration values of
// glp, and marks the workbook unsaved for every reading written. um0 and um1
// are the captions of the unit labels um(0) and um(1) (the range remarks end
// with them). Failing cell writes are passed over.
void WriteRowRQ98XOld(platform::book::Workbook& book, int r, const QString& model, const ReadingTexts& t,
                      const Globals::BenchCommandSet& c, const QString& um0, const QString& um1,
                      const GlpRecord& glp);

// Fbench.sheet_rfrsh_RQ984Old / 987Old / 986Old / 981Old, after the row
// dispatcher has added 1 to SheetRow. The RQ 984, RQ 987 and RQ 981 put the
// live layout in place first (SheetMode 1). Unsaved data that this switch
// would wipe (a downloaded log or an opened file) is first offered for
// saving; when the user cancels nothing is written and SheetRow, SheetMode
// are given back (the save question goes through the workbook layer's
// registered bench window). After a rebuilt layout the row goes to row 1. The row count
// of the selected sheet in SheetTable follows SheetRow, so a full sheet
// stops autolog as it does for the other models. Returns false when no row
// was written.
bool SheetRefreshRQ98XOld(platform::book::Workbook& book, const QString& model, const ReadingTexts& t,
                          const Globals::BenchCommandSet& c, const QString& um0, const QString& um1);

} // namespace benchlink
