// A lot that opens at the end of a download while the user types into the
// lots grid, through the program's own Get Lot # against the simulated
// RQ 53377 on an in-process line: the keys stay in the lots grid, in the
// order typed, the lot window opens in front without taking them, and the
// lot keeps the meter's dates, in its sheet and in the saved workbook's
// header. Typed at the lot's cells once the user moved there, the keys
// change none of the meter's values.
#include "LoopWatch.h"
#include "MeterSimFixture.h"
#include "PortableFixture.h"
#include "app/MainWindow.h"
#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "platform/book/F1Book.h"
#include "platform/clock/Clock.h"
#include "platform/ui/ScriptedPrompts.h"
#include "portable/StatusWindows.h"
#include "workbook/Flot53377.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using platform::ui::ScriptedPrompts;

namespace {

// A click of the user on cell (row, col) of a grid.
void clickCell(platform::book::F1Book* book, int row, int col)
{
    QTableView* view = book->view();
    const QRect cell = view->visualRect(view->model()->index(row - 1, col - 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Keys typed where the keyboard is, Return for '\n' (a cell's editor ends
// from the event queue).
void type(const QString& keys)
{
    for (const QChar ch : keys) {
        QWidget* to = QApplication::focusWidget();
        QVERIFY(to);
        if (ch == QLatin1Char('\n')) {
            QTest::keyClick(to, Qt::Key_Return);
            QCoreApplication::processEvents();
        } else {
            QTest::keyClick(to, ch.toLatin1());
        }
    }
}

} // namespace

class LotOpensWhileTypingTest : public QObject {
    Q_OBJECT

    PortableFixture fx;

private Q_SLOTS:
    void initTestCase() { PortableFixture::InitRun("8944-lotopenswhiletyping-"); }
    void init() { QVERIFY(fx.setUp()); }
    void cleanup()
    {
        Globals::NoDiscardPrompt = true;
        for (Flot53377* w : OpenWindows<Flot53377>())
            delete w;
        Globals::NoDiscardPrompt = false;
        fx.tearDown();
    }

    // Typed during the download, or only clicked into the grid then and
    // typed once the lot has come: either way the user is at work in the
    // lots grid, and the keys stay there.
    void keysStayInTheLotsGrid_data()
    {
        QTest::addColumn<QString>("during");
        QTest::newRow("typed while the lot comes in") << QStringLiteral("x004");
        QTest::newRow("clicked while the lot comes in") << QString();
    }
    void keysStayInTheLotsGrid()
    {
        QFETCH(QString, during);
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        QVERIFY(f);
        // Lot 0 alone: records that carry their own dates, the first of
        // 1 January 2000.
        fx.meter->lots = {};
        fx.meter->lot0Samples = 6;
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));

        // The user picks lot 0 in the lots grid and presses Get Lot #; while
        // the lot comes in, the user clicks an empty cell of the grid and
        // types into it, and goes on typing after the lot has come.
        platform::book::F1Book* lots = Fstatus::instance()->FB1Sts;
        lots->Refresh();
        clickCell(lots, 1, 1);
        LoopWatch watch(dynamic_cast<platform::VirtualClock&>(platform::clock()));
        bool typed = false;
        watch.at = [&](qint64) {
            if (typed)
                return;
            typed = true;
            clickCell(lots, 5, 1);
            type(during);
        };
        f->b_getlot->click();
        watch.finish();
        QVERIFY(typed);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(OpenWindows<Flot53377>().size(), 1);
        Flot53377* lot = OpenWindows<Flot53377>().first();
        type(QStringLiteral("x006x0\n"));

        // Every key in the lots grid, in order; the lot in front, inactive,
        // with the meter's date in row 1.
        QCOMPARE(lots->TextRC(5, 1), during + QStringLiteral("x006x0"));
        QVERIFY(lots->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(lot->isVisible());
        QCOMPARE(f->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), lot->subWindow());
        QVERIFY(f->mdiArea()->activeSubWindow() != lot->subWindow());
        const double lotStart = QDate(1899, 12, 30).daysTo(QDate(2000, 1, 1));
        QCOMPARE(lot->Sheet1->NumberRC(1, 1), lotStart);
        const QString firstValue = lot->Sheet1->TextRC(1, 3);
        QVERIFY(!firstValue.isEmpty());

        // The user moves to the lot: a click on a value, then keys typed
        // there change no value the meter sent.
        clickCell(lot->Sheet1, 1, 3);
        QCOMPARE(f->mdiArea()->activeSubWindow(), lot->subWindow());
        type(QStringLiteral("x007\n"));
        QCOMPARE(lot->Sheet1->TextRC(1, 3), firstValue);
        QCOMPARE(lot->Sheet1->NumberRC(1, 1), lotStart);

        // Saved and read back: the first sample's date and the header's
        // first date are the meter's.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lot0.xls"));
        script.save(file);
        lot->b_save->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(QFileInfo::exists(file));
        const QString read = ReadBackWithXlrd(
            file, QStringLiteral("s=b.sheet_by_index(0)\n"
                                 "print('%s|%r|%r' % (s.cell_value(6,0), s.cell_value(6,1), s.cell_value(14,0)))"));
        QCOMPARE(read.trimmed(), QStringLiteral("%1|%2|%2").arg(D(137)).arg(lotStart, 0, 'f', 1));
    }

    // The GLP report that a connect shows, shown while the user types into
    // the lots grid: in front, the keys still in the grid.
    void reportTakesNoKeys()
    {
        ScriptedPrompts script;
        Fprinter* f = fx.portable(QStringLiteral("RQ 53377"));
        QVERIFY(f);
        fx.meter->lots = {{1, 6, QStringLiteral("1")}};
        f->b_connect->click();
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QVERIFY(Globals::PortableConnected);
        delete FrmGlp::instance();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));

        platform::book::F1Book* lots = Fstatus::instance()->FB1Sts;
        lots->Refresh();
        clickCell(lots, 5, 1);
        type(QStringLiteral("ab"));
        FrmGlp* report = FrmGlp::load();
        type(QStringLiteral("cd\n"));
        QVERIFY(report->isVisible());
        QCOMPARE(f->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), report->parentWidget());
        QCOMPARE(lots->TextRC(5, 1), QStringLiteral("abcd"));
        QVERIFY(lots->isAncestorOf(QApplication::focusWidget()));
    }
};

QTEST_MAIN(LotOpensWhileTypingTest)
#include "tst_lotopenswhiletyping.moc"
