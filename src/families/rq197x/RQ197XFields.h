#pragma once
// One decoder for every fixed binary block of the RQ 1977 / RQ 1979 (reading
// record, calibration header and blocks, setups, factory data): a block is a
// table of fields, each with its offset, its kind and where it is stored. The
// rules of the meter's blocks are held here once:
//  - fields are decoded in table order and each is stored right after its
//    decoding, so a failing field leaves the ones before it decoded and the
//    ones after it as they were;
//  - words (u16) and counts (u32, little-endian, unsigned) that the block
//    does not hold in full read 0 (the failure is recorded in LastError);
//  - a float (IEEE single) cut short by the end of the block, or whose
//    exponent bits are all ones, fails;
//  - a text11 field (eleven bytes, the text before the first NUL) without a
//    NUL among its bytes fails;
//  - an Integer (a word the record holds as a 16-bit signed number) of
//    32768 or more fails;
//  - a coded field sets its companion text from its code table (a literal or
//    a dictionary entry); a code outside the table leaves the text as it was.
#include <QString>
#include <cstddef>
#include <initializer_list>
#include <span>

namespace RQ197X::fields {

enum class Kind { Word, Integer, Count, Float, Text11, Raw4 };

struct Value {
    double number = 0;
    QString text;
};

// One entry of a code table: the code and its text, a literal or (dict > 0)
// dictionary entry dict.
struct CodeText {
    int code = 0;
    int dict = 0;
    const char* literal = nullptr;
};
using CodeTable = std::span<const CodeText>;
QString TextOf(const CodeText& c);

// Reads one field at pos of the block; false when the field fails.
bool Read(const QString& block, int pos, Kind kind, Value& value);

template <class R>
struct Field {
    int offset = 0;
    Kind kind = Kind::Word;
    // Stores the value; false when the record cannot hold it.
    bool (*store)(R&, const Value&) = nullptr;
    CodeTable codes{};
    QString R::*codeText = nullptr;
};

// Decodes the fields of the table from the block, offsets counted from base.
template <class R>
bool Decode(const QString& block, int base, R& record, std::span<const Field<R>> table)
{
    for (const Field<R>& f : table) {
        Value v;
        if (!Read(block, base + f.offset, f.kind, v) || !f.store(record, v))
            return false;
        if (f.codeText) {
            for (const CodeText& c : f.codes)
                if (v.number == c.code) {
                    record.*(f.codeText) = TextOf(c);
                    break;
                }
        }
    }
    return true;
}

} // namespace RQ197X::fields
