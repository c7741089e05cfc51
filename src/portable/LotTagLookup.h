#pragma once
// The name the user gave a lot tag (table LotTagsID of instr.mdb): the
// LotName of the first of its entries whose trimmed, upper-cased LotTag
// equals the trimmed, upper-cased tag; empty when none matches (an empty tag
// matches nothing).
#include <QString>

namespace Util {
QString FindLotTag(const QString& tag);
}
