// The F1Book grid: editing that respects protection, sheet tabs and events,
// and printing to PDF.
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/F1Book.h"
#include "platform/book/ScrollBarCache.h"
#include "platform/book/SheetCaption.h"
#include "platform/clock/Waits.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QPaintEvent>
#include <QTest>
#include <cmath>

using namespace platform::book;

// The depth of a header's headings: the height of column headings, the width
// of row numbers (what the view takes from a header's size hint).
int depth(const QHeaderView* h)
{
    return h->orientation() == Qt::Horizontal ? h->sizeHint().height() : h->sizeHint().width();
}

class TestF1Book : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    static QModelIndex at(F1Book& b, int row, int col)
    {
        return b.view()->model()->index(row - 1, col - 1);
    }

private Q_SLOTS:
    void protectedSheetRefusesTypingIntoLockedCells()
    {
        F1Book b;
        b.SetTextRC(10, 4, "reading");
        b.SetSelection(2, 5, 40, 5); // remarks column
        b.SetProtection(false, false);
        b.SetEnableProtection(true);
        QCoreApplication::processEvents();
        QSignalSpy edits(&b, &F1Book::EndEdit);
        auto* model = b.view()->model();

        QVERIFY(!(model->flags(at(b, 10, 4)) & Qt::ItemIsEditable));
        QVERIFY(!model->setData(at(b, 10, 4), "typed", Qt::EditRole));
        QCOMPARE(b.TextRC(10, 4), QString("reading"));
        QCOMPARE(edits.count(), 0);

        QVERIFY(model->flags(at(b, 10, 5)) & Qt::ItemIsEditable);
        QVERIFY(model->setData(at(b, 10, 5), "12:30", Qt::EditRole));
        QCOMPARE(b.EntryRC(10, 5), QString("12:30:00")); // typed text is an entry
        QCOMPARE(edits.count(), 1);

        // Delete clears only what the user may edit
        b.view()->setFocus();
        b.view()->selectionModel()->select(QItemSelection(at(b, 10, 4), at(b, 10, 5)),
                                           QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(b.view(), Qt::Key_Delete);
        QCOMPARE(b.TextRC(10, 4), QString("reading"));
        QCOMPARE(b.TypeRC(10, 5), int(TypeEmpty));

        // without protection every cell may be typed into
        b.SetEnableProtection(false);
        QVERIFY(model->setData(at(b, 10, 4), "7.5", Qt::EditRole));
        QCOMPARE(b.NumberRC(10, 4), 7.5);
    }

    // The program writes while the user types into a cell: the editor stays
    // open on its sheet with what was typed, and Enter writes it into that
    // cell of that sheet. Once the edit ends, the cell the user edited stays
    // current where the program wrote on the sheet shown; a sheet the
    // program made current is shown with its cell. A change of the shown
    // sheet's extents ends the edit first, its text kept.
    void editSurvivesTheProgramsWrites_data()
    {
        QTest::addColumn<bool>("otherSheet");   // the program writes on another sheet
        QTest::addColumn<bool>("resized");      // and changes the shown sheet's extents
        QTest::newRow("a row on the sheet shown") << false << false;
        QTest::newRow("a row on another sheet") << true << false;
        QTest::newRow("the sheet shown resized") << false << true;
    }
    void editSurvivesTheProgramsWrites()
    {
        QFETCH(bool, otherSheet);
        QFETCH(bool, resized);
        F1Book b;
        b.SetNumSheets(2);
        b.SetMaxRow(20);
        b.SetMaxCol(5);
        b.show();
        b.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b));
        b.SetTextRC(1, 1, "logged");
        QCoreApplication::processEvents();
        b.view()->setFocus();
        b.view()->setCurrentIndex(at(b, 1, 5));
        b.view()->edit(at(b, 1, 5));
        QTRY_VERIFY(QApplication::focusWidget() != b.view());
        const QPointer<QWidget> editor = QApplication::focusWidget();
        QTest::keyClicks(editor, "rinsed");

        // The program's row, as a row writer leaves it.
        if (otherSheet)
            b.SetSheet(2);
        b.SetTextRC(2, 1, "row 2");
        b.SetTextRC(2, 5, "status");
        b.SetActiveCell(2, 1);
        b.ShowActiveCell();
        if (resized)
            b.SetMaxRow(30);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        if (resized) {
            QCOMPARE(b.EntryRC(1, 5), QString("rinsed"));
            return;
        }
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor.data());
        QCOMPARE(b.tabBar()->currentIndex(), 0);
        QTest::keyClicks(editor, ", slow");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(b.tabBar()->currentIndex(), otherSheet ? 1 : 0);
        QCOMPARE(b.Sheet(), otherSheet ? 2 : 1);
        // (The editor writes its text and closes once Enter is handled, and
        // what waited for the edit is applied.)
        QTRY_VERIFY(!editor);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // On the sheet shown the user's cell stays current (the next keys
        // go on from it); the program's row on another sheet comes forward
        // with that sheet.
        QTRY_COMPARE(b.view()->currentIndex(), otherSheet ? at(b, 2, 1) : at(b, 1, 5));
        b.SetSheet(1);
        QCOMPARE(b.EntryRC(1, 5), QString("rinsed, slow"));
        QCOMPARE(b.EntryRC(1, 1), QString("logged"));
        QCOMPARE(b.EntryRC(2, 5), otherSheet ? QString() : QString("status"));
        b.SetSheet(2);
        QCOMPARE(b.EntryRC(1, 5), QString());
        QCOMPARE(b.EntryRC(2, 5), otherSheet ? QString("status") : QString());
    }

    // The program writes a row and selects its first cell while the user
    // types into row 1: however the user ends the edit (Enter, Tab, a click
    // on another cell), the next move and keys go on from where the user
    // was, and each text lands whole in its own cell.
    void userGoesOnFromTheCellEdited_data()
    {
        QTest::addColumn<QString>("ends");   // how the first edit ends, and the move after it
        QTest::addColumn<int>("row");        // where the next keys land
        QTest::addColumn<int>("col");
        QTest::newRow("Enter, then Down") << "enter down" << 2 << 3;
        QTest::newRow("Tab") << "tab" << 1 << 4;
        QTest::newRow("a click on another cell") << "click" << 4 << 2;
    }
    void userGoesOnFromTheCellEdited()
    {
        QFETCH(QString, ends);
        QFETCH(int, row);
        QFETCH(int, col);
        F1Book b;
        b.SetMaxRow(20);
        b.SetMaxCol(5);
        b.show();
        b.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b));
        b.view()->setFocus();
        b.view()->setCurrentIndex(at(b, 1, 3));
        b.view()->edit(at(b, 1, 3));
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), "first");
        // The program's row, as a row writer leaves it.
        b.SetTextRC(2, 1, "row 2");
        b.SetActiveCell(2, 1);
        b.ShowActiveCell();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QPointer<QWidget> editor = QApplication::focusWidget();
        // The user's keys and clicks come one by one, what the last one
        // started handled before the next.
        auto settle = [] {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        };
        if (ends == "click") {
            QTest::mouseClick(b.view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              b.view()->visualRect(at(b, row, col)).center());
        } else if (ends == "tab") {
            QTest::keyClick(editor, Qt::Key_Tab);
        } else {
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!editor);
            settle();
            QTest::keyClick(b.view(), Qt::Key_Down);
        }
        QTRY_VERIFY(!editor);
        settle();
        QCOMPARE(b.view()->currentIndex(), at(b, row, col));
        // Each key to the focus, as the window system gives it: the first
        // opens the cell's editor, the rest go into it.
        for (const QChar c : QString("second")) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            settle();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), b.view());
        QTRY_COMPARE(b.EntryRC(row, col), QString("second"));
        QCOMPARE(b.view()->currentIndex(), at(b, row, col));
        QCOMPARE(b.EntryRC(1, 3), QString("first"));
        QCOMPARE(b.EntryRC(2, 1), QString("row 2"));
    }

    // The user ends a remark with a key that moves the current cell (onto a
    // cell holding their earlier remark, or an empty one); the program then
    // writes a row and makes its first cell active before the next keys
    // come. The keys go on where the user moved: the remark there is
    // replaced whole, as typing over a cell does, and the program's row
    // keeps its text. Once the keyboard left the grid, the program's active
    // cell is the grid's current one again.
    void programRowTakesNotTheCellMovedTo_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("row");   // where the move leads from row 2, column 3
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("written");   // the program's row (past the last: the sheet grows)
        QTest::newRow("Up onto an earlier remark") << "up" << 1 << 3 << 5;
        QTest::newRow("Up, the sheet grows") << "up" << 1 << 3 << 21;
        QTest::newRow("Enter, Down") << "enter down" << 3 << 3 << 5;
        QTest::newRow("Tab") << "tab" << 2 << 4 << 5;
    }
    void programRowTakesNotTheCellMovedTo()
    {
        QFETCH(QString, move);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, written);
        F1Book b;
        b.SetMaxRow(20);
        b.SetMaxCol(5);
        b.SetTextRC(1, 3, "earlier");
        b.show();
        b.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b));
        auto settle = [] {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        };
        b.view()->setFocus();
        b.view()->setCurrentIndex(at(b, 2, 3));
        b.view()->edit(at(b, 2, 3));
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        const QPointer<QWidget> editor = QApplication::focusWidget();
        QTest::keyClicks(editor, "first");
        if (move == "enter down") {
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!editor);
            settle();
            QTest::keyClick(b.view(), Qt::Key_Down);
        } else {
            QTest::keyClick(editor, move == "tab" ? Qt::Key_Tab : Qt::Key_Up);
        }
        QTRY_VERIFY(!editor);
        settle();
        QCOMPARE(b.view()->currentIndex(), at(b, row, col));
        // The program's row, as a row writer leaves it.
        if (written > b.MaxRow())
            b.SetMaxRow(written);
        b.SetTextRC(written, 1, "written");
        b.SetActiveCell(written, 1);
        b.ShowActiveCell();
        settle();
        QCOMPARE(b.Row(), written);
        for (const QChar c : QString("second")) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            settle();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), b.view());
        settle();
        QCOMPARE(b.EntryRC(row, col), QString("second"));
        QCOMPARE(b.EntryRC(2, 3), QString("first"));
        QCOMPARE(b.EntryRC(written, 1), QString("written"));
        if (row != 1)
            QCOMPARE(b.EntryRC(1, 3), QString("earlier"));
        // The keyboard goes elsewhere: the program's next row is current.
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.setFocus();
        b.SetTextRC(6, 2, "row 6");
        b.SetActiveCell(6, 2);
        settle();
        QCOMPARE(b.view()->currentIndex(), at(b, 6, 2));
    }

    // A sheet the user picks by its tab: the program's rows written on
    // another sheet, which it makes current, come not forward where the grid
    // keeps the sheet picked (the program's current sheet is the one picked
    // again once it is done), and do where it does not. A tab clicked while
    // an operation on a meter runs leaves the program's current sheet as the
    // operation set it until the operation is over; the user's double click
    // meanwhile is told with the sheet shown current, and the text typed
    // lands on the sheet shown.
    void pickedSheetStaysInFront_data()
    {
        QTest::addColumn<bool>("keeps");       // the grid keeps the sheet picked
        QTest::addColumn<bool>("operation");   // the tab is clicked while an operation runs
        QTest::newRow("kept") << true << false;
        QTest::newRow("kept, picked during an operation") << true << true;
        QTest::newRow("not kept") << false << false;
        QTest::newRow("not kept, picked during an operation") << false << true;
    }
    void pickedSheetStaysInFront()
    {
        QFETCH(bool, keeps);
        QFETCH(bool, operation);
        F1Book b;
        b.resize(600, 400);
        b.SetNumSheets(2);
        b.SetMaxRow(20);
        b.SetMaxCol(5);
        b.setKeepsPickedSheet(keeps);
        b.show();
        b.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b));
        auto writeRow = [&b](int row) {
            // As a row writer leaves it: its sheet current, its row active.
            b.SetSheet(1);
            b.SetTextRC(row, 1, QStringLiteral("row %1").arg(row));
            b.SetActiveCell(row, 1);
            b.ShowActiveCell();
        };
        writeRow(1);
        QCoreApplication::processEvents();

        struct Operation final : platform::WaitHost {
            void yield(qint64, qint64) override {}
            bool cancelled() const override { return false; }
        } host;
        platform::WaitHost* const before = operation ? platform::setWaitHost(&host) : nullptr;
        QSignalSpy dbl(&b, &F1Book::DblClick);
        int sheetAtDblClick = 0;
        connect(&b, &F1Book::DblClick, &b, [&] { sheetAtDblClick = b.Sheet(); });
        QTest::mouseClick(b.tabBar(), Qt::LeftButton, Qt::NoModifier, b.tabBar()->tabRect(1).center());
        QCOMPARE(b.tabBar()->currentIndex(), 1);
        QCOMPARE(b.Sheet(), operation ? 1 : 2);
        writeRow(2);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const bool stays = keeps || operation;
        QCOMPARE(b.tabBar()->currentIndex(), stays ? 1 : 0);
        if (stays) {
            // The user writes a remark into the sheet shown.
            const QPoint cell = b.view()->visualRect(at(b, 3, 5)).center();
            QTest::mouseClick(b.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
            QTest::mouseDClick(b.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            QCOMPARE(sheetAtDblClick, 2);
            QTest::keyClicks(QApplication::focusWidget(), "rinsed");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            writeRow(3);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            QCOMPARE(b.tabBar()->currentIndex(), 1);
            QCOMPARE(b.Sheet(), operation ? 1 : 2);
        }
        if (operation)
            platform::setWaitHost(before);
        // Once no operation runs, the program's current sheet is the one shown.
        QTRY_COMPARE(b.Sheet(), b.tabBar()->currentIndex() + 1);
        QCOMPARE(b.tabBar()->currentIndex(), stays ? 1 : 0);
        if (!keeps && operation) {
            // The pick is taken once; rows logged after it come forward again.
            writeRow(4);
            QTRY_COMPARE(b.tabBar()->currentIndex(), 0);
        }
        b.SetSheet(1);
        for (int r = 1; r <= (stays ? 3 : 2); ++r)
            QCOMPARE(b.EntryRC(r, 1), QStringLiteral("row %1").arg(r));
        QCOMPARE(b.EntryRC(3, 5), QString());
        b.SetSheet(2);
        QCOMPARE(b.EntryRC(3, 5), stays ? QStringLiteral("rinsed") : QString());
        for (int r = 1; r <= 4; ++r)
            QCOMPARE(b.EntryRC(r, 1), QString());
    }

    void gridShowsTheSheetsShape()
    {
        F1Book b;
        b.SetMaxCol(5);
        b.SetMaxRow(38);
        b.SetColText(2, "pH");
        b.SetColWidth(3, 0);
        b.SetColWidth(4, 5120);
        b.SetNumberRC(1, 1, 3.14159);
        b.SetActiveCell(1, 1);
        b.SetNumberFormat("0.00");
        b.Refresh();
        auto* model = b.view()->model();
        QCOMPARE(model->rowCount(), 38);
        QCOMPARE(model->columnCount(), 5);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("pH"));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("A"));
        QCOMPARE(model->data(at(b, 1, 1)).toString(), QString("3.14"));
        QVERIFY(b.view()->isColumnHidden(2));
        QVERIFY(b.view()->columnWidth(3) > b.view()->columnWidth(0));
    }

    // A sheet without a name shows the caption the program gives for it;
    // named sheets keep their names, and an empty caption falls back.
    void unnamedSheetCaption()
    {
        platform::book::SetUnnamedSheetCaption([](int n) { return n == 2 ? QString() : QString::fromUtf8("Φύλλο%1").arg(n); });
        F1Book b;
        b.SetNumSheets(3);
        b.SetSheetName(1, "pH");
        b.Refresh();
        platform::book::SetUnnamedSheetCaption({});
        QCOMPARE(b.tabBar()->tabText(0), QString("pH"));
        QCOMPARE(b.tabBar()->tabText(1), QString("Sheet2"));
        QCOMPARE(b.tabBar()->tabText(2), QString::fromUtf8("Φύλλο3"));
    }

    // A heading wider than its column is shown whole, a narrow one keeps
    // the width the sheet gives; the sheet's widths themselves stay. With
    // the last column filling, it reaches the grid's right edge, also after
    // the grid grows, and never falls below its own width.
    void columnsShowHeadingsAndFill()
    {
        F1Book b;
        b.resize(900, 300);
        b.SetMaxCol(4);
        b.SetColText(1, QStringLiteral("Temperature of the second probe (°C)"));
        b.SetColText(2, QStringLiteral("pH"));
        b.SetColWidth(1, 4, 1024, false);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCoreApplication::processEvents();
        QHeaderView* h = b.view()->horizontalHeader();
        const int own = int(std::lround(colWidthPixels(1024)));
        QVERIFY(h->fontMetrics().horizontalAdvance(b.ColText(1)) > own);
        QVERIFY2(h->sectionSize(0) >= h->fontMetrics().horizontalAdvance(b.ColText(1)),
                 qPrintable(QString::number(h->sectionSize(0))));
        QCOMPARE(h->sectionSize(1), own);
        QCOMPARE(b.ColWidth(1), 1024);
        QVERIFY(h->length() < b.view()->viewport()->width());

        b.setLastColumnFills(true);
        QCoreApplication::processEvents();
        QCOMPARE(h->length(), b.view()->viewport()->width());
        QCOMPARE(b.ColWidth(4), 1024);
        b.resize(1200, 300);
        QCoreApplication::processEvents();
        QCOMPARE(h->length(), b.view()->viewport()->width());
        // Columns wider than the grid: the last keeps its own width.
        b.SetColWidth(2, 3, 20000, false);
        QCoreApplication::processEvents();
        QCOMPARE(h->sectionSize(3), own);
        // A hidden last column: the last one shown fills.
        b.SetColWidth(2, 3, 1024, false);
        b.SetColWidth(4, 0);
        QCoreApplication::processEvents();
        QVERIFY(b.view()->isColumnHidden(3));
        QCOMPARE(h->length(), b.view()->viewport()->width());
        QVERIFY(h->sectionSize(2) > own);
    }

    // A sheet set up again as it already is (the program does so before
    // each reading) leaves the grid alone: no reset, no column moved, no
    // repaint. A column the user dragged goes back to the sheet's width.
    void sameShapeAgainLeavesTheGridAlone()
    {
        F1Book b;
        b.resize(600, 300);
        auto shape = [&b] {
            for (int c = 1; c <= 3; ++c)
                b.SetColText(c, QStringLiteral("Column %1").arg(c));
            b.SetMaxCol(3);
            b.SetColWidth(1, 2, 1024, false);
            b.SetColWidth(3, 1500);
            b.SetSheetSelected(1, true);
            b.SetEnableProtection(true);
            b.Refresh();
        };
        b.setLastColumnFills(true);
        shape();
        b.SetTextRC(1, 1, QStringLiteral("7.01"));
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCoreApplication::processEvents();
        QHeaderView* h = b.view()->horizontalHeader();
        const int own = h->sectionSize(0);
        const int filled = h->sectionSize(2);
        QCOMPARE(h->length(), b.view()->viewport()->width());

        struct Paints : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                count += e->type() == QEvent::Paint;
                return false;
            }
        } paints;
        b.view()->viewport()->installEventFilter(&paints);
        QSignalSpy resets(b.view()->model(), &QAbstractItemModel::modelReset);
        QSignalSpy resized(h, &QHeaderView::sectionResized);
        shape();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(resized.count(), 0);
        QCOMPARE(paints.count, 0);

        h->resizeSection(0, own + 40);
        shape();
        QCOMPARE(h->sectionSize(0), own);
        QCOMPARE(h->sectionSize(2), filled);
        QCOMPARE(b.ColWidth(1), 1024);
        b.view()->viewport()->removeEventFilter(&paints);
    }

    // Refresh shows a change at once and paints no more than it: a row
    // written is painted before Refresh returns, the rest of the grid not.
    void refreshPaintsWhatChanged()
    {
        F1Book b;
        b.resize(600, 300);
        b.SetMaxCol(3);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCoreApplication::processEvents();
        struct Paints : QObject {
            int count = 0;
            QRect area;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint) {
                    ++count;
                    area |= static_cast<QPaintEvent*>(e)->rect();
                }
                return false;
            }
        } paints;
        QWidget* viewport = b.view()->viewport();
        viewport->installEventFilter(&paints);
        b.SetTextRC(2, 1, QStringLiteral("7.01"));
        b.Refresh();
        QCOMPARE(paints.count, 1);
        const QRect row = b.view()->visualRect(b.view()->model()->index(1, 0));
        QVERIFY(paints.area.intersects(row));
        QVERIFY(paints.area.height() < viewport->height() / 2);
        paints.count = 0;
        b.Refresh();
        QCOMPARE(paints.count, 0);
        viewport->removeEventFilter(&paints);
    }

    // Each sheet shows its own rows: a row hidden or made tall on one sheet
    // is shown at the default height on another, and is so again when its
    // sheet comes back, also at another zoom.
    void rowsFollowTheSheetShown()
    {
        F1Book b;
        b.SetNumSheets(2);
        b.SetSheet(1);
        b.SetRowHeight(5, 0);
        b.SetRowHeight(7, 600);
        b.Refresh();
        QTableView* view = b.view();
        const int tall = view->rowHeight(6);
        QVERIFY(view->isRowHidden(4));
        QVERIFY(tall > view->rowHeight(0));

        for (int zoom : {100, 90}) {
            b.SetSheet(2);
            b.SetViewScale(zoom);
            b.Refresh();
            const int height = int(std::lround(rowHeightPixels(kDefaultRowHeight) * zoom / 100.0));
            QVERIFY(!view->isRowHidden(4));
            QCOMPARE(view->rowHeight(4), height);
            QCOMPARE(view->rowHeight(6), height);
            QCOMPARE(view->verticalHeader()->length(), height * b.MaxRow());

            b.SetSheet(1);
            b.Refresh();
            QVERIFY(view->isRowHidden(4));
            QVERIFY(view->rowHeight(6) > view->rowHeight(0));
        }
    }

    // Headings measure as the header itself measures them, whatever their
    // text: the grid's headings and a plain header on the same sheet agree.
    void headingsMeasureAsTheHeaderDoes()
    {
        F1Book b;
        b.SetMaxCol(30);
        b.SetMaxRow(16384);
        b.SetColText(2, QStringLiteral("pH"));
        b.SetColText(3, QStringLiteral("Temperature\n(°C)"));
        b.SetColText(4, QString::fromUtf8("Θερμοκρασία δείγματος"));
        b.SetColText(5, QStringLiteral("W"));
        b.Refresh();
        for (QHeaderView* h : {b.view()->horizontalHeader(), b.view()->verticalHeader()}) {
            QHeaderView plain(h->orientation(), h->parentWidget());
            plain.setFont(h->font());
            plain.setMinimumSectionSize(h->minimumSectionSize());
            plain.setMaximumSectionSize(h->maximumSectionSize());
            plain.setModel(b.view()->model());
            for (int i : {0, 1, 2, 3, 4, 9, 26, 29, 99, 999, 9999, 16383}) {
                if (i >= h->count())
                    continue;
                QCOMPARE(h->sectionSizeHint(i), plain.sectionSizeHint(i));
            }
            QCOMPARE(depth(h), depth(&plain));
        }
    }

    // The grid's lines lie where the view itself would draw them: scrolled,
    // with a hidden row, a taller one and a wide column, and in a part of
    // the grid painted again, the grid shows as a plain view of the sheet
    // shows it.
    void gridLinesLieWhereTheViewDrawsThem_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::newRow("larger than the view") << 200 << 40;
        QTest::newRow("ends in the view") << 9 << 4;
    }
    void gridLinesLieWhereTheViewDrawsThem()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        F1Book b;
        b.SetMaxRow(rows);
        b.SetMaxCol(cols);
        b.SetColWidth(3, 3, 3000, false);
        b.SetRowHeight(5, 0);
        b.SetRowHeight(7, 600);
        b.resize(520, 320);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QTableView* view = b.view();
        struct : QStyledItemDelegate {
            void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
        } nothing;
        view->setItemDelegate(&nothing);
        view->setCurrentIndex(QModelIndex());
        view->clearSelection();

        QTableView plain;
        plain.setModel(view->model());
        plain.setItemDelegate(&nothing);
        plain.setPalette(view->palette());
        plain.setFrameShape(view->frameShape());
        plain.setHorizontalScrollBarPolicy(view->horizontalScrollBarPolicy());
        plain.setVerticalScrollBarPolicy(view->verticalScrollBarPolicy());
        for (QTableView* v : {view, &plain}) {
            v->horizontalHeader()->hide();
            v->verticalHeader()->hide();
        }
        plain.horizontalHeader()->setMinimumSectionSize(0);
        plain.verticalHeader()->setMinimumSectionSize(0);
        for (int c = 0; c < cols; ++c)
            plain.setColumnWidth(c, view->columnWidth(c));
        for (int r = 0; r < rows; ++r) {
            plain.setRowHidden(r, view->isRowHidden(r));
            plain.setRowHeight(r, view->rowHeight(r));
        }
        plain.resize(view->size());
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QCOMPARE(plain.viewport()->size(), view->viewport()->size());

        auto same = [&](const char* what) {
            QCoreApplication::processEvents();
            const QImage ours = view->viewport()->grab().toImage();
            const QImage theirs = plain.viewport()->grab().toImage();
            QVERIFY2(ours == theirs, what);
        };
        same("whole");
        for (QTableView* v : {view, &plain}) {
            v->horizontalScrollBar()->setValue(1);
            v->verticalScrollBar()->setValue(2);
        }
        same("scrolled");
        // A part painted again: its lines, and no others.
        auto part = [](QTableView* v) {
            QImage image(v->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            v->viewport()->render(&image, QPoint(), QRegion(37, 21, 90, 45) + QRegion(300, 140, 15, 60),
                                  QWidget::DrawChildren);
            return image;
        };
        QVERIFY(part(view) == part(&plain));
    }

    // A column shows its whole heading, however narrow the sheet makes it;
    // one wider than its heading keeps its own width.
    void narrowColumnsShowTheirWholeHeading()
    {
        F1Book b;
        b.SetMaxCol(40);
        b.SetColText(3, QStringLiteral("pH"));
        for (int col : {1, 3, 28, 40})
            b.SetColWidth(col, col, 60, false);
        b.Refresh();
        QHeaderView* h = b.view()->horizontalHeader();
        QHeaderView plain(Qt::Horizontal, h->parentWidget());
        plain.setFont(h->font());
        plain.setMinimumSectionSize(h->minimumSectionSize());
        plain.setModel(b.view()->model());
        for (int col : {1, 3, 28, 40}) {
            QVERIFY(plain.sectionSizeHint(col - 1) > 4);
            QCOMPARE(h->sectionSize(col - 1), plain.sectionSizeHint(col - 1));
        }
        const int own = h->sectionSize(1);
        QVERIFY(own > plain.sectionSizeHint(1));
        QCOMPARE(h->sectionSize(26), own);
    }

    void tabsEventsAndRecalc()
    {
        F1Book b;
        b.resize(600, 400);
        b.SetNumSheets(3);
        b.SetSheetName(1, "pH");
        b.SetSheetName(2, "mV");
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCOMPARE(b.tabBar()->count(), 3);
        QCOMPARE(b.tabBar()->tabText(2), QString("Sheet3"));

        QSignalSpy sheetChange(&b, &F1Book::SheetChange);
        QSignalSpy mouseUp(&b, &F1Book::MouseUp);
        QSignalSpy mouseDown(&b, &F1Book::MouseDown);
        QTest::mouseClick(b.tabBar(), Qt::LeftButton, Qt::NoModifier, b.tabBar()->tabRect(1).center());
        QCOMPARE(b.Sheet(), 2);
        QCOMPARE(sheetChange.count(), 1);
        QCOMPARE(sheetChange.at(0).at(0).toInt(), 2);
        QCOMPARE(mouseUp.count(), 1); // a tab click is noticed on mouse-up
        QCOMPARE(mouseUp.at(0).at(0).toInt(), 1);

        // the program's own sheet change raises no event
        b.SetSheet(3);
        QCoreApplication::processEvents();
        QCOMPARE(b.tabBar()->currentIndex(), 2);
        QCOMPARE(sheetChange.count(), 1);

        // a right click in the grid
        QTest::mousePress(b.view()->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
        QCOMPARE(mouseDown.last().at(0).toInt(), 2);
        QCOMPARE(mouseDown.last().at(1).toInt(), 1);
        QTest::mouseRelease(b.view()->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));

        // several written cells give one end of recalculation, after which the
        // active cell is the last written row
        QSignalSpy recalc(&b, &F1Book::EndRecalc);
        for (int c = 1; c <= 4; ++c)
            b.SetNumberRC(7, c, c);
        b.SetActiveCell(7, 1);
        QCOMPARE(recalc.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(recalc.count(), 1);
        QCOMPARE(b.Row(), 7);

        // double clicks: a cell, and the heading row as row 0
        QSignalSpy dbl(&b, &F1Book::DblClick);
        const QRect cell = b.view()->visualRect(at(b, 2, 3));
        QSignalSpy click(&b, &F1Book::Click);
        QTest::mouseClick(b.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(click.count(), 1);
        QTest::mouseDClick(b.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(dbl.count() >= 1);
        QCOMPARE(dbl.first().at(0).toInt(), 2);
        QCOMPARE(dbl.first().at(1).toInt(), 3);
        dbl.clear();
        auto* header = b.view()->horizontalHeader();
        const QPoint onE(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onE);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onE);
        QVERIFY(dbl.count() >= 1);
        QCOMPARE(dbl.last().at(0).toInt(), 0);
        QCOMPARE(dbl.last().at(1).toInt(), 5);
        int row = -1, col = -1;
        QVERIFY(b.RowColFromPoint(b.view()->viewport()->mapTo(&b, cell.center()).x(),
                                  b.view()->viewport()->mapTo(&b, cell.center()).y(), row, col));
        QCOMPARE(row, 2);
        QCOMPARE(col, 3);
    }

    // The headings are measured once per text for all grids; what they show
    // must still be measured as a heading of their own would measure it, after
    // a change of text or font too. Rows take the zoomed default height and
    // the view lays itself out for it.
    void headingsAndRowsFollowTheSheet_data()
    {
        QTest::addColumn<QString>("colText");
        QTest::addColumn<double>("pointSize");
        QTest::addColumn<int>("zoom");
        QTest::newRow("letters") << QString() << 0.0 << 100;
        QTest::newRow("long heading") << QStringLiteral("Conductivity (mS/cm)") << 0.0 << 100;
        QTest::newRow("larger font") << QStringLiteral("pH") << 20.0 << 100;
        QTest::newRow("zoomed in") << QStringLiteral("mV") << 0.0 << 200;
        QTest::newRow("zoomed out") << QString() << 6.0 << 50;
    }
    void headingsAndRowsFollowTheSheet()
    {
        QFETCH(QString, colText);
        QFETCH(double, pointSize);
        QFETCH(int, zoom);
        F1Book b;
        b.resize(500, 400);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCoreApplication::processEvents();
        QTableView* view = b.view();
        const int rowsShown = view->rowAt(view->viewport()->height() - 1);
        const int scrollRange = view->verticalScrollBar()->maximum();

        b.SetColText(3, colText);
        if (pointSize > 0) {
            QFont f = b.font();
            f.setPointSizeF(pointSize);
            b.setFont(f);
        }
        b.SetViewScale(zoom);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), colText.isEmpty() ? QStringLiteral("C") : colText);
        for (QHeaderView* shown : {view->horizontalHeader(), view->verticalHeader()}) {
            QHeaderView plain(shown->orientation());
            plain.setModel(view->model());
            plain.setFont(shown->font());
            plain.setDefaultSectionSize(shown->defaultSectionSize());
            plain.setMinimumSectionSize(shown->minimumSectionSize());
            QCOMPARE(depth(shown), depth(&plain));
            for (int i : {0, 1, 2, 3, 25, 26, shown->count() - 1})
                QCOMPARE(shown->sectionSizeHint(i), plain.sectionSizeHint(i));
        }
        const int rowHeight = int(std::lround(rowHeightPixels(kDefaultRowHeight) * zoom / 100.0));
        QCOMPARE(view->verticalHeader()->sectionSize(0), rowHeight);
        QCOMPARE(view->verticalHeader()->sectionSize(b.MaxRow() - 1), rowHeight);
        QCOMPARE(view->verticalHeader()->length(), rowHeight * b.MaxRow());
        const int rowsNow = view->rowAt(view->viewport()->height() - 1);
        if (zoom > 100) {
            QVERIFY2(rowsNow < rowsShown, qPrintable(QStringLiteral("%1 rows, were %2").arg(rowsNow).arg(rowsShown)));
            QVERIFY(view->verticalScrollBar()->maximum() > scrollRange);
        } else if (zoom < 100) {
            QVERIFY2(rowsNow > rowsShown, qPrintable(QStringLiteral("%1 rows, were %2").arg(rowsNow).arg(rowsShown)));
            QVERIFY(view->verticalScrollBar()->maximum() < scrollRange);
        }
    }

    // A logged row repaints that row of the grid only: neither the rest of
    // the cells nor the headings or the scroll bars.
    void writtenRowRepaintsItsRowOnly_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("text") << 0;
        QTest::newRow("entry") << 1;
        QTest::newRow("number") << 2;
        QTest::newRow("font of the row") << 3;
    }
    void writtenRowRepaintsItsRowOnly()
    {
        QFETCH(int, change);
        F1Book b;
        b.resize(500, 400);
        for (int r = 1; r <= 6; ++r)
            b.SetTextRC(r, 1, QStringLiteral("row %1").arg(r));
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QTableView* view = b.view();
        struct Paints : QObject {
            QRegion cells;
            int others = 0;
            QWidget* viewport = nullptr;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Paint) {
                    if (o == viewport)
                        cells += static_cast<QPaintEvent*>(e)->region();
                    else
                        ++others;
                }
                return false;
            }
        } paints;
        paints.viewport = view->viewport();
        if (change == 3)
            b.SetSelection(4, 1, 4, 3);
        QCoreApplication::processEvents();
        QTest::qWait(0);
        const QWidgetList watched{view->viewport(), view->horizontalHeader(), view->verticalHeader(),
                                  view->verticalScrollBar(), view->horizontalScrollBar()};
        for (QWidget* w : watched)
            w->installEventFilter(&paints);

        switch (change) {
        case 0: b.SetTextRC(4, 3, QStringLiteral("Stable")); break;
        case 1: b.SetEntryRC(4, 2, QStringLiteral("12:30:00")); break;
        case 2: b.SetNumberRC(4, 5, 7.01); break;
        default: b.SetFont(QStringLiteral("Sans"), 12, true, false, false, false, 0, false, false); break;
        }
        QTRY_VERIFY(!paints.cells.isEmpty());
        // The row and the grid lines at its edges.
        const QRect row4 = QRect(0, view->rowViewportPosition(3), view->viewport()->width(), view->rowHeight(3))
                               .adjusted(-1, -1, 1, 1);
        QVERIFY2(row4.contains(paints.cells.boundingRect()),
                 qPrintable(QStringLiteral("painted %1,%2 %3x%4")
                                .arg(paints.cells.boundingRect().x())
                                .arg(paints.cells.boundingRect().y())
                                .arg(paints.cells.boundingRect().width())
                                .arg(paints.cells.boundingRect().height())));
        QCOMPARE(paints.others, 0);
        for (QWidget* w : watched)
            w->removeEventFilter(&paints);
    }

    // Cells draw exactly as the style draws them: texts, numbers and dates
    // in their fonts and alignments, Greek, a text too long for its cell,
    // the current cell, in the window's active and disabled looks.
    void cellsDrawAsTheStyleDoes()
    {
        F1Book b;
        b.resize(700, 260);
        b.SetMaxCol(6);
        b.SetColWidth(1, 6, 2600, false);
        const QStringList texts{QStringLiteral("pH"), QString::fromUtf8("Ελεύθερο χλώριο"), QStringLiteral("Stable"),
                                QStringLiteral("Aluminium"), QStringLiteral("ppm"), QStringLiteral("W")};
        for (int c = 1; c <= 6; ++c) {
            b.SetTextRC(1, c, texts[c - 1]);
            b.SetNumberRC(2, c, 7.01 * c);
            b.SetEntryRC(3, c, QStringLiteral("2026/12/15"));
            b.SetTextRC(5, c, texts[6 - c].repeated(c == 2 ? 12 : 1));
        }
        b.SetSelection(5, 1, 5, 6);
        b.SetFont(QStringLiteral("Sans"), 12, true, true, false, false, 0, false, false);
        b.SetSelection(4, 4, 4, 4);
        b.SetTextRC(4, 4, QStringLiteral("current"));
        b.SetActiveCell(4, 4);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QTableView* view = b.view();
        QAbstractItemDelegate* own = view->itemDelegate();
        QStyledItemDelegate styled;
        auto sameAsStyle = [&](const char* what) {
            QCoreApplication::processEvents();
            const QImage drawn = view->viewport()->grab().toImage();
            view->setItemDelegate(&styled);
            const QImage byStyle = view->viewport()->grab().toImage();
            view->setItemDelegate(own);
            QVERIFY(!drawn.isNull());
            QVERIFY2(drawn == byStyle, what);
        };
        for (bool enabled : {true, false}) {
            b.setEnabled(enabled);
            sameAsStyle(enabled ? "enabled" : "disabled");
        }
        // Empty cells selected, the current one among them, with and without
        // the grid's focus.
        b.setEnabled(true);
        b.SetActiveCell(6, 2);
        b.SetSelection(6, 2, 7, 3);
        view->clearFocus();
        QTRY_VERIFY(!view->hasFocus());
        sameAsStyle("empty cells selected");
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        sameAsStyle("empty cells selected, with focus");
    }

    // The scroll bars are drawn from pictures of their looks: exactly the
    // style's pixels, at each position and in the disabled look, and a look
    // seen before is copied, not drawn by the style again.
    void scrollBarsDrawAsTheStyleDoes()
    {
        F1Book b;
        b.SetMaxCol(40);
        b.resize(320, 220);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        for (QScrollBar* bar : {b.view()->verticalScrollBar(), b.view()->horizontalScrollBar()}) {
            QVERIFY(bar->isVisible());
            auto* pictures = dynamic_cast<ScrollBarCache*>(bar->style());
            QVERIFY(pictures);
            for (bool enabled : {true, false})
                for (int at : {bar->minimum(), (bar->minimum() + bar->maximum()) / 2, bar->maximum()}) {
                    b.setEnabled(enabled);
                    bar->setValue(at);
                    const QImage drawn = bar->grab().toImage();
                    const int byStyle = pictures->drawnByStyle();
                    QCOMPARE(bar->grab().toImage(), drawn);   // the same look again: a copy
                    QCOMPARE(pictures->drawnByStyle(), byStyle);
                    bar->setStyle(QApplication::style());
                    const QImage plain = bar->grab().toImage();
                    bar->setStyle(pictures);
                    QVERIFY(!drawn.isNull());
                    QVERIFY2(drawn == plain, qPrintable(QStringLiteral("%1 at %2%3")
                                                            .arg(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal")
                                                            .arg(at)
                                                            .arg(enabled ? "" : ", disabled")));
                }
            b.setEnabled(true);
        }
    }

    // A text runs on over the empty cells right of it and stops at the first
    // cell that holds something; the empty cells under it leave it whole.
    void textRunsOverEmptyCells()
    {
        F1Book b;
        b.SetTextRC(2, 1, QString(40, QLatin1Char('W')));
        b.SetNumberRC(2, 4, 7);
        b.resize(600, 200);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QTableView* v = b.view();
        const QImage shown = v->viewport()->grab().toImage();
        auto inked = [&](int col) {
            const int y0 = v->rowViewportPosition(1), h = v->rowHeight(1);
            const int x0 = v->columnViewportPosition(col);
            int dark = 0;
            for (int x = x0 + 2; x < x0 + v->columnWidth(col) - 2; ++x)
                for (int y = y0 + 2; y < y0 + h - 2; ++y)
                    dark += qGray(shown.pixel(x, y)) < 128;
            return dark;
        };
        QVERIFY(inked(1) > 0);   // B and C: the text of A
        QVERIFY(inked(2) > 0);
        QVERIFY(inked(4) == 0);  // E: beyond the number in D
        QCOMPARE(b.TextRC(2, 2), QString());
    }

    // A picture partly scrolled out of view shows, where it is seen, the
    // part of its image that lies there: one colour per column it spans.
    void pictureShowsThePartInView()
    {
        const QList<QColor> stripes{Qt::red, Qt::green, Qt::blue, Qt::yellow};
        QImage image(200, 50, QImage::Format_RGB32);
        {
            QPainter p(&image);
            for (int i = 0; i < 4; ++i)
                p.fillRect(i * 50, 0, 50, 50, stripes[i]);
        }
        F1Book b;
        int id = 0;
        b.ObjNewPicture(2.0f, 2.0f, 6.0f, 8.0f, id, QByteArray("wmf"), 8, 200, 50, image); // columns B to E
        b.resize(500, 300);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QTableView* v = b.view();
        v->horizontalScrollBar()->setValue(v->horizontalScrollMode() == QAbstractItemView::ScrollPerItem
                                               ? 2
                                               : v->columnViewportPosition(2) - v->columnViewportPosition(0));
        QVERIFY(v->columnViewportPosition(1) < 0); // column B out of view
        const QImage shown = v->viewport()->grab().toImage();
        const int y = v->rowViewportPosition(4) + v->rowHeight(4) / 2;
        for (int c = 2; c <= 4; ++c) { // columns C to E
            const int x = v->columnViewportPosition(c) + v->columnWidth(c) / 2;
            QCOMPARE(QColor(shown.pixel(x, y)), stripes[c - 1]);
        }
    }

    // The pictures of a workbook share one memory budget: each is kept at
    // the size it is shown, past the budget the pictures shown least lately
    // are dropped, and a picture dropped is played again when it is shown
    // again; the grid shows the same whatever the budget.
    void picturesShareOneMemoryBudget()
    {
        // Twelve pictures, three across and four down, each two columns wide
        // and six rows high: one colour each and a thin black cross.
        constexpr int count = 12;
        auto colour = [](int k) { return QColor::fromHsv(k * 360 / count, 255, 220).rgb(); };
        Workbook out;
        out.SetTextRC(1, 1, QStringLiteral("pictures"));
        for (int k = 0; k < count; ++k) {
            const float col = 2.0f + 3 * (k % 3), row = 2.0f + 7 * (k / 3);
            int id = 0;
            out.ObjNewPicture(col, row, col + 2, row + 6, id, QByteArray::number(k), 8, 320, 240);
        }
        const QString path = m_dir.filePath(QStringLiteral("pictures.xls"));
        out.Write(path, FileExcel5);
        QList<int> played(count, 0);
        Workbook::SetPictureRenderer([&](const QByteArray& metafile) {
            const int k = metafile.toInt();
            ++played[k];
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(colour(k));
            QPainter p(&image);
            p.setPen(Qt::black);
            p.drawLine(0, 0, 319, 239);
            p.drawLine(0, 239, 319, 0);
            return image;
        });
        const qint64 budget = PictureMemoryBudget();
        SetPictureMemoryBudget(qint64(1) << 30);
        {
            F1Book b;
            b.Read(path);
            QCOMPARE(played, QList<int>(count, 0));
            b.resize(760, 640);
            b.show();
            QVERIFY(QTest::qWaitForWindowExposed(&b));
            QTableView* v = b.view();
            auto grab = [v] { return v->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
            // A point of picture k off its cross (0-based column and row).
            auto centre = [v](int k) {
                const int c = 1 + 3 * (k % 3), r = 1 + 7 * (k / 3);
                return QPoint(v->columnViewportPosition(c) + v->columnWidth(c) / 2,
                              v->rowViewportPosition(r + 3) + v->rowHeight(r + 3) / 4);
            };
            const QImage all = grab();
            for (int k = 0; k < count; ++k) {
                QVERIFY2(played[k] >= 1, qPrintable(QString::number(k)));
                QCOMPARE(all.pixel(centre(k)), colour(k));
            }
            // Every picture is kept at the size it is shown, well under the
            // size it was played at: shown again, none is played.
            const qint64 allKept = PictureMemoryKept();
            QVERIFY(allKept > 0 && allKept < count * 320 * 240 * 4 / 2);
            const QList<int> before = played;
            QCOMPARE(grab(), all);
            QCOMPARE(played, before);

            // A budget for four of them: the rest are dropped at once; the
            // grid shows the same, playing them again as it goes.
            const qint64 small = allKept * 4 / count + 16;
            SetPictureMemoryBudget(small);
            QVERIFY(PictureMemoryKept() <= small);
            QCOMPARE(grab(), all);
            QVERIFY(PictureMemoryKept() <= small);
            for (int k = 0; k < count; ++k)
                QVERIFY2(played[k] > before[k], qPrintable(QString::number(k)));

            // Only the first three in view: the other nine scrolled away and
            // back. The three of the last row stay kept while shown; the
            // first three, dropped meanwhile, are played again and show as
            // they did.
            b.resize(760, v->rowViewportPosition(8) + (b.height() - v->viewport()->height()));
            QCoreApplication::processEvents();
            auto scrollTo = [v](int row) {
                v->scrollTo(v->model()->index(row - 1, 0), QAbstractItemView::PositionAtTop);
                QCoreApplication::processEvents();
            };
            const QImage top = grab();
            for (int k = 0; k < 3; ++k)
                QCOMPARE(top.pixel(centre(k)), colour(k));
            for (int k : {3, 6, 9}) {
                scrollTo(1 + 7 * (k / 3));
                QCOMPARE(grab().pixel(centre(k)), colour(k));
            }
            const QList<int> bottom = played;
            grab();
            QCOMPARE(played, bottom);
            scrollTo(1);
            QCOMPARE(grab(), top);
            for (int k = 0; k < 3; ++k)
                QVERIFY2(played[k] > bottom[k], qPrintable(QString::number(k)));
            QVERIFY(PictureMemoryKept() <= small);
        }
        QCOMPARE(PictureMemoryKept(), qint64(0));
        SetPictureMemoryBudget(budget);
        Workbook::SetPictureRenderer({});
    }

    void printsToPdf()
    {
        F1Book b;
        for (int r = 1; r <= 120; ++r) {
            b.SetEntryRC(r, 1, QStringLiteral("2024/05/%1").arg(1 + r % 28));
            b.SetNumberRC(r, 2, r * 0.25);
            b.SetTextRC(r, 3, QStringLiteral("row %1").arg(r));
        }
        b.SetPrintHeader("&L2024/05/01&CSheet1&R8944 1.0");
        b.SetPrintArea("A1:C120");
        b.SetPrintLandscape(true);
        b.SetPrintCopies(2);
        b.SetPrintGridLines(true);
        int id = 0;
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        b.ObjNewPicture(1.5f, 2.0f, 3.0f, 6.0f, id, QByteArray("wmf"), 8, 1000, 500, picture);
        QCOMPARE(b.ObjFirstID(), id);
        const QString pdf = m_dir.filePath("sheet.pdf");
        Workbook::SetPrintToFile(pdf);
        QVERIFY(b.FilePrint(false));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        const auto box = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").match(QString::fromLatin1(bytes));
        QVERIFY(box.hasMatch());
        QVERIFY(box.captured(1).toDouble() > box.captured(2).toDouble()); // landscape
        QVERIFY(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type /Page>") >= 2);

        // a cancelled print dialog prints nothing
        QFile::remove(pdf);
        Workbook::SetPrintDialogHook([](QPrinter&) { return false; });
        QVERIFY(!b.FilePrint(true));
        QVERIFY(!QFile::exists(pdf));
        Workbook::SetPrintDialogHook({});
        Workbook::SetPrintToFile(QString());

        try {
            b.SetPrintArea("A1:");
            QFAIL("a bad print area was taken");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), BookErr::InvalidArgument);
        }
        QCOMPARE(b.PrintArea(), QString("A1:C120"));
    }
};

QTEST_MAIN(TestF1Book)
#include "tst_f1book.moc"
