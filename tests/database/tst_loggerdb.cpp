// The logger databases of the RQ 53377 and the RQ 50277: the shipped files,
// the device test, the selection statements run on a database, the INI
// sections, the samples stored and emptied, the lot tags table and the views.
#include "LoggerFixture.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/IniFiles.h"
#include "database/FirstRun.h"
#include "database/LoggerDb.h"
#include "database/LoggerSamples.h"
#include "database/LoggerViews.h"
#include "database/LotTags.h"
#include "database/LoggerModels.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Regional.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/F1Book.h"
#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompts.h"
#include "core/link/PrinterCommands.h"
#include "portable/RQ53377Lot.h"
#include "workbook/Flot50277.h"
#include "workbook/Flot53377.h"

#include <QFile>
#include <QtTest>

using loggertest::Fixture;
using platform::ui::ScriptedPrompts;
namespace Mb = platform::ui::Mb;

namespace {

// Four of the five selection samples carry this tag, so a query for it leaves out just the one
// stored under QuoteTag.
const QString Tag1 = QStringLiteral("0123456789ABCD");
// As long as Tag1, but with apostrophes and a double hyphen: pasted into statement text it would
// close the string literal and start an SQL comment. It matches its record only when it reaches
// the database as a bound value.
const QString QuoteTag = QStringLiteral("O'BRIEN'--0000");

// Gives one serial number, whole days plus the fraction of the day: 12:30 adds 0.5208 to the day's
// number. Samples and expected texts both count on date and time travelling together in that
// number.
double when(int y, int mo, int d, int h, int mi)
{
    return basic::DateSerial(y, mo, d) + basic::TimeSerial(h, mi, 0);
}

// Stores samples through the product's own save: (moment, tag, record type,
// instrument id, reading).
struct Sample {
    // Date and time of day in one serial, as when() makes it.
    double at;
    QString tag;
    // The type as stored, 1 or 2. It is not numbered like LogRecType of the RQ 53377 query, where
    // 0 asks for stored type 1, 1 for stored type 2, and 2 sets no condition.
    int16_t recType;
    QString instr;
    QString value;
};
// Writes to the file named by the RQ 53377 query, so a Fixture of that model has to exist first.
// An empty list is a valid call: it saves no reading but still hands instrId to the save. The list
// must fit the global array, since the loop makes no check of its own.
void saveSamples(const QList<Sample>& samples, const QString& instrId = QStringLiteral("ID1"))
{
    // The array is global and outlives a test, so it is reset before each fill; fields not
    // assigned below keep what the reset left in them.
    RQ53377::InitSamplesArray();
    int i = 0;
    for (const Sample& s : samples) {
        // The increment comes before the use, so the first sample goes to entry 1 and entry 0
        // stays unused. After the loop i is the number of samples, which is what the save takes.
        Globals::RQ53377Sample& e = Globals::RQ53377Samples[size_t(++i)];
        e.RecType = s.recType;
        // The date field gets whole days only, while the time field below keeps the full moment.
        // That is why the stored Time reads 2026-03-04 10:00:00 and can be compared and sorted
        // without the Date column.
        e.SampleDate = std::floor(s.at);
        e.SampleTime = s.at;
        e.Value[1] = s.value;
        e.InstrID = s.instr;
        e.TagId = s.tag;
    }
    // This id is separate from the InstrID of each sample: it goes to the table of instrument ids,
    // whereas the sample's own id stays with its reading.
    Globals::RQ53377InstrId = instrId;
    RQ53377::SaveSamples(i);
}

// The four records of the selection tests, the first stored twice.
QList<Sample> selectionSamples()
{
    // The oldest moment comes last, so a correct order in a result must come from the statement
    // and not from the order of saving. The third record, 3 April, is 4 March with day and month
    // exchanged, and its id holds an apostrophe to test binding.
    return {
        {when(2026, 3, 4, 10, 0), Tag1, 1, QStringLiteral("ID1"), QStringLiteral("20.1")},
        {when(2026, 3, 4, 12, 30), Tag1, 2, QStringLiteral("ID2"), QStringLiteral("20.2")},
        {when(2026, 4, 3, 9, 0), QuoteTag, 2, QStringLiteral("ID'1"), QStringLiteral("20.3")},
        {when(2026, 3, 4, 10, 0), Tag1, 1, QStringLiteral("ID1"), QStringLiteral("20.1")},
        {when(2026, 2, 1, 8, 0), Tag1, 2, QStringLiteral("ID1"), QStringLiteral("19.9")},
    };
}

// Runs the statement with its bound values and keeps the second column of each row, Time. The
// fixture joins the fields of a row with a bar, so section 1 is that column; no matching row gives
// an empty list.
QStringList timesOf(const QString& file, const database::LoggerStatement& s)
{
    QStringList out;
    for (const QString& row : Fixture::rows(file, s.sql, s.values))
        out << row.section(QLatin1Char('|'), 1, 1);
    return out;
}

} // namespace

