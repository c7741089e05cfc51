// The graph window end to end: a bench window connected to a meter that
// metersim serves on a pseudo-terminal, Plot with the window left open while
// autolog writes rows (every row becomes a point as it is written), the
// workbook saved and opened again, and Plot of the reopened cells. The window
// with the curves is kept as a screenshot, its captions whole.
#include "CaptionCheck.h"
#include "SimBench.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "bench/BenchClock.h"
#include "core/link/BenchGlobals.h"
#include "bench/Fbench.h"
#include "graph/Frmgraph.h"
#include "graph/GraphData.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "workbook/WorkbookGlobals.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rows of the bench sheet in front: row 1 on until the first without a date.
int sheetRows(platform::book::Workbook& b)
{
    int n = 0;
    while (b.NumberRC(n + 1, 1) != 0)
        ++n;
    return n;
}

// The graph holds exactly the rows of the sheet: their number, and each
// value of series 1 as the loaders read it from column 3.
QString pointsMatchRows(platform::book::Workbook& b, int rows)
{
    if (Globals::GraphPointCount != rows)
        return QStringLiteral("points %1, rows %2").arg(Globals::GraphPointCount).arg(rows);
    for (int r = 1; r <= rows; ++r)
        if (Globals::GraphValues[1][r] != Modulo3::ParseCellValue(b.TextRC(r, 3)))
            return QStringLiteral("row %1: %2 against %3").arg(r).arg(Globals::GraphValues[1][r]).arg(b.TextRC(r, 3));
    return {};
}

} // namespace

class TestGraphE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plotWhileLogging_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("series");
        // The bench window opens the KTXYZ files it saves; an RQ 99X file it
        // refuses (the opener's model check), so that one is plotted as saved.
        QTest::addColumn<bool>("reopen");
        QTest::newRow("table-driven RQ 996") << "table" << "RQ 996" << 4 << false;
        // The RQ 779 plots its pH and its temperature.
        QTest::newRow("KTXYZ RQ 779") << "ktxyz" << "RQ 779" << 2 << true;
    }
    void plotWhileLogging()
    {
        QFETCH(QString, family);
        QFETCH(QString, model);
        QFETCH(int, series);
        QFETCH(bool, reopen);
        SimBench b(family, model);
        b.road.writeIni("Graph", "CheckLine", QStringLiteral("1"));
        b.road.writeIni("Graph", "CheckPoint", QStringLiteral("1"));
        b.road.writeIni("Graph", "NDec4", QStringLiteral("2"));
        MeterSimPrompts& prompts = b.prompts;
        bench::Fbench& w = b.w;
        const QString connectFailure = b.connect();
        QVERIFY2(connectFailure.isEmpty(), qPrintable(connectFailure));
        auto& book = *w.F1Book1;

        // Plot of the empty sheet: the window opens and stays open.
        book.SetSelection(1, 1, 1, 1);
        w.b_plot_Click();
        graph::Frmgraph* graph = graph::GraphWindow();
        QVERIFY(graph);
        QVERIFY(graph->isVisible());
        QCOMPARE(int(Globals::GraphShown), 1);
        QCOMPARE(Globals::GraphPointCount, 0);
        QCOMPARE(int(Globals::PlotUnitCount), series);

        // Autolog: each row becomes a point as it is written.
        Globals::AutologPeriod = 1;
        w.b_autolog->click();
        QVERIFY(Globals::AutologOn);
        for (int n = 1; n <= 5; ++n) {
            w.enable_timer(true);
            const bool logged = WaitUntil([&] { return sheetRows(book) >= n && Globals::GraphPointCount == sheetRows(book); }, 15000);
            QVERIFY2(logged, qPrintable(QStringLiteral("rows %1, points %2; %3")
                                            .arg(sheetRows(book))
                                            .arg(Globals::GraphPointCount)
                                            .arg(prompts.script.report())));
        }
        w.b_autolog->click();
        QVERIFY(!Globals::AutologOn);
        const int rows = sheetRows(book);
        QVERIFY2(pointsMatchRows(book, rows).isEmpty(), qPrintable(pointsMatchRows(book, rows)));
        QCOMPARE(Globals::GraphTimes[1], 0.0);
        QVERIFY(Globals::GraphTimes[rows] >= Globals::GraphTimes[1]);
        w.b_connect->click();
        QVERIFY(!w.MSComm1->PortOpen());

        // Saved, opened again, plotted from its cells.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("graph.xls"));
        prompts.script.save(path);
        w.b_save_Click();
        QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        QVERIFY(QFile::exists(path));
        graph->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!graph::GraphWindow());
        QCOMPARE(int(Globals::GraphShown), 0);
        Globals::GraphPointCount = 0;
        if (reopen) {
            prompts.script.answer(platform::ui::Mb::Yes, Globals::DictTexts[64]).open(path);
            w.b_open_Click();
            QVERIFY2(prompts.script.finished(), qPrintable(prompts.script.report()));
        }
        QCOMPARE(sheetRows(book), rows);
        book.SetSelection(1, 1, 1, 1);
        w.b_plot_Click();
        graph = graph::GraphWindow();
        QVERIFY(graph);
        QVERIFY2(pointsMatchRows(book, rows).isEmpty(), qPrintable(pointsMatchRows(book, rows)));

        // The window as the user sees it.
        QVERIFY(QTest::qWaitForWindowExposed(graph->window()));
        const QStringList cut = CutCaptions(graph);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        QString name = QStringLiteral("graph-") + model;
        name.replace(u' ', u'_');
        QVERIFY(!SaveScreenshot(graph, name).isEmpty());
        graph->Command2_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.hide();
    }
};

QTEST_MAIN(TestGraphE2E)
#include "tst_graphe2e.moc"
