#pragma once
// Small procedures the bench window keeps from earlier versions and no
// control reaches (see Fbench.h): the LCD painter with fixed masks, the
// reduction of the bench workbook to one cleared sheet, and an in-memory
// list of trace lines that nothing reads.
#include "families/benchtable/LcdPainters.h"
#include "platform/basic/FirstUseArray.h"

#include <QString>
#include <QTime>
#include <cstdint>
#include <vector>

namespace platform::book { class Workbook; }

namespace Globals {
// The trace lines of Fbench.StoreDebugString: indexes 0 to 16000, of which
// 16000 is never written.
inline basic::FirstUseArray<QString, 16001> DebugStrings;
inline int16_t DebugStringCount = 0;
} // namespace Globals

namespace benchlegacy {

// Fbench.LcdRefresh_FixedMasks: reading 1 with "###0.00", readings 2 to 4
// with "###0.0" (the number the text begins with, 0 when none), "----" for a
// text that begins, after blanks, with "err" in any case; each with the unit
// of its reading. At most four readings; the labels beyond keep their
// captions.
benchlink::LcdPaint PaintFixedMasks(const benchlink::ReadingTexts& r, const Globals::BenchCommandSet& c);

// Fbench.SetBook2SingleSheet: one sheet, the two settings the multi-sheet
// layouts set back, the sheet cleared whole; each step that fails is passed
// over. Then SheetRow 0 and DataModified False. Asks nothing first.
void SetBook2SingleSheet(platform::book::Workbook& book);

// One trace line: "hh:mm:ss", the tick count (signed 32 bits), then the two
// texts.
QString DebugLine(const QTime& now, int32_t tick, const QString& first, const QString& second);
// Fbench.StoreDebugString: stores the line of now and the installed clock's
// tick count at DebugStringCount and moves on; at 16000 lines the count
// starts over at 0 without storing that call's line.
void StoreDebugString(const QString& first, const QString& second);

} // namespace benchlegacy