// Qt Test runs the private slots in order of declaration and repeats a test for each row of the
// slot with the same name plus _data. The settings and queries under test are globals, so each
// test builds its own Fixture and sets what it depends on instead of counting on an earlier test.
class TestLoggerDb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row. Without it a setting would leak into the next
    // one: divisorFormats, for instance, ends with a comma as decimal separator.
    void init()
    {
        // The whole structure is replaced, so the date order, the formats and the separators
        // return to their defaults together, including fields a later test may start to change.
        basic::regional() = basic::RegionalSettings{};
        Globals::DecimalSep = QStringLiteral(".");
        Globals::DateSep = QStringLiteral("/");
    }

    // The shipped files: each holds its model's tables, fields in order, and
    // the Device row that the device test asks for.
    void shippedFiles_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("tables");
        // The lists are compared in order, so they are written as tableNames() returns them. The
        // readings table must stay first, because the test opens tables.first() to look at its
        // fields.
        QTest::newRow("RQ 53377") << "RQ 53377" << "RQ53377.mdb" << QStringList{"53377", "Device", "InstrID"};
        QTest::newRow("RQ 50277") << "RQ 50277" << "RQ50277.mdb" << QStringList{"50277", "Device"};
    }
    void shippedFiles()
    {
        QFETCH(QString, model);
        QFETCH(QString, file);
        QFETCH(QStringList, tables);
        Fixture fx(model);
        QVERIFY(fx.ok());
        const QString path = fx.folder() + file;
        platform::db::Database db = platform::db::Database::open(path);
        QCOMPARE(db.tableNames(), tables);
        // Zero means accepted for both checks. They look at different things, and deviceTest shows
        // the files on which they disagree.
        QCOMPARE(Globals::CheckDeviceModel(path), int16_t(0));
        QCOMPARE(Globals::CheckLoggerDB(path), int16_t(0));
        platform::db::Recordset rs = db.openTable(tables.first());
        // The two models differ in width but keep TAG_ID at 7 and RecType at 8. Field 6 is the
        // instrument id for the RQ 53377 only, hence the separate check below.
        QCOMPARE(rs.fieldCount(), model == QLatin1String("RQ 53377") ? 10 : 11);
        QCOMPARE(rs.fieldName(0), QStringLiteral("Date"));
        QCOMPARE(rs.fieldName(1), QStringLiteral("Time"));
        QCOMPARE(rs.fieldName(7), QStringLiteral("TAG_ID"));
        QCOMPARE(rs.fieldName(8), QStringLiteral("RecType"));
        if (model == QLatin1String("RQ 53377"))
            QCOMPARE(rs.fieldName(6), QStringLiteral("InstrID"));
        // Both files start without readings, which the row counts of the later tests rely on.
        QCOMPARE(rs.RecordCount(), 0);
    }

    // The device test and adopting a file.
    void deviceTest_data()
    {
        // The columns device, check and set are the results of CheckDeviceModel, CheckLoggerDB and
        // SetLoggerDB, with 0 for accepted and 1 for refused. In each row set is 1 as soon as one
        // of the two checks is 1. The query's path follows the device test alone: lastIsNew is
        // true exactly where device is 0.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("set");
        QTest::addColumn<bool>("lastIsNew");
        QTest::newRow("own model") << "own" << 0 << 0 << 0 << true;
        QTest::newRow("blanks around the name") << "blanks" << 0 << 0 << 0 << true;
        // Blanks around the model name are ignored but its case is not. The table check still
        // passes here, as the tables are those of the right model.
        QTest::newRow("name in lower case") << "lower" << 1 << 0 << 1 << false;
        QTest::newRow("the other logger's file") << "other" << 1 << 1 << 1 << false;
        // The one row where SetLoggerDB reports 1 and the query nevertheless takes the new path:
        // the Device row is accepted, and the missing readings table only shows in the second
        // check.
        QTest::newRow("Device row but no readings table") << "noreadings" << 0 << 1 << 1 << true;
        QTest::newRow("empty Device table") << "nodevice" << 1 << 0 << 1 << false;
        QTest::newRow("missing file") << "missing" << 1 << 1 << 1 << false;
        QTest::newRow("text file") << "text" << 1 << 1 << 1 << false;
    }
    void deviceTest()
    {
        QFETCH(QString, kind);
        QFETCH(int, device);
        QFETCH(int, check);
        QFETCH(int, set);
        QFETCH(bool, lastIsNew);
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        // The copy lies in another folder than the file the fixture set, so its path differs from
        // the current one and the last comparison can tell whether the query changed.
        QString file = fx.copyOfShipped(kind == QLatin1String("other") ? QStringLiteral("RQ50277.mdb")
                                                                        : QStringLiteral("RQ53377.mdb"),
                                        QStringLiteral("elsewhere/mine.mdb"));
        if (kind == QLatin1String("blanks"))
            Fixture::exec(file, QStringLiteral("UPDATE Device SET Model = '  RQ 53377 '"));
        else if (kind == QLatin1String("lower"))
            Fixture::exec(file, QStringLiteral("UPDATE Device SET Model = 'rq 53377'"));
        else if (kind == QLatin1String("noreadings"))
            Fixture::exec(file, QStringLiteral("DROP TABLE \"53377\""));
        else if (kind == QLatin1String("nodevice"))
            Fixture::exec(file, QStringLiteral("DELETE FROM Device"));
        else if (kind == QLatin1String("missing"))
            file = fx.folder() + QStringLiteral("elsewhere/none.mdb");
        else if (kind == QLatin1String("text")) {
            // The copied database is cut to nothing and filled with plain text: the file exists
            // and has the right extension, but it cannot be read as a database.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("Date;Time\r\n");
        }
        // Taken before SetLoggerDB runs, since a refused file must leave this path as it was.
        const QString before = Globals::RQ53377Query.LastMDBFile;
        QCOMPARE(int(Globals::CheckDeviceModel(file)), device);
        QCOMPARE(int(Globals::CheckLoggerDB(file)), check);
        QCOMPARE(int(Globals::SetLoggerDB(file)), set);
        QCOMPARE(Globals::RQ53377Query.LastMDBFile, lastIsNew ? file : before);
    }

    // The selection statement, run on a database: each condition in its
    // order, every value bound (quotes in a tag or an id change nothing),
    // records stored twice shown once, in order of date and time.
    void selection_data()
    {
        // The column values is the number of bound values: one for the tag, always there, one more
        // for an instrument, one for a record type and two for an interval. The row with every
        // condition therefore has 1 + 1 + 1 + 2 = 5.
        QTest::addColumn<QString>("instr");
        QTest::addColumn<int>("timeSelect");
        QTest::addColumn<int>("recType");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("allText");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<int>("values");
        const QString t1 = QStringLiteral("2026-03-04 10:00:00"), t2 = QStringLiteral("2026-03-04 12:30:00");
        const QString t0 = QStringLiteral("2026-02-01 08:00:00");
        QTest::newRow("first-start values") << "All" << 0 << 2 << Tag1 << "All" << QStringList{t0, t1, t2} << 1;
        // The literal All is recognised beside the text of the current language, so an id kept
        // from before a change of language still sets no condition: only the tag is bound.
        QTest::newRow("All in another language") << "All" << 0 << 2 << Tag1 << "Tous" << QStringList{t0, t1, t2} << 1;
        QTest::newRow("the language's all text") << "Tous" << 0 << 2 << Tag1 << "Tous" << QStringList{t0, t1, t2} << 1;
        QTest::newRow("one instrument") << "ID2" << 0 << 2 << Tag1 << "All" << QStringList{t2} << 2;
        // LogRecType 0 asks for stored type 1, which the moment t1 has. Its record is stored twice
        // and must come back once.
        QTest::newRow("log-on-demand records") << "All" << 0 << 0 << Tag1 << "All" << QStringList{t1} << 2;
        QTest::newRow("auto-logging records") << "All" << 0 << 1 << Tag1 << "All" << QStringList{t0, t2} << 2;
        QTest::newRow("interval") << "All" << 1 << 2 << Tag1 << "All" << QStringList{t1, t2} << 3;
        QTest::newRow("every condition") << "ID1" << 1 << 0 << Tag1 << "All" << QStringList{t1} << 5;
        QTest::newRow("quotes in tag and id") << "ID'1" << 0 << 1 << QuoteTag << "All"
                                              << QStringList{QStringLiteral("2026-04-03 09:00:00")} << 3;
        // Bound as a value this is just a tag that no record has. Pasted into the statement it
        // would be true for every row and return them all.
        QTest::newRow("tag that is SQL") << "All" << 0 << 2 << "' OR '1'='1" << "All" << QStringList{} << 1;
        // An empty tag or an empty id is a condition like any other and matches nothing here; it
        // does not switch the condition off. The count of bound values shows it: 1 for the empty
        // tag, 2 for the empty id.
        QTest::newRow("empty tag") << "All" << 0 << 2 << "" << "All" << QStringList{} << 1;
        QTest::newRow("empty id") << "" << 0 << 2 << Tag1 << "All" << QStringList{} << 2;
    }
    void selection()
    {
        QFETCH(QString, instr);
        QFETCH(int, timeSelect);
        QFETCH(int, recType);
        QFETCH(QString, tag);
        QFETCH(QString, allText);
        QFETCH(QStringList, times);
        QFETCH(int, values);
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        // Must come after the fixture, which names the file that receives the samples.
        saveSamples(selectionSamples());
        Globals::LoggerQuery q;
        q.InstrID = instr;
        q.TimeSelect = int16_t(timeSelect);
        // Start and end are given as a date and a time that the statement joins: 4 March 09:00 to
        // 31 March 00:00. Both March moments lie inside and 1 February before it. The interval is
        // set in every row but counts only where TimeSelect is 1.
        q.StartDate = basic::DateSerial(2026, 3, 4);
        q.StartTime = basic::TimeSerial(9, 0, 0);
        q.EndDate = basic::DateSerial(2026, 3, 31);
        q.EndTime = basic::TimeSerial(0, 0, 0);
        q.LogRecType = int16_t(recType);
        q.TagID = tag;
        const database::LoggerStatement s = database::SelectionStatement(database::RQ53377Model(), q, allText);
        QCOMPARE(s.values.size(), values);
        // No apostrophe at all means that no text literal is in the statement, whatever tag or id
        // was asked for.
        QVERIFY2(!s.sql.contains(QLatin1Char('\'')), qPrintable(s.sql));
        QCOMPARE(timesOf(Globals::RQ53377Query.LastMDBFile, s), times);
    }

    // Dates read by day-month settings (a text the INI file holds as
    // 04/03/2026 is 4 March) are bound as the same moments, never month for
    // day; the RQ 50277 selection has its parameter, time and tag.
    void selectionUnderDayMonthSettings()
    {
        Fixture fx(QStringLiteral("RQ 50277"));
        QVERIFY(fx.ok());
        // Day first. This has to stand before the CDate calls below, because the text is read by
        // these settings at the moment of the call: 04/03/2026 becomes 4 March and not 3 April.
        basic::regional().iDate = 1;
        basic::regional().sShortDate = QStringLiteral("dd/MM/yyyy");
        Globals::RQ50277Query.TimeSelect = 1;
        Globals::RQ50277Query.StartDate = basic::CDate(QStringLiteral("04/03/2026"));
        Globals::RQ50277Query.StartTime = basic::CDate(QStringLiteral("11:00"));
        Globals::RQ50277Query.EndDate = basic::CDate(QStringLiteral("05/03/2026"));
        Globals::RQ50277Query.EndTime = basic::CDate(QStringLiteral("00:00"));
        Globals::RQ50277Query.LogRecType = 2;
        Globals::RQ50277Query.TagID = Tag1;
        const database::LoggerStatement s = RQ50277::BuildQuery();
        // The order of the values must be that of the conditions: parameter, start, end, tag. Each
        // limit is one text in the form of the Time column, year first, so comparing texts
        // compares moments.
        QCOMPARE(s.values, (QVariantList{2, QStringLiteral("2026-03-04 11:00:00"), QStringLiteral("2026-03-05 00:00:00"), Tag1}));
        // Four entries for three records, because entry 0 is not used and the save takes the
        // highest index.
        std::vector<RQ50277::LogSample> records(4);
        auto rec = [&](int i, double at, int16_t parameter) {
            records[size_t(i)] = {true, at, 125, 10, 1.5f, Tag1, parameter, QString(), QStringLiteral("P")};
        };
        rec(1, when(2026, 3, 4, 12, 0), 2);
        rec(2, when(2026, 4, 3, 12, 0), 2);   // 3 April: the month-for-day reading of the start
        rec(3, when(2026, 3, 4, 12, 0), 1);
        RQ50277::SaveSamples(records, 3);
        // The statement was built before the records were saved and still finds them, as it holds
        // only conditions. Record 2 falls outside the interval, which ends on 5 March, and record
        // 3 has parameter 1, so one moment is left.
        QCOMPARE(timesOf(Globals::RQ50277Query.LastMDBFile, s), QStringList{QStringLiteral("2026-03-04 12:00:00")});
        QCOMPARE(RQ50277::BuildQuery().values.size(), 4);
        Globals::RQ50277Query.LogRecType = 3;   // out of range: no parameter condition
        Globals::RQ50277Query.TimeSelect = 0;
        QCOMPARE(RQ50277::BuildQuery().values, QVariantList{Tag1});
    }

    // The INI sections written and read back under both settings; a damaged
    // or missing key reads as its first-start value and the others still load.
    void iniRoundTrip_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("iDate");
        QTest::newRow("RQ 53377, month first") << "RQ 53377" << 0;
        QTest::newRow("RQ 53377, day first") << "RQ 53377" << 1;
        QTest::newRow("RQ 50277, day first") << "RQ 50277" << 1;
    }
    void iniRoundTrip()
    {
        QFETCH(QString, model);
        QFETCH(int, iDate);
        Fixture fx(model);
        QVERIFY(fx.ok());
        basic::regional().iDate = iDate;
        basic::regional().sShortDate = iDate == 1 ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("M/d/yyyy");
        const database::LoggerModel& m = *database::LoggerModelOf(model);
        // A reference to the global query of the model, the same object that the save reads and
        // the load fills. Assigning to q changes what the next call sees.
        Globals::LoggerQuery& q = *m.query;
        q.TimeSelect = 1;
        q.StartDate = basic::DateSerial(2026, 3, 4);
        q.StartTime = basic::TimeSerial(9, 15, 0);
        // 1 December and 4 March both stay valid dates when day and month are exchanged, as 12
        // January and 3 April. A save and a load that disagree on the order would give a wrong
        // date without an error, which the comparisons below reveal.
        q.EndDate = basic::DateSerial(2026, 12, 1);
        q.EndTime = basic::TimeSerial(18, 0, 0);
        q.LogRecType = 1;
        q.TagID = Tag1;
        q.LastTempDegree = QStringLiteral("°F");
        q.LastMDBFile = fx.folder() + QStringLiteral("x.mdb");
        q.InstrID = QStringLiteral("ID7");
        // A copy and not a reference, since q is cleared before the load.
        const Globals::LoggerQuery saved = q;
        database::SaveLoggerIni(m);
        // Clearing makes sure that each value compared below came from the file; a key that the
        // load passes over would otherwise still hold the right value.
        q = Globals::LoggerQuery{};
        database::LoadLoggerIni(m);
        QCOMPARE(q.TimeSelect, saved.TimeSelect);
        QCOMPARE(q.StartDate, saved.StartDate);
        QCOMPARE(q.StartTime, saved.StartTime);
        QCOMPARE(q.EndDate, saved.EndDate);
        QCOMPARE(q.EndTime, saved.EndTime);
        QCOMPARE(q.LogRecType, saved.LogRecType);
        QCOMPARE(q.TagID, saved.TagID);
        QCOMPARE(q.LastMDBFile, saved.LastMDBFile);
        // The load also makes the logger file the current measurement database, so the two paths
        // have to agree afterwards.
        QCOMPARE(Globals::MeasDbFile, saved.LastMDBFile);
        // The instrument id and the temperature degree are compared only for the model that keeps
        // instrument ids.
        if (m.instrIds) {
            QCOMPARE(q.InstrID, saved.InstrID);
            QCOMPARE(q.LastTempDegree, saved.LastTempDegree);
        }
        // An empty tag is not written: the file keeps the one before.
        q.TagID.clear();
        database::SaveLoggerIni(m);
        QCOMPARE(ArkiFunz::ReadIni(QLatin1String(m.table), QStringLiteral("TagID"), Globals::IniPath), Tag1);

        // Damaged and missing keys.
        const QString section = QLatin1String(m.table);
        ArkiFunz::WriteIni(section, QStringLiteral("TimeSelect"), QStringLiteral("yes"), Globals::IniPath);
        ArkiFunz::WriteIni(section, QStringLiteral("StartDate"), QStringLiteral("31/31/31x"), Globals::IniPath);
        // Beyond 32767, the largest value of the 16-bit field. The number must be refused whole
        // and not cut down to fit: the first-start value is expected, 2 for the model with
        // instrument ids and 0 for the other.
        ArkiFunz::WriteIni(section, QLatin1String(m.recTypeKey), QStringLiteral("99999"), Globals::IniPath);
        QFile ini(Globals::IniPath);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QByteArray text = ini.readAll();
        ini.close();
        // Renaming the key in the raw text makes it missing, which is a different case from a key
        // with a bad value. The text is read completely before the file is opened again, because
        // opening with Truncate empties it.
        text.replace("LastMDBFile=", "Dropped=");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
        ini.close();
        q = Globals::LoggerQuery{};
        database::LoadLoggerIni(m);
        QCOMPARE(q.TimeSelect, int16_t(0));
        QCOMPARE(basic::SerialToDate(q.StartDate), QDate(2005, 1, 1));
        QCOMPARE(q.LogRecType, int16_t(m.instrIds ? 2 : 0));
        // The untouched keys behind the damaged ones still load. The tag is the one from the first
        // save, since saving the empty tag left it in the file.
        QCOMPARE(q.EndDate, saved.EndDate);
        QCOMPARE(q.TagID, Tag1);
        // Without its key the path falls back to the model's own file in the program folder.
        QCOMPARE(q.LastMDBFile, fx.folder() + QLatin1String(m.fileName));
    }

    // Hand-written keys of either section that do not read: each is given
    // back once, with the value used as the exit writes it, in the message of
    // its kind; the keys that read keep their values (a date with points
    // too), and the section saved reads back without a word.
    void unreadableKeysGivenBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 50277") << "RQ 50277";
        QTest::newRow("RQ 53377") << "RQ 53377";
    }
    void unreadableKeysGivenBack()
    {
        using Kind = Globals::RefusedSetting::Kind;
        QFETCH(QString, model);
        Fixture fx(model);
        QVERIFY(fx.ok());
        // A complete section is written first, so that the five keys changed below are the only
        // ones the load can refuse.
        Globals::WriteLoggerIniDefaults();
        const database::LoggerModel& m = *database::LoggerModelOf(model);
        const QString section = QLatin1String(m.table);
        const QString recType = QLatin1String(m.recTypeKey);
        auto ini = [&](const QString& key) { return ArkiFunz::ReadIni(section, key, Globals::IniPath); };
        // The entries stand in the order in which the load reports them, as they are compared by
        // index. They cover a text for a number, an empty time, a word for a date, a time past the
        // end of the day and a number too large for its field.
        const struct {
            QString key, value;
            Kind kind;
        } unreadable[] = {
            {QStringLiteral("TimeSelect"), QStringLiteral("many"), Kind::Number},
            {QStringLiteral("StartTime"), QString(), Kind::TimeOfDay},
            {QStringLiteral("EndDate"), QStringLiteral("soon"), Kind::Date},
            {QStringLiteral("EndTime"), QStringLiteral("25:99"), Kind::TimeOfDay},
            {recType, QStringLiteral("99999"), Kind::Number},
        };
        for (const auto& u : unreadable)
            ArkiFunz::WriteIni(section, u.key, u.value, Globals::IniPath);
        // Readable despite the points and the day in front: 31 cannot be a month, so it is taken
        // as 31 December. It must not turn up among the refused keys.
        ArkiFunz::WriteIni(section, QStringLiteral("StartDate"), QStringLiteral("31.12.2026"), Globals::IniPath);
        Globals::LoggerQuery& q = *m.query;
        q = Globals::LoggerQuery{};
        const QList<Globals::RefusedSetting> refused = database::LoadLoggerIni(m);
        // The size is checked before the loop because a failed QCOMPARE leaves the function; the
        // index into the table of five can then never run past its end.
        QCOMPARE(refused.size(), qsizetype(std::size(unreadable)));
        for (qsizetype i = 0; i < refused.size(); ++i) {
            const Globals::RefusedSetting& r = refused.at(i);
            QCOMPARE(r.section, section);
            QCOMPARE(r.key, unreadable[i].key);
            QCOMPARE(r.value, unreadable[i].value);
            QCOMPARE(int(r.kind), int(unreadable[i].kind));
            QVERIFY(!r.used.isEmpty());
            // The value used must stand in the message itself, so the user learns what replaces
            // the text that was refused.
            QVERIFY2(Globals::RefusedSettingMessage(r).contains(r.used), qPrintable(Globals::RefusedSettingMessage(r)));
        }
        QCOMPARE(q.TimeSelect, int16_t(0));
        QCOMPARE(basic::SerialToDate(q.StartDate), QDate(2026, 12, 31));
        QCOMPARE(q.EndTime, 0.0);
        QCOMPARE(q.LogRecType, int16_t(m.instrIds ? 2 : 0));
        // Read again before the exit: nothing more is given back.
        QVERIFY(database::LoadLoggerIni(m).isEmpty());
        database::SaveLoggerIni(m);
        // Compares texts, not values: the replacement shown to the user must be formatted exactly
        // as the save writes it.
        for (const Globals::RefusedSetting& r : refused)
            QCOMPARE(ini(r.key), r.used);
        // Read as a date and not compared as text, because the save writes it in the regional
        // format and no longer as 31.12.2026.
        QCOMPARE(basic::SerialToDate(basic::CDate(ini(QStringLiteral("StartDate")))), QDate(2026, 12, 31));
        q = Globals::LoggerQuery{};
        QVERIFY(database::LoadLoggerIni(m).isEmpty());
    }

    // The section as the first start writes it, loaded at start and saved at
    // exit: a time of day at midnight on the zero date is written as a time,
    // in the regional time format, and reads back as itself.
    void iniSaveAtExit_data()
    {
        // Midnight on the zero date is the number 0.0, which could as well be shown as a date. The
        // expected texts fix that it is written as a time. The 12-hour rows use the default
        // settings that init() restores.
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("hours24");
        QTest::addColumn<QString>("midnight");
        QTest::addColumn<QString>("startDate");
        QTest::newRow("RQ 50277, 12-hour clock") << "RQ 50277" << false << "12:00:00 AM" << "1/1/2005";
        QTest::newRow("RQ 50277, 24-hour clock") << "RQ 50277" << true << "00:00:00" << "01.01.2005";
        QTest::newRow("RQ 53377, 12-hour clock") << "RQ 53377" << false << "12:00:00 AM" << "1/1/2005";
        QTest::newRow("RQ 53377, 24-hour clock") << "RQ 53377" << true << "00:00:00" << "01.01.2005";
    }
    void iniSaveAtExit()
    {
        QFETCH(QString, model);
        QFETCH(bool, hours24);
        QFETCH(QString, midnight);
        QFETCH(QString, startDate);
        Fixture fx(model);
        QVERIFY(fx.ok());
        // Everything changes together here: separator, date format, day first, 24 hours and
        // leading zeros. The section must be written after this, as its texts depend on the
        // settings.
        if (hours24) {
            basic::regional().sDate = QStringLiteral(".");
            basic::regional().sShortDate = QStringLiteral("dd.MM.yyyy");
            basic::regional().iDate = 1;
            basic::regional().iTime = 1;
            basic::regional().iTLZero = 1;
        }
        Globals::WriteLoggerIniDefaults();
        const bool rq53377 = model == QLatin1String("RQ 53377");
        // The defaults go through a full load and save, so the texts checked below come from the
        // save and not from the first start.
        rq53377 ? RQ53377::LoadIni() : RQ50277::LoadIni();
        rq53377 ? RQ53377::SaveIni() : RQ50277::SaveIni();
        // Drops the three characters in front of the number: RQ 50277 gives section 50277, which
        // is also the name of the readings table.
        const QString section = model.mid(3);
        auto ini = [&](const char* key) {
            return ArkiFunz::ReadIni(section, QLatin1String(key), Globals::IniPath);
        };
        QCOMPARE(ini("StartTime"), midnight);
        QCOMPARE(ini("EndTime"), midnight);
        QCOMPARE(ini("StartDate"), startDate);
        const Globals::LoggerQuery& q = *database::LoggerModelOf(model)->query;
        rq53377 ? RQ53377::LoadIni() : RQ50277::LoadIni();
        // With 0.0 as the expected value the fuzzy comparison of doubles accepts nothing but zero,
        // so even a tiny remainder from reading the text back would fail.
        QCOMPARE(q.StartTime, 0.0);
        QCOMPARE(q.EndTime, 0.0);
        QCOMPARE(basic::SerialToDate(q.StartDate), QDate(2005, 1, 1));
    }

    // The reading of an RQ 50277 record by its divisor, stored with a point
    // under either decimal separator.
    void divisorFormats_data()
    {
        // The divisor also decides the decimals: 5 / 1000 is shown with three, as 0.005, and 125 /
        // 10 with one. For 3, which is no power of ten, none are kept, so 6.67 becomes 7. Divisor
        // 0 gives an empty text instead of a division.
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QString>("text");
        QTest::newRow("125 / 10") << 125 << 10 << "12.5";
        QTest::newRow("5 / 1000") << 5 << 1000 << "0.005";
        QTest::newRow("1234 / 1") << 1234 << 1 << "1234";
        QTest::newRow("20 / 3") << 20 << 3 << "7";
        QTest::newRow("7 / 100") << 7 << 100 << "0.07";
        QTest::newRow("divisor 0") << 20 << 0 << "";
    }
    void divisorFormats()
    {
        QFETCH(int, raw);
        QFETCH(int, divisor);
        QFETCH(QString, text);
        // The regional separator and the program's own are both switched, and the same text with a
        // point is expected each time: what is stored must not depend on the settings of the
        // computer.
        for (const char* sep : {".", ","}) {
            basic::regional().sDecimal = QLatin1String(sep);
            Globals::DecimalSep = QLatin1String(sep);
            QCOMPARE(RQ50277::ReadingText(raw, int16_t(divisor)), text);
        }
    }

    // A download is stored whole: entries without a record are skipped (a
    // failed transfer stores nothing), a divisor 0 leaves the reading Null,
    // and a file that cannot take it receives nothing.
    void rq50277Samples()
    {
        Fixture fx(QStringLiteral("RQ 50277"));
        QVERIFY(fx.ok());
        const QString file = Globals::RQ50277Query.LastMDBFile;
        // Entries start out without a record, so saving all 99 of them must add no row. The count
        // passed is the highest index to look at, not the number of records present.
        std::vector<RQ50277::LogSample> records(100);
        RQ50277::SaveSamples(records, 99);   // a failed transfer: no record decoded
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT * FROM \"50277\"")).size(), 0);
        records[1] = {true, when(2026, 5, 6, 7, 8), 125, 10, 0.25f, Tag1, 1, QStringLiteral("flag"), QStringLiteral("Cl")};
        records[2] = {true, when(2026, 5, 6, 7, 9), 20, 0, 1.0f, Tag1, 2, QString(), QStringLiteral("pH")};
        // The count 500 is larger than the vector of 100, so the save has to stop at the vector's
        // end. Only entries 1 and 2 hold a record, hence the two rows.
        RQ50277::SaveSamples(records, 500);
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT * FROM \"50277\" ORDER BY rowid")),
                 (QStringList{QStringLiteral("2026-05-06|2026-05-06 07:08:00|12.5|0.25||||0123456789ABCD|1|flag|Cl"),
                              QStringLiteral("2026-05-06|2026-05-06 07:09:00||1||||0123456789ABCD|2||pH")}));
        // In the joined rows above a Null and an empty text look alike, so the Null of the divisor
        // 0 record needs a query of its own.
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT COUNT(*) FROM \"50277\" WHERE \"Reading\" IS NULL")),
                 QStringList{QStringLiteral("1")});
        // The other model's file: refused, named, untouched.
        Globals::RQ50277Query.LastMDBFile = fx.copyOfShipped(QStringLiteral("RQ53377.mdb"), QStringLiteral("x.mdb"));
        // The refusal comes as an exception, not as a message box, and its description must name
        // the file. QFAIL is reached only if the save returns normally.
        try {
            RQ50277::SaveSamples(records, 2);
            QFAIL("a file of the other model took the records");
        } catch (const basic::RuntimeError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("x.mdb")), qPrintable(e.description()));
        }
        // The readings table of the refused file is still empty, so nothing was written before the
        // refusal.
        QCOMPARE(Fixture::rows(Globals::RQ50277Query.LastMDBFile, QStringLiteral("SELECT * FROM \"53377\"")).size(), 0);
    }

    // The RQ 53377 save: one transaction with the instrument id; the id list
    // lists each id once, skips empty ones and holds only the current file's
    // ids; emptying empties both tables and the list.
    void rq53377SamplesAndInstrumentIds()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        const QString file = Globals::RQ53377Query.LastMDBFile;
        const QString other = fx.copyOfShipped(QStringLiteral("RQ53377.mdb"), QStringLiteral("b.mdb"));
        saveSamples(selectionSamples(), QStringLiteral("ID1"));
        saveSamples({}, QStringLiteral("ID1"));   // count 0: still registers the id
        saveSamples({}, QString());
        saveSamples({}, QStringLiteral("ID0"));
        // All five samples are stored, the repeated one too: repeats are dropped when records are
        // shown, not when they are saved.
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT COUNT(*) FROM \"53377\"")), QStringList{QStringLiteral("5")});
        // Four saves make four rows, for ID1, ID1, an empty id and ID0. The table keeps repeats
        // and empty ids; it is the loading of the list that drops them.
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT COUNT(*) FROM \"InstrID\"")), QStringList{QStringLiteral("4")});
        QCOMPARE(Globals::LoadInstrIdList(), int16_t(0));
        // The list starts at 1, is sorted and ends at the first empty entry: ID0 comes before ID1
        // though it was registered last. ID2 is absent, as it occurs only in a reading and was
        // never the id of a save.
        QCOMPARE(Globals::LoggerInstrIds[1], QStringLiteral("ID0"));
        QCOMPARE(Globals::LoggerInstrIds[2], QStringLiteral("ID1"));
        QVERIFY(Globals::LoggerInstrIds[3].isEmpty());
        // Another file with one id: the list holds that id only.
        Globals::RQ53377Query.LastMDBFile = other;
        // The id goes to the file the query names at this moment, so the path has to be changed
        // before this call.
        Globals::AddInstrId(QStringLiteral("ZZ"));
        QCOMPARE(Globals::LoadInstrIdList(), int16_t(0));
        QCOMPARE(Globals::LoggerInstrIds[1], QStringLiteral("ZZ"));
        // Entry 2 held ID1 from the first file. Loading must clear what lies behind the new ids,
        // or ids of two files would mix.
        QVERIFY(Globals::LoggerInstrIds[2].isEmpty());
        // Emptying.
        Globals::RQ53377Query.LastMDBFile = file;
        // Loads the ids of the first file again, so that the emptying below has a filled list of
        // that file to clear.
        QCOMPARE(Globals::LoadInstrIdList(), int16_t(0));
        RQ53377::EmptyDB();
        QVERIFY(Globals::LoggerInstrIds[1].isEmpty());
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT COUNT(*) FROM \"53377\"")), QStringList{QStringLiteral("0")});
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT COUNT(*) FROM \"InstrID\"")), QStringList{QStringLiteral("0")});
        RQ53377::EmptyDB();   // already empty
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT COUNT(*) FROM \"53377\"")), QStringList{QStringLiteral("0")});
    }

    // Emptying is all or nothing: a file whose InstrID table cannot be
    // emptied keeps its readings too, and the user is told.
    void emptyingIsAllOrNothing()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        const QString file = Globals::RQ53377Query.LastMDBFile;
        saveSamples(selectionSamples());
        // An SQLite row trigger runs once for each row to be deleted, so it needs the id that
        // saveSamples just stored: on an empty table the DELETE would succeed and the test would
        // prove nothing.
        Fixture::exec(file, QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON \"InstrID\" "
                                           "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        ScriptedPrompts script;
        // The answer is prepared before the call that asks for it. The expected part of the
        // message is the trigger's own text, which shows that the database error reaches the user.
        script.answer(Mb::OK, QStringLiteral("kept"));
        RQ53377::EmptyDB();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT COUNT(*) FROM \"53377\"")), QStringList{QStringLiteral("5")});
    }

    // A readings table of the right name with another program's columns is
    // neither emptied nor shown as an empty view: the user is told what the
    // file is, and its rows stay.
    void readingsTableOfAnotherProgram_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("action");
        QTest::newRow("RQ 53377 Empty") << "RQ 53377" << "empty";
        QTest::newRow("RQ 53377 View Selected") << "RQ 53377" << "view";
        QTest::newRow("RQ 50277 Empty") << "RQ 50277" << "empty";
        QTest::newRow("RQ 50277 View All") << "RQ 50277" << "all";
    }
    void readingsTableOfAnotherProgram()
    {
        QFETCH(QString, model);
        QFETCH(QString, action);
        Fixture fx(model);
        QVERIFY(fx.ok());
        const database::LoggerModel& m = *database::LoggerModelOf(model);
        const QString file = m.query->LastMDBFile;
        const QString table = QLatin1String(m.table);
        // The table returns under its old name with Date and Time but without TAG_ID and RecType,
        // so a check of the name alone would accept it. The single row makes a deletion visible.
        Fixture::exec(file, QStringLiteral("DROP TABLE \"%1\"").arg(table));
        Fixture::exec(file, QStringLiteral("CREATE TABLE \"%1\" (\"Date\" TEXT, \"Time\" TEXT, \"Note\" TEXT)").arg(table));
        Fixture::exec(file, QStringLiteral("INSERT INTO \"%1\" VALUES ('2026-03-04', '2026-03-04 10:00:00', 'x')").arg(table));
        ScriptedPrompts script;
        script.answer(Mb::OK, QStringLiteral("is not a logger database of the %1").arg(model));
        if (action == u"empty") {
            // Models are compared by address: LoggerModelOf points to the same object that
            // RQ53377Model() returns.
            if (&m == &database::RQ53377Model())
                RQ53377::EmptyDB();
            else
                RQ50277::EmptyDB();
        } else {
            m.query->TagID.clear();
            // The view still opens a window after the message, but its first cell must be empty:
            // the foreign row is not shown.
            workbook::LoggerLotWindow* w = database::OpenView(m, action == u"view", nullptr);
            QVERIFY(w);
            QCOMPARE(w->Sheet1->TextRC(1, 1), QString());
        }
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(Fixture::rows(file, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)), QStringList{QStringLiteral("1")});
    }

    void reservedNames_data()
    {
        // The names are looked for anywhere in the path and in any case. A file a.mdb in a folder
        // called RQ50277.mdb.old is therefore reserved, and so is xINSTR.mdb, because it contains
        // instr.mdb.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("reserved");
        QTest::newRow("RQ53377.mdb") << "/home/u/RQ53377.mdb" << 1;
        QTest::newRow("lower case") << "/home/u/rq53377.MDB" << 1;
        QTest::newRow("in a folder name") << "/home/u/RQ50277.mdb.old/a.mdb" << 1;
        QTest::newRow("inside a longer name") << "/home/u/xINSTR.mdb" << 1;
        QTest::newRow("y7xx") << "/y7XX.mdb" << 1;
        QTest::newRow("own copy") << "/home/u/week.mdb" << 0;
    }
    void reservedNames()
    {
        QFETCH(QString, path);
        QFETCH(int, reserved);
        QCOMPARE(int(Globals::IsReservedDbName(path)), reserved);
    }

    void saveAsTarget_data()
    {
        // Only a dot behind the last slash counts as the start of an extension: /a.b/x becomes
        // /a.b/x.mdb and the folder keeps its name. An mdb extension stays as typed, capitals
        // included; any other is replaced.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("target");
        QTest::newRow("kept") << "/data/copy.mdb" << "/data/copy.mdb";
        QTest::newRow("any case") << "/data/copy.MDB" << "/data/copy.MDB";
        QTest::newRow("other extension") << "/data/week.txt" << "/data/week.mdb";
        QTest::newRow("dotted folder") << "/a.b/x.txt" << "/a.b/x.mdb";
        QTest::newRow("no extension, dotted folder") << "/a.b/x" << "/a.b/x.mdb";
        QTest::newRow(".mdb in the folder only") << "/x.mdb.d/copy.txt" << "/x.mdb.d/copy.mdb";
    }
    void saveAsTarget()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, target);
        QCOMPARE(Globals::SaveAsTarget(chosen), target);
    }

    // The two look-ups of the lot tags table.
    void lotTagLookUps_data()
    {
        // An invalid variant stands for no entry found, a valid empty one for an entry found whose
        // name is empty. The second look-up returns a plain text and cannot tell these two apart.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QVariant>("find");
        QTest::addColumn<QString>("byTag");
        QTest::newRow("exact") << "ABCDEF01234567" << QVariant("Tank A") << "Tank A";
        // FindLotTag ignores case and blanks in front, while GetLotNameByTag wants the tag exactly
        // as stored and gives an empty name here.
        QTest::newRow("lower case, blank in front") << " abcdef01234567" << QVariant("Tank A") << "";
        QTest::newRow("two entries: the lower number") << "1111" << QVariant("first") << "first";
        QTest::newRow("unknown") << "FFFFFFFFFFFFFF" << QVariant() << "";
        QTest::newRow("empty: the first free entry") << "" << QVariant("") << "";
    }
    void lotTagLookUps()
    {
        QFETCH(QString, tag);
        QFETCH(QVariant, find);
        QFETCH(QString, byTag);
        // The table is global, so it is cleared first. With entries 1 to 3 filled, entry 4 is the
        // first one whose tag is empty, and the empty tag finds it.
        Globals::LotTags.fill(Globals::LotTagEntry{});
        Globals::LotTags[1] = {1, QStringLiteral("ABCDEF01234567"), QStringLiteral("Tank A")};
        Globals::LotTags[2] = {2, QStringLiteral("1111"), QStringLiteral("first")};
        Globals::LotTags[3] = {3, QStringLiteral("1111"), QStringLiteral("second")};
        const std::optional<QString> found = Util::FindLotTag(tag);
        QCOMPARE(found.has_value(), find.isValid());
        if (found)
            QCOMPARE(*found, find.toString());
        QCOMPARE(Globals::GetLotNameByTag(tag), byTag);
    }

    // The table in instr.mdb: missing rows up to 200 added, a field without a
    // value read as empty, 201 rows loaded as 200; the exit save writes back
    // what was loaded and nothing when nothing was.
    void lotTagsTable_data()
    {
        // A row count of -1 stands for a file without the table at all, which is not the same as a
        // table with too few rows.
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("nulls");
        QTest::addColumn<int>("loaded");
        QTest::newRow("200 rows") << 200 << false << 200;
        QTest::newRow("150 rows") << 150 << false << 200;
        QTest::newRow("201 rows") << 201 << false << 200;
        QTest::newRow("Null fields") << 200 << true << 200;
        QTest::newRow("no table") << -1 << false << 0;
    }
    void lotTagsTable()
    {
        QFETCH(int, rows);
        QFETCH(bool, nulls);
        QFETCH(int, loaded);
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        const QString instr = fx.folder() + QStringLiteral("instr.mdb");
        Fixture::exec(instr, QStringLiteral("DROP TABLE LotTagsID"));
        if (rows >= 0) {
            Fixture::exec(instr, QStringLiteral("CREATE TABLE LotTagsID (LotNo INTEGER, LotTag TEXT, LotName TEXT)"));
            // Counts from 1 to the bound number and inserts one row each, T1 and N1 up to T200 and
            // N200. In the new table the rowid then equals LotNo, which the checks by rowid below
            // rely on.
            Fixture::exec(instr, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                                "INSERT INTO LotTagsID SELECT i, 'T' || i, 'N' || i FROM n"),
                          {rows});
            if (nulls)
                Fixture::exec(instr, QStringLiteral("UPDATE LotTagsID SET LotName = NULL, LotTag = NULL WHERE LotNo = 5"));
        }
        // A mark in memory: with no table to read, the load must leave it alone, and after a
        // successful load N7 has to stand in its place.
        Globals::LotTags[7].LotName = QStringLiteral("before");
        Util::LoadLotTags();
        QCOMPARE(Globals::LotTagsLoaded, loaded);
        if (rows < 0) {
            QCOMPARE(Globals::LotTags[7].LotName, QStringLiteral("before"));
            // With the count of loaded entries at 0 the save must get by without a table to write
            // to.
            Util::SaveLotTags();
            return;
        }
        // The load itself fills the file up: 150 rows become 200. A file with 201 keeps them all,
        // though only 200 are loaded.
        QCOMPARE(Fixture::rows(instr, QStringLiteral("SELECT COUNT(*) FROM LotTagsID")),
                 QStringList{QString::number(std::max(rows, 200))});
        QCOMPARE(Globals::LotTags[7].LotName, QStringLiteral("N7"));
        QCOMPARE(Globals::LotTags[5].LotName, nulls ? QString() : QStringLiteral("N5"));
        QCOMPARE(Globals::LotTags[200].LotTag, rows >= 200 ? QStringLiteral("T200") : QString());
        QCOMPARE(Globals::LotTags[9].LotTag, QStringLiteral("T9"));
        // One entry in the middle and the last one are changed, so the save is checked up to the
        // end of its range; with 150 rows entry 200 is one that the load added.
        Globals::LotTags[9].LotName = QStringLiteral("renamed");
        Globals::LotTags[200].LotTag = QStringLiteral("NEW");
        Util::SaveLotTags();
        QCOMPARE(Fixture::rows(instr, QStringLiteral("SELECT LotName FROM LotTagsID WHERE rowid = 9")),
                 QStringList{QStringLiteral("renamed")});
        QCOMPARE(Fixture::rows(instr, QStringLiteral("SELECT LotNo, LotTag FROM LotTagsID WHERE rowid = 200")),
                 QStringList{QStringLiteral("200|NEW")});
        // Row 201 was never loaded, so the save must leave it as it is and not delete it.
        if (rows == 201)
            QCOMPARE(Fixture::rows(instr, QStringLiteral("SELECT LotTag FROM LotTagsID WHERE rowid = 201")),
                     QStringList{QStringLiteral("T201")});
    }

    // The windows only ask for the table as they load: it is read at the
    // next look-up, once, and not before.
    void lotTagsReadWhenNeeded()
    {
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        const QString instr = fx.folder() + QStringLiteral("instr.mdb");
        Fixture::exec(instr, QStringLiteral("UPDATE LotTagsID SET LotTag = 'T3', LotName = 'N3' WHERE rowid = 3"));
        Util::LoadLotTags();
        // The file changes behind the loaded table. The look-up that follows must still answer N3,
        // as nothing has asked for a new reading.
        Fixture::exec(instr, QStringLiteral("UPDATE LotTagsID SET LotName = 'fresh' WHERE rowid = 3"));
        QCOMPARE(Globals::GetLotNameByTag(QStringLiteral("T3")), QStringLiteral("N3"));

        // Only asks for a reading: memory still holds N3 on the next line, and the look-up after
        // it brings in the new name.
        Util::ReadLotTagsWhenNeeded();
        QCOMPARE(Globals::LotTags[3].LotName, QStringLiteral("N3"));
        QCOMPARE(Globals::GetLotNameByTag(QStringLiteral("T3")), QStringLiteral("fresh"));
        Fixture::exec(instr, QStringLiteral("UPDATE LotTagsID SET LotName = 'newer' WHERE rowid = 3"));
        // The request was used up by the look-up before, so the newer name in the file is not seen
        // yet.
        QCOMPARE(Util::FindLotTag(QStringLiteral("t3")).value_or(QString()), QStringLiteral("fresh"));

        // A second request, this time served by the other look-up, since either of them may be the
        // first to need the table.
        Util::ReadLotTagsWhenNeeded();
        QCOMPARE(Util::FindLotTag(QStringLiteral("t3")).value_or(QString()), QStringLiteral("newer"));
    }

    // A view fills a new lot window: sorted, shown once, with lot names and
    // record-type texts, a record without its time left out and counted; the window is
    // unsaved afterwards. A file that cannot be read ends with the headings
    // and a message.
    void views_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("RQ 53377") << "RQ 53377";
        QTest::newRow("RQ 50277") << "RQ 50277";
    }
    void views()
    {
        QFETCH(QString, model);
        Fixture fx(model);
        QVERIFY(fx.ok());
        const database::LoggerModel& m = *database::LoggerModelOf(model);
        // Only Tag1 has a lot name, so the record under QuoteTag must show an empty one.
        Globals::LotTags[1] = {1, Tag1, QStringLiteral("Tank A")};
        const QString file = m.query->LastMDBFile;
        if (&m == &database::RQ53377Model()) {
            saveSamples(selectionSamples());
        } else {
            std::vector<RQ50277::LogSample> records(6);
            const QList<Sample> samples = selectionSamples();
            // Brings the same samples into the form of the RQ 50277, starting at entry 1. The raw
            // value 201 with divisor 10 gives the reading 20.1, and the last field, M1 or M2, lets
            // a shown row be traced to its record.
            for (int i = 0; i < samples.size(); ++i)
                records[size_t(i + 1)] = {true, samples[i].at, 201, 10, 1.5f, samples[i].tag, samples[i].recType,
                                          QString(), QStringLiteral("M%1").arg(samples[i].recType)};
            RQ50277::SaveSamples(records, 5);
        }
        // Takes the time from the February record, the one the views then have to leave out. It
        // carries Tag1, so both views meet it and report one record.
        Fixture::exec(file, QStringLiteral("UPDATE \"%1\" SET \"Time\" = NULL WHERE \"Time\" LIKE '2026-02-01%'")
                                .arg(QLatin1String(m.table)));
        m.query->TagID = Tag1;
        m.query->InstrID = QStringLiteral("All");
        // The value for all records differs between the models: 2 for the RQ 53377, 0 for the RQ
        // 50277. Only the tag is left to narrow the selected view.
        m.query->LogRecType = &m == &database::RQ53377Model() ? 2 : 0;
        for (bool selected : {false, true}) {
            ScriptedPrompts told;
            told.answer(Mb::OK, Util::FormatMessage(Globals::DictTexts.value(543), {QStringLiteral("1")}));
            workbook::LoggerLotWindow* w = database::OpenView(m, selected, nullptr);
            QVERIFY2(told.finished(), qPrintable(told.report()));
            QVERIFY(w);
            // The tag REVIEW and lot type 3 mark the window as a database view; setLotColumns uses
            // the same type for the place of the remarks column.
            QCOMPARE(w->Tag, QStringLiteral("REVIEW"));
            QCOMPARE(w->LotType, int16_t(3));
            QVERIFY(w->ToBeSaved() != 0);
            QVERIFY(w->Caption().contains(Globals::DictTexts.value(selected ? m.viewSelectedTitle : m.viewAllTitle)));
            platform::book::F1Book& sheet = *w->Sheet1;
            QCOMPARE(sheet.MaxCol(), 8);
            // Sheet columns count from 1 and the model's columns from 0, so column 5 takes the
            // title of columns[4].
            QCOMPARE(sheet.ColText(5), Globals::DictTexts.value(m.columns[4].title));
            QStringList shown;
            // Reads down to the first row with an empty time cell; since no record without a time
            // takes a row, that is the end of the data.
            for (int r = 1; r <= sheet.MaxRow() && !sheet.TextRC(r, 2).isEmpty(); ++r)
                shown << sheet.TextRC(r, 1) + QLatin1Char(' ') + sheet.TextRC(r, 2) + QLatin1Char('|') + sheet.TextRC(r, 5);
            // The repeated 10:00 record appears once. The selected view stops at the two moments
            // of Tag1, while the full view ignores the tag and adds 3 April, written month first
            // under the default settings.
            const QStringList expected = selected ? QStringList{QStringLiteral("3/4/2026 10:00:00|Tank A"),
                                                                QStringLiteral("3/4/2026 12:30:00|Tank A")}
                                                  : QStringList{QStringLiteral("3/4/2026 10:00:00|Tank A"),
                                                                QStringLiteral("3/4/2026 12:30:00|Tank A"),
                                                                QStringLiteral("4/3/2026 09:00:00|")};
            QCOMPARE(shown, expected);
            if (&m == &database::RQ53377Model()) {
                // Text 217 stands for stored type 1 and text 218 for type 2; the second row is the
                // 12:30 record, which has type 2 and the id ID2.
                QCOMPARE(sheet.TextRC(1, 6), Globals::DictTexts.value(217));
                QCOMPARE(sheet.TextRC(2, 6), Globals::DictTexts.value(218));
                QCOMPARE(sheet.TextRC(2, 7), QStringLiteral("ID2"));
            } else {
                QCOMPARE(sheet.TextRC(1, 3), QStringLiteral("20.1"));
                QCOMPARE(sheet.TextRC(1, 6), QStringLiteral("M1"));
            }
        }
        // A missing file.
        m.query->LastMDBFile = fx.folder() + QStringLiteral("gone.mdb");
        ScriptedPrompts script;
        script.answer(Mb::OK, QStringLiteral("gone.mdb"));
        workbook::LoggerLotWindow* w = database::OpenView(m, false, nullptr);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w->Sheet1->TextRC(1, 1), QString());
        QCOMPARE(w->Sheet1->ColText(1), Globals::DictTexts.value(m.columns[0].title));
    }

    // A damaged database as the views meet it. Only records whose time is
    // empty take no row, and the message counts each of them, copies stored
    // alike too; a time that does not read shows as stored. A long text or
    // blob shows cut by characters, with "..." after it, and two records
    // that differ only after the cut are two rows, while copies of a long
    // record are one.
    void viewsOfDamagedRecords_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("selected");
        QTest::newRow("RQ 53377, all") << "RQ 53377" << false;
        QTest::newRow("RQ 53377, selected") << "RQ 53377" << true;
        QTest::newRow("RQ 50277, all") << "RQ 50277" << false;
        QTest::newRow("RQ 50277, selected") << "RQ 50277" << true;
    }
    void viewsOfDamagedRecords()
    {
        QFETCH(QString, model);
        QFETCH(bool, selected);
        Fixture fx(model);
        QVERIFY(fx.ok());
        const database::LoggerModel& m = *database::LoggerModelOf(model);
        // These settings leave the tag as the only condition, and each record added below has
        // Tag1. View All and View Selected must therefore give the same rows and the same count.
        m.query->InstrID = QStringLiteral("All");
        m.query->TimeSelect = 0;
        m.query->TagID = Tag1;
        m.query->LogRecType = &m == &database::RQ53377Model() ? 2 : 0;
        const QString file = m.query->LastMDBFile;
        const QString insert = QStringLiteral("INSERT INTO \"%1\" (\"Date\", \"Time\", \"TAG_ID\", \"RecType\", \"Remark\") ")
                                   .arg(QLatin1String(m.table));
        // The copies of one call are alike in every field, so they must fold into a single row
        // unless their time is empty.
        auto add = [&](int copies, const QString& date, const QVariant& time, const QVariant& remark) {
            for (int k = 0; k < copies; ++k)
                Fixture::exec(file, insert + QStringLiteral("VALUES (?, ?, ?, '1', ?)"), {date, time, Tag1, remark});
        };
        // This character takes three bytes in UTF-8. The blob made from 2500 of them has 7500
        // bytes, and a cut counted in bytes could split a character.
        const QString euro(QChar(0x20AC));
        add(1, QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04 10:00:00"),
            QString(8 * 1024 * 1024, QLatin1Char('r')));
        // Copies of a long blob and of a long text fold into one row each.
        add(2, QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04 10:30:00"),
            euro.repeated(2500).toUtf8());
        // These three and the next record differ only in character 2501, which lies behind the
        // cut. They must give two rows that look the same: repeats are judged by the full value.
        add(3, QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04 11:00:00"),
            QString(2500, QLatin1Char('q')) + QLatin1Char('1'));
        add(1, QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04 11:00:00"),
            QString(2500, QLatin1Char('q')) + QLatin1Char('2'));
        // Passed over: 500 copies of one record without a time, an empty
        // and a blank time.
        add(500, QStringLiteral("2026-03-05"), QVariant(), QStringLiteral("lost"));
        add(1, QStringLiteral("2026-03-05"), QString(), QStringLiteral("lost"));
        add(1, QStringLiteral("2026-03-05"), QStringLiteral("  "), QStringLiteral("lost"));
        // Shown as stored: a time that does not read, three copies of one
        // whose date does not read either.
        add(1, QStringLiteral("2026-03-06"), QStringLiteral("25:99"), QStringLiteral("odd time"));
        // Neither part reads as a date or time, but the time is not empty, so the record is shown
        // with its stored texts and is not counted as passed over.
        add(3, QStringLiteral("someday"), QStringLiteral("at noon"), QStringLiteral("odd day"));

        ScriptedPrompts script;
        // 500 without a time, one empty and one blank make 502. Each copy counts, unlike the rows
        // shown, where copies fold.
        script.answer(Mb::OK, Util::FormatMessage(Globals::DictTexts.value(543), {QStringLiteral("502")}));
        workbook::LoggerLotWindow* w = database::OpenView(m, selected, nullptr);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        platform::book::F1Book& sheet = *w->Sheet1;
        QStringList times, remarks;
        for (int r = 1; r <= sheet.MaxRow() && !sheet.TextRC(r, 2).isEmpty(); ++r) {
            times << sheet.TextRC(r, 1) + QLatin1Char(' ') + sheet.TextRC(r, 2);
            remarks << sheet.TextRC(r, 8);
        }
        // Fifteen records at or before this point would be misleading to count by rows: the two
        // blobs give one row, the four 11:00 texts two. A date that reads is put in the regional
        // format even when its time does not, as in 3/6/2026 25:99.
        QCOMPARE(times, (QStringList{QStringLiteral("3/4/2026 10:00:00"), QStringLiteral("3/4/2026 10:30:00"),
                                     QStringLiteral("3/4/2026 11:00:00"), QStringLiteral("3/4/2026 11:00:00"),
                                     QStringLiteral("3/6/2026 25:99"), QStringLiteral("someday at noon")}));
        // The cut text plus the three points.
        QCOMPARE(remarks[0].size(), database::ViewTextLength + 3);
        QVERIFY(remarks[0].startsWith(QStringLiteral("rrr")) && remarks[0].endsWith(QStringLiteral("r...")));
        // The blob is shown as the text its UTF-8 bytes stand for, with exactly ViewTextLength
        // whole characters before the points.
        QCOMPARE(remarks[1], euro.repeated(database::ViewTextLength) + QStringLiteral("..."));
        QCOMPARE(remarks[2], QString(database::ViewTextLength, QLatin1Char('q')) + QStringLiteral("..."));
        QCOMPARE(remarks[3], remarks[2]);
        QCOMPARE(remarks.mid(4), (QStringList{QStringLiteral("odd time"), QStringLiteral("odd day")}));
    }

    // The remarks column of a reopened RQ 53377 workbook, by its lot type.
    void setLotColumns_data()
    {
        // The column number is where the remarks stand for each lot type. It is also the last
        // visible column, as the ones to its right are given width 0.
        QTest::addColumn<int>("lotType");
        QTest::addColumn<int>("column");
        QTest::newRow("lot 0") << 1 << 6;
        QTest::newRow("numbered lot") << 2 << 4;
        QTest::newRow("database view") << 3 << 8;
    }
    void setLotColumns()
    {
        QFETCH(int, lotType);
        QFETCH(int, column);
        Fixture fx(QStringLiteral("RQ 53377"));
        QVERIFY(fx.ok());
        auto* w = new Flot53377;
        w->Show();
        // All eight columns have to exist before SetLotColumns runs, so that the hidden ones can
        // be checked as well.
        w->Sheet1->SetMaxCol(8);
        w->LotType = int16_t(lotType);
        RQ53377::SetLotColumns(*w);
        QCOMPARE(w->Sheet1->ColText(column), Globals::DictTexts.value(33));
        QCOMPARE(w->Sheet1->ColWidth(column), 17640);
        // For a numbered lot this covers columns 5 to 8; for a database view the remarks are in
        // column 8 and the loop has nothing to do.
        for (int c = column + 1; c <= 8; ++c)
            QCOMPARE(w->Sheet1->ColWidth(c), 0);
    }
};

// Supplies main() and runs the class. As the class is declared in this source file, its
// meta-object code has to be included below, after the declaration.
QTEST_MAIN(TestLoggerDb)
#include "tst_loggerdb.moc"
