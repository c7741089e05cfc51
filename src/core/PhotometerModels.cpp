/*
 * Decides whether a model is a photometer by looking its code up in a list held in memory. The
 * first lookup that needs the list fills it from the database, and later ones search the array
 * only.
 */
#include "core/PhotometerModels.h"

#include "core/Globals.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Database.h"

namespace Modulo1 {

void LoadPhotometerModelList()
{
    // Set before the read, so a failed attempt is not repeated at each lookup.
    PhotometerModelListLoaded = true;
    basic::PassOver([] {
        platform::db::Database db =
            platform::db::Database::open(Globals::AppFolder + PhotometerModelDatabaseFile);
        platform::db::Recordset rs = db.openTable(PhotometerModelTable);
        if (rs.RecordCount() == 0)
            return;
        rs.MoveFirst();
        for (int n = 1; n <= PhotometerModelCodeCount && !rs.eof(); ++n) {
            // A failure here costs one record only: the loop still moves on, and entry n keeps
            // matching record n.
            basic::PassOver([&] {
                const QVariant v = rs.value(QStringLiteral("codicemodello"));
                if (v.isNull())
                    throw basic::RuntimeError(basic::Err::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
                PhotometerModelCodes[n] = v.toString().trimmed();
            });
            rs.MoveNext();
        }
        db.close();
    });
}

bool IsListedModel(const QString& code)
{
    if (Globals::PortableMode == 1)
        return false;
    const QString c = code.trimmed();
    // Unused entries are empty; an empty code names no photometer.
    if (c.isEmpty())
        return false;
    if (!PhotometerModelListLoaded)
        LoadPhotometerModelList();
    for (int i = 1; i <= PhotometerModelCodeCount; ++i)
        if (PhotometerModelCodes[i] == c)
            return true;
    return false;
}

} // namespace Modulo1
