// Live rows end to end: the bench window connects to a meter that metersim
// serves on a pseudo-terminal, autolog writes a row at each clock step on the
// real clock while the simulated meter changes its measuring mode, Log Sample
// adds a row, and the workbook is saved as Excel 5 and as Excel 4, opened
// again with its checksum verified, and read by two independent readers
// (xlrd, and Gnumeric's ssconvert when it is installed) with the same values.
#include "BenchFixture.h"
#include "MeterSimFixture.h"
#include "TestView.h"

#include "app/Globals.h"
#include "bench/BenchClock.h"
#include "bench/BenchGlobals.h"
#include "bench/Fbench.h"
#include "families/ktxyz/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZLiveRows.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "workbook/WorkbookGlobals.h"

#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The cells of rows 1 to n of a sheet, columns 3 to last, as shown.
QStringList rowsOf(platform::book::Workbook& b, int sheet, int n, int last)
{
    b.SetSheet(sheet);
    QStringList rows;
    for (int r = 1; r <= n; ++r) {
        QStringList cells;
        for (int c = 3; c <= last; ++c)
            cells << b.TextRC(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// Column 3 to last of the last n rows of a sheet of a file, as an
// independent reader sees them: xlrd ("xlrd") or ssconvert's CSV ("csv").
QStringList readBack(const QString& reader, const QString& path, int sheet, int n, int last)
{
    QProcess p;
    if (reader == u"xlrd") {
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import os,sys,xlrd\n"
                                "b=xlrd.open_workbook(sys.argv[1],logfile=open(os.devnull,'w'))\n"
                                "s=b.sheet_by_index(int(sys.argv[2]))\n"
                                "n=int(sys.argv[3]);last=int(sys.argv[4])\n"
                                "def t(v):\n"
                                "  return ('%g' % v) if isinstance(v,float) else v\n"
                                "for r in range(s.nrows-n,s.nrows):\n"
                                "  print('|'.join(t(s.cell_value(r,c)) if c<s.ncols else '' for c in range(2,last)))\n"),
                 path, QString::number(sheet - 1), QString::number(n), QString::number(last)});
    } else {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        QProcess conv;
        conv.start(QStringLiteral("ssconvert"),
                   {QStringLiteral("-S"), QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), path, csv + QStringLiteral(".%n")});
        if (!conv.waitForFinished(60000) || conv.exitCode() != 0)
            return {QStringLiteral("ssconvert failed: ") + QString::fromLocal8Bit(conv.readAllStandardError())};
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import csv,sys\n"
                                "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8',errors='replace')))\n"
                                "n=int(sys.argv[2]);last=int(sys.argv[3])\n"
                                "for r in rows[len(rows)-n:]:\n"
                                "  print('|'.join(r[c] if c<len(r) else '' for c in range(2,last)))\n"),
                 csv + QStringLiteral(".") + QString::number(sheet - 1), QString::number(n), QString::number(last)});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    p.waitForFinished(30000);
    if (p.exitCode() != 0)
        return {QStringLiteral("reader failed: ") + QString::fromLocal8Bit(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestLiveRowsE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The room test before a row looks at the sheet the reading goes to,
    // not at the sheet in front.
    void roomOnTheTargetSheet()
    {
        TestView view;
        benchlink::Link link(view);
        Globals::CurrentModel = QStringLiteral("RQ 987");
        Globals::FirmwareVersion = QStringLiteral("1103");
        Globals::SheetMode = Globals::LayoutMode = 1;
        view.book.SetNumSheets(4);
        view.book.SetSheet(1);
        Globals::ReadingMode = 3;
        Globals::LastReadingReply = QStringLiteral("3RR");
        Globals::ReadingRaw1 = QStringLiteral("120.5");
        Globals::ReadingRange1 = QStringLiteral("R");
        Globals::ReadingRaw2 = QStringLiteral("250");
        Globals::SheetTable[1] = {100, 0};
        Globals::SheetTable[2] = {2, 2};
        link.sheet_refresh();
        QCOMPARE(view.autologStops, 1);
        QCOMPARE(Globals::SheetTable[2].CurRow, 2);

        Globals::SheetTable[1] = {2, 2};
        Globals::SheetTable[2] = {100, 0};
        view.book.SetSheet(1);
        link.sheet_refresh();
        QCOMPARE(view.autologStops, 1);
        QCOMPARE(Globals::SheetTable[2].CurRow, 1);
        view.book.SetSheet(2);
        QCOMPARE(view.book.TextRC(1, 3), QStringLiteral("120.5"));
        QCOMPARE(view.book.TextRC(1, 4), QStringLiteral("25.0"));
    }

    // An RQ 779 (the rows written as texts): two autolog rows at 0.01 pH,
    // the meter switches to 0.001 pH, two more rows, then a Log Sample row.
    void rq779()
    {
        MeterSim sim(QStringLiteral("ktxyz"), QStringLiteral("RQ 779"), {"--mode-at", "3=0"});
        QVERIFY2(sim.started(), qPrintable(sim.failure()));
        WindowRoad road(QStringLiteral("RQ 779"), sim.device());
        PromptsSkippingUnbuilt prompts;
        bench::Fbench w;
        w.Form_Load();
        w.show();
        w.b_connect->click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(w.MSComm1->PortOpen());

        Globals::AutologPeriod = 1;
        w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        // Each clock step made due at once takes a reading and writes a row.
        for (int n = 1; n <= 4; ++n) {
            bench::ArmClock(platform::GetTickCount(), Globals::CurrentModel);
            const bool logged = WaitUntil([n] { return Globals::SheetTable[1].CurRow >= n; }, 10000);
            QVERIFY2(logged, qPrintable(QStringLiteral("rows %1, autolog %2, shown %3; %4")
                                            .arg(Globals::SheetTable[1].CurRow)
                                            .arg(Globals::AutologOn)
                                            .arg(w.LCD[0]->text(), prompts.script.report())));
        }
        w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        const int autologRows = Globals::SheetTable[1].CurRow;
        w.b_logsample->click();
        const int rows = autologRows + 1;
        QCOMPARE(Globals::SheetTable[1].CurRow, rows);
        QVERIFY(Globals::DataModified);
        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());

        auto& book = *w.F1Book1;
        const QStringList written = rowsOf(book, 1, rows, 13);
        // Before the change: 0.01 pH; after it: 0.001 pH; Log Sample repeats
        // the last reading. Temperature, status, calibration as the meter
        // sent them.
        QVERIFY2(written.first().startsWith(QLatin1String("7.01|25.0|")), qPrintable(written.first()));
        QVERIFY2(written.last().startsWith(QLatin1String("7.012|25.0|")), qPrintable(written.last()));
        QCOMPARE(written.last(), written[rows - 2]);
        QVERIFY2(written.first().contains(QLatin1String("|-12.5|")), qPrintable(written.first()));

        QTemporaryDir dir;
        for (const bool excel4 : {false, true}) {
            Globals::SaveAsExcel4 = excel4;
            const QString path = dir.filePath(excel4 ? QStringLiteral("live4.xls") : QStringLiteral("live5.xls"));
            prompts.script.save(path);
            w.b_save_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QVERIFY(QFile::exists(path));

            prompts.script.answer(platform::ui::Mb::Yes, Globals::DictTexts[64]).open(path);
            w.b_open_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
            QCOMPARE(int(Globals::ChecksumState), 1);
            QCOMPARE(rowsOf(book, 1, rows, 13), written);

            QCOMPARE(readBack(QStringLiteral("xlrd"), path, 1, rows, 13), written);
            if (!QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
                QCOMPARE(readBack(QStringLiteral("csv"), path, 1, rows, 13), written);
        }
        Globals::SaveAsExcel4 = false;
        w.hide();
    }
};

QTEST_MAIN(TestLiveRowsE2E)
#include "tst_liverowse2e.moc"
