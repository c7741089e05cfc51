#include "database/FirstRun.h"

#include "app/Globals.h"
#include "app/InstrumentDatabase.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Database.h"

namespace Globals {

QVector<IniDefault> LoggerIniDefaults(const QString& folder)
{
    const QString s50277 = QStringLiteral("50277");
    const QString s53377 = QStringLiteral("53377");
    const QString startDate = QStringLiteral("2005/01/01");
    const QString endDate = QStringLiteral("2006/01/01");
    const QString midnight = QStringLiteral("00:00");
    const QString noTag = QStringLiteral("00000000000000");
    return {
        {s50277, QStringLiteral("LastMDBFile"), folder + QStringLiteral("RQ50277.mdb")},
        {s50277, QStringLiteral("StartDate"), startDate},
        {s50277, QStringLiteral("StartTime"), midnight},
        {s50277, QStringLiteral("EndDate"), endDate},
        {s50277, QStringLiteral("EndTime"), midnight},
        {s50277, QStringLiteral("Parameter"), QStringLiteral("0")},
        {s50277, QStringLiteral("TagID"), noTag},
        {s50277, QStringLiteral("TimeSelect"), QStringLiteral("0")},
        {s53377, QStringLiteral("LastMDBFile"), folder + QStringLiteral("RQ53377.mdb")},
        {s53377, QStringLiteral("StartDate"), startDate},
        {s53377, QStringLiteral("StartTime"), midnight},
        {s53377, QStringLiteral("EndDate"), endDate},
        {s53377, QStringLiteral("EndTime"), midnight},
        {s53377, QStringLiteral("TagID"), noTag},
        {s53377, QStringLiteral("TimeSelect"), QStringLiteral("0")},
        {s53377, QStringLiteral("LogRecType"), QStringLiteral("2")},
        {s53377, QStringLiteral("InstrID"), QStringLiteral("All")},
    };
}

void WriteLoggerIniDefaults(const IniWriteFn& writeIni)
{
    for (const IniDefault& d : LoggerIniDefaults(AppFolder))
        writeIni(d.section, d.key, d.value);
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

int16_t FirstRunCheck(const IniWriteFn& writeIni)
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
            rs.setValue(0, 0);
            rs.Update();
            rs.close();
            db.close();
            WriteLoggerIniDefaults(writeIni);
        }
        return 0;
    } catch (const basic::RuntimeError&) {
        return -1;
    }
}

} // namespace Globals
