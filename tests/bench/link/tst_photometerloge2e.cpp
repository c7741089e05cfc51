// Photometer logs end to end: the bench window downloads the log memory of
// a photometer that metersim serves on a pseudo-terminal, on the real clock.
// Y644: Get Log fills the sheet in the chosen order, the Special Functions
// window erases two selected records and the log comes again without them;
// saved as Excel 5, opened again as a log layout and read by xlrd. RQ 50277:
// the rows carry the lot names of their tags and sqlite3 reads the same
// records from the logger database; a failed "?LOG" stores nothing.
#include "SimBench.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "database/LoggerDb.h"
#include "database/LoggerModels.h"
#include "database/LotTags.h"
#include "families/photometer/PhotometerConnect.h"
#include "families/photometer/PhotometerLink.h"
#include "core/PhotometerModels.h"
#include "families/photometer/PhotometerSheet.h"
#include "bench/FbenchPhotometer.h"
#include "families/photometer/PhotometerOptionsWindow.h"
#include "platform/basic/Basic.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "sim/PhotometerLogMemory.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "core/PhotometerGlobals.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rows count from 1 to LastRow(), so an empty sheet gives an empty list. The tests join the result
// with spaces to check the order and the number of rows in one comparison.
QStringList column(platform::book::Workbook& book, int col)
{
    QStringList r;
    for (int i = 1; i <= book.LastRow(); ++i)
        r << book.TextRC(i, col);
    return r;
}

// Runs a program to its end, for at most 30 s, and returns its trimmed output. A program that does
// not start, runs too long or exits with a code other than 0 gives a text beginning "failed: ",
// which toInt() turns into 0; a test that compares the text itself shows the error output.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The bench window against metersim's photometer, the photometers' model
// list read from the window's application folder.
struct PhotometerBench : SimBench {
    PhotometerBench(const QString& model, const QStringList& options)
        : SimBench(QStringLiteral("photometer"), model, options)
    {
        // The model codes are global to the process, so they are emptied before the load and each
        // test function starts from the same state. This runs once the SimBench base is built and
        // before the test calls connect().
        Modulo1::PhotometerModelCodes = {};
        Modulo1::LoadPhotometerModelList();
    }
};

} // namespace

