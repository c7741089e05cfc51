/*
 * Computes a sheet's checksum by walking its cells in a fixed order and passing one accumulator by
 * reference through every step. Texts enter character by character and whole numbers as one value,
 * both through ChecksumAddValue. The order of cells and characters shapes the result, so changing
 * it makes sheets saved earlier fail their check.
 */
#include "workbook/Checksum.h"

#include "platform/basic/RuntimeError.h"
#include "platform/basic/Number.h"
#include "platform/basic/CodePage.h"


namespace Modulo1 {

void ChecksumAddValue(int32_t& acc, int32_t v)
{
    uint32_t a = (static_cast<uint32_t>(acc) ^ static_cast<uint32_t>(v)) & 0xFFFFFFu;
    for (int i = 0; i < 2; ++i) {
        // For example 0x800001 loses its top bit, becomes 2 and with the feedback 0x1F; the second
        // pass finds the top bit clear and gives 0x3E.
        if (a & 0x800000u)
            a = (((a & 0x7FFFFFu) << 1) ^ static_cast<uint32_t>(workbook::ChecksumFeedback)) & 0xFFFFFFu;
        else
            a = (a << 1) & 0xFFFFFFu;
    }
    acc = static_cast<int32_t>(a);
}

void ChecksumAddText(int32_t& acc, const QString& text, int codePage)
{
    // An empty text takes no step at all, so an empty cell between two others leaves the sum
    // unchanged.
    if (text.isEmpty())
        return;
    // Each character alone, so that a character the code page lacks enters
    // as the substitute byte and a double-byte one as its 16-bit code.
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            ChecksumAddValue(acc, ch.unicode());
            continue;
        }
        const QByteArray b = platform::os::encodeAnsi(QString(ch), codePage);
        int32_t code;
        if (b.size() >= 2)
            code = static_cast<int16_t>((static_cast<uint8_t>(b[0]) << 8) | static_cast<uint8_t>(b[1]));
        else if (b.size() == 1)
            code = static_cast<uint8_t>(b[0]);
        else
            code = '?';
        ChecksumAddValue(acc, code);
    }
}

} // namespace Modulo1

namespace workbook {

bool TextToWhole(const QString& text, int32_t& value)
{
    try {
        value = basic::CLng(text);
        return true;
    } catch (const basic::RuntimeError&) {
        return false;
    }
}

int32_t ComputeSheetChecksum(const EntryReader& entry, int lastRow, int lastCol, int codePage)
{
    int32_t acc = ChecksumSeed;
    auto addText = [&](int r, int c) {
        basic::PassOver([&] { Modulo1::ChecksumAddText(acc, entry(r, c), codePage); });
    };
    auto addWhole = [&](int r, int c, bool skipEmpty) {
        basic::PassOver([&] {
            const QString e = entry(r, c);
            if (skipEmpty && e.isEmpty())
                return;
            int32_t v = 0;
            if (TextToWhole(e, v))
                Modulo1::ChecksumAddValue(acc, v);
        });
    };
    addText(1, 1);
    addText(3, 2);
    addText(4, 2);
    addWhole(5, 2, true);
    addWhole(6, 2, false);
    addText(7, 2);
    addText(8, 2);
    for (int r = HeaderRows + 1; r <= lastRow; ++r)
        for (int c = 1; c <= lastCol - 1; ++c)
            addText(r, c);
    return acc;
}

} // namespace workbook
