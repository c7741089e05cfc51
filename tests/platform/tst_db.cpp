/*
 * Puts Database and Recordset through reading, moving, editing, deleting, failing to open, damage
 * and locking, on files in a temporary folder. Many tests build a small Models table with makeDb,
 * change it through one recordset and read it through a new one to see what reached the file.
 * Expected errors are compared by number, through RaisedNumber or a catch of basic::RuntimeError.
 * The damage and lock tests work on copies of the shipped database and use the shipped file as the
 * reference.
 */
#include "RaisedError.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using platform::db::Database;
using platform::db::Recordset;
namespace DbErr = platform::db::DbErr;

namespace {

// Every row of every table, each row's fields joined.
QMap<QString, QStringList> allRows(const Database& db)
{
    QMap<QString, QStringList> tables;
    for (const QString& table : db.tableNames()) {
        Recordset rs = db.openTable(table);
        QStringList& rows = tables[table];
        // Counts up to RecordCount instead of stopping at eof, so a table that ends early raises
        // an error at the read instead of giving a shorter list.
        for (int i = 0; i < rs.RecordCount(); ++i) {
            QStringList fields;
            for (int f = 0; f < rs.fieldCount(); ++f)
                fields << rs.value(f).toString();
            rows << fields.join(QLatin1Char('|'));
            rs.MoveNext();
        }
    }
    return tables;
}

// APP_BIN_DIR has to be a string literal defined by the build, because it is joined to the file
// name at compile time.
const QString kShippedDatabase = QStringLiteral(APP_BIN_DIR "/instr.mdb");

// Reads one field from the first record to the last, wherever the recordset stood before, and
// leaves it past the end; callers rely on that for their eof checks. An empty recordset returns
// early because MoveFirst raises an error on it.
QStringList walk(Recordset& rs, const QString& field)
{
    QStringList out;
    if (rs.RecordCount() == 0)
        return out;
    rs.MoveFirst();
    while (!rs.eof()) {
        out << rs.value(field).toString();
        rs.MoveNext();
    }
    return out;
}

} // namespace

