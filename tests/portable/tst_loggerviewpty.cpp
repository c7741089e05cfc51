// The RQ 53377 logger database end to end over a pseudo-terminal with the
// metersim tool: two lots downloaded (one of them twice) land in the
// database, the view of all readings and a view of a selection made in the
// selection window show each stored reading once, in time order, with the
// tag's lot name; the view saved as an Excel 5 workbook is read back by an
// independent reader and the database by the sqlite3 tool.
#include "core/Globals.h"
#include "app/MainWindow.h"
#include "database/LoggerModels.h"
#include "database/LoggerWindows.h"
#include "database/LotTags.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Number.h"
#include "platform/book/F1Book.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot53377.h"
#include "workbook/WorkbookGlobals.h"
#include "PortableFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using platform::ui::ScriptedPrompts;

namespace {

// Finds a view the last menu action opened: the first window tagged REVIEW that is not in the list
// taken beforehand. The caller must take that list before the trigger, since views opened earlier
// stay open and carry the same tag. Gives nullptr when no such window appeared.
Flot53377* newestView(const QList<Flot53377*>& before)
{
    for (Flot53377* w : OpenWindows<Flot53377>())
        if (!before.contains(w) && w->Tag == QLatin1String("REVIEW"))
            return w;
    return nullptr;
}

// One sheet row in comparable form: date and time joined into one number, so order can be tested
// with a plain comparison.
struct Row {
    double when;
    double value;
    QString tag;
    QString name;
};

// Reads from row 1 and stops at the first empty time cell or at MaxRow, so unused grid rows below
// the readings are not counted.
QList<Row> rowsOf(platform::book::F1Book& sheet)
{
    QList<Row> out;
    for (int r = 1; r <= sheet.MaxRow() && !sheet.TextRC(r, 2).isEmpty(); ++r)
        out << Row{basic::CDate(sheet.TextRC(r, 1) + QLatin1Char(' ') + sheet.TextRC(r, 2)),
                   basic::Val(sheet.TextRC(r, 3)), sheet.TextRC(r, 4), sheet.TextRC(r, 5)};
    return out;
}

} // namespace

class LoggerViewPtyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-loggerview-"); }

    // One long test, because each stage uses the state left by the one before: downloads fill the
    // database, the views read it, and the saved file comes from the second view.
    void downloadViewSaveRead()
    {
        PortableFixture fx;
        QVERIFY(fx.setUp(false));
        Globals::SaveAsExcel4 = false;
        ScriptedPrompts script;
        // Lot 1 with 8 readings and lot 0 with 3 are the source of every count below.
        Fprinter* f = fx.portableOverPty(QStringLiteral("RQ 53377"),
                                         {QStringLiteral("--lots"), QStringLiteral("1:8:1"), QStringLiteral("--lod"),
                                          QStringLiteral("3"), QStringLiteral("--fahrenheit")});
        QVERIFY(f && f->MSComm1->PortOpen());
        // The user's own logger database, a copy of the shipped empty one.
        const QString dbPath = fx.folder() + QStringLiteral("my-logger.mdb");
        // QFile::copy does not overwrite an existing file, so a leftover copy has to go first.
        QFile::remove(dbPath);
        QVERIFY(QFile::copy(fx.folder() + QStringLiteral("RQ53377.mdb"), dbPath));
        Globals::RQ53377Query.LastMDBFile = dbPath;
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        const QString lotTag = Globals::PortableLots[1].TagId.trimmed();
        QCOMPARE(lotTag.size(), 14);
        Globals::LotTags[1] = {1, lotTag, QStringLiteral("Tank A")};

        // Lot 1 twice, then lot 0.
        QList<Row> lot;
        // Status rows count from 1 and lots from 0, so row 2 is lot 1 and row 1 is lot 0. Fetching
        // row 2 twice puts duplicate readings in the database.
        for (int row : {2, 2, 1}) {
            const QList<Flot53377*> before = OpenWindows<Flot53377>();
            Fstatus::instance()->FB1Sts->SetActiveCell(row, 1);
            f->b_getlot->click();
            QVERIFY2(script.finished(), qPrintable(script.report()));
            Flot53377* w = nullptr;
            for (Flot53377* x : OpenWindows<Flot53377>())
                if (!before.contains(x))
                    w = x;
            QVERIFY(w);
            // Only the first download fills the reference list, which the selection is later
            // compared with.
            if (lot.isEmpty())
                for (int r = 1; r <= 8; ++r)
                    lot << Row{basic::CDate(w->Sheet1->TextRC(r, 1) + QLatin1Char(' ') + w->Sheet1->TextRC(r, 2)),
                               basic::CDbl(w->Sheet1->TextRC(r, 3).trimmed()), lotTag, QStringLiteral("Tank A")};
        }

        // The view of all readings: lot 1 once, the three records of lot 0,
        // in time order.
        QList<Flot53377*> before = OpenWindows<Flot53377>();
        Fstatus::instance()->ViewEntireDatabase->trigger();
        Flot53377* all = newestView(before);
        QVERIFY(all);
        const QList<Row> shown = rowsOf(*all->Sheet1);
        // 8 + 8 + 3 = 19 readings were downloaded, but the repeated 8 must show once, leaving 11.
        QCOMPARE(shown.size(), 8 + 3);
        // Equal neighbours are allowed, as readings of different lots may share a time.
        for (int i = 1; i < shown.size(); ++i)
            QVERIFY(shown[i - 1].when <= shown[i].when);
        int fromLot = 0;
        for (const Row& r : shown) {
            if (r.tag != lotTag)
                continue;
            ++fromLot;
            QCOMPARE(r.name, QStringLiteral("Tank A"));
        }
        // Without this count the loop above would also pass if no row carried the tag.
        QCOMPARE(fromLot, 8);

        // A selection: the lot's tag, auto-logging records only.
        script.modal(
            [&](QWidget* window) {
                // Runs while the selection window is open, so it is registered before the action
                // that opens it. A failing QVERIFY here leaves only the lambda, not the test.
                auto* w = qobject_cast<database::SelectFrm*>(window);
                QVERIFY(w);
                // The tag is matched as a prefix, so further text in the list entry does not
                // matter.
                for (int i = 0; i < w->TagsList->count(); ++i)
                    if (w->TagsList->item(i)->text().startsWith(lotTag))
                        w->TagsList->setCurrentRow(i);
                w->LotTypeOption[1]->setChecked(true);
                w->CmdOK->click();
            },
            QStringLiteral("SelectFrm"));
        Fstatus::instance()->SelectOption->trigger();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        // Taken again so that the view of all readings, still open, is not mistaken for the new
        // one.
        before = OpenWindows<Flot53377>();
        Fstatus::instance()->ViewSelectDatabase->trigger();
        Flot53377* selected = newestView(before);
        QVERIFY(selected);
        const QList<Row> picked = rowsOf(*selected->Sheet1);
        QCOMPARE(picked.size(), lot.size());
        for (int i = 0; i < lot.size(); ++i) {
            QCOMPARE(picked[i].when, lot[i].when);
            QCOMPARE(picked[i].value, lot[i].value);
            QCOMPARE(picked[i].tag, lotTag);
            QCOMPARE(picked[i].name, QStringLiteral("Tank A"));
        }

        // Saved as Excel 5 and read by an independent reader.
        const QString file = fx.folder() + QStringLiteral("view.xls");
        script.save(file);
        selected->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(selected->ToBeSaved(), int16_t(0));
        QProcess py;
        // With -c, argv[1] is the workbook and argv[2] the tag. The script prints the cell to the
        // right of the tag, so rows without it, such as headings, print nothing.
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xlrd\n"
                                 "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                 "for r in range(s.nrows):\n"
                                 "    row = [str(s.cell_value(r, c)).strip() for c in range(s.ncols)]\n"
                                 "    if sys.argv[2] in row:\n"
                                 "        print(row[row.index(sys.argv[2]) + 1])\n"),
                  file, lotTag});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList(QList<QString>(8, QStringLiteral("Tank A"))));

        // The database: every download appended, read by sqlite3.
        QProcess sq;
        // Expected: 19 stored rows, 11 distinct pairs of time and tag, and 16 rows of type 2, the
        // 8 of lot 1 twice. A comparison yields 1 or 0 in SQLite, so SUM counts matches. InstrID
        // holds 3 rows, matching the three downloads.
        sq.start(QStringLiteral("sqlite3"),
                 {dbPath, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT \"Time\" || \"TAG_ID\"), "
                                         "SUM(\"RecType\" = 2) FROM \"53377\"; SELECT COUNT(*) FROM \"InstrID\";")});
        QVERIFY(sq.waitForFinished(30000));
        QCOMPARE(sq.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(sq.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("19|11|16"), QStringLiteral("3")}));

        Globals::NoDiscardPrompt = true;
        for (Flot53377* w : OpenWindows<Flot53377>())
            delete w;
        Globals::NoDiscardPrompt = false;
        f->b_connect->click();
        QVERIFY(!Globals::PortableConnected);
        fx.tearDown();
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file, not
// in a header.
QTEST_MAIN(LoggerViewPtyTest)
#include "tst_loggerviewpty.moc"
