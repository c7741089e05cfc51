#pragma once
// The lot tags table: up to 200 known tags, each with the lot name the user
// gave it, kept in table LotTagsID of instr.mdb and held in LotTags while the
// program runs. The lot tag settings window edits LotTags; the views, the
// selection window, the RQ 53377 status and lot download and the RQ 50277 log
// look names up in it.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace Globals {

struct LotTagEntry {
    int16_t LotNo = 0;
    QString LotTag;    // 14 characters when used; empty when the entry is free
    QString LotName;   // may be empty
};
// Entries 1..200 (entry 0 is never loaded, saved or searched).
inline std::array<LotTagEntry, 201> LotTags{};
// How many entries the last load read from the table; the save writes back
// only these (a table that could not be read is never overwritten).
inline int LotTagsLoaded = 0;

// The LotName of the first entry 1..200 whose LotTag equals the tag exactly
// (no trimming, same case); "" when none does.
QString GetLotNameByTag(const QString& tag);

} // namespace Globals

namespace Util {

// Fills LotTags from table LotTagsID of instr.mdb in the program's folder,
// rows in table order, entry n from row n. A table of fewer than 200 rows is
// first completed with free rows; a field without a value reads as empty.
// Any other failure ends the load silently; entries not read keep what they
// held.
void LoadLotTags();
// Has the table read again where the tags are next needed: a look-up
// (GetLotNameByTag, FindLotTag), or a window that lists them (EnsureLotTags).
// The bench and portable windows ask for this as they load: until then the
// program does not open the table for them.
void ReadLotTagsWhenNeeded();
// Reads the table when ReadLotTagsWhenNeeded asked for it since the last read.
void EnsureLotTags();
// Writes entries 1..LotTagsLoaded back into the rows they came from (LotNo
// set to the entry's number), all or nothing, without a message.
void SaveLotTags();
// The LotName of the first entry 1..200 whose LotTag, trimmed and upper-cased,
// equals the tag trimmed and upper-cased; nothing when none does.
std::optional<QString> FindLotTag(const QString& tag);

} // namespace Util
