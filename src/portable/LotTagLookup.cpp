/*
 * Reads at most 200 lot tag rows in LotNo order and compares them in code, so trimming and case
 * follow Qt; a missing database or table gives an empty string.
 */
#include "portable/LotTagLookup.h"

#include "app/Globals.h"
#include "app/InstrumentDatabase.h"
#include "platform/db/Database.h"

namespace Util {

QString FindLotTag(const QString& tag)
{
    const QString wanted = tag.trimmed().toUpper();
    if (wanted.isEmpty())
        return QString();
    platform::db::Database db = platform::db::Database::open(Globals::InstrumentDatabasePath(Globals::AppFolder));
    if (!db.isOpen() || !db.hasTable(Globals::LotTagsTable))
        return QString();
    platform::db::Recordset rs =
        db.openQuery(QStringLiteral("SELECT LotTag, LotName FROM LotTagsID ORDER BY LotNo"));
    // The cap counts rows read: a tag first entered in row 201 is not found.
    for (int n = 0; rs.isOpen() && !rs.eof() && n < 200; rs.MoveNext(), ++n)
        if (rs.value(0).toString().trimmed().toUpper() == wanted)
            return rs.value(1).toString();
    return QString();
}

} // namespace Util
