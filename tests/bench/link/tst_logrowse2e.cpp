// Downloaded logs into the log sheets end to end: metersim serves a meter with
// a generated log on a pseudo-terminal, the bench window connects on the real
// clock, Get Log fills the model's log sheets, the workbook is saved as
// Excel 5, opened again with its checksum intact and read by xlrd with the
// same values.
#include "SimBench.h"

#include "core/Globals.h"
#include "bench/Fbench.h"
#include "logs/LogRecords.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "sim/LogMemory.h"
#include "workbook/WorkbookGlobals.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Every cell of every sheet: per sheet, rows of "n:<value>" / "t:<text>" / "".
using Cells = QList<QList<QStringList>>;

Cells cellsOf(platform::book::Workbook& book)
{
    Cells all;
    const int current = book.Sheet();
    for (int s = 1; s <= book.NumSheets(); ++s) {
        book.SetSheet(s);
        QList<QStringList> rows;
        for (int r = 1; r <= book.LastRow(); ++r) {
            QStringList row;
            for (int c = 1; c <= book.LastCol(); ++c) {
                switch (book.TypeRC(r, c)) {
                case 1:
                    row << QStringLiteral("n:%1").arg(book.NumberRC(r, c), 0, 'g', 12);
                    break;
                case 2:
                    row << QStringLiteral("t:") + book.TextRC(r, c);
                    break;
                default:
                    row << QString();
                }
            }
            rows << row;
        }
        all << rows;
    }
    book.SetSheet(current);
    return all;
}

// The same, as xlrd reads the file.
Cells cellsByXlrd(const QString& path)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import os,sys,json,xlrd\n"
                             "b=xlrd.open_workbook(sys.argv[1],logfile=open(os.devnull,'w'))\n"
                             "def cell(c):\n"
                             "  if c.ctype in (2,3): return 'n:%.12g' % c.value\n"
                             "  if c.ctype==1: return 't:'+c.value\n"
                             "  return ''\n"
                             "print(json.dumps([[[cell(s.cell(r,c)) for c in range(s.ncols)] for r in range(s.nrows)]"
                             " for s in b.sheets()]))"),
              path});
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        return {};
    Cells all;
    for (const QJsonValue& sheet : QJsonDocument::fromJson(py.readAllStandardOutput()).array()) {
        QList<QStringList> rows;
        for (const QJsonValue& row : sheet.toArray()) {
            QStringList cells;
            for (const QJsonValue& c : row.toArray())
                cells << c.toString();
            rows << cells;
        }
        all << rows;
    }
    return all;
}

} // namespace

class TestLogRowsE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void getLog_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QList<int>>("arrays");   // record array of sheet 1, 2, ...
        QTest::newRow("KT 724") << "KT 724" << "" << QList<int>{7, 8, 9};
        QTest::newRow("KT 734") << "KT 734" << "" << QList<int>{1, 3, 7, 8, 9};
        QTest::newRow("RQ 987") << "RQ 987" << "1103" << QList<int>{1, 2, 3};
    }
    void getLog()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QList<int>, arrays);
        const int records = 8;
        QStringList options{"--log", QString::number(records)};
        if (!firmware.isEmpty())
            options << "--firmware" << firmware;
        SimBench b(QStringLiteral("ktxyz"), model, options);
        MeterSimPrompts& prompts = b.prompts;
        const sim::LogMemory log = sim::LogMemory::Generate(model, records, firmware);

        bench::Fbench& w = b.w;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        w.tmr_lcd->stop();
        w.LogCmd->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(Globals::DataModified);

        // Every record the meter stored of the model's quantities is one row,
        // on the sheet of its quantity.
        platform::book::F1Book& book = *w.F1Book1;
        QCOMPARE(book.NumSheets(), int(arrays.size()));
        int rows = 0;
        int outOfRange = 0;
        for (int s = 1; s <= int(arrays.size()); ++s) {
            const int k = arrays[s - 1];
            book.SetSheet(s);
            QCOMPARE(book.LastRow(), int(Globals::LogRecordCounts[size_t(k)]));
            QVERIFY(book.LastRow() > 0);
            rows += book.LastRow();
            const int remarks = book.MaxCol();
            for (int r = 1; r <= book.LastRow(); ++r) {
                const Globals::LogRecord& rec = Globals::LogRecords[size_t(k)][size_t(r)];
                // The record's date in column 1: a date value on the KT sheets,
                // the record's text on the RQ 98X sheets.
                if (model.startsWith(u"KT"))
                    QCOMPARE(book.EntryRC(r, 1), rec.LogDate.mid(6, 4) + u'/' + rec.LogDate.left(2) + u'/'
                                                     + rec.LogDate.mid(3, 2));
                else
                    QCOMPARE(book.TextRC(r, 1), rec.LogDate);
                // An out-of-range reading shows the meter's text, never 0, and
                // its remark stays.
                if (rec.Value == u"----") {
                    ++outOfRange;
                    QCOMPARE(book.TypeRC(r, 3), 2);
                    QCOMPARE(book.TextRC(r, 3), QStringLiteral("----"));
                }
                QCOMPARE(book.TextRC(r, remarks), rec.Remark);
            }
        }
        // Every record the download kept is on a sheet; the KT meters keep all
        // the meter sent.
        int stored = 0;
        for (int k = 1; k <= Globals::LogRecordArrays; ++k)
            stored += Globals::LogRecordCounts[size_t(k)];
        QCOMPARE(rows, stored);
        QVERIFY(outOfRange > 0);
        QVERIFY(log.total() > 0);
        if (model.startsWith(u"KT"))
            QCOMPARE(rows, log.total());
        if (model == u"RQ 987") {
            // The meter keeps minutes only; each quantity's records of this log
            // are alone in their minute, so they show second 0.
            for (int s = 1; s <= 3; ++s) {
                book.SetSheet(s);
                for (int r = 1; r <= book.LastRow(); ++r)
                    QCOMPARE(book.TextRC(r, 2), Globals::LogRecords[size_t(s)][size_t(r)].LogTime + QStringLiteral(":00"));
            }
        }

        const Cells before = cellsOf(book);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.xls"));
        prompts.script.save(path);
        w.b_save_Click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(!Globals::DataModified);

        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());
        prompts.script.answer(platform::ui::Mb::Yes);   // opening clears the workbook
        prompts.script.open(path);
        w.b_open_Click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QCOMPARE(int(Globals::ChecksumState), 1);
        QCOMPARE(cellsOf(*w.F1Book1), before);

        // An independent reader: the same values on the same sheets, below the
        // header block the file adds to each sheet.
        const Cells read = cellsByXlrd(path);
        QCOMPARE(read.size(), before.size());
        for (int s = 0; s < int(before.size()); ++s) {
            QVERIFY(read[s].size() >= before[s].size());
            const int offset = int(read[s].size() - before[s].size());
            for (int r = 0; r < int(before[s].size()); ++r) {
                QStringList got = read[s][r + offset].mid(0, before[s][r].size());
                while (got.size() < before[s][r].size())
                    got << QString();
                QCOMPARE(got, before[s][r]);
            }
        }
        w.hide();
    }
};

QTEST_MAIN(TestLogRowsE2E)
#include "tst_logrowse2e.moc"
