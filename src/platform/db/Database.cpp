/*
 * Opens SQLite files through Qt SQL and offers their rows as recordsets with a current record and
 * an edit buffer. A Database and its recordsets share one Connection, so closing the Database
 * closes them too. Opening a table or a query reads the whole result into memory; moves and reads
 * then work on that copy, while Update() and Delete() run a statement first and change the copy
 * only when it succeeded. Failures of prepared statements pass through raiseSqlError(), which
 * turns SQLite's codes and texts into numbered runtime errors.
 */
#include "platform/db/Database.h"
#include "platform/db/SqlError.h"
#include "platform/db/SqlFunctions.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace platform::db {

using basic::RuntimeError;

// One Qt SQL connection, shared by a Database and the recordsets opened on it.
struct Connection {
    // The key of the connection in Qt's registry. The struct keeps this name and no QSqlDatabase,
    // because Qt wants every handle gone before a connection is removed.
    QString name;
    QString path;
    bool open = false;

    ~Connection() { close(); }

    void close()
    {
        if (!open)
            return;
        // Cleared first, so that a second call, such as the one from the destructor, does nothing.
        open = false;
        {
            // The inner scope ends this handle before removeDatabase(); a handle still alive there
            // would leave the connection in use.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QSqlDatabase db() const
    {
        if (!open)
            throw RuntimeError(DbErr::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
        // The false tells Qt not to open the connection by itself if it is closed.
        return QSqlDatabase::database(name, false);
    }
};

namespace {

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    // A quote inside a quoted SQL name is written twice: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// SQLite's primary result codes that get their own error.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

QString textOf(const QSqlError& e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// The error number a failure reported by SQLite is raised with.
int errorNumberOf(const QSqlError& e)
{
    const QString text = textOf(e);
    bool numeric = false;
    // SQLite puts its primary code in the low byte of an extended one: 261 & 0xFF = 5, which is
    // SqliteBusy.
    const int code = e.nativeErrorCode().toInt(&numeric) & 0xFF;
    const auto is = [&](int c, const char* words) {
        // The words are the second way to recognise an error, for when the driver's code is no
        // number or a different one.
        return (numeric && code == c) || text.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    // Tested first and by text alone, so a message that speaks of read-only wins over the codes
    // below.
    if (text.contains(QLatin1String("readonly"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("read-only"), Qt::CaseInsensitive))
        return DbErr::ReadOnly;
    if (is(SqliteBusy, "database is locked") || is(SqliteLocked, "database table is locked"))
        return DbErr::FileInUse;
    if (is(SqliteCorrupt, "malformed"))
        return DbErr::Damaged;
    if (is(SqliteNotADatabase, "not a database"))
        return DbErr::NotADatabase;
    return DbErr::EngineError;
}

QSqlQuery prepareAndRun(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    // Forward-only spares Qt from caching the rows; they can be stepped through once, with next(),
    // which is how the callers here use them.
    q.setForwardOnly(true);
    // raiseSqlError() does not return, so a query handed back by this function has been run.
    if (!q.prepare(sql))
        raiseSqlError(q.lastError(), db.databaseName());
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        raiseSqlError(q.lastError(), db.databaseName());
    return q;
}

// Called after a loop over q.next(): a step that stopped on an error (a
// damaged page, a lock) must not pass for the end of the rows.
void requireAllRowsRead(const QSqlQuery& q, const QString& path)
{
    if (q.lastError().isValid())
        raiseSqlError(q.lastError(), path);
}

// The stored name of a table, found without regard to letter case; empty
// when the database has no such table.
QString storedTableName(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q = prepareAndRun(
        db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table});
    if (q.next())
        return q.value(0).toString();
    // No row can mean no such table or a failed step; only the first may be answered with an empty
    // name.
    requireAllRowsRead(q, db.databaseName());
    return QString();
}

} // namespace

void raiseSqlError(const QSqlError& e, const QString& path)
{
    const QString text = textOf(e);
    // Each branch throws, and callers rely on that: they carry on after the call as if the error
    // case were closed.
    switch (errorNumberOf(e)) {
    case DbErr::ReadOnly:
        throw RuntimeError(DbErr::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    case DbErr::FileInUse:
        // The two-value arg() fills both places in one pass, so a path that itself contains "%2"
        // is left alone.
        throw RuntimeError(DbErr::FileInUse,
                           QStringLiteral("Could not use '%1'; file already in use by another program (%2).")
                               .arg(path, text));
    case DbErr::Damaged:
        throw RuntimeError(DbErr::Damaged,
                           QStringLiteral("Cannot read '%1': the database file is damaged (%2).").arg(path, text));
    case DbErr::NotADatabase:
        throw RuntimeError(DbErr::NotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path));
    default:
        throw RuntimeError(DbErr::EngineError, QStringLiteral("%1 ('%2')").arg(text, path));
    }
}

// ---------------------------------------------------------------- Database

void Database::loadDriver()
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("db8944-driver-%1").arg(++serial);
    // Adding a connection makes Qt load the SQLite driver; no database file is opened. The name
    // has its own prefix and counter, so it cannot clash with those of open().
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QSqlDatabase::removeDatabase(name);
}

Database Database::open(const QString& path)
{
    static std::atomic<int> serial{0};
    const QFileInfo info(path);
    // SQLite would create a missing file; the original engine refused it.
    if (!info.isFile())
        throw RuntimeError(DbErr::FileNotFound, QStringLiteral("Couldn't find file '%1'.").arg(path));

    auto conn = std::make_shared<Connection>();
    // A fresh number for each call lets the same file be opened several times, each on its own
    // connection.
    conn->name = QStringLiteral("db8944-%1").arg(++serial);
    conn->path = path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn->name);
        db.setDatabaseName(path);
        // Has to be set before open(). A statement that meets another program's lock waits up to
        // 2000 ms before it fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        conn->open = db.open();
        if (!conn->open) {
            const QString text = db.lastError().text();
            // conn->open is false here, so the destructor of Connection would not remove the name;
            // it is done by hand, after the handle is dropped.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(conn->name);
            throw RuntimeError(DbErr::NotADatabase,
                               QStringLiteral("Unrecognized database format '%1'. %2").arg(path, text));
        }
        // SQLite reads the header lazily: the first statement tells whether
        // the file is a database at all. A lock held by another program and
        // a damaged file are told apart from a file that is no database.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QSqlError error = probe.lastError();
            // The query and the handle both hold on to the connection, so they are emptied before
            // close() removes it.
            probe = QSqlQuery();
            db = QSqlDatabase();
            conn->close();
            const int number = errorNumberOf(error);
            // Only these two errors keep their own number; any other failure of the probe is
            // reported as an unknown format.
            if (number == DbErr::FileInUse || number == DbErr::Damaged)
                raiseSqlError(error, path);
            throw RuntimeError(DbErr::NotADatabase,
                               QStringLiteral("Unrecognized database format '%1'.").arg(path));
        }
        // Without them a statement that calls them fails, and says so.
        registerSqlFunctions(db);
    }
    return Database(std::move(conn));
}

Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

bool Database::isOpen() const { return m_conn && m_conn->open; }
QString Database::path() const { return m_conn ? m_conn->path : QString(); }

void Database::close()
{
    // Marks the shared connection closed, so recordsets opened on it raise ObjectClosed from now
    // on. Destroying a Database without this call leaves the connection open for as long as a
    // recordset holds it.
    if (m_conn)
        m_conn->close();
    m_conn.reset();
}

QStringList Database::tableNames() const
{
    if (!m_conn)
        throw RuntimeError(DbErr::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
    // An underscore is a wildcard in LIKE, so it is escaped with '!'; this hides SQLite's own
    // tables, such as sqlite_sequence, but not a table named sqliteX.
    QSqlQuery q = prepareAndRun(
        m_conn->db(),
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name"),
        {});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    requireAllRowsRead(q, m_conn->path);
    return names;
}

bool Database::hasTable(const QString& table) const
{
    if (!m_conn)
        throw RuntimeError(DbErr::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
    return !storedTableName(m_conn->db(), table).isEmpty();
}

int Database::execute(const QString& sql, const QVariantList& params) const
{
    if (!m_conn)
        throw RuntimeError(DbErr::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
    QSqlQuery q = prepareAndRun(m_conn->db(), sql, params);
    return q.numRowsAffected();
}

// --------------------------------------------------------------- Recordset

struct Recordset::State {
    enum class Mode { None, Edit, Add };
    std::shared_ptr<Connection> conn;
    QString table;                  // stored table name; empty for a query
    QStringList fields;
    // Runs in step with rows: entry i is the key of rows[i], so both must be added to and removed
    // from together.
    QVector<qint64> rowids;         // table recordsets only
    QVector<QVariantList> rows;
    int pos = 0;                    // -1 BOF, rows.size() EOF
    // While this is set, pos already points at the record after the deleted one, or past the end.
    bool currentDeleted = false;
    Mode mode = Mode::None;
    // Holds one value per field while mode is Edit or Add, and is empty otherwise.
    QVariantList buffer;

    void requireOpen() const
    {
        if (!conn || !conn->open)
            throw RuntimeError(DbErr::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
    }
    bool hasCurrent() const { return pos >= 0 && pos < rows.size(); }
    void requireCurrent() const
    {
        // Comes before the position check, since pos may well be valid after a delete but then
        // names the next record.
        if (currentDeleted)
            throw RuntimeError(DbErr::RecordDeleted, QStringLiteral("Record is deleted."));
        if (!hasCurrent())
            throw RuntimeError(DbErr::NoCurrentRecord, QStringLiteral("No current record."));
    }
    void requireUpdatable() const
    {
        if (table.isEmpty())
            throw RuntimeError(DbErr::ReadOnly,
                               QStringLiteral("Cannot update. Database or object is read-only."));
    }
    int indexOf(const QString& field) const
    {
        // The first match wins when a query returns two columns of the same name; the later one
        // can be reached by index only.
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
                return i;
        throw RuntimeError(DbErr::ItemNotFound,
                           QStringLiteral("Item not found in this collection. (%1)").arg(field));
    }
    void checkIndex(int index) const
    {
        if (index < 0 || index >= fields.size())
            throw RuntimeError(DbErr::ItemNotFound,
                               QStringLiteral("Item not found in this collection. (%1)").arg(index));
    }
    // A move ends an edit that was not written, as it did in the original.
    void leaveRecord()
    {
        mode = Mode::None;
        buffer.clear();
        currentDeleted = false;
    }
};

namespace {

std::unique_ptr<Recordset::State> stateFromQuery(QSqlQuery& q, bool withRowid, const QString& path)
{
    auto s = std::make_unique<Recordset::State>();
    const QSqlRecord rec = q.record();
    // In a table recordset column 0 is the rowid put in front by openTable(); it is kept apart and
    // does not show up as a field.
    for (int i = withRowid ? 1 : 0; i < rec.count(); ++i)
        s->fields << rec.fieldName(i);
    const int first = withRowid ? 1 : 0;
    // Reads to the end at once, so the recordset is a snapshot: later changes by others do not
    // appear. pos starts at 0, which is the first record, or the end when there are no rows.
    while (q.next()) {
        QVariantList row;
        row.reserve(s->fields.size());
        for (int i = first; i < rec.count(); ++i)
            row << q.value(i);
        if (withRowid)
            s->rowids << q.value(0).toLongLong();
        s->rows << row;
    }
    requireAllRowsRead(q, path);
    return s;
}

} // namespace

Recordset Database::openTable(const QString& table) const
{
    if (!m_conn)
        throw RuntimeError(DbErr::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
    std::unique_ptr<Recordset::State> s;
    {
        const QSqlDatabase db = m_conn->db();
        const QString stored = storedTableName(db, table);
        if (stored.isEmpty())
            throw RuntimeError(DbErr::TableNotFound,
                               QStringLiteral("Cannot find the input table or query '%1'.").arg(table));
        // The name is the table's own stored name, so quoting it is enough.
        QSqlQuery q = prepareAndRun(
            db, QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(quoteIdentifier(stored)), {});
        // The rowid read along with each row is what Update() and Delete() later use to find it.
        s = stateFromQuery(q, true, m_conn->path);
        s->table = stored;
    }
    s->conn = m_conn;
    return Recordset(std::move(s));
}

Recordset Database::openQuery(const QString& sql, const QVariantList& params) const
{
    if (!m_conn)
        throw RuntimeError(DbErr::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
    std::unique_ptr<Recordset::State> s;
    {
        QSqlQuery q = prepareAndRun(m_conn->db(), sql, params);
        // The table name stays empty here, which is what makes a query recordset read-only in
        // requireUpdatable().
        s = stateFromQuery(q, false, m_conn->path);
    }
    s->conn = m_conn;
    return Recordset(std::move(s));
}

Recordset::Recordset() = default;
Recordset::Recordset(std::unique_ptr<State> s) : d(std::move(s)) {}
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

bool Recordset::isOpen() const { return d && d->conn && d->conn->open; }

void Recordset::close() { d.reset(); }

// d is null in a recordset that was default-constructed, closed or moved from, so it is tested
// before it is used. The do-while makes the macro a single statement.
#define REQUIRE_OPEN()                                                                                     \
    do {                                                                                                   \
        if (!d)                                                                                            \
            throw RuntimeError(DbErr::ObjectClosed, QStringLiteral("Object invalid or no longer set.")); \
        d->requireOpen();                                                                                  \
    } while (0)

bool Recordset::bof() const
{
    REQUIRE_OPEN();
    return d->rows.isEmpty() || (!d->currentDeleted && d->pos < 0);
}

bool Recordset::eof() const
{
    REQUIRE_OPEN();
    // While a deleted record is current this is false, even if it was the last one left; the
    // MoveNext() that follows makes it true. A loop that deletes and then moves on thus ends
    // properly.
    return d->rows.isEmpty() ? !d->currentDeleted : (!d->currentDeleted && d->pos >= d->rows.size());
}

int Recordset::RecordCount() const
{
    REQUIRE_OPEN();
    return d->rows.size();
}

void Recordset::MoveFirst()
{
    REQUIRE_OPEN();
    // Tested before leaveRecord(), so a move that fails leaves a pending edit as it was.
    if (d->rows.isEmpty())
        throw RuntimeError(DbErr::NoCurrentRecord, QStringLiteral("No current record."));
    d->leaveRecord();
    d->pos = 0;
}

void Recordset::MoveLast()
{
    REQUIRE_OPEN();
    if (d->rows.isEmpty())
        throw RuntimeError(DbErr::NoCurrentRecord, QStringLiteral("No current record."));
    d->leaveRecord();
    d->pos = d->rows.size() - 1;
}

void Recordset::MoveNext()
{
    REQUIRE_OPEN();
    if (d->currentDeleted) {
        // The deleted record's place is already taken by the one after it.
        d->leaveRecord();
        return;
    }
    if (d->pos >= d->rows.size())
        throw RuntimeError(DbErr::NoCurrentRecord, QStringLiteral("No current record."));
    d->leaveRecord();
    // From before the first record (-1) this lands on record 0; from the last one it lands past
    // the end, where one more move raises an error.
    ++d->pos;
}

void Recordset::MovePrevious()
{
    REQUIRE_OPEN();
    if (!d->currentDeleted && d->pos < 0)
        throw RuntimeError(DbErr::NoCurrentRecord, QStringLiteral("No current record."));
    d->leaveRecord();
    // Example: of A, B, C the record B at 1 is deleted and C takes its place; the step back gives
    // 0, which is A.
    d->pos = std::min<int>(d->pos, d->rows.size()) - 1;
}

int Recordset::fieldCount() const
{
    REQUIRE_OPEN();
    return d->fields.size();
}

QString Recordset::fieldName(int index) const
{
    REQUIRE_OPEN();
    d->checkIndex(index);
    return d->fields[index];
}

QVariant Recordset::value(int index) const
{
    REQUIRE_OPEN();
    d->checkIndex(index);
    // During an edit the pending values are read. This comes before the test for a current record,
    // because AddNew() works without one.
    if (d->mode != State::Mode::None)
        return d->buffer[index];
    d->requireCurrent();
    return d->rows[d->pos][index];
}

QVariant Recordset::value(const QString& field) const
{
    REQUIRE_OPEN();
    return value(d->indexOf(field));
}

void Recordset::setValue(int index, const QVariant& v)
{
    REQUIRE_OPEN();
    d->checkIndex(index);
    if (d->mode == State::Mode::None)
        throw RuntimeError(DbErr::UpdateWithoutEdit,
                           QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    // Only the buffer changes; the row and the database follow in Update().
    d->buffer[index] = v;
}

void Recordset::setValue(const QString& field, const QVariant& v)
{
    REQUIRE_OPEN();
    setValue(d->indexOf(field), v);
}

bool Recordset::isUpdatable() const
{
    return isOpen() && !d->table.isEmpty();
}

void Recordset::Edit()
{
    REQUIRE_OPEN();
    d->requireUpdatable();
    d->requireCurrent();
    d->mode = State::Mode::Edit;
    // A copy, so CancelUpdate() or a move can drop the changes and the row keeps its old values.
    d->buffer = d->rows[d->pos];
}

void Recordset::AddNew()
{
    REQUIRE_OPEN();
    d->requireUpdatable();
    d->mode = State::Mode::Add;
    // One invalid QVariant per field, which is bound as NULL if it is not set. pos does not move,
    // so after CancelUpdate() the same record is current.
    d->buffer = QVariantList(d->fields.size());
}

void Recordset::CancelUpdate()
{
    REQUIRE_OPEN();
    d->mode = State::Mode::None;
    d->buffer.clear();
}

void Recordset::Update()
{
    REQUIRE_OPEN();
    if (d->mode == State::Mode::None)
        throw RuntimeError(DbErr::UpdateWithoutEdit,
                           QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const QString table = quoteIdentifier(d->table);
    QStringList cols;
    for (const QString& f : d->fields)
        cols << quoteIdentifier(f);
    // The values follow the order of fields, as do the columns in both statements; the place
    // holders are filled by position.
    QVariantList params = d->buffer;
    if (d->mode == State::Mode::Edit) {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        // The rowid goes last, for the final mark: with fields a and b the text ends in SET "a" =
        // ?, "b" = ? WHERE rowid = ?.
        params << d->rowids[d->pos];
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QStringLiteral(", ")));
        {
            QSqlQuery q = prepareAndRun(d->conn->db(), sql, params);
        }
        // Reached only when the statement succeeded. After a failure mode and buffer are still
        // there, so the caller can correct the values and call Update() again, or cancel.
        d->rows[d->pos] = d->buffer;
    } else {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        qint64 rowid = 0;
        {
            QSqlQuery q = prepareAndRun(d->conn->db(), sql, params);
            // Has to be read while the query still exists, hence the variable outside the block.
            rowid = q.lastInsertId().toLongLong();
        }
        // A new rowid is above every other one, so the record joins at the end.
        const bool wasAtEnd = d->pos >= d->rows.size();
        d->rowids << rowid;
        d->rows << d->buffer;
        // With three rows and pos at 3 (the end), the new record takes index 3; pos moves to 4, or
        // the new record would become the current one unasked.
        if (wasAtEnd)
            d->pos = d->rows.size(); // stays past the last record
    }
    d->mode = State::Mode::None;
    d->buffer.clear();
}

void Recordset::Delete()
{
    REQUIRE_OPEN();
    d->requireUpdatable();
    d->requireCurrent();
    {
        // The database goes first: if the statement throws, the copy in memory still has the
        // record.
        QSqlQuery q = prepareAndRun(
            d->conn->db(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdentifier(d->table)),
            {d->rowids[d->pos]});
    }
    d->rows.removeAt(d->pos);
    d->rowids.removeAt(d->pos);
    d->mode = State::Mode::None;
    d->buffer.clear();
    // pos stays where it is and now names the next record; the flag keeps value() and Edit() from
    // touching that one until a move has been made.
    d->currentDeleted = true;
}

#undef REQUIRE_OPEN

} // namespace platform::db
