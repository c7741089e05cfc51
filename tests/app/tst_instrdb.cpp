/*
 * Checks the shipped instrument databases and the code that reads them: the model lists, the
 * defaults written at the first start and the photometer codes. The tests work on copies in a
 * temporary folder, which init() renews each time, so they may drop tables or delete files. The
 * code under test keeps its open tables and loaded lists in Globals and Modulo1, so init() and
 * cleanup() have to reset these for one test not to affect the next. Many tests change the copy
 * through a database object of their own and then call the program's functions on the result.
 */
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/InstrumentDatabase.h"
#include "database/FirstRun.h"
#include "core/PhotometerModels.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using platform::db::Database;
using platform::db::Recordset;

namespace {

// Models on which the bench code branches by name: each needs a Bench row.
const QStringList BenchModelsNamed = {
    "RQ 50984", "RQ 50914", "RQ 9144", "RQ 501144", "RQ 5469", "QSB 644", "QSB 647",
    "PH 644", "PH 647", "PH 649", "RQ 567147", "RQ 507147", "PH 947", "PH 944", "PH 979",
    "PH 976", "RQ 50277", "RQ 997", "RQ 999", "RQ 996", "RQ 779", "RQ 776", "RQ 794",
    "RQ 797", "RQ 799", "KT 704", "KT 724", "KT 734", "KT 754", "RQ 984", "RQ 987",
    "RQ 986", "RQ 981", "RQ 988", "RQ 1977", "RQ 1979", "RQ 56867R", "RQ 56887R",
    "RQ 56869R", "RQ 56889R", "TZ 9444-77", "RQ 55694", "RQ 9644", "RQ 5569", "RQ 5363",
    "RQ 5362", "Y 644", "Y644", "Y944", "Y970", "Y975", "Y994", "Y997"};

// Models on which the portable code branches by name, as the list shows them.
const QStringList PortableModelsNamed = {
    "RQ 501144", "RQ 9144", "PH 647", "RQ 566644", "RQ 794", "RQ 797", "RQ 799", "KT 704",
    "KT 724", "KT 734", "KT 754", "RQ 1977", "RQ 1979", "RQ 53914", "PH 614", "RQ 53964",
    "RQ 53314", "RQ 53394", "RQ 53374", "RQ 53377", "RQ 53341", "RQ 53347", "RQ 55711",
    "RQ 53784", "RQ 53704", "RQ 53604", "PH 984", "RQ 53714", "KT 640", "RQ 56246-77",
    "Y 791"};

} // namespace

// Set in the child process of openUntilTheProgramEnds.
const char* const LeaveOpenVariable = "INSTRDB_LEAVE_OPEN_8944";