// Each test builds its own PhotometerBench, connects, clicks Get Log and compares the sheet with
// records the test knows. Globals and the logger database outlive a single bench, so the database
// checks count the rows before the download and look at the difference. The programs sqlite3 and
// xlrd have to be available, as they read the results independently of the bench code.
class TestPhotometerLogE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One log goes through download, erasure, save and reopening, so each step relies on the sheet
    // the step before it left. The order of the record numbers in column 5 is the main check
    // throughout.
    void y644()
    {
        const QString model = QStringLiteral("Y644");
        PhotometerBench b(model, {"--log", "9"});
        QTemporaryDir dir;
        platform::ui::ScriptedPrompts& script = b.prompts.script;
        // A second log memory, generated in the test with the same model and record count as
        // metersim's, supplies the expected values.
        sim::PhotometerLogMemory memory(644);
        memory.generate(9);
        bench::Fbench& w = b.w;
        const QString failed = b.connect();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(Globals::YxxSortKey, int16_t(1));
        // Set after connect() and before the click, because Get Log fills the sheet in the order
        // chosen at that moment.
        Globals::YxxSortOrder = 6;   // newest first

        w.LogCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        auto& book = *w.F1Book1;
        // Three records a minute: minutes newest first, each minute in the
        // meter's order with rising seconds.
        QCOMPARE(column(book, 5).join(QLatin1Char(' ')), QStringLiteral("7 8 9 4 5 6 1 2 3"));
        // The records are 12 s apart within a minute, so rows 1 to 3, which hold records 7 to 9,
        // show seconds 00, 12 and 24.
        const QStringList times = column(book, 2);
        QCOMPARE(times.mid(0, 3), (QStringList{QStringLiteral("10:17:00"), QStringLiteral("10:17:12"),
                                              QStringLiteral("10:17:24")}));
        for (int row = 1; row <= 9; ++row) {
            // Record numbers start at 1 and the vector at 0: row 1 shows record 7, which is
            // records[6]. The check of column 5 above has already stopped the test if a cell were
            // no valid number.
            const sim::PhotometerLogRecord& r = memory.records[book.TextRC(row, 5).toInt() - 1];
            QCOMPARE(book.TextRC(row, 6), QString::number(r.sample));
            QCOMPARE(book.TextRC(row, 1), basic::FormatDate(basic::ToSerial(r.when.date()), QStringLiteral("Short Date")));
            QCOMPARE(book.TextRC(row, 7), Modulo1::YxxMethods[size_t(r.method)].Name);
        }
        QVERIFY(book.TextRC(1, 3).contains(Globals::DecimalSep) || book.TextRC(1, 3).size() > 0);
        QVERIFY(w.LogCmd->isEnabled());

        // Rows 2 and 3 selected: the window offers and erases those records.
        book.SetSelection(QStringLiteral("A2:B3"));
        bool erased = false;
        // The handler is set up before FunctionCmd is clicked, since it has to act while the modal
        // window is open. A QVERIFY that fails inside the lambda leaves only the lambda, so the
        // outcome is carried out in "erased", which stays false unless the handler gets as far as
        // the status text.
        script.modal(
            [&](QWidget* window) {
                auto* f = qobject_cast<Modulo1::YxxSpecialFunction*>(window);
                QVERIFY(f && f->LogEraseOption[0]->isChecked());
                // Both answers are queued before EraseLogCmd is clicked, because the prompts come
                // up during that click. Their order is Yes first, then No.
                script.answer(platform::ui::Mb::Yes, QStringLiteral("selected"));
                script.answer(platform::ui::Mb::No, Util::FormatMessage(D(218)));
                f->SSTab1->setCurrentIndex(1);
                f->EraseLogCmd->click();
                // The status text is read before CmdOK is clicked, while the window is still in
                // use.
                erased = f->StatusBar->text() == D(282);
                f->CmdOK->click();
            },
            QStringLiteral("YxxSpecialFunction"));
        w.FunctionCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(erased);
        // Rows 2 and 3 held records 8 and 9. The others keep their numbers and order, so 7 now
        // stands alone in its minute.
        QCOMPARE(column(book, 5).join(QLatin1Char(' ')), QStringLiteral("7 4 5 6 1 2 3"));

        const QString path = dir.filePath(QStringLiteral("log.xls"));
        script.save(path);
        QCOMPARE(ArkiFunz::SaveSheetAsXls(w.dlg_lot, *w.F1Book1, *w.F1Book2), int16_t(-1));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // xlrd counts from 0, so cell (2,2) is the TextRC(3, 3) checked further down and column 4
        // is the sheet's column 5. The log is taken as the last seven rows, which spares the
        // script the height of the header block. xlrd returns numeric cells as floats, which would
        // print as 7.0, so the expected text also requires the record numbers to be stored as
        // text.
        const QString read = ReadBackWithXlrd(path, QStringLiteral("s=b.sheet_by_index(0)\n"
                                                                   "print(b.biff_version, s.cell_value(2,2))\n"
                                                                   "print(' '.join(str(s.cell_value(r,4)) for r in "
                                                                   "range(s.nrows-7,s.nrows)))"))
                                 .trimmed();
        QCOMPARE(read, QStringLiteral("50 ") + D(286) + QStringLiteral("\n7 4 5 6 1 2 3"));

        // Read back into the bench sheet, the reading layout of the model
        // turns into the log layout by the file's log mark.
        book.Read(path);
        QCOMPARE(book.TextRC(3, 3), D(286));
        Modulo1::SetupFamilySheet(bench::PhotometerView(w), 1);
        QCOMPARE(book.ColText(5), D(241));
        QCOMPARE(book.ColText(8), D(242));
        w.hide();
        QVERIFY(b.sim.stop(10000));
    }

    void rq50277()
    {
        const QString model = QStringLiteral("RQ 50277");
        PhotometerBench b(model, {"--log", "6"});
        platform::ui::ScriptedPrompts& script = b.prompts.script;
        bench::Fbench& w = b.w;
        const QString failed = b.connect();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        Globals::LotTags = {};
        // Only the tag ending in 00 gets a name. Records 1 to 4 carry it and show "Lot A"; records
        // 5 and 6 carry the tag ending in 01 and their lot column stays empty.
        Globals::LotTags[1] = {1, QStringLiteral("00000102030400"), QStringLiteral("Lot A")};
        const QString db = database::LoggerFile(database::RQ50277Model());
        const QString count = QStringLiteral("select count(*) from \"50277\"");
        // The table may already hold rows, so the check after the download is for six more than
        // this count.
        const int before = run(QStringLiteral("sqlite3"), {db, count}).toInt();

        w.LogCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        auto& book = *w.F1Book1;
        QCOMPARE(column(book, 5).join(QLatin1Char(' ')), QStringLiteral("1 2 3 4 5 6"));
        QCOMPARE(column(book, 7), (QStringList{"Lot A", "Lot A", "Lot A", "Lot A", "", ""}));
        QCOMPARE(book.TextRC(5, 10), D(328));
        QCOMPARE(run(QStringLiteral("sqlite3"), {db, count}).toInt(), before + 6);
        // Newest row first: record 6 without a remark, then record 5 with the one also shown in
        // row 5. coalesce is needed because joining a NULL remark with || would make the whole SQL
        // result NULL.
        const QString rows = run(QStringLiteral("sqlite3"),
                                 {db, QStringLiteral("select TAG_ID || '|' || Time || '|' || coalesce(Remark, '') from \"50277\" "
                                                     "order by rowid desc limit 2")});
        QCOMPARE(rows, QStringLiteral("00000102030401|2024-05-16 10:16:24|\n00000102030401|2024-05-16 10:16:12|")
                           + D(328));
        w.hide();
        QVERIFY(b.sim.stop(10000));
    }

    // The first "?LOG" reply pauses past the 3 s window and resumes, or
    // comes whole but late: Get Log asks again once the line is quiet, and
    // the rows shown, the saved file and the logger database hold the
    // meter's records.
    void lateLog_data()
    {
        // The 4.5 s and 7 s faults all outlast the 3 s window. For the RQ 50277 the pause falls
        // after the first character, half way through, and after character 132, where only the
        // closing CR is still to come.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("fault");
        QTest::newRow("Y644, paused 4.5 s in record 3")
            << "Y644" << QStringList{"--pause", "1", "--pause-after-bytes", "40", "--pause-secs", "4.5"};
        QTest::newRow("RQ 50277, whole but 4.5 s late") << "RQ 50277" << QStringList{"--delay", "1", "--delay-secs", "4.5"};
        QTest::newRow("RQ 50277, every try 4.5 s late")
            << "RQ 50277" << QStringList{"--delay", "5", "--delay-secs", "4.5"};
        // The log of six records is 132 characters and CR.
        for (const char* at : {"1", "66", "132"})
            QTest::addRow("RQ 50277, paused 4.5 s after %s characters", at)
                << "RQ 50277" << QStringList{"--pause", "1", "--pause-after-bytes", at, "--pause-secs", "4.5"};
        QTest::newRow("Y644, paused 7 s after its ACK")
            << "Y644" << QStringList{"--pause", "1", "--pause-after-bytes", "1", "--pause-secs", "7"};
    }
    void lateLog()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, fault);
        constexpr int Records = 6;
        const bool rq50277 = model == u"RQ 50277";
        // The faults are tied to "?LOG", so that connect() gets its answers undisturbed and only
        // the download is late.
        PhotometerBench b(model, QStringList{"--log", QString::number(Records), "--faults-on", "?LOG"} + fault);
        QTemporaryDir dir;
        platform::ui::ScriptedPrompts& script = b.prompts.script;
        bench::Fbench& w = b.w;
        sim::PhotometerLogMemory memory(rq50277 ? 502 : 644);
        memory.generate(Records);
        const QString failed = b.connect();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString db = database::LoggerFile(database::RQ50277Model());
        const QString count = QStringLiteral("select count(*) from \"50277\"");
        const int before = rq50277 ? run(QStringLiteral("sqlite3"), {db, count}).toInt() : 0;

        w.LogCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // A late log must not end the link, unlike the silent one in
        // rq50277FailedLogStoresNothing().
        QVERIFY(w.MSComm1->PortOpen());
        auto& book = *w.F1Book1;
        QCOMPARE(column(book, 5).join(QLatin1Char(' ')), QStringLiteral("1 2 3 4 5 6"));
        for (int row = 1; row <= Records; ++row) {
            // The sort order is not changed in this test, so row n holds record n and the row
            // number alone finds the expected record.
            const sim::PhotometerLogRecord& r = memory.records[row - 1];
            QCOMPARE(book.TextRC(row, 6), rq50277 ? QString::fromLatin1(r.tag.toHex().toUpper()) : QString::number(r.sample));
            QCOMPARE(book.TextRC(row, 1), basic::FormatDate(basic::ToSerial(r.when.date()), QStringLiteral("Short Date")));
        }
        if (rq50277) {
            // Using the old count as a rowid limit relies on rowids running from 1 without gaps:
            // with 6 rows before, rows 7 to 12 are read. Comparing the whole list also shows that
            // asking again stored no record twice and no part of the late reply.
            const QString rows = run(QStringLiteral("sqlite3"),
                                     {db, QStringLiteral("select TAG_ID || '|' || RecType from \"50277\" where rowid > %1 "
                                                         "order by rowid").arg(before)});
            QStringList expected;
            for (const sim::PhotometerLogRecord& r : memory.records)
                expected << QString::fromLatin1(r.tag.toHex().toUpper()) + QLatin1Char('|') + QString::number(r.method);
            QCOMPARE(rows, expected.join(QLatin1Char('\n')));
        }

        const QString path = dir.filePath(QStringLiteral("log.xls"));
        script.save(path);
        QCOMPARE(ArkiFunz::SaveSheetAsXls(w.dlg_lot, *w.F1Book1, *w.F1Book2), int16_t(-1));
        QVERIFY2(script.finished(), qPrintable(script.report()));
        const QString read = ReadBackWithXlrd(path, QStringLiteral("s=b.sheet_by_index(0)\n"
                                                                   "print(' '.join(str(s.cell_value(r,4)) for r in "
                                                                   "range(s.nrows-6,s.nrows)))"))
                                 .trimmed();
        QCOMPARE(read, QStringLiteral("1 2 3 4 5 6"));
        w.hide();
        QVERIFY(b.sim.stop(10000));
    }

    // The meter connects but stays silent to the log request. The user gets message 25, the link
    // is closed, and neither the sheet nor the database gains a row.
    void rq50277FailedLogStoresNothing()
    {
        const QString model = QStringLiteral("RQ 50277");
        PhotometerBench b(model, {"--log", "4", "--log-silent"});
        platform::ui::ScriptedPrompts& script = b.prompts.script;
        bench::Fbench& w = b.w;
        const QString failed = b.connect();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString db = database::LoggerFile(database::RQ50277Model());
        const QString count = QStringLiteral("select count(*) from \"50277\"");
        const QString before = run(QStringLiteral("sqlite3"), {db, count});
        // Queued before the click, because the message appears while Get Log is still running.
        script.answer(platform::ui::Mb::OK, D(25));
        w.LogCmd->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(w.F1Book1->LastRow(), 0);
        // The sheet has no rows, yet column 7 must carry its heading.
        QCOMPARE(w.F1Book1->ColText(7), D(395));
        QVERIFY(!w.MSComm1->PortOpen());
        QCOMPARE(run(QStringLiteral("sqlite3"), {db, count}), before);
        w.hide();
        QVERIFY(b.sim.stop(10000));
    }
};

// QTEST_MAIN supplies main() with the application object that the widgets need. The moc include
// after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPhotometerLogE2E)
#include "tst_photometerloge2e.moc"
