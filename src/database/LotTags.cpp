/*
 * Keeps the lot tag array in memory in step with its database table and looks names up in it.
 * Array and table are matched by position: both load and save walk the rows in rowid order, entry
 * n being the nth row. ReadLotTagsWhenNeeded only sets a flag, and EnsureLotTags, which both
 * look-ups call first, turns it into one load. The count of entries that the load leaves behind
 * limits what the save may write. Database errors are swallowed here, so callers see only the
 * array's state.
 */
#include "database/LotTags.h"

#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Database.h"

#include <QVector>

namespace Globals {

// An empty tag equals the first free entry's empty LotTag, so it yields that entry's LotName
// rather than running through to the end.
QString GetLotNameByTag(const QString& tag)
{
    Util::EnsureLotTags();
    for (int n = 1; n <= 200; ++n)
        if (LotTags[size_t(n)].LotTag == tag)
            return LotTags[size_t(n)].LotName;
    return QString();
}

} // namespace Globals

namespace Util {

namespace {

constexpr int TagCount = 200;
// Set by ReadLotTagsWhenNeeded and cleared by every load, also one that was called directly.
bool g_readWhenNeeded = false;

platform::db::Database openInstr()
{
    return platform::db::Database::open(Globals::InstrumentDatabasePath(Globals::AppFolder));
}

// Returns at most TagCount ids in ascending order, so ids[n - 1] is the row of entry n.
QVector<qint64> rowIds(const platform::db::Database& db)
{
    QVector<qint64> ids;
    platform::db::Recordset rs = db.openQuery(QStringLiteral("SELECT rowid FROM LotTagsID ORDER BY rowid"));
    for (; !rs.eof() && ids.size() < TagCount; rs.MoveNext())
        ids << rs.value(0).toLongLong();
    return ids;
}

} // namespace

void ReadLotTagsWhenNeeded()
{
    g_readWhenNeeded = true;
}

void EnsureLotTags()
{
    if (g_readWhenNeeded)
        LoadLotTags();
}

void LoadLotTags()
{
    // Cleared before the read, so a table that cannot be opened is tried once and not again at
    // each look-up.
    g_readWhenNeeded = false;
    try {
        platform::db::Database db = openInstr();
        // The table holds 200 rows; rows that are missing are added free.
        QVector<qint64> ids = rowIds(db);
        // With 197 rows present, rows 198, 199 and 200 are added in one transaction, each numbered
        // by its position.
        if (ids.size() < TagCount) {
            try {
                db.execute(QStringLiteral("BEGIN"));
                for (int n = int(ids.size()) + 1; n <= TagCount; ++n)
                    db.execute(QStringLiteral("INSERT INTO LotTagsID (LotNo, LotTag, LotName) VALUES (?, '', '')"), {n});
                db.execute(QStringLiteral("COMMIT"));
            } catch (const basic::RuntimeError&) {
                // The rollback can fail too, for instance when BEGIN itself failed; that is passed
                // over so that the rows already there are still read.
                try {
                    db.execute(QStringLiteral("ROLLBACK"));
                } catch (const basic::RuntimeError&) {
                }
            }
            ids = rowIds(db);
        }
        platform::db::Recordset rs = db.openQuery(
            QStringLiteral("SELECT LotNo, LotTag, LotName FROM LotTagsID ORDER BY rowid LIMIT %1").arg(TagCount));
        int n = 1;
        // Zeroed only once the query is open, then raised after each finished entry: a failure
        // while reading row 51 leaves 50.
        Globals::LotTagsLoaded = 0;
        for (; !rs.eof() && n <= TagCount; rs.MoveNext(), ++n) {
            Globals::LotTagEntry& e = Globals::LotTags[size_t(n)];
            e.LotNo = int16_t(rs.value(0).toInt());
            e.LotTag = rs.value(1).isNull() ? QString() : rs.value(1).toString();
            e.LotName = rs.value(2).isNull() ? QString() : rs.value(2).toString();
            Globals::LotTagsLoaded = n;
        }
    } catch (const basic::RuntimeError&) {
    }
}

void SaveLotTags()
{
    const int count = Globals::LotTagsLoaded;
    if (count <= 0)
        return;
    try {
        platform::db::Database db = openInstr();
        const QVector<qint64> ids = rowIds(db);
        db.execute(QStringLiteral("BEGIN"));
        try {
            // A free entry's texts are written as empty texts, never as
            // Null: the shipped table takes no Null.
            auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
            // Bounded by the loaded count and by the rows there now, so a table that has shrunk
            // since the load does not run past ids.
            for (int n = 1; n <= count && n <= ids.size(); ++n) {
                const Globals::LotTagEntry& e = Globals::LotTags[size_t(n)];
                db.execute(QStringLiteral("UPDATE LotTagsID SET LotNo = ?, LotTag = ?, LotName = ? WHERE rowid = ?"),
                           {n, text(e.LotTag), text(e.LotName), ids[n - 1]});
            }
            db.execute(QStringLiteral("COMMIT"));
        } catch (const basic::RuntimeError&) {
            db.execute(QStringLiteral("ROLLBACK"));
        }
    } catch (const basic::RuntimeError&) {
    }
}

std::optional<QString> FindLotTag(const QString& tag)
{
    EnsureLotTags();
    // Both sides are folded the same way, so " ab12 " finds an entry holding "AB12". An empty tag
    // finds the first free entry, which gives a value and not nullopt.
    const QString wanted = tag.trimmed().toUpper();
    for (int n = 1; n <= 200; ++n)
        if (Globals::LotTags[size_t(n)].LotTag.trimmed().toUpper() == wanted)
            return Globals::LotTags[size_t(n)].LotName;
    return std::nullopt;
}

} // namespace Util
