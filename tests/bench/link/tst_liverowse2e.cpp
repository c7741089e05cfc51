// Live rows end to end: the bench window connects to a meter that metersim
// serves on a pseudo-terminal, autolog writes a row at each clock step on the
// real clock while the simulated meter changes its measuring mode, Log Sample
// adds a row, and the workbook is saved as Excel 5 and as Excel 4, opened
// again with its checksum verified, and read by two independent readers
// (xlrd, and Gnumeric's ssconvert when it is installed) with the same values.
#include "SimBench.h"
#include "TestView.h"

#include "core/Globals.h"
#include "core/ModelText.h"
#include "bench/BenchClock.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZLiveRows.h"
#include "platform/book/F1Book.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/ScriptedPrompts.h"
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

// The cells of rows 1 to n of a sheet, columns 3 to last, as shown (or, with
// `entries`, as entered: numbers without their format).
QStringList rowsOf(platform::book::Workbook& b, int sheet, int n, int last, bool entries = false)
{
    b.SetSheet(sheet);
    QStringList rows;
    for (int r = 1; r <= n; ++r) {
        QStringList cells;
        for (int c = 3; c <= last; ++c)
            cells << (entries ? b.EntryRC(r, c) : b.TextRC(r, c));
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
        // ssconvert shows numbers with its own locale's separator; the
        // program under test runs with a point, so compare like with like.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        conv.setProcessEnvironment(env);
        conv.start(QStringLiteral("ssconvert"),
                   {QStringLiteral("-S"), QStringLiteral("--export-type=Gnumeric_stf:stf_assistant"),
                    QStringLiteral("-O"), QStringLiteral("separator=, format=preserve"), path, csv + QStringLiteral(".%n")});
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
        // Gnumeric shows a negative number with a typographic minus sign.
        return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x2212), u'-').split(u'\n', Qt::SkipEmptyParts);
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
        benchlink::LinkEngine link(view);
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
        // The refused row ends autolog and tells the user the sheet is full.
        platform::ui::ScriptedPrompts full;
        full.answer(platform::ui::Mb::OK, app::D(589).left(12));
        link.sheet_refresh();
        QVERIFY2(full.finished(), qPrintable(full.report()));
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

    // One meter of each row writer: autolog rows while the simulated meter
    // changes its measuring mode (so the rows move to another sheet where the
    // model keeps the modes apart), then a Log Sample row; the rows are saved
    // as Excel 5 and Excel 4, opened again and read back by xlrd (the values
    // as stored) and ssconvert (the values as shown).
    void liveRows_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("modeAt");
        // Per sheet that gets rows: the sheet, then the start of its first
        // and of its last row as shown (columns 3 on, '|' between cells).
        QTest::addColumn<QStringList>("expected");
        // A text the first row shows (the calibration the meter sent).
        QTest::addColumn<QString>("calibration");

        // Texts: 0.01 pH, then 0.001 pH on the same sheet.
        QTest::newRow("RQ 779") << QStringLiteral("RQ 779") << QStringLiteral("3=0")
                                << QStringList{QStringLiteral("1"), QStringLiteral("7.01|25.0|"),
                                               QStringLiteral("7.012|25.0|")}
                                << QStringLiteral("|-12.5|");
        // Entries: pH rows, then mV rows on the mV sheet.
        QTest::newRow("KT 704") << QStringLiteral("KT 704") << QStringLiteral("3=3")
                                << QStringList{QStringLiteral("1"), QStringLiteral("7.01|-123.4|77.0|"),
                                               QStringLiteral("7.01|-123.4|77.0|"), QStringLiteral("2"),
                                               QStringLiteral("-123.4|-123.4|77.0|"),
                                               QStringLiteral("-123.4|-123.4|77.0|")}
                                << QString();
        // Conductivity, then TDS.
        QTest::newRow("KT 724") << QStringLiteral("KT 724") << QStringLiteral("3=7")
                                << QStringList{QStringLiteral("1"), QStringLiteral("1413|"),
                                               QStringLiteral("1413|"), QStringLiteral("2"),
                                               QStringLiteral("640|"), QStringLiteral("640|")}
                                << QString();
        // Dissolved oxygen in mg/L, then in percent saturation.
        QTest::newRow("KT 754") << QStringLiteral("KT 754") << QStringLiteral("3=9")
                                << QStringList{QStringLiteral("1"), QStringLiteral("8.25|"),
                                               QStringLiteral("8.25|"), QStringLiteral("2"),
                                               QStringLiteral("101.5|"), QStringLiteral("101.5|")}
                                << QString();
        // New protocol, texts: pH rows, then conductivity rows on the
        // conductivity sheet.
        QTest::newRow("RQ 987") << QStringLiteral("RQ 987") << QStringLiteral("3=5")
                                << QStringList{QStringLiteral("1"), QStringLiteral("7.01|"),
                                               QStringLiteral("7.01|"), QStringLiteral("4"),
                                               QStringLiteral("1413.0|25.0|"), QStringLiteral("1413.0|25.0|")}
                                << QString();
    }

    void liveRows()
    {
        QFETCH(QString, model);
        QFETCH(QString, modeAt);
        QFETCH(QStringList, expected);
        QFETCH(QString, calibration);
        constexpr int kLast = 15;
        const auto total = [] {
            int n = 0;
            for (int s = 1; s <= 8; ++s)
                n += Globals::SheetTable[size_t(s)].CurRow;
            return n;
        };

        Globals::SheetTable = {};
        SimBench b(QStringLiteral("ktxyz"), model, {QStringLiteral("--mode-at"), modeAt});
        MeterSimPrompts& prompts = b.prompts;
        bench::Fbench& w = b.w;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));

        Globals::AutologPeriod = 1;
        w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        // Each clock step made due at once takes a reading and writes a row.
        for (int n = 1; n <= 4; ++n) {
            w.enable_timer(true);
            const bool logged = WaitUntil([&] { return total() >= n; }, 10000);
            QVERIFY2(logged, qPrintable(QStringLiteral("rows %1, autolog %2, shown %3; %4")
                                            .arg(total())
                                            .arg(Globals::AutologOn)
                                            .arg(w.LCD[0]->text(), prompts.script.report())));
        }
        w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        const int autologRows = total();
        w.b_logsample->click();
        QCOMPARE(total(), autologRows + 1);
        QVERIFY(Globals::DataModified);
        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());

        // What each sheet shows, and what it holds (read back by xlrd).
        auto& book = *w.F1Book1;
        struct Sheet {
            int number, rows;
            QStringList shown, held;
        };
        QList<Sheet> sheets;
        int counted = 0;
        for (int i = 0; i + 2 < expected.size(); i += 3) {
            const int number = expected[i].toInt();
            const int rows = Globals::SheetTable[size_t(number)].CurRow;
            QVERIFY2(rows > 0, qPrintable(QStringLiteral("no rows on sheet %1").arg(number)));
            counted += rows;
            const QStringList shown = rowsOf(book, number, rows, kLast);
            QVERIFY2(shown.first().startsWith(expected[i + 1]), qPrintable(shown.first()));
            QVERIFY2(shown.last().startsWith(expected[i + 2]), qPrintable(shown.last()));
            sheets << Sheet{number, rows, shown, rowsOf(book, number, rows, kLast, true)};
        }
        QVERIFY2(sheets.first().shown.first().contains(calibration), qPrintable(sheets.first().shown.first()));
        // No row went to a sheet it does not belong on.
        QCOMPARE(counted, total());
        // Log Sample repeats the last reading.
        QCOMPARE(sheets.last().shown.last(), sheets.last().shown[sheets.last().rows - 2]);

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
            for (const Sheet& s : sheets) {
                QCOMPARE(rowsOf(book, s.number, s.rows, kLast), s.shown);
                QCOMPARE(readBack(QStringLiteral("xlrd"), path, s.number, s.rows, kLast), s.held);
                if (!QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
                    QCOMPARE(readBack(QStringLiteral("csv"), path, s.number, s.rows, kLast), s.shown);
            }
        }
        Globals::SaveAsExcel4 = false;
        w.hide();
    }
};

QTEST_MAIN(TestLiveRowsE2E)
#include "tst_liverowse2e.moc"
