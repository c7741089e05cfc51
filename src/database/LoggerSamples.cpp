/*
 * Writes sample records into the current model's logger database and empties it again. Both
 * models' save procedures turn their samples into rows of bound values and hand them to one shared
 * append, while emptying goes through a second shared procedure. Either way the file is first
 * opened and checked, then changed inside one transaction that is rolled back on an error. Saving
 * passes errors on to the caller; emptying reports database errors in a message box itself.
 */
#include "database/LoggerSamples.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "core/link/PrinterCommands.h"
#include "database/LoggerDb.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Database.h"
#include "platform/cursor/Hourglass.h"
#include "platform/ui/Prompts.h"

#include <QDir>
#include <optional>
#include <QFileInfo>

namespace database {

namespace {

using platform::db::Database;
namespace DbErr = platform::db::DbErr;

// The quotes are needed because the table names are all digits, which SQL would otherwise read as
// a number.
QString quotedTable(const LoggerModel& m)
{
    return QLatin1Char('"') + QLatin1String(m.table) + QLatin1Char('"');
}

// Opens the model's current database for writing: a file that is damaged, or
// that is not a logger database of the model, is never written to.
Database openForWriting(const LoggerModel& m, QString& shown)
{
    const QString path = LoggerFile(m);
    shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // Refuses a path that exists but is no file, such as a folder, before the database layer sees
    // it.
    if (info.exists() && !info.isFile())
        throw basic::RuntimeError(DbErr::NotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(shown));
    Database db = Database::open(path);
    {
        // A sound file answers with the single row "ok"; the first row of any other answer, or no
        // row at all, counts as damage. The block closes this recordset before the checks below.
        platform::db::Recordset check = db.openQuery(QStringLiteral("PRAGMA quick_check"));
        const QString verdict = check.eof() ? QString() : check.value(0).toString();
        if (verdict != QLatin1String("ok"))
            throw basic::RuntimeError(DbErr::Damaged,
                                      QStringLiteral("Cannot write '%1': the database file is damaged (%2).")
                                          .arg(shown, verdict));
    }
    // Stays false when table Device is absent or empty, so both end in the same refusal as a wrong
    // model name.
    bool device = false;
    if (db.hasTable(QStringLiteral("Device"))) {
        platform::db::Recordset rs = db.openTable(QStringLiteral("Device"));
        device = !rs.eof() && rs.value(0).toString().trimmed() == QLatin1String(m.model);
    }
    // Table InstrID is required just for the model that keeps instrument ids. The readings table
    // must be known to exist before its columns are compared.
    if (!device || !db.hasTable(QLatin1String(m.table)) || (m.instrIds && !db.hasTable(QStringLiteral("InstrID"))))
        throw basic::RuntimeError(DbErr::NotADatabase,
                                  QStringLiteral("'%1' is not a logger database of the %2.").arg(shown, m.model));
    CheckReadingsColumns(db, m, shown);
    return db;
}

// Called while another error is being handled: a failing ROLLBACK is swallowed so that the
// caller's rethrow still delivers the first error.
void rollback(const Database& db)
{
    try {
        db.execute(QStringLiteral("ROLLBACK"));
    } catch (const basic::RuntimeError&) {
    }
}

} // namespace

// Stores all rows and the optional instrument id, or nothing. The INSERT names no columns, so each
// row must hold one value per table column, in table order.
void AppendRecords(const LoggerModel& m, const std::vector<QVariantList>& rows, const QString* instrId)
{
    QString shown;
    Database db = openForWriting(m, shown);
    // IMMEDIATE takes the write lock at once, so a file locked by another writer fails here,
    // before any row is inserted.
    db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const QVariantList& row : rows) {
            QStringList marks;
            for (qsizetype i = 0; i < row.size(); ++i)
                marks << QStringLiteral("?");
            // SQLite words a wrong value count as "table ... has N columns but M values were
            // supplied", which the search for "columns" recognizes. The replaced error still
            // passes through the outer handler and its rollback.
            try {
                db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quotedTable(m), marks.join(QLatin1Char(','))),
                           row);
            } catch (const basic::RuntimeError& e) {
                // A table of that name with other columns: another
                // program's database.
                if (e.description().contains(QLatin1String("columns"), Qt::CaseInsensitive))
                    throw basic::RuntimeError(DbErr::NotADatabase,
                                              QStringLiteral("'%1' is not a logger database of the %2 (%3).")
                                                  .arg(shown, m.model, e.description()));
                throw;
            }
        }
        // Runs even when there are no rows, and does not look for an id already stored.
        if (instrId)
            db.execute(QStringLiteral("INSERT INTO \"InstrID\" (\"InstrID\") VALUES (?)"), {*instrId});
        db.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        rollback(db);
        throw;
    }
}

