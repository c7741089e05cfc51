#pragma once
// The 24-bit data checksum of a saved sheet: a shift register of 24 bits,
// shifted left twice per value, with a feedback constant XORed in whenever a
// set bit leaves the top position. Every writer and verifier of the program
// uses these two constants and these two steps. Texts enter as their bytes in
// the code page the file is written in (1252 Western, 1253 Greek), so a file
// written with the Western dictionary sums exactly as it always did.
#include <QString>
#include <cstdint>
#include <functional>

namespace workbook {

// Starting value of the accumulator (below 2^24).
constexpr int32_t ChecksumSeed = 0x5A3C96;
// XORed into the accumulator when a set bit leaves bit 23.
constexpr int32_t ChecksumFeedback = 0x1D;

// First data row of a saved sheet (rows 1 to 14 hold the header block).
constexpr int HeaderRows = 14;

// Reads the entry of cell (row, col); may throw basic::RuntimeError, in which
// case the cell adds nothing.
using EntryReader = std::function<QString(int row, int col)>;

// The checksum of a sheet whose header block stands in rows 1 to 14: the
// header cells (1,1), (3,2), (4,2), (5,2) (when not empty), (6,2), (7,2),
// (8,2), then rows 15..lastRow, columns 1..lastCol-1, row by row; texts in
// the given code page.
int32_t ComputeSheetChecksum(const EntryReader& entry, int lastRow, int lastCol, int codePage);

// A text read as a 32-bit whole number, as the run time converts a text to a
// long (the regional reading, halves to even). False when the text is not a
// number or does not fit.
bool TextToWhole(const QString& text, int32_t& value);

} // namespace workbook

namespace Modulo1 {

// One step of the checksum.
void ChecksumAddValue(int32_t& acc, int32_t v);
// One step per character: its code in the code page (1252 or 1253) as a
// signed 16-bit number.
void ChecksumAddText(int32_t& acc, const QString& text, int codePage);

} // namespace Modulo1
