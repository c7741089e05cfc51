#pragma once
// F1Book: the spreadsheet control of the program's windows: a Workbook
// (every member of Workbook.h, called on the control itself, e.g.
// F1Book1->SetTextRC(1, 1, "x")) shown as a grid with sheet tabs.
//
// Used as the bench window's F1Book1, a lot window's Sheet1, the status sheet
// FB1Sts and, hidden, as the header books F1Book2. The control's Visible,
// SetFocus, Width and Parent are QWidget's setVisible/isVisible, setFocus,
// width and parentWidget.
//
// The grid
// - shows the current sheet's MaxRow x MaxCol cells with the column headings
//   (ColText) and row numbers, column widths, fonts, number formats and the
//   sheet's zoom (ViewScale); sheet tabs below (ShowTabs);
// - lets the user type into a cell: the text is taken as an entry
//   (SetEntryRC) and EndEdit follows. On a protected sheet locked cells
//   cannot be typed into or cleared (Delete).
// - keeps the current cell where the user put it (a key, a click, an edit)
//   while the keyboard stays in the grid: the cell the program makes active
//   (a row written) is the book's, the grid's current cell stays the user's,
//   so that the keys they type on land where they moved.
//
// Events (Qt signals)
// - Click(row, col), DblClick(row, col): on a cell; row 0 is the heading
//   row, col 0 the row-number column.
// - EndEdit(text): the user finished typing into a cell.
// - EndRecalc(): after cell contents changed (by the program or the user),
//   once the event loop runs again; the row writers make the written row the
//   active cell, so Row() then gives the last written row.
// - MouseDown/MouseUp(button, shift, x, y): button 1 left, 2 right, 4 middle;
//   shift bits 1 Shift, 2 Ctrl, 4 Alt; x, y in pixels of the control. A click
//   on a sheet tab gives a MouseUp as well.
// - SheetChange(sheet): the user chose another sheet by its tab (a SetSheet
//   call by the program raises no event).
// The user's events are raised with the sheet shown current.
#include "platform/book/Workbook.h"

#include <QWidget>
#include <vector>

class QTableView;
class QTabBar;
class QTimer;

namespace platform::book {

class SheetModel;

class F1Book : public QWidget, public Workbook {
    Q_OBJECT
public:
    explicit F1Book(QWidget* parent = nullptr);
    ~F1Book() override;

    // Repaints the grid now.
    void Refresh() override;
    // The cell under a point of the control (pixels); row 0 / col 0 for the
    // headings. False outside the grid.
    bool RowColFromPoint(int x, int y, int& row, int& col) const;

    QTableView* view() const { return m_view; }

    // The column headings start at their columns' left edges (rather than
    // centred), so that a column the control's edge cuts still shows its
    // heading.
    void setHeadingsAtLeftEdges();

    // Where the columns of the sheet end before the grid's right edge, the
    // last visible column is shown wide enough to reach it (on screen only:
    // the width the sheet keeps stays). Off by default.
    void setLastColumnFills(bool on);
    QTabBar* tabBar() const { return m_tabs; }

    // A sheet the user picks by its tab stays shown while the program writes
    // elsewhere (a row logged on another sheet comes not forward), until the
    // user picks another or the sheets are cut; the program's current sheet
    // goes back to it once no operation on a meter runs. Off by default: the
    // grid shows the sheet the program makes current.
    void setKeepsPickedSheet(bool on);
    // True while an operation on a meter runs (its waits hand over events).
    static bool OperationRuns();

Q_SIGNALS:
    void Click(int nRow, int nCol);
    void DblClick(int nRow, int nCol);
    void EndEdit(const QString& editString);
    void EndRecalc();
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void SheetChange(int nSheet);

protected:
    void changed(unsigned what) override;
    void changedRows(int row1, int row2) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SheetModel;
    void schedule(unsigned what);
    // fromLoop: called from the event loop, not from the program's Refresh.
    void applyPending(bool fromLoop = false);
    void rebuildTabs();
    void applyLayout();
    void applyWidths();
    int lastShownColumn() const;
    void fillLastColumn();
    // The column's width in the sheet's units, and in pixels as shown.
    int columnWidth(int col) const;
    int shownWidth(int col) const;
    void applySelection();
    void applyScroll();
    bool userMayEdit(int row, int col) const;
    void userEdited(int row, int col, const QString& text);
    // True while the user is at work in the grid on a cell of the sheet
    // shown that is not the program's active cell: they put the grid's
    // current cell there (a key, a click, an edit) and the keyboard stayed
    // in the grid since.
    bool keepsUserCell();

    QTableView* m_view = nullptr;
    QWidget* m_viewport = nullptr;   // the view's viewport, watched for its size
    QTabBar* m_tabs = nullptr;
    SheetModel* m_model = nullptr;
    QTimer* m_pending = nullptr;
    QTimer* m_recalc = nullptr;
    // Looks, while an operation runs, whether it is over, for the current
    // sheet to follow the sheet the user picked.
    QTimer* m_followPick = nullptr;
    static constexpr int FollowPickMs = 100;
    unsigned m_dirty = 0;
    // The rows whose cells changed since the grid was last brought up to
    // date, unless a change reached cells elsewhere (m_allCells).
    int m_firstRow = 0, m_lastRow = 0;
    bool m_allCells = false;
    bool m_syncing = false;
    bool m_unpainted = true;        // changes applied that the grid has not painted yet
    bool m_lastColumnFills = false;
    bool m_keepsPicked = false;
    bool m_showPicked = false;      // the next apply shows the sheet the user picked
    bool m_userCell = false;        // the grid's current cell is where the user put it
    // The rows the grid hid or gave a height of their own, from the sheet
    // shown last: a reset with as many rows keeps each row as it was.
    std::vector<int> m_shapedRows;
};

} // namespace platform::book
