/*
 * Detects the first start by a flag in the instrument database and then writes the default logger
 * selections to the ini file. FirstRunCheck reads the flag, clears it, closes the database and
 * only then calls WriteLoggerIniDefaults, which takes its values from LoggerIniDefaults.
 */
#include "database/FirstRun.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/IniWriteBatch.h"
#include "core/IniSchema.h"
#include "core/InstrumentDatabase.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Database.h"

namespace Globals {

QVector<IniDefault> LoggerIniDefaults(const QString& folder)
{
    using namespace IniSchema::Logger;
    // The folder is joined to the file names as it is, so it must end with a separator.
    // LoadLoggerIni also falls back on these values for missing or unreadable keys, so a change
    // here reaches later starts too.
    return {
        {Section50277, LastMDBFile, folder + QStringLiteral("RQ50277.mdb")},
        {Section50277, StartDate, FirstStartDate},
        {Section50277, StartTime, FirstTime},
        {Section50277, EndDate, FirstEndDate},
        {Section50277, EndTime, FirstTime},
        {Section50277, Parameter, FirstParameter},
        {Section50277, TagID, FirstTagID},
        {Section50277, TimeSelect, FirstTimeSelect},
        {Section53377, LastMDBFile, folder + QStringLiteral("RQ53377.mdb")},
        {Section53377, StartDate, FirstStartDate},
        {Section53377, StartTime, FirstTime},
        {Section53377, EndDate, FirstEndDate},
        {Section53377, EndTime, FirstTime},
        {Section53377, TagID, FirstTagID},
        {Section53377, TimeSelect, FirstTimeSelect},
        {Section53377, LogRecType, FirstLogRecType},
        {Section53377, InstrID, FirstInstrID},
    };
}

void WriteLoggerIniDefaults()
{
    const ArkiFunz::IniWriteBatch writes;  // one write per file
    for (const IniDefault& d : LoggerIniDefaults(AppFolder))
        ArkiFunz::WriteIni(d.section, d.key, d.value, IniPath);
}

bool FlagTextToBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !qIsFinite(v))
        throw basic::RuntimeError(basic::Err::TypeMismatch, QStringLiteral("Type mismatch"));
    return v != 0.0;
}

int16_t FirstRunCheck()
{
    try {
        platform::db::Database db = platform::db::Database::open(InstrumentDatabasePath(AppFolder));
        platform::db::Recordset rs = db.openTable(SecurityTable);
        const QVariant flag = rs.value(0);
        if (flag.isNull())
            throw basic::RuntimeError(basic::Err::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
        if (FlagTextToBool(flag.toString())) {
            rs.MoveFirst();
            rs.Edit();
            // The stored 0 reads back as false through FlagTextToBool, so the next start skips
            // this block.
            rs.setValue(0, 0);
            rs.Update();
            rs.close();
            db.close();
            WriteLoggerIniDefaults();
        }
        return 0;
    } catch (const basic::RuntimeError&) {
        return -1;
    }
}

} // namespace Globals
