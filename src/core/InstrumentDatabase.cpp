#include "core/InstrumentDatabase.h"

#include <QCoreApplication>

namespace Globals {

using platform::db::Database;
using platform::db::Recordset;

QString InstrumentDatabasePath(const QString& folder)
{
    return folder + InstrumentDatabaseFile;
}

void OpenInstrumentTable(const QString& folder, const QString& table, std::optional<Recordset>& slot)
{
    // The database may stay open to the program's end (the main window keeps
    // table Printer open): it is closed when the program object goes, while
    // the database driver is still there, not after it.
    static bool closeAtExit = false;
    if (!closeAtExit && QCoreApplication::instance()) {
        qAddPostRoutine(CloseInstrWorkspace);
        closeAtExit = true;
    }
    slot.reset();
    InstrDatabase.reset();
    Database db = Database::open(InstrumentDatabasePath(folder));
    slot = db.openTable(table);
    InstrDatabase = std::move(db);
}

void CloseInstrWorkspace()
{
    if (InstrDatabase)
        InstrDatabase->close();
    InstrDatabase.reset();
}

QString PortableListName(const QString& rowModel)
{
    return rowModel.trimmed() == PortableAliasRowModel ? PortableAliasListModel : rowModel;
}

QStringList ReadModelList(Recordset& rs, bool portable)
{
    QStringList models;
    if (rs.RecordCount() == 0)
        return models;
    rs.MoveFirst();
    while (!rs.eof()) {
        const QVariant v = rs.value(QStringLiteral("Model"));
        if (v.isNull())
            throw basic::RuntimeError(basic::Err::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
        const QString model = v.toString();
        models << (portable ? PortableListName(model) : model);
        rs.MoveNext();
    }
    return models;
}

} // namespace Globals
