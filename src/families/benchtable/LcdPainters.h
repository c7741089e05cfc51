#pragma once
// What the LCD panel shows for the last live sample of a model whose readings
// the bench window takes itself: the generic painter and clear, and the
// painters of the RQ 5469, the RQ 567147 group and the RQ 99X. Pure
// functions: the sample's reply texts and the command row in, the captions of
// the value labels LCD(0..3) and unit labels um(0..3) out (nullopt: the label
// keeps its caption).
#include "core/link/LinkGlobals.h"

#include <array>
#include <optional>

namespace benchlink {

// Readings(0..10): date, time and the reply text of reading k in slot k + 1.
using ReadingTexts = std::array<QString, 11>;

struct LcdPaint {
    std::array<std::optional<QString>, 4> lcd;
    std::array<std::optional<QString>, 4> um;
    // Labels whose font size returns to 24 (the generic clear).
    std::array<bool, 4> resetFont{};
};

// Error reading of the painters: the first three characters upper-cased are
// "ERR", or the text is the single character CAN or NAK.
bool IsErrorReading(const QString& reply);

// The generic painter (table-driven models without a painter of their own);
// QSB 644 / QSB 647 readings are in hundredths.
LcdPaint PaintGeneric(const QString& model, const ReadingTexts& r, const Globals::BenchCommandSet& c);
// RQ 5469: conductivity in µS/cm or mS/cm, TDS with the meter's factor.
LcdPaint Paint5469(const ReadingTexts& r, const Globals::BenchCommandSet& c, double tdsFactor);
// RQ 567147, RQ 507147, PH 947, PH 944, PH 979, PH 976: pH in thousandths.
LcdPaint Paint567147(const ReadingTexts& r, const Globals::BenchCommandSet& c);
// RQ 997, RQ 999, RQ 996.
LcdPaint PaintRQ99X(const QString& model, const ReadingTexts& r, const Globals::BenchCommandSet& c);
// The generic clear: "----" and the unit of each reading, the other labels
// emptied at font size 24.
LcdPaint ClearGeneric(const Globals::BenchCommandSet& c);

} // namespace benchlink