class TestInstrDb : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString ini(const QString& section, const QString& key)
    {
        return ArkiFunz::ReadIni(section, key, Globals::IniPath);
    }
    // The existence of the file stands for "defaults were written". That works because init()
    // deletes it, and holds only in tests that write no key themselves.
    bool iniWritten() { return QFile::exists(Globals::IniPath); }

    // QFile::copy doesn't overwrite, so the copy of the previous test has to go first. It also
    // carries over the permissions of the source, which may be read-only, so write access is set
    // for the tests that change the data.
    void copyShipped(const QString& name)
    {
        QFile::remove(m_dir.filePath(name));
        QVERIFY(QFile::copy(QStringLiteral(APP_BIN_DIR "/") + name, m_dir.filePath(name)));
        QFile::setPermissions(m_dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    }

    // Opened apart from Globals::InstrDatabase, so a test can prepare or inspect the data without
    // touching the program's own state.
    Database openCopy() { return Database::open(m_dir.filePath(QStringLiteral("instr.mdb"))); }

private Q_SLOTS:
    void init()
    {
        // The closing slash is required: file names are appended to the folder directly, as for
        // IniPath below.
        Globals::AppFolder = m_dir.path() + QLatin1Char('/');
        Globals::PortableMode = 0;
        // Clearing the codes and the flag together makes the next lookup read the list again;
        // otherwise it would answer from the database of the previous test.
        Modulo1::PhotometerModelCodes = {};
        Modulo1::PhotometerModelListLoaded = false;
        Globals::IniPath = Globals::AppFolder + QStringLiteral("8944.ini");
        QFile::remove(Globals::IniPath);
        copyShipped(QStringLiteral("instr.mdb"));
        copyShipped(QStringLiteral("Y7XX.mdb"));
    }

    void cleanup()
    {
        // In the child process the table must stay open to the very end, since its closing at
        // program end is what is being tested.
        if (qEnvironmentVariableIsSet(LeaveOpenVariable))
            return;
        // Empties the optionals as well as closing the tables.
        // missingOrEmptyDatabaseRaisesForTheCaller expects to find them without a value and would
        // fail on leftovers of an earlier test.
        Globals::PrinterRecordset.reset();
        Globals::BenchRecordset.reset();
        Globals::CloseInstrWorkspace();
    }

    void shippedDatabaseListsEveryNamedModel()
    {
        Globals::OpenInstrumentTable(Globals::AppFolder, Globals::BenchTable, Globals::BenchRecordset);
        QStringList bench = Globals::ReadModelList(*Globals::BenchRecordset, false);
        for (const QString& m : BenchModelsNamed)
            QVERIFY2(bench.contains(m), qPrintable(m));
        // removeDuplicates() returns how many entries it took out, so 0 means that no model is
        // listed twice.
        QCOMPARE(bench.removeDuplicates(), 0);
        Globals::CloseInstrWorkspace();
        // Closing the workspace closes the recordset too, though the optional still holds the
        // object: has_value() alone doesn't tell whether it can be used.
        QVERIFY(!Globals::BenchRecordset->isOpen());

        Globals::OpenInstrumentTable(Globals::AppFolder, Globals::PrinterTable, Globals::PrinterRecordset);
        const QStringList portable = Globals::ReadModelList(*Globals::PrinterRecordset, true);
        for (const QString& m : PortableModelsNamed)
            QVERIFY2(portable.contains(m), qPrintable(m));
        // With true as second argument the list shows list names: the model stored as "RQ 5624677"
        // must appear as "RQ 56246-77", once, and not under its stored name.
        QVERIFY(!portable.contains(QStringLiteral("RQ 5624677")));
        QCOMPARE(portable.count(QStringLiteral("RQ 56246-77")), 1);
    }

    // Every column the program reads holds a value, and every integer fits
    // the 16-bit conversion of the loaders.
    void shippedRowsAreComplete_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("Bench") << Globals::BenchTable;
        QTest::newRow("Printer") << Globals::PrinterTable;
        QTest::newRow("LotTagsID") << Globals::LotTagsTable;
    }

    void shippedRowsAreComplete()
    {
        QFETCH(QString, table);
        Database db = openCopy();
        Recordset rs = db.openTable(table);
        QVERIFY(rs.RecordCount() > 0);
        int row = 0;
        int integers = 0;
        for (rs.MoveFirst(); !rs.eof(); rs.MoveNext()) {
            ++row;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QVariant v = rs.value(i);
                QVERIFY2(!v.isNull(), qPrintable(QStringLiteral("%1 row %2").arg(rs.fieldName(i)).arg(row)));
                // Only values delivered as 64-bit integers are checked for range; text and other
                // types need no 16-bit conversion.
                if (v.typeId() == QMetaType::LongLong) {
                    ++integers;
                    QVERIFY(v.toLongLong() >= -32768 && v.toLongLong() <= 32767);
                }
            }
            if (table == Globals::BenchTable) {
                const int n = rs.value(QStringLiteral("nmisure")).toInt();
                QVERIFY(n >= 0 && n <= 4);
            }
            // Lot numbers must run without gaps in table order: row 1 holds lot 1 and row 200, the
            // last, holds lot 200.
            if (table == Globals::LotTagsTable)
                QCOMPARE(rs.value(QStringLiteral("LotNo")).toInt(), row);
        }
        // Guards the range check itself. If the integer columns came back as another type, the
        // check above would be skipped for each value and the test would pass unnoticed; at least
        // one integer per row on average is required.
        QVERIFY(integers >= row);
        if (table == Globals::LotTagsTable)
            QCOMPARE(row, 200);
    }

    void everyPhotometerCodeHasABenchRow()
    {
        Modulo1::LoadPhotometerModelList();
        Database db = openCopy();
        Recordset bench = db.openTable(Globals::BenchTable);
        QStringList benchModels = Globals::ReadModelList(bench, false);
        int listed = 0;
        // Codes start at index 1. Empty entries are skipped, since a record without a value leaves
        // a gap in the array and not the end of the list.
        for (int i = 1; i <= Modulo1::PhotometerModelCodeCount; ++i) {
            const QString& code = Modulo1::PhotometerModelCodes[i];
            if (code.isEmpty())
                continue;
            ++listed;
            QVERIFY2(benchModels.contains(code), qPrintable(code));
        }
        // Without this, an empty list would pass, as the loop would have compared nothing.
        QVERIFY(listed > 0);
        QVERIFY(benchModels.contains(QStringLiteral("Y 644")));
        QVERIFY(!Modulo1::IsListedModel(QStringLiteral("Y 644"))); // a bench model, not a photometer code
    }

    // The main window keeps table Printer open until the program ends. The
    // program's end closes it while the database driver is still there: a
    // process that ends with the table open ends cleanly.
    void openUntilTheProgramEnds()
    {
        // The test starts its own program a second time. The child opens the table and returns at
        // once, and the parent then judges how that process ended.
        Globals::OpenInstrumentTable(Globals::AppFolder, Globals::PrinterTable, Globals::PrinterRecordset);
        if (qEnvironmentVariableIsSet(LeaveOpenVariable))
            return;   // the child: the table stays open to the end
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(LeaveOpenVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // Naming the function limits the child to this one test, while the variable set above
        // keeps the child from starting a child of its own.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("openUntilTheProgramEnds")});
        QVERIFY(child.waitForFinished(60000));
        // A crash while the program shuts down shows up here even if the child's checks passed;
        // the exit code then covers failed checks, as Qt Test returns their number.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    void missingOrEmptyDatabaseRaisesForTheCaller_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "missing" << platform::db::DbErr::FileNotFound;
        // A file of no bytes is found, so the error concerns the table and not the file.
        QTest::newRow("empty file") << "empty" << platform::db::DbErr::TableNotFound;
    }

    void missingOrEmptyDatabaseRaisesForTheCaller()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        const QString path = m_dir.filePath(QStringLiteral("instr.mdb"));
        QFile::remove(path);
        if (kind == QLatin1String("empty")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Stays 0 if nothing is thrown, which matches neither expected error and so fails the
        // comparison below.
        int got = 0;
        try {
            Globals::OpenInstrumentTable(Globals::AppFolder, Globals::PrinterTable, Globals::PrinterRecordset);
        } catch (const basic::RuntimeError& e) {
            got = e.number();
        }
        QCOMPARE(got, error);
        // A failed opening must leave both optionals empty, so that callers never meet a database
        // without its table.
        QVERIFY(!Globals::PrinterRecordset.has_value());
        QVERIFY(!Globals::InstrDatabase.has_value());
    }

    void tableWithoutRowsListsNoModel()
    {
        {
            // The inner block ends the life of this database object before the program opens the
            // same file.
            Database db = openCopy();
            db.execute(QStringLiteral("DELETE FROM Bench"));
        }
        Globals::OpenInstrumentTable(Globals::AppFolder, Globals::BenchTable, Globals::BenchRecordset);
        QVERIFY(Globals::ReadModelList(*Globals::BenchRecordset, false).isEmpty());
    }

    void portableAliasIsListedUnderItsListName()
    {
        {
            Database db = openCopy();
            // Blanks are put around the stored name to show the difference between the two modes:
            // the list name is found in spite of them, while the plain list returns the text with
            // its blanks.
            db.execute(QStringLiteral("UPDATE Printer SET Model = '  RQ 5624677 ' WHERE Model = 'RQ 5624677'"));
        }
        Globals::OpenInstrumentTable(Globals::AppFolder, Globals::PrinterTable, Globals::PrinterRecordset);
        QVERIFY(Globals::ReadModelList(*Globals::PrinterRecordset, true).contains(QStringLiteral("RQ 56246-77")));
        // Both readings use the same recordset, so it is set back to the first row in between.
        Globals::PrinterRecordset->MoveFirst();
        QVERIFY(Globals::ReadModelList(*Globals::PrinterRecordset, false).contains(QStringLiteral("  RQ 5624677 ")));
    }

    void firstStartWritesDefaultsOnce()
    {
        // Both keys are set before the first start: one is among the defaults and gets
        // overwritten, the other is not and must survive.
        ArkiFunz::WriteIni(QStringLiteral("53377"), QStringLiteral("InstrID"), QStringLiteral("RQ7"), Globals::IniPath);
        ArkiFunz::WriteIni(QStringLiteral("53377"), QStringLiteral("LastTempDegree"), QStringLiteral("1"), Globals::IniPath);
        QCOMPARE(Globals::FirstRunCheck(), int16_t(0));
        const QVector<Globals::IniDefault> defaults = Globals::LoggerIniDefaults(Globals::AppFolder);
        QCOMPARE(defaults.size(), 17);
        for (const Globals::IniDefault& d : defaults)
            QCOMPARE(ini(d.section, d.key), d.value);
        QCOMPARE(ini("50277", "LastMDBFile"), Globals::AppFolder + QStringLiteral("RQ50277.mdb"));
        QCOMPARE(ini("53377", "LastMDBFile"), Globals::AppFolder + QStringLiteral("RQ53377.mdb"));
        QCOMPARE(ini("53377", "InstrID"), QStringLiteral("All"));       // user value replaced
        QCOMPARE(ini("53377", "LastTempDegree"), QStringLiteral("1"));  // no default: untouched
        QCOMPARE(ini("50277", "TagID"), QStringLiteral("00000000000000"));
        {
            Database db = openCopy();
            // The first start clears its flag in the database. This, and not the presence of the
            // INI file, is what keeps the second call from writing.
            QCOMPARE(db.openTable(Globals::SecurityTable).value(0).toInt(), 0);
        }
        // The next start writes nothing, whatever the keys hold by then.
        ArkiFunz::WriteIni(QStringLiteral("53377"), QStringLiteral("InstrID"), QStringLiteral("RQ7"), Globals::IniPath);
        // The result is 0 both when defaults are written and when there is nothing to do, so it
        // takes the key below to show that nothing was written.
        QCOMPARE(Globals::FirstRunCheck(), int16_t(0));
        QCOMPARE(ini("53377", "InstrID"), QStringLiteral("RQ7"));
    }

    void firstStartFlag_data()
    {
        QTest::addColumn<QString>("setup");   // SQL run on the copy first
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("written");
        QTest::newRow("flag 1") << "UPDATE Security SET FirstStart = 1" << 0 << true;
        // The flag is also accepted as text, with blanks around it.
        QTest::newRow("flag True text") << "UPDATE Security SET FirstStart = ' True '" << 0 << true;
        QTest::newRow("flag 0") << "UPDATE Security SET FirstStart = 0" << 0 << false;
        QTest::newRow("flag False text") << "UPDATE Security SET FirstStart = 'false'" << 0 << false;
        // A flag that can't be read as true or false gives -1 and writes nothing, so the user's
        // settings are not replaced on a doubtful flag.
        QTest::newRow("flag not a truth value") << "UPDATE Security SET FirstStart = 'abc'" << -1 << false;
        QTest::newRow("null flag") << "DROP TABLE Security; CREATE TABLE Security (F INTEGER); "
                                      "INSERT INTO Security VALUES (NULL)"
                                   << -1 << false;
        QTest::newRow("empty table") << "DELETE FROM Security" << -1 << false;
        QTest::newRow("no Security table") << "DROP TABLE Security" << -1 << false;
        QTest::newRow("no instr.mdb") << "" << -1 << false;
    }

    void firstStartFlag()
    {
        QFETCH(QString, setup);
        QFETCH(int, result);
        QFETCH(bool, written);
        if (setup.isEmpty()) {
            QFile::remove(m_dir.filePath(QStringLiteral("instr.mdb")));
        } else {
            Database db = openCopy();
            // Several statements in one row are parted at each semicolon and run one by one, so no
            // statement may hold a semicolon inside a text value.
            for (const QString& stmt : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                db.execute(stmt.trimmed());
        }
        QCOMPARE(int(Globals::FirstRunCheck()), result);
        QCOMPARE(iniWritten(), written);
    }

    void photometerCodes()
    {
        // the first model looked up reads the list
        QVERIFY(Modulo1::IsListedModel(QStringLiteral("Y944")));
        QVERIFY(Modulo1::PhotometerModelListLoaded);
        // Loading again by hand must give the same list, not append to it or clear it.
        Modulo1::LoadPhotometerModelList();
        QVERIFY(Modulo1::IsListedModel(QStringLiteral("Y944")));
        // Blanks around the name are ignored, but case is not: "y944" below is refused.
        QVERIFY(Modulo1::IsListedModel(QStringLiteral(" RQ 50277 ")));
        QVERIFY(!Modulo1::IsListedModel(QStringLiteral("y944")));
        QVERIFY(!Modulo1::IsListedModel(QStringLiteral("RQ 988")));
        // An empty name must not match, even though unused entries of the code array are empty
        // too.
        QVERIFY(!Modulo1::IsListedModel(QString()));
        // The codes are still loaded at this point, so the refusal comes from portable mode alone.
        Globals::PortableMode = 1;
        QVERIFY(!Modulo1::IsListedModel(QStringLiteral("Y944")));
    }

    void photometerListEdgeCases()
    {
        // 102 records, the second one without a value.
        {
            Database db = Database::open(m_dir.filePath(QStringLiteral("Y7XX.mdb")));
            db.execute(QStringLiteral("DROP TABLE Y7XX_Params"));
            db.execute(QStringLiteral("CREATE TABLE Y7XX_Params (codicemodello TEXT, other TEXT)"));
            for (int i = 1; i <= 102; ++i)
                db.execute(QStringLiteral("INSERT INTO Y7XX_Params VALUES (?, 'x')"),
                           {i == 2 ? QVariant() : QVariant(QStringLiteral(" Z%1 ").arg(i))});
        }
        Modulo1::LoadPhotometerModelList();
        QCOMPARE(Modulo1::PhotometerModelCodes[1], QStringLiteral("Z1"));
        // The record without a value keeps its place as an empty entry, so Z3 stays at index 3 and
        // doesn't move up to 2.
        QVERIFY(Modulo1::PhotometerModelCodes[2].isEmpty());
        QCOMPARE(Modulo1::PhotometerModelCodes[3], QStringLiteral("Z3"));
        QCOMPARE(Modulo1::PhotometerModelCodes[100], QStringLiteral("Z100"));
        // The table holds 102 records but the list ends at index 100: Z101 and Z102 are dropped
        // without an error.
        QVERIFY(!Modulo1::IsListedModel(QStringLiteral("Z101")));
        QVERIFY(Modulo1::PhotometerModelCodes[0].isEmpty());
    }

    // A missing photometer database is no error for the caller: the list is just empty.
    void photometerListWithoutDatabaseIsEmpty()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("Y7XX.mdb")));
        Modulo1::LoadPhotometerModelList();
        QVERIFY(!Modulo1::IsListedModel(QStringLiteral("Y944")));
        // Looking for the codes must not create the file, as opening a database for writing might.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("Y7XX.mdb"))));
    }
};

// No GUI is needed, but an application object is: openUntilTheProgramEnds asks it for the path of
// its own program.
QTEST_GUILESS_MAIN(TestInstrDb)
#include "tst_instrdb.moc"
