#pragma once
// BIFF record building blocks shared by the writer and the reader.
#include "platform/cells/BookData.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

namespace platform::book::xls {

// Record identifiers.
namespace rec {
constexpr uint16_t Formula5 = 0x0006;
constexpr uint16_t Eof = 0x000A;
constexpr uint16_t Protect = 0x0012;
constexpr uint16_t Header = 0x0014;
constexpr uint16_t Footer = 0x0015;
constexpr uint16_t DateMode = 0x0022;
constexpr uint16_t Font5 = 0x0031;
constexpr uint16_t Window1 = 0x003D;
constexpr uint16_t CodePage = 0x0042;
constexpr uint16_t DefColWidth = 0x0055;
constexpr uint16_t ColInfo = 0x007D;
constexpr uint16_t BoundSheet = 0x0085;
constexpr uint16_t SheetsOffset = 0x008E;
constexpr uint16_t SheetHdr = 0x008F;
constexpr uint16_t Palette = 0x0092;
constexpr uint16_t MulRk = 0x00BD;
constexpr uint16_t MulBlank = 0x00BE;
constexpr uint16_t RString = 0x00D6;
constexpr uint16_t Xf5 = 0x00E0;
constexpr uint16_t Dimensions = 0x0200;
constexpr uint16_t Blank = 0x0201;
constexpr uint16_t Number = 0x0203;
constexpr uint16_t Label = 0x0204;
constexpr uint16_t BoolErr = 0x0205;
constexpr uint16_t String = 0x0207;
constexpr uint16_t Row = 0x0208;
constexpr uint16_t Bof2 = 0x0009;
constexpr uint16_t Bof3 = 0x0209;
constexpr uint16_t Bof4 = 0x0409;
constexpr uint16_t Bof5 = 0x0809;
constexpr uint16_t Font4 = 0x0231;
constexpr uint16_t Window2 = 0x023E;
constexpr uint16_t Rk = 0x027E;
constexpr uint16_t Style = 0x0293;
constexpr uint16_t Formula4 = 0x0406;
constexpr uint16_t Format = 0x041E;
constexpr uint16_t Xf4 = 0x0443;
constexpr uint16_t Obj = 0x005D;
constexpr uint16_t ImData = 0x007F;
constexpr uint16_t Continue = 0x003C;
} // namespace rec

// The compound-file stream that keeps the column headings of an Excel 5 file.
constexpr const char* kHeadingsStream = "ColumnHeadings";

// Largest record body Excel 5 accepts.
constexpr int kMaxRecordBody = 2080;

// The 16 standard colours of the default palette (indices 8..23).
extern const uint32_t kPalette[16];
int paletteIndex(uint32_t rgb);      // nearest standard colour, 8..23
uint32_t paletteColor(int index);    // rgb of a palette index (black when unknown)

// Built-in number formats of Excel 5 (index -> mask), "" when unknown.
QString builtinFormat(int index);

class Body {
public:
    Body& u8(unsigned v) { m_b.append(char(v & 0xFF)); return *this; }
    Body& u16(unsigned v) { u8(v); return u8(v >> 8); }
    Body& u32(uint32_t v) { u16(v & 0xFFFF); return u16(v >> 16); }
    Body& f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u32(uint32_t(bits));
        return u32(uint32_t(bits >> 32));
    }
    Body& bytes(const QByteArray& b) { m_b.append(b); return *this; }
    const QByteArray& data() const { return m_b; }

private:
    QByteArray m_b;
};

inline void putRecord(QByteArray& out, uint16_t id, const QByteArray& body)
{
    Body h;
    h.u16(id).u16(unsigned(body.size()));
    out.append(h.data());
    out.append(body);
}

} // namespace platform::book::xls