// The tests share one temporary folder, which lasts as long as this object. Files from earlier
// tests and data rows are therefore still there, and a test that reuses a name must remove or
// truncate the old file first.
class TestDb : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // A database with table Models(Model, n) holding the given rows in order.
    Database makeDb(const QStringList& models)
    {
        QFile::remove(m_path);
        QFile f(m_path);
        f.open(QIODevice::WriteOnly); // an empty file is an empty database
        f.close();
        Database db = Database::open(m_path);
        db.execute(QStringLiteral("CREATE TABLE Models (Model TEXT, n INTEGER)"));
        // n numbers the rows from 1 in list order: {"A", "B"} gives (A, 1) and (B, 2).
        int n = 0;
        for (const QString& m : models)
            db.execute(QStringLiteral("INSERT INTO Models (Model, n) VALUES (?, ?)"), {m, ++n});
        return db;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so m_path is set before
    // makeDb uses it.
    void init() { m_path = m_dir.filePath(QStringLiteral("t.mdb")); }

    void walksTableOrderWithFieldsByNameOrIndex()
    {
        Database db = makeDb({"KT 704", "RQ 988", "PH 614"});
        // Table order is insertion order, not sorted and not by any key.
        db.execute(QStringLiteral("DELETE FROM Models WHERE Model = 'KT 704'"));
        db.execute(QStringLiteral("INSERT INTO Models (Model, n) VALUES ('AA 1', 9)"));
        // The table now holds (RQ 988, 2), (PH 614, 3) and (AA 1, 9). Table and field names are
        // matched without regard to case, and a newly opened recordset stands on its first record.
        Recordset rs = db.openTable(QStringLiteral("models"));
        QCOMPARE(rs.RecordCount(), 3);
        QVERIFY(!rs.bof());
        QVERIFY(!rs.eof());
        QCOMPARE(rs.value(QStringLiteral("MODEL")).toString(), QStringLiteral("RQ 988"));
        QCOMPARE(rs.value(0).toString(), QStringLiteral("RQ 988"));
        QCOMPARE(rs[QStringLiteral("n")].toInt(), 2);
        QCOMPARE(rs.fieldCount(), 2);
        QCOMPARE(rs.fieldName(1), QStringLiteral("n"));
        QCOMPARE(walk(rs, QStringLiteral("model")), QStringList({"RQ 988", "PH 614", "AA 1"}));
        QVERIFY(rs.eof());
        QCOMPARE(RaisedNumber([&] { rs.MoveNext(); }), DbErr::NoCurrentRecord);
        QCOMPARE(RaisedNumber([&] { rs.value(0); }), DbErr::NoCurrentRecord);
        // One step back from past the end lands on the last record. In the same way, one step
        // before the first record is allowed and sets bof; only a second step raises the error.
        rs.MovePrevious();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("AA 1"));
        rs.MoveFirst();
        rs.MovePrevious();
        QVERIFY(rs.bof());
        QCOMPARE(RaisedNumber([&] { rs.MovePrevious(); }), DbErr::NoCurrentRecord);
        rs.MoveLast();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("AA 1"));
        QCOMPARE(RaisedNumber([&] { rs.value(QStringLiteral("nosuch")); }), DbErr::ItemNotFound);
        // Two fields have the indexes 0 and 1, so 2 is the first index out of range.
        QCOMPARE(RaisedNumber([&] { rs.value(2); }), DbErr::ItemNotFound);
    }

    void emptyTableIsBofAndEof()
    {
        Database db = makeDb({});
        Recordset rs = db.openTable(QStringLiteral("Models"));
        QVERIFY(rs.bof());
        QVERIFY(rs.eof());
        QCOMPARE(rs.RecordCount(), 0);
        // With no records there is nothing to stand on, so even MoveFirst raises an error, unlike
        // on a filled table.
        QCOMPARE(RaisedNumber([&] { rs.MoveFirst(); }), DbErr::NoCurrentRecord);
        QCOMPARE(RaisedNumber([&] { rs.value(0); }), DbErr::NoCurrentRecord);
        QCOMPARE(RaisedNumber([&] { rs.Edit(); }), DbErr::NoCurrentRecord);
    }

    void editAndAddNewAreWrittenOnUpdateOnly()
    {
        Database db = makeDb({"A", "B"});
        Recordset rs = db.openTable(QStringLiteral("Models"));
        // Neither setting a value nor Update is accepted before Edit or AddNew has opened the edit
        // buffer.
        QCOMPARE(RaisedNumber([&] { rs.setValue(0, "X"); }), DbErr::UpdateWithoutEdit);
        QCOMPARE(RaisedNumber([&] { rs.Update(); }), DbErr::UpdateWithoutEdit);

        rs.Edit();
        rs.setValue(QStringLiteral("model"), QStringLiteral("A2"));
        QCOMPARE(rs.value(0).toString(), QStringLiteral("A2")); // the edit buffer
        rs.Update();
        rs.MoveNext();
        rs.Edit();
        rs.setValue(0, QStringLiteral("lost"));
        rs.MoveFirst(); // a move drops an edit not written
        rs.MoveNext();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("B"));
        rs.Edit();
        rs.setValue(0, QStringLiteral("lost too"));
        rs.CancelUpdate();

        // AddNew from the first record: the new record goes to the end and the
        // current record stays where it was.
        rs.MoveFirst();
        rs.AddNew();
        rs.setValue(QStringLiteral("Model"), QStringLiteral("C"));
        rs.setValue(QStringLiteral("n"), 3);
        rs.Update();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("A2"));
        QCOMPARE(rs.RecordCount(), 3);

        // A new recordset reads the table afresh, which shows that neither dropped edit of B was
        // written. The walk also leaves it past the end for the next step.
        Recordset again = db.openTable(QStringLiteral("Models"));
        QCOMPARE(walk(again, QStringLiteral("Model")), QStringList({"A2", "B", "C"}));

        // AddNew past the end keeps the recordset past the end.
        QVERIFY(again.eof());
        again.AddNew();
        again.setValue(0, QStringLiteral("D"));
        again.Update();
        QVERIFY(again.eof());
        QCOMPARE(walk(again, QStringLiteral("Model")), QStringList({"A2", "B", "C", "D"}));
    }

    void deleteKeepsPlaceUntilNextMove()
    {
        Database db = makeDb({"A", "B", "C"});
        Recordset rs = db.openTable(QStringLiteral("Models"));
        rs.MoveNext();
        rs.Delete();
        QVERIFY(!rs.eof());
        // The deleted record B stays current but cannot be read. The next move goes to C, so no
        // record is skipped.
        QCOMPARE(RaisedNumber([&] { rs.value(0); }), DbErr::RecordDeleted);
        rs.MoveNext();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("C"));
        QCOMPARE(rs.RecordCount(), 2);

        // Emptying a table record by record, as the logger databases do.
        rs.MoveFirst();
        while (!rs.eof()) {
            rs.Delete();
            // Delete does not move on by itself, so without this step the loop would stay on the
            // deleted record and never reach eof.
            rs.MoveNext();
        }
        QCOMPARE(db.openTable(QStringLiteral("Models")).RecordCount(), 0);
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("missing file") << "missing" << DbErr::FileNotFound;
        QTest::newRow("a folder") << "folder" << DbErr::FileNotFound;
        QTest::newRow("not a database") << "text" << DbErr::NotADatabase;
        QTest::newRow("missing table") << "notable" << DbErr::TableNotFound;
    }

    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        // Counted before the attempt, so that a connection left open by a failed open or openTable
        // shows up as a difference at the end.
        const int connections = QSqlDatabase::connectionNames().size();
        QString path = m_dir.filePath(QStringLiteral("f-") + kind + QStringLiteral(".mdb"));
        if (kind == QLatin1String("folder")) {
            path = m_dir.path();
        } else if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[General]\r\nName=not a database at all, just some text that fills a page\r\n");
        } else if (kind == QLatin1String("notable")) {
            // An empty file opens as a database without tables, so here the error comes from
            // openTable and not from the open.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The Database lives inside the lambda, so it is destroyed when the error leaves it,
        // before the connections are counted again.
        const int got = RaisedNumber([&] {
            Database db = Database::open(path);
            db.openTable(QStringLiteral("Bench"));
        });
        QCOMPARE(got, error);
        // No file is created and no connection is left behind.
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFile::exists(path));
        QCOMPARE(QSqlDatabase::connectionNames().size(), connections);
    }

    void tableNamesAndValuesNeverBecomeSql()
    {
        Database db = makeDb({"A"});
        db.execute(QStringLiteral("CREATE TABLE \"53377\" (Tag TEXT)"));
        // Pasted between quotes into the WHERE clause below, this would read Model = 'x' OR
        // '1'='1' and match every row. Bound as a value it is plain text and matches none, hence
        // the expected count of 0.
        const QString hostile = QStringLiteral("x' OR '1'='1");
        db.execute(QStringLiteral("INSERT INTO \"53377\" (Tag) VALUES (?)"), {hostile});
        Recordset numeric = db.openTable(QStringLiteral("53377"));
        QCOMPARE(numeric.value(0).toString(), hostile);
        // The quote in this name would end a quoted table name and let the rest run as a
        // statement. It has to be looked up as one unknown name, and Models must still exist
        // afterwards.
        QCOMPARE(RaisedNumber([&] { db.openTable(QStringLiteral("Models\"; DROP TABLE Models; --")); }),
                 DbErr::TableNotFound);
        QVERIFY(db.hasTable(QStringLiteral("Models")));
        Recordset none = db.openQuery(QStringLiteral("SELECT * FROM Models WHERE Model = ?"), {hostile});
        QCOMPARE(none.RecordCount(), 0);
        Recordset one = db.openQuery(QStringLiteral("SELECT Model FROM Models WHERE n = ?"), {1});
        QCOMPARE(one.value(QStringLiteral("model")).toString(), QStringLiteral("A"));
        // A query recordset cannot be changed.
        QCOMPARE(RaisedNumber([&] { one.Edit(); }), DbErr::ReadOnly);
        QCOMPARE(RaisedNumber([&] { one.Delete(); }), DbErr::ReadOnly);
        QCOMPARE(RaisedNumber([&] { db.openQuery(QStringLiteral("SELEC nonsense")); }), DbErr::EngineError);
        // Models was created first, so the names do not come in order of creation.
        QCOMPARE(db.tableNames(), QStringList({"53377", "Models"}));
    }

    void keptRecordsetDoesNotBlockOtherWriters()
    {
        Database db = makeDb({"A", "B"});
        Recordset kept = db.openTable(QStringLiteral("Models"));
        // The first recordset stays open on B while a second connection changes A. A read lock
        // still held by it would make the other Update fail; afterwards it must still be able to
        // write B itself.
        kept.MoveNext();
        Database other = Database::open(m_path);
        Recordset rs = other.openTable(QStringLiteral("Models"));
        rs.Edit();
        rs.setValue(0, QStringLiteral("A2"));
        rs.Update();
        kept.Edit();
        kept.setValue(0, QStringLiteral("B2"));
        kept.Update();
        Recordset check = other.openTable(QStringLiteral("Models"));
        QCOMPARE(walk(check, QStringLiteral("Model")), QStringList({"A2", "B2"}));
    }

    void closingTheDatabaseClosesItsRecordsets()
    {
        const int connections = QSqlDatabase::connectionNames().size();
        Recordset kept;
        {
            Database db = makeDb({"A"});
            kept = db.openTable(QStringLiteral("Models"));
        }
        // The database left scope without Close: its recordset still works.
        QCOMPARE(kept.value(0).toString(), QStringLiteral("A"));
        // The recordset kept the connection open after its database went out of scope, so the
        // count is back at its starting value only after this close.
        kept.close();
        QCOMPARE(QSqlDatabase::connectionNames().size(), connections);

        Database db = Database::open(m_path);
        Recordset rs = db.openTable(QStringLiteral("Models"));
        // An explicit close differs from leaving scope: it also closes the recordsets opened from
        // the database, and both objects then raise ObjectClosed.
        db.close();
        QVERIFY(!rs.isOpen());
        QCOMPARE(RaisedNumber([&] { rs.value(0); }), DbErr::ObjectClosed);
        QCOMPARE(RaisedNumber([&] { db.openTable(QStringLiteral("Models")); }), DbErr::ObjectClosed);
        QCOMPARE(QSqlDatabase::connectionNames().size(), connections);
    }

    // A page of the shipped instrument database damaged: every table is read
    // whole or the read fails naming the file; never a shorter table.
    void damagedDatabaseNeverReadsShort_data()
    {
        QTest::addColumn<int>("page");
        // Pages are taken as 4096 bytes and counted from 1, so a file of 40960 bytes gives rows
        // for pages 2 to 10. Page 1 is left out because it begins with the SQLite file signature;
        // damage there would make the file no database at all.
        const qint64 pages = QFileInfo(kShippedDatabase).size() / 4096;
        QVERIFY(pages >= 4);
        for (int page = 2; page <= pages; ++page)
            QTest::addRow("page %d", page) << page;
    }
    void damagedDatabaseNeverReadsShort()
    {
        QFETCH(int, page);
        QMap<QString, QStringList> whole;
        {
            Database shipped = Database::open(kShippedDatabase);
            whole = allRows(shipped);
        }
        // Makes sure the reference has real content, since two empty results would also compare
        // equal.
        QVERIFY(whole.value(QStringLiteral("Bench")).size() > 100);
        const QString path = m_dir.filePath(QStringLiteral("damaged.mdb"));
        // QFile::copy does not overwrite, so the copy damaged by the previous row has to go first.
        QFile::remove(path);
        QVERIFY(QFile::copy(kShippedDatabase, path));
        {
            QFile f(path);
            // ReadWrite keeps the existing content, where WriteOnly alone would empty the file.
            // Page 2 starts at byte 4096, page 3 at 8192.
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The page's b-tree header (or its next-page link) made impossible.
            f.seek(qint64(page - 1) * 4096);
            f.write(QByteArray(8, '\xFF'));
        }
        // Both outcomes pass: damage that does not touch the rows leaves them complete, and any
        // other damage must raise the error. A read that succeeds with different rows fails the
        // test.
        try {
            Database db = Database::open(path);
            QCOMPARE(allRows(db), whole);
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), DbErr::Damaged);
            QVERIFY2(e.description().contains(path) && e.description().contains(QLatin1String("malformed")),
                     qPrintable(e.description()));
        }
    }

    // A database locked by another program is reported as such, whether the
    // lock is there at the open or comes afterwards.
    void lockedDatabaseHasItsOwnMessage()
    {
        const QString path = m_dir.filePath(QStringLiteral("locked.mdb"));
        QFile::remove(path);
        QVERIFY(QFile::copy(kShippedDatabase, path));
        // Opened before the lock is taken, to cover the lock that comes afterwards; the open
        // inside the first check covers the other case.
        Database opened = Database::open(path);
        QProcess locker;
        locker.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sqlite3, sys\n"
                                     "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                     "c.execute('BEGIN EXCLUSIVE')\n"
                                     "print('locked', flush=True)\n"
                                     "sys.stdin.read()\n"),
                      path});
        // The script prints only once it holds the exclusive lock, so waiting for its output keeps
        // the checks from running too early. It then blocks on its standard input and so keeps the
        // lock.
        QVERIFY(locker.waitForReadyRead(10000));
        QCOMPARE(locker.readAllStandardOutput().trimmed(), QByteArray("locked"));
        // The Qt Test macros return from this lambda only, so a failure in the first check is
        // recorded and the second still runs.
        const auto check = [&](const std::function<void()>& step) {
            try {
                step();
                QFAIL("the lock went unnoticed");
            } catch (const basic::RuntimeError& e) {
                QCOMPARE(e.number(), DbErr::FileInUse);
                QVERIFY2(e.description().contains(path) && e.description().contains(QLatin1String("locked"))
                             && !e.description().contains(QLatin1String("Unrecognized")),
                         qPrintable(e.description()));
            }
        };
        check([&] { Database::open(path); });
        check([&] { opened.openTable(QStringLiteral("Bench")); });
        // Closing its input ends the script, which releases the lock. The database opened earlier
        // must then work again without being reopened.
        locker.closeWriteChannel();
        QVERIFY(locker.waitForFinished(10000));
        QCOMPARE(opened.openTable(QStringLiteral("Bench")).RecordCount(),
                 Database::open(kShippedDatabase).openTable(QStringLiteral("Bench")).RecordCount());
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
