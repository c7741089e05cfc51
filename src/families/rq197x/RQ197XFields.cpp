/*
 * Reads single fields out of a block held as one character per byte, and looks up the texts of
 * coded values; the Decode template calls both for each table entry.
 */
#include "families/rq197x/RQ197XFields.h"

#include "core/Conversions.h"
#include "core/MeterFloat.h"
#include "core/ModelText.h"
#include "platform/basic/RuntimeError.h"

namespace RQ197X::fields {

QString TextOf(const CodeText& c)
{
    return c.dict > 0 ? app::D(c.dict) : QString::fromUtf8(c.literal);
}

bool Read(const QString& block, int pos, Kind kind, Value& value)
{
    // A position past the end gives an empty text, and each kind then applies its own rule:
    // numbers read 0, floats and texts fail, Raw4 succeeds with whatever is left.
    const QString from = pos < block.size() ? block.mid(pos) : QString();
    switch (kind) {
    case Kind::Word:
    case Kind::Integer:
        value.number = Util::CharsToWord(from.left(2));
        return kind == Kind::Word || value.number < 32768;
    case Kind::Count:
        value.number = Globals::BytesToNumber(from.left(4));
        return true;
    case Kind::Float:
        if (from.size() < 4)
            return false;
        try {
            value.text = EEPFloat::DecodeMeterFloat(from.left(4));
        } catch (const basic::RuntimeError&) {
            // Turns the exception into a plain failure, so Decode stops at this field.
            return false;
        }
        return true;
    case Kind::Text11: {
        const QString field = from.left(11);
        const qsizetype nul = field.indexOf(QChar(0));
        if (nul < 0)
            return false;
        value.text = field.left(nul);
        return true;
    }
    case Kind::Raw4:
        value.text = from.left(4);
        return true;
    }
    return false;
}

} // namespace RQ197X::fields
