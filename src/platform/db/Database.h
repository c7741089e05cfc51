#pragma once
// Database files (instr.mdb, Y7XX.mdb, the logger databases) are SQLite 3
// files reached through Qt SQL. Database and Recordset give the program the
// access it was written against: a database opened by file name, a table
// opened by name and walked in table order (rowid), fields by name (any letter
// case) or by position, BOF/EOF with the Move operations, and AddNew / Edit /
// Update / Delete on the current record. SQL runs only with bound parameters.
//
// A recordset reads its rows when it is opened and holds no lock afterwards,
// so a recordset kept open for the whole run never blocks writers; changes
// made elsewhere show in recordsets opened after them.
//
// Statements may call two functions of the program's own besides SQLite's:
// - digest(x): for a text or a blob the BLAKE2b-256 of its bytes as stored (a
//   text and a blob of the same bytes differ), a blob of 32 bytes; NULL for
//   any other value. Alike cells of any size compare as their digests do.
// - left_chars(x, n, tail): a text or blob of more than n characters (a blob
//   read as the text it holds) as its first n characters followed by tail,
//   a text; any other value as it is. The cut falls between characters.
// Either reads the value once, whatever its size.
//
// Every failure raises basic::RuntimeError with the number the original
// database engine gave for the same condition (see DbErr); its text names the
// file. A table or query is read to its end or raises: a damaged page or a
// lock met on the way is never taken for the last row.
#include "platform/basic/RuntimeError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>

namespace platform::db {

namespace DbErr {
constexpr int EngineError = 3000;       // any other failure reported by SQLite
constexpr int UpdateWithoutEdit = 3020; // Update / field write without AddNew or Edit
constexpr int NoCurrentRecord = 3021;
constexpr int FileNotFound = 3024;      // "Couldn't find file"
constexpr int FileInUse = 3045;         // locked by another program or connection
constexpr int Damaged = 3049;           // the file is damaged
constexpr int ReadOnly = 3027;          // database or recordset cannot be updated
constexpr int TableNotFound = 3078;     // no table of that name
constexpr int RecordDeleted = 3167;
constexpr int ItemNotFound = 3265;      // no field of that name / index
constexpr int NotADatabase = 3343;      // "Unrecognized database format"
constexpr int ObjectClosed = 3420;      // database or recordset already closed
} // namespace DbErr

struct Connection;
class Recordset;

class Database {
public:
    // Opens the database file for reading and writing. Raises 3024 when the
    // file does not exist (no file is ever created here), 3045 when another
    // program holds a lock on it, 3049 when it is damaged and 3343 when it is
    // not a database.
    static Database open(const QString& path);
    // Loads the database driver (the first open of a run loads it else). On
    // any thread; an open meanwhile waits for the load.
    static void loadDriver();

    Database() = default;
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Leaving scope releases the database once no recordset uses it any more.
    ~Database();

    bool isOpen() const;
    QString path() const;

    // Closes the database; recordsets opened on it are closed with it.
    void close();

    // A table-type recordset on the named table (letter case ignored), rows
    // in table order. Raises 3078 when there is no such table.
    Recordset openTable(const QString& table) const;
    // A read-only recordset on a SELECT statement; params are bound in order
    // to the statement's '?' placeholders.
    Recordset openQuery(const QString& sql, const QVariantList& params = {}) const;
    // Runs a statement that returns no rows; the result is the number of rows
    // it changed.
    int execute(const QString& sql, const QVariantList& params = {}) const;

    QStringList tableNames() const;
    bool hasTable(const QString& table) const;

private:
    explicit Database(std::shared_ptr<Connection> c) : m_conn(std::move(c)) {}
    std::shared_ptr<Connection> m_conn;
};

class Recordset {
public:
    Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    ~Recordset();

    bool isOpen() const;
    void close();

    // BOF / EOF: before the first record, past the last one. Both are true
    // for a recordset without records. (EOF is a C macro, hence lower case.)
    bool bof() const;
    bool eof() const;
    int RecordCount() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    int fieldCount() const;
    QString fieldName(int index) const;
    // Field of the current record (or of the record being edited or added).
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    QVariant operator[](const QString& field) const { return value(field); }
    QVariant operator[](int index) const { return value(index); }
    // Field write; only between Edit / AddNew and Update.
    void setValue(const QString& field, const QVariant& v);
    void setValue(int index, const QVariant& v);

    void Edit();
    void AddNew();
    // Writes the record being edited or added. After AddNew the new record is
    // placed at the end of the table order; the current record stays.
    void Update();
    void CancelUpdate();
    // Deletes the current record; it stays current (unreadable) until the
    // next move, and MoveNext then reaches the record that followed it.
    void Delete();

    bool isUpdatable() const;

    struct State; // opaque

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<State> s);
    std::unique_ptr<State> d;
};

} // namespace platform::db