void EmptyLoggerDatabase(const LoggerModel& m)
{
    // Held in an optional so that the hourglass can be ended before the message box opens.
    std::optional<platform::ui::HourglassGuard> hourglass;
    hourglass.emplace();
    try {
        QString shown;
        Database db = openForWriting(m, shown);
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            db.execute(QStringLiteral("DELETE FROM %1").arg(quotedTable(m)));
            if (m.instrIds)
                db.execute(QStringLiteral("DELETE FROM \"InstrID\""));
            db.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            rollback(db);
            throw;
        }
    } catch (const basic::RuntimeError& e) {
        hourglass.reset();
        platform::ui::MsgBox(e.description(), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
        return;
    }
    // Reached after a successful commit; after an error the list in memory stays as it was.
    Globals::ClearInstrIdList();
}

} // namespace database

namespace RQ53377 {

void SaveSamples(int32_t n)
{
    const platform::ui::HourglassGuard hourglass;
    std::vector<QVariantList> rows;
    // Samples count from 1, and a larger n is cut to the array's capacity.
    const int last = std::min<int32_t>(n, Globals::RQ53377SampleCapacity);
    for (int i = 1; i <= last; ++i) {
        const Globals::RQ53377Sample& s = Globals::RQ53377Samples[size_t(i)];
        // The record type marks an entry that holds a sample; every date,
        // 1 January 2000 included, is a real one.
        if (s.RecType == 0)
            continue;
        // The order is that of the table's fields: the view columns read the instrument id from
        // position 6, the tag from 7 and the record type from 8.
        rows.push_back({database::StoredDate(s.SampleDate), database::StoredMoment(s.SampleTime), s.Value[1],
                        s.Value[2], s.Value[3], s.Value[4], s.InstrID, s.TagId, int(s.RecType), s.Remark});
    }
    database::AppendRecords(database::RQ53377Model(), rows, &Globals::RQ53377InstrId);
}

void EmptyDB()
{
    database::EmptyLoggerDatabase(database::RQ53377Model());
}

} // namespace RQ53377

namespace RQ50277 {

// Raw 1234 with divisor 100 gives "12.34", with 10 "123.4". A divisor other than 10, 100 or 1000
// rounds to a whole number; 0 means no reading and gives an empty text.
QString ReadingText(int32_t raw, int16_t divisor)
{
    if (divisor == 0)
        return QString();
    QString mask = QStringLiteral("####0");
    if (divisor == 10)
        mask = QStringLiteral("####0.0");
    else if (divisor == 100)
        mask = QStringLiteral("####0.00");
    else if (divisor == 1000)
        mask = QStringLiteral("####0.000");
    // Stored with a point, so the file reads the same under any regional
    // settings.
    QString text = basic::Format(double(raw) / divisor, mask);
    if (Globals::DecimalSep != QLatin1String("."))
        text.replace(Globals::DecimalSep, QStringLiteral("."));
    return text;
}

void SaveSamples(const std::vector<LogSample>& records, int32_t count)
{
    const platform::ui::HourglassGuard hourglass;
    std::vector<QVariantList> rows;
    // Entry 0 is not used, so five records allow a last index of 4 even when count is 10. An empty
    // vector gives -1 and the loop does not run.
    const int32_t last = std::min<int32_t>(count, int32_t(records.size()) - 1);
    for (int32_t i = 1; i <= last; ++i) {
        const LogSample& r = records[size_t(i)];
        if (!r.present)
            continue;
        const QString reading = ReadingText(r.Raw, r.Divisor);
        // A record without a divisor stores an empty variant instead of an empty text. The three
        // blank texts hold positions 4 to 6, keeping the tag at 7 and the parameter name at 10,
        // where the view columns look for them.
        rows.push_back({database::StoredDate(r.When), database::StoredMoment(r.When),
                        r.Divisor == 0 ? QVariant() : QVariant(reading), QString::number(double(r.Value), 'g', 7),
                        QString(), QString(), QString(), r.TagID, int(r.Parameter), r.Remark, r.ParameterName});
    }
    // No id is passed, as this model's database has no InstrID table to require.
    database::AppendRecords(database::RQ50277Model(), rows, nullptr);
}

void EmptyDB()
{
    database::EmptyLoggerDatabase(database::RQ50277Model());
}

} // namespace RQ50277
