// Layout switch, book reset, remarks cells and the bench workbook's headings.
#include "graph/GraphData.h"
#include "BenchFixture.h"

#include "core/Globals.h"
#include "platform/ui/ScriptedPrompts.h"
#include "workbook/Family.h"
#include "workbook/KTXYZLayouts.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookGlobals.h"
#include "core/link/KTXYZLinkGlobals.h"

#include <QTableView>
#include <QTest>

using F1Book = platform::book::Workbook;
using platform::ui::ScriptedPrompts;
namespace fam = workbook::family;

// Runs the workbook layer's functions against a FakeBench and the program-wide Globals. A case
// picks the model with resetGlobals, presets the globals it wants to see changed, calls one
// workbook or KTXYZCode function and then compares the bench's book with the globals. Because that
// state is global and outlives a case, init() resets it before each one, and the cases that change
// MaxSamples or GraphShown put a value back at their end. Slots ending in _data feed rows to the
// slot of the same name.
class TestLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before every test function and again before every data row, so a
        // row can't inherit the model or modes of the row before it.
        resetGlobals(QStringLiteral("KT 704"));
    }

    void layoutSwitch_data()
    {
        QTest::addColumn<int>("layoutMode");
        QTest::addColumn<int>("sheetMode");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("firstSheet"); // name of sheet 1 afterwards
        // An empty firstSheet means the sheet name is not checked. The expected number of sheets
        // then follows from reset: 3 when the book is left alone, 1 when it is emptied.
        QTest::newRow("same mode keeps rows") << 1 << 1 << false << "";
        // The blanks belong to the sheet name and are compared exactly.
        QTest::newRow("live to log") << 1 << 2 << true << "   pH   ";
        QTest::newRow("log to opened live") << 2 << 3 << true << " pH ";
        QTest::newRow("RQ197X lot mode") << 1 << 5 << true << "";
    }
    void layoutSwitch()
    {
        QFETCH(int, layoutMode);
        QFETCH(int, sheetMode);
        QFETCH(bool, reset);
        QFETCH(QString, firstSheet);
        FakeBench bench;
        // Three sheets and two rows give a reset something to remove: an untouched book still
        // shows 3 and 2 afterwards.
        bench.book1->SetNumSheets(3);
        fillReadings(*bench.book1, 2);
        Globals::LayoutMode = int16_t(layoutMode);
        Globals::SheetMode = int16_t(sheetMode);
        // These three start at values a reset has to change. If they started at false and 0, a
        // switch that forgot to clear them would pass as well.
        Globals::DataModified = true;
        Globals::SheetRow = 2;
        Globals::SheetTable[1].CurRow = 2;
        KTXYZCode::UpdateSheetLayoutForLogType();
        QCOMPARE(int(Globals::LayoutMode), sheetMode);
        // For "same mode" this expects the 3 sheets set above, for "lot mode" the 1 sheet of a
        // bare reset. The two rows with a sheet name expect 3 again, now laid out anew, which is
        // why the name is compared too.
        QCOMPARE(bench.book1->NumSheets(), firstSheet.isEmpty() ? (reset ? 1 : 3) : 3);
        if (!firstSheet.isEmpty())
            QCOMPARE(bench.book1->SheetName(1), firstSheet);
        QCOMPARE(bench.book1->LastRow(), reset ? 0 : 2);
        QCOMPARE(Globals::DataModified, !reset);
        QCOMPARE(Globals::SheetRow, reset ? 0 : 2);
        QCOMPARE(Globals::SheetTable[1].CurRow, reset ? 0 : 2);
    }

    // A model without a log layout keeps the one empty sheet of the reset.
    void modelWithoutLogLayout()
    {
        resetGlobals(QStringLiteral("RQ 779"));
        FakeBench bench;
        bench.book1->SetNumSheets(3);
        fillReadings(*bench.book1, 2);
        // LayoutMode is not set here, unlike in layoutSwitch. The switch happens because the mode
        // that resetGlobals leaves differs from 2.
        Globals::SheetMode = 2;
        ScriptedPrompts script;
        KTXYZCode::UpdateSheetLayoutForLogType();
        // Nothing was scripted, so this also holds the layout switch to asking the user nothing.
        QVERIFY2(script.finished(), qPrintable(script.report()));
        QCOMPARE(bench.book1->NumSheets(), 1);
        QCOMPARE(bench.book1->LastRow(), 0);
    }

    void remarksCells_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("sheetMode");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("opens");
        // The column that opens depends on model, mode and sheet together: RQ 776 opens column 14
        // on sheet 1 but column 5 on sheet 2. Rows expecting false sit next to a hit, on the
        // neighbouring column or sheet, to pin down the edge of the rule.
        QTest::newRow("RQ 776 live sheet 1 col 14") << "RQ 776" << 1 << 1 << 14 << true;
        QTest::newRow("RQ 776 live sheet 1 col 13") << "RQ 776" << 1 << 1 << 13 << false;
        QTest::newRow("RQ 776 live sheet 2 col 5") << "RQ 776" << 1 << 2 << 5 << true;
        QTest::newRow("RQ 779 opened live sheet 1") << "RQ 779" << 3 << 1 << 13 << true;
        QTest::newRow("RQ 984 never") << "RQ 984" << 1 << 1 << 13 << false;
        QTest::newRow("KT 754 log sheet 5 col 7") << "KT 754" << 2 << 5 << 7 << true;
        QTest::newRow("KT 754 log sheet 4 col 7") << "KT 754" << 2 << 4 << 7 << false;
        QTest::newRow("RQ 1979 log sheet 6") << "RQ 1979" << 4 << 6 << 6 << true;
        QTest::newRow("RQ 1979 lot mode 5") << "RQ 1979" << 5 << 1 << 12 << false;
    }
    void remarksCells()
    {
        QFETCH(QString, model);
        QFETCH(int, sheetMode);
        QFETCH(int, sheet);
        QFETCH(int, col);
        QFETCH(bool, opens);
        // The model comes first because resetGlobals rewrites global state; the mode set after it
        // is sure to stand.
        resetGlobals(model);
        Globals::SheetMode = int16_t(sheetMode);
        FakeBench bench;
        // The highest sheet in the table is 6, and a sheet has to exist before SetSheet can select
        // it.
        bench.book1->SetNumSheets(6);
        bench.book1->SetSheet(sheet);
        workbook::OnDoubleClick(bench, 3, col);
        // "Opens" is read from the cell's lock: OnDoubleClick unlocks a remarks cell and leaves
        // others locked. The handler is called directly, so no editor or mouse is involved here.
        QCOMPARE(!bench.book1->CellLocked(3, col), opens);
    }

    // The RQ 1977 and RQ 1979 sheets as their layout builds them: on every
    // sheet a double click in the grid opens an editor on the column headed
    // Remarks and on no column holding a logged value.
    void remarksColumnOfRQ197X_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("sheetMode");
        QTest::addColumn<int>("sheets");
        QTest::newRow("RQ 1977 live") << "RQ 1977" << 1 << 3;
        QTest::newRow("RQ 1977 opened log") << "RQ 1977" << 4 << 3;
        QTest::newRow("RQ 1979 live") << "RQ 1979" << 1 << 8;
        QTest::newRow("RQ 1979 opened live") << "RQ 1979" << 3 << 8;
    }
    void remarksColumnOfRQ197X()
    {
        QFETCH(QString, model);
        QFETCH(int, sheetMode);
        QFETCH(int, sheets);
        resetGlobals(model);
        FakeBench bench;
        F1Book& book = *bench.book1;
        // Wired by hand so that a real double click on the grid reaches OnDoubleClick with this
        // bench. The book is the context object, so the connection ends with it.
        QObject::connect(bench.book1, &platform::book::F1Book::DblClick, bench.book1,
                         [&bench](int32_t row, int32_t col) { workbook::OnDoubleClick(bench, row, col); });
        // The live layout is built first and the mode set afterwards, so the rows for modes 3 and
        // 4 check the double click rule of those modes against the same live headings.
        KTXYZCode::SetLiveSheetLayout();
        Globals::SheetMode = int16_t(sheetMode);
        QCOMPARE(book.NumSheets(), sheets);
        bench.window.resize(1600, 600);
        bench.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
        QTableView* const view = bench.book1->view();
        // The cell editor a double click opens, on the grid's viewport.
        auto editor = [view]() -> QWidget* {
            // Only visible direct children count: a widget nested in an editor is not a second
            // editor, and Qt hides a closed editor before it deletes it.
            for (QWidget* w : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible())
                    return w;
            return nullptr;
        };
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            book.SetSheet(sheet);
            QCoreApplication::processEvents();
            QStringList opened;
            for (int col = 1; col <= book.MaxCol(); ++col) {
                // The model counts from 0 and the book from 1, so index(1, col - 1) is row 2 of
                // the sheet in column col.
                const QModelIndex index = view->model()->index(1, col - 1);
                // A cell scrolled out of sight has its rectangle outside the viewport, where the
                // clicks below would miss it.
                view->scrollTo(index);
                const QPoint at = view->visualRect(index).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                if (QWidget* open = editor()) {
                    // The heading is recorded, not the column number, so the check holds for
                    // whatever position the layout gives the column on each sheet.
                    opened << book.ColText(col);
                    // Escape drops the edit. The editor has to be gone before the next column, or
                    // it would be counted there again.
                    QTest::keyClick(open, Qt::Key_Escape);
                }
                QVERIFY(!editor());
            }
            // The list must hold exactly one entry: a second opened column fails as surely as
            // none.
            QVERIFY2(opened == QStringList{Globals::DictTexts[24]},
                     qPrintable(QStringLiteral("sheet %1 opens %2").arg(sheet).arg(opened.join(QLatin1Char(',')))));
        }
    }

    void remarksOfTableModels()
    {
        resetGlobals(QStringLiteral("RQ 9144"));
        FakeBench bench;
        // For this model the remarks column follows two fixed columns and the measures, so 2
        // measures put it at 2 + 2 + 1 = 5. Column 4, the last measure, has to stay locked, and so
        // does column 5 after a click on heading row 0.
        bench.measures = 2;
        workbook::OnDoubleClick(bench, 0, 5);
        QVERIFY(bench.book1->CellLocked(1, 5));
        workbook::OnDoubleClick(bench, 4, 4);
        QVERIFY(bench.book1->CellLocked(4, 4));
        workbook::OnDoubleClick(bench, 4, 5);
        QVERIFY(!bench.book1->CellLocked(4, 5));
        // The unlocked range takes in the column after the remarks as well.
        QVERIFY(!bench.book1->CellLocked(4, 6));
        workbook::OnEndEdit();
        QVERIFY(Globals::DataModified);
    }

    void graphAndPopupEvents()
    {
        resetGlobals(QStringLiteral("RQ 9144"));
        FakeBench bench;
        // The graph on show came from the whole bench sheet: a new row joins it.
        Globals::GraphSource = {bench.book1, bench.book1->Sheet(), true};
        Globals::GraphPointCount = 0;
        Globals::PlotUnitCount = 1;
        bench.book1->SetNumberRC(7, 1, 46000);
        bench.book1->SetTextRC(7, 3, QStringLiteral("7.5"));
        // The active cell's row decides how far the graph reaches: row 7 gives 7 points, and the
        // value of row 7 lands at index 7 although rows 1 to 6 are empty.
        bench.book1->SetActiveCell(7, 1);
        Globals::GraphShown = 0;
        // With no graph on show a recalculation must leave the points alone. The single repaint
        // counted below therefore belongs to the second call.
        workbook::OnEndRecalc(bench);
        QCOMPARE(Globals::GraphPointCount, 0);
        Globals::GraphShown = 1;
        workbook::OnEndRecalc(bench);
        QCOMPARE(Globals::GraphPointCount, 7);
        QCOMPARE(Globals::GraphValues[1][7], 7.5);
        QCOMPARE(bench.graphRepaints, 1);
        // Without a bench window the lots menu has nowhere to show: nothing
        // is asked, whatever the model.
        ScriptedPrompts script;
        workbook::OnMouseDown(bench, 2, 0, 5, 5);
        Globals::CurrentModel = QStringLiteral("RQ 50277");
        workbook::OnMouseDown(bench, 2, 0, 5, 5);
        QVERIFY2(script.finished(), qPrintable(script.report()));
        workbook::OnMouseUp(bench, 1, 0, 5, 5);
        QCOMPARE(bench.modeFromSheetCalls, 1);
        Globals::GraphShown = 0;
    }

    void headings_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("lastWidth");
        // Headings are two fixed ones, one per reading and the remarks: 4 readings give 7, 1
        // reading gives 4. RQ 997 puts four more between its 2 readings and the remarks, which
        // makes 9.
        QTest::newRow("four readings") << "RQ 9144" << 4
                                       << QStringList{"D022", "D023", "pH", "mV", "uS", "C", "D024"} << 10240;
        QTest::newRow("one reading") << "RQ 9144" << 1 << QStringList{"D022", "D023", "pH", "D024"} << 10240;
        QTest::newRow("RQ 997") << "RQ 997" << 2
                                << QStringList{"D022", "D023", "pH", "mV", "D086", "D045", "D085", "D087", "D024"}
                                << 20480;
    }
    void headings()
    {
        QFETCH(QString, model);
        QFETCH(int, n);
        QFETCH(QStringList, titles);
        QFETCH(int, lastWidth);
        resetGlobals(model);
        FakeBench bench;
        // intesta_foglio takes the number of readings from the bench, so it is set before the
        // call.
        bench.measures = n;
        workbook::intesta_foglio(bench);
        F1Book& b = *bench.book1;
        QCOMPARE(b.MaxCol(), titles.size());
        for (int c = 1; c <= titles.size(); ++c)
            QCOMPARE(b.ColText(c), titles[c - 1]);
        // With one reading the sheet ends at column 4, yet column 5 beyond it still gets a dash as
        // its heading.
        if (n == 1)
            QCOMPARE(b.ColText(5), QStringLiteral("-"));
        QCOMPARE(b.ColWidth(1), 3000);
        QCOMPARE(b.ColWidth(2), 2000);
        QCOMPARE(b.ColWidth(titles.size()), lastWidth);
        QVERIFY(b.EnableProtection());
        QVERIFY(b.SheetSelected(1));
    }

    void bookWidth_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("width");
        // The margin is not constant: 9600 - 8635 = 965, 12000 - 11235 = 765 and 15360 - 13035 =
        // 2325. Each screen width therefore needs a row of its own.
        QTest::newRow("9600") << 9600 << 8635;
        QTest::newRow("12000") << 12000 << 11235;
        QTest::newRow("15360") << 15360 << 13035;
    }
    void bookWidth()
    {
        QFETCH(int, screen);
        QFETCH(int, width);
        FakeBench bench;
        bench.screenTwips = screen;
        // Starts at 2 so that the return to mode 1 checked below can be seen.
        Globals::SheetMode = 2;
        workbook::SetF1BookWidth(bench);
        QCOMPARE(bench.bookWidth, width);
        QCOMPARE(Globals::SheetMode, int16_t(1));
        QCOMPARE(Globals::ReadingMode, int16_t(1));
    }

    void rowLimits_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<int>("laidOut"); // sheets of the live layout
        QTest::newRow("KT 724") << "KT 724" << 3 << 3;
        QTest::newRow("RQ 1979") << "RQ 1979" << 8 << 8;
        // Row limits and laid out sheets are separate things: RQ 779 gets limits for 6 sheets
        // while its live layout has only 1.
        QTest::newRow("RQ 779") << "RQ 779" << 6 << 1;
    }
    void rowLimits()
    {
        QFETCH(QString, model);
        QFETCH(int, sheets);
        QFETCH(int, laidOut);
        resetGlobals(model);
        Globals::MaxSamples = 250;
        Globals::KtxyzConnected = true;
        FakeBench bench;
        workbook::SetF1BookSheets(bench);
        // Walks all eight entries, so limits left over past the model's sheets are caught: for KT
        // 724 entries 1 to 3 hold 250 and 4 to 8 hold 0.
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(Globals::SheetTable[i].MaxRows, i <= sheets ? 250 : 0);
        QCOMPARE(bench.book1->NumSheets(), laidOut);
        QVERIFY(!Globals::KtxyzConnected);
        Globals::MaxSamples = 100;
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
