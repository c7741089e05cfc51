#include "platform/book/F1Book.h"

#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/ScrollBarCache.h"
#include "platform/book/SheetCaption.h"
#include "platform/clock/Waits.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QTextOption>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace platform::book {

// The sheet the grid shows. While the user edits a cell, the grid keeps
// showing the sheet and the cell being edited whatever the program makes
// current meanwhile (a row logged on another sheet), and writes the typed
// text there; the rest waits for the edit to end. A sheet the user picked by
// its tab is shown likewise while an operation on a meter runs, and the
// program's current sheet follows it once the operation is over; a grid that
// keeps the sheet picked (setKeepsPickedSheet) shows it until the user picks
// another or its sheets are cut.
struct ShownSheet {
    explicit ShownSheet(F1Book* b) : book(b) {}
    F1Book* book;
    int sheet = 1;
    int rows = 0, cols = 0;   // its extents as the grid has them
    bool held = false;        // the program's current sheet is not the one shown
    bool switching = false;   // the guard below is switching sheets: the grid is not told
    bool picked = false;      // the user picked the sheet shown by its tab
};

// While it lives, the book's current sheet is the one the grid shows (what
// the grid asks and what the user does there concern that sheet, even when
// the program made another current since the grid was last brought up to
// date).
class OnShownSheet {
public:
    explicit OnShownSheet(ShownSheet& shown) : m_shown(shown)
    {
        F1Book* const book = shown.book;
        if (shown.sheet == book->Sheet() || shown.sheet > book->NumSheets())
            return;
        m_was = book->Sheet();
        switchTo(shown.sheet);
    }
    ~OnShownSheet()
    {
        // (Code run meanwhile that chose a sheet of its own keeps it.)
        if (m_was && m_shown.book->Sheet() == m_shown.sheet && m_was <= m_shown.book->NumSheets())
            switchTo(m_was);
    }
    OnShownSheet(const OnShownSheet&) = delete;
    OnShownSheet& operator=(const OnShownSheet&) = delete;

private:
    void switchTo(int n)
    {
        m_shown.switching = true;
        m_shown.book->SetSheet(n);
        m_shown.switching = false;
    }
    ShownSheet& m_shown;
    int m_was = 0;
};

// The current sheet of the book as a table model for the view.
class SheetModel : public QAbstractTableModel {
public:
    explicit SheetModel(F1Book* book) : QAbstractTableModel(book), m_book(book), m_shown(book) {}

    ShownSheet& shown() const { return m_shown; }
    // True while the user types into the editor of a cell.
    bool userEditing() const;
    // True when what changed can wait for the cell's edit to end.
    bool editCanWait() const;
    // Ends the edit of a cell, its text written.
    void endUserEdit();
    // The view closed a cell's editor: what waited for it is applied.
    void editEnded();

    int rowCount(const QModelIndex& parent = {}) const override
    {
        const OnShownSheet shown(m_shown);
        return parent.isValid() ? 0 : m_book->MaxRow();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        const OnShownSheet shown(m_shown);
        return parent.isValid() ? 0 : m_book->MaxCol();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const OnShownSheet shown(m_shown);
        const int row = index.row() + 1, col = index.column() + 1;
        switch (role) {
        case Qt::DisplayRole: {
            if (m_book->TypeRC(row, col) == TypeEmpty)
                return {};
            if (m_book->EnableProtection() && m_book->CellHidden(row, col))
                return {};
            return m_book->TextRC(row, col);
        }
        case Qt::EditRole:
            return m_book->EntryRC(row, col);
        case Qt::FontRole: {
            QFont f = toQFont(m_book->FontRC(row, col));
            f.setPointSizeF(f.pointSizeF() * m_book->ViewScale() / 100.0);
            return f;
        }
        case Qt::ForegroundRole:
            return QColor(QRgb(0xFF000000u | m_book->FontRC(row, col).color));
        case Qt::TextAlignmentRole: {
            const int t = m_book->TypeRC(row, col);
            return int(Qt::AlignVCenter
                       | (t == TypeNumber ? Qt::AlignRight : t == TypeText ? Qt::AlignLeft : Qt::AlignHCenter));
        }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const OnShownSheet shown(m_shown);
        if (orientation == Qt::Horizontal)
            return m_book->ColText(section + 1);
        return section + 1;
    }
    // The text a heading shows, as headerData gives it.
    QString headingText(int section, Qt::Orientation orientation) const
    {
        const OnShownSheet shown(m_shown);
        return orientation == Qt::Horizontal ? m_book->ColText(section + 1) : QString::number(section + 1);
    }
    // True where column `section` has no heading text of its own: its
    // letters name it.
    bool namedByLetters(int section) const
    {
        const OnShownSheet shown(m_shown);
        return m_book->cur().colTexts.count(section + 1) == 0;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // A selection kept over a change of sheet may ask for a cell the
        // sheet no longer has (an invalid index): it has no flags.
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_book->userMayEdit(index.row() + 1, index.column() + 1))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !m_book->userMayEdit(index.row() + 1, index.column() + 1))
            return false;
        m_book->userEdited(index.row() + 1, index.column() + 1, value.toString());
        return true;
    }
    // The sheet model of a grid.
    static SheetModel* of(const QAbstractItemView* view) { return static_cast<SheetModel*>(view->model()); }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void refreshCells()
    {
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    // Whole rows: a text runs on over the empty cells right of it.
    void refreshRows(int first, int last)
    {
        last = std::min(last, rowCount());
        if (first <= last && columnCount() > 0)
            Q_EMIT dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1));
    }

private:
    F1Book* m_book;
    mutable ShownSheet m_shown;
};

// The table view plus the sheet's picture objects drawn over the cells.
class GridView : public QTableView {
public:
    GridView(F1Book* book, QWidget* parent) : QTableView(parent), m_book(book)
    {
        // The view keeps the grid's room in its cells; the lines themselves
        // are filled in here (paintGrid).
        setGridStyle(Qt::NoPen);
    }

    bool editing() const { return state() == EditingState; }
    // Writes the text of the editor into its cell and closes it.
    void endEdit(QWidget* editor)
    {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    // The cell being edited keeps what the user typed: cells changed around
    // it are shown anew, but its editor is not given the cell's text again.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override
    {
        const QModelIndex e = currentIndex();
        if (!editing() || !e.isValid() || e.row() < topLeft.row() || e.row() > bottomRight.row()
            || e.column() < topLeft.column() || e.column() > bottomRight.column()) {
            QTableView::dataChanged(topLeft, bottomRight, roles);
            return;
        }
        auto part = [&](int r1, int c1, int r2, int c2) {
            if (r1 <= r2 && c1 <= c2)
                QTableView::dataChanged(model()->index(r1, c1), model()->index(r2, c2), roles);
        };
        part(topLeft.row(), topLeft.column(), e.row() - 1, bottomRight.column());
        part(e.row(), topLeft.column(), e.row(), e.column() - 1);
        part(e.row(), e.column() + 1, e.row(), bottomRight.column());
        part(e.row() + 1, topLeft.column(), bottomRight.row(), bottomRight.column());
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        QTableView::closeEditor(editor, hint);
        SheetModel::of(this)->editEnded();
    }
    void paintEvent(QPaintEvent* e) override
    {
        const OnShownSheet shown(SheetModel::of(this)->shown());
        QTableView::paintEvent(e);
        paintGrid(e->region());
        const auto& pics = m_book->bookData().sheets[size_t(m_book->Sheet() - 1)].pictures;
        if (pics.empty())
            return;
        QPainter p(viewport());
        // A picture shown smaller or larger than it was drawn keeps its thin
        // lines: every pixel of it counts towards the pixels shown.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        auto xAt = [this](float pos) {
            const int c = std::max(0, int(std::floor(pos)) - 1);
            return columnViewportPosition(c) + (pos - std::floor(pos)) * columnWidth(c);
        };
        auto yAt = [this](float pos) {
            const int r = std::max(0, int(std::floor(pos)) - 1);
            return rowViewportPosition(r) + (pos - std::floor(pos)) * rowHeight(r);
        };
        // Only the pictures in the area painted are played and drawn.
        QFont noteFont = toQFont(m_book->bookData().fonts[0]);
        noteFont.setPointSizeF(noteFont.pointSizeF() * m_book->ViewScale() / 100.0);
        for (const Picture& pic : pics)
            paintPicture(p, QRectF(QPointF(xAt(pic.x1), yAt(pic.y1)), QPointF(xAt(pic.x2), yAt(pic.y2))), pic,
                         QRectF(e->rect()), noteFont);
    }

private:
    // The grid lines where the view would draw them, in its grid colour: the
    // last pixel row of each row and pixel column of each column, in the
    // area painted, after the cells. They are filled as one-pixel rectangles,
    // which is many times cheaper than stroking them as lines.
    void paintGrid(const QRegion& region)
    {
        if (!showGrid())
            return;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QColor colour = QColor::fromRgba(
            static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
        const QHeaderView* across = horizontalHeader();
        const QHeaderView* down = verticalHeader();
        const bool leftToRight = isLeftToRight();
        const int width = across->length() - across->offset() - (leftToRight ? 1 : 0);
        const int height = down->length() - down->offset() - 1;
        QPainter painter(viewport());
        for (QRect area : region) {
            area.setBottom(std::min(area.bottom(), height));
            if (leftToRight)
                area.setRight(std::min(area.right(), width));
            else
                area.setLeft(std::max(area.left(), viewport()->width() - width));
            if (!area.isValid())
                continue;
            int left = across->visualIndexAt(area.left());
            int right = across->visualIndexAt(area.right());
            if (!leftToRight)
                std::swap(left, right);
            if (left == -1)
                left = 0;
            if (right == -1)
                right = across->count() - 1;
            int bottom = down->visualIndexAt(area.bottom());
            if (bottom == -1)
                bottom = down->count() - 1;
            const int top = down->visualIndexAt(area.top());
            if (top == -1 || top > bottom)
                continue;
            for (int v = top; v <= bottom; ++v) {
                const int row = down->logicalIndex(v);
                if (down->isSectionHidden(row))
                    continue;
                const int y = rowViewportPosition(row) + rowHeight(row) - 1;
                painter.fillRect(QRect(area.left(), y, area.width(), 1), colour);
            }
            for (int h = left; h <= right; ++h) {
                const int col = across->logicalIndex(h);
                if (across->isSectionHidden(col))
                    continue;
                const int x = columnViewportPosition(col) + (leftToRight ? columnWidth(col) - 1 : 0);
                painter.fillRect(QRect(x, area.top(), 1, area.height()), colour);
            }
        }
    }

    F1Book* m_book;
};

// A text runs on over the empty cells right of it, as far as the view
// shows, as in a spreadsheet; a selected cell keeps to itself.
class SheetDelegate : public QStyledItemDelegate {
public:
    SheetDelegate(F1Book* book, QTableView* view) : QStyledItemDelegate(view), m_book(book), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_editor = editor;
        return editor;
    }
    // The editor of the cell being edited, if any.
    QWidget* editor() const { return m_editor; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const OnShownSheet shown(SheetModel::of(m_view)->shown());
        const int row = index.row() + 1;
        const int type = m_book->TypeRC(row, index.column() + 1);
        // An empty cell that is neither selected nor current draws nothing of
        // its own (the model gives no background): most cells of a sheet are
        // empty, and each would ask the model for its font and colours. A
        // style sheet may draw items of its own.
        if (type == TypeEmpty && !(option.state & (QStyle::State_Selected | QStyle::State_HasFocus))
            && !m_view->style()->inherits("QStyleSheetStyle"))
            return;
        if (option.state & QStyle::State_Selected || type != TypeText) {
            drawCell(painter, option, index);
            return;
        }
        const int columns = index.model()->columnCount();
        const int viewRight = m_view->viewport()->width();
        int last = index.column();
        while (last + 1 < columns && m_book->TypeRC(row, last + 2) == TypeEmpty
               && m_view->columnViewportPosition(last + 1) < viewRight)
            ++last;
        QStyleOptionViewItem wide(option);
        wide.rect.setRight(m_view->columnViewportPosition(last) + m_view->columnWidth(last) - 1);
        drawCell(painter, wide, index);
    }

private:
    // A cell as the style draws it. Most cells hold a single line of text
    // that fits and nothing else: the style would lay that text out three
    // times to place it; it is laid out once here, in the same place.
    void drawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const bool fusion = style->name() == QLatin1String("fusion") && !style->inherits("QProxyStyle");
        const bool textOnly = fusion && !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
                              && !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
        // A selected empty cell shows its background alone: the style would
        // load the cell's font only to measure a text it has not.
        if (textOnly && opt.text.isEmpty()) {
            painter->save();
            painter->setClipRect(opt.rect);
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
            painter->restore();
            return;
        }
        // The current cell, empty: where the style shows a selection over the
        // whole cell, it places the focus frame there too, whatever the text
        // would need, so the cell's font is not loaded only to be measured.
        if (fusion && opt.text.isEmpty() && widget
            && style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &opt, widget))
            opt.fontMetrics = widget->fontMetrics();
        const bool plain = textOnly && !(opt.state & QStyle::State_Selected)
                           && opt.backgroundBrush.style() == Qt::NoBrush && !opt.text.isEmpty();
        if (plain) {
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
            QTextOption textOption;
            textOption.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                                 : QTextOption::ManualWrap);
            textOption.setTextDirection(opt.direction);
            textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
            QTextLayout layout(opt.text, opt.font);
            layout.setTextOption(textOption);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            bool oneLine = line.isValid();
            if (oneLine) {
                line.setLineWidth(textRect.width());
                line.setPosition(QPointF(0, 0));
                oneLine = line.textLength() == opt.text.size() && line.naturalTextWidth() <= textRect.width()
                          && !layout.createLine().isValid();
            }
            layout.endLayout();
            if (oneLine) {
                const QSize size(textRect.width(), int(line.height()));
                const QRect placed = QStyle::alignedRect(Qt::LeftToRight, opt.displayAlignment & Qt::AlignVertical_Mask,
                                                         size, textRect);
                QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
                if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
                    group = QPalette::Inactive;
                painter->save();
                painter->setClipRect(opt.rect);
                painter->setPen(opt.palette.color(group, QPalette::Text));
                layout.draw(painter, QPointF(textRect.x(), placed.top()));
                painter->restore();
                return;
            }
        }
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

    F1Book* m_book;
    QTableView* m_view;
    mutable QPointer<QWidget> m_editor;
};

// The grid's headings. A heading's size follows from its text, the heading's
// font, the style and the screen alone (the sheet model gives no other
// heading roles), so it is measured once per text for all the grids of the
// program: the view asks for the sizes of a hundred headings at each end
// every time its geometry is updated, which happens many times while a sheet
// is set up. A new text goes to the style as the header would give it.
class SheetHeader : public QHeaderView {
public:
    SheetHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

    // The view takes only the depth of its headings from this hint: the
    // height of the column headings, the width of the row numbers. While the
    // header gathers it from its sections, a column named by its letters is
    // measured as column A, which is as high as any other: the length the
    // hint gives is not the headings' length. A single heading's size
    // (`sectionSizeHint`) is always its own.
    QSize sizeHint() const override
    {
        m_depthOnly = true;
        const QSize hint = QHeaderView::sizeHint();
        m_depthOnly = false;
        return hint;
    }

    // The width column `logicalIndex` is shown in: its own, `own`, or what
    // its heading needs where that is more. A column named by its letters is
    // measured only where it might need more: its letters are at most as
    // wide as as many of the widest capital, give or take a kerning of far
    // less than a quarter of a letter each.
    int widthFor(int logicalIndex, int own) const
    {
        const SheetModel* sheet = measuredSheet();
        if (sheet && orientation() == Qt::Horizontal && sheet->namedByLetters(logicalIndex)) {
            const qsizetype letters = sheet->headingText(logicalIndex, Qt::Horizontal).size();
            const QSize widest = measured(QString(letters, m_widestCapital), logicalIndex);
            if (widest.width() + int(std::ceil(letters * m_widestAdvance / 4)) <= own)
                return own;
        }
        return std::max(own, sectionSizeHint(logicalIndex));
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const SheetModel* sheet = measuredSheet();
        if (!sheet)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        // Where every digit is as wide as the others, side by side too, a
        // row number measures as any other of its length: of the hundred
        // numbers at each end of the sheet only one of each length is
        // measured.
        if (orientation() == Qt::Vertical && m_evenDigits)
            return measured(zeros(logicalIndex + 1), logicalIndex);
        if (orientation() == Qt::Horizontal && m_depthOnly && sheet->namedByLetters(logicalIndex))
            return measured(QStringLiteral("A"), logicalIndex);
        return measured(sheet->headingText(logicalIndex, orientation()), logicalIndex);
    }
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish:
        case QEvent::ScreenChangeInternal:
            m_sizes = nullptr;
            break;
        default:
            break;
        }
        return QHeaderView::event(e);
    }

private:
    // The sheet whose headings this header measures itself, or null where the
    // header's own measure holds (style sheets may give single headings room
    // of their own).
    const SheetModel* measuredSheet() const
    {
        ensurePolished();
        if (!m_sizes) {
            m_styleSheet = style()->inherits("QStyleSheetStyle");
            const QString measure = QStringLiteral("%1|%2|%3|%4")
                                        .arg(style()->name(), font().key())
                                        .arg(logicalDpiX())
                                        .arg(int(orientation()));
            static std::map<QString, QHash<QString, QSize>> sizes;
            m_sizes = &sizes[measure];
            // What a heading's text is measured with, as the header measures
            // it: its own option, its font in bold.
            m_option = QStyleOptionHeader();
            initStyleOption(&m_option);
            QFont bold = font();
            bold.setBold(true);
            m_option.fontMetrics = QFontMetrics(bold);
            // Row numbers are measured by their length, column letters by
            // the widest capital.
            if (orientation() == Qt::Vertical) {
                m_evenDigits = evenDigits(bold);
            } else {
                const QFontMetricsF metrics(bold);
                m_widestAdvance = 0;
                for (char16_t c = u'A'; c <= u'Z'; ++c) {
                    const qreal advance = metrics.horizontalAdvance(QChar(c));
                    if (advance > m_widestAdvance) {
                        m_widestAdvance = advance;
                        m_widestCapital = QChar(c);
                    }
                }
            }
        }
        const auto* sheet = dynamic_cast<const SheetModel*>(model());
        return m_styleSheet || isSortIndicatorShown() ? nullptr : sheet;
    }
    // The size of a heading with `text`, as the style gives it.
    QSize measured(const QString& text, int logicalIndex) const
    {
        auto it = m_sizes->constFind(text);
        if (it == m_sizes->cend()) {
            m_option.section = logicalIndex;
            m_option.text = text;
            it = m_sizes->insert(text, style()->sizeFromContents(QStyle::CT_HeaderSection, &m_option, QSize(), this));
        }
        return *it;
    }
    // As many zeros as `number` has digits.
    static const QString& zeros(int number)
    {
        static const std::array<QString, 11> texts = [] {
            std::array<QString, 11> t;
            for (int n = 1; n < int(t.size()); ++n)
                t[size_t(n)] = QString(n, QLatin1Char('0'));
            return t;
        }();
        int digits = 1;
        for (; number >= 10; number /= 10)
            ++digits;
        return texts[size_t(digits)];
    }
    // True when the ten digits have one advance, and a text holding every
    // pair of them is as wide as its digits one by one (no pair is kerned).
    static bool evenDigits(const QFont& font)
    {
        const QFontMetricsF metrics(font);
        const qreal advance = metrics.horizontalAdvance(QLatin1Char('0'));
        for (char d = '1'; d <= '9'; ++d)
            if (metrics.horizontalAdvance(QLatin1Char(d)) != advance)
                return false;
        // Each ordered pair of digits once (a de Bruijn sequence). Advances
        // are sums of 64ths of a pixel.
        static const QString pairs = QStringLiteral(
            "00102030405060708091121314151617181922324252627282933435363738394454647484955"
            "6575859666768697787988990");
        return std::abs(metrics.horizontalAdvance(pairs) - advance * pairs.size()) < 1.0 / 128;
    }

    // The sizes measured, for all the headings of the program, for the style,
    // font, resolution and orientation of this one (their texts are the keys).
    mutable QHash<QString, QSize>* m_sizes = nullptr;
    mutable bool m_evenDigits = false;
    mutable bool m_styleSheet = false;
    mutable bool m_depthOnly = false;
    mutable QChar m_widestCapital = u'W';
    mutable qreal m_widestAdvance = 0;
    mutable QStyleOptionHeader m_option;
};

namespace {
int buttonOf(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}
int shiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

std::function<QString(int)>& unnamedCaption()
{
    static std::function<QString(int)> caption;
    return caption;
}

} // namespace

void SetUnnamedSheetCaption(std::function<QString(int n)> caption)
{
    unnamedCaption() = std::move(caption);
}

QString UnnamedSheetCaption(int n)
{
    const QString given = unnamedCaption() ? unnamedCaption()(n) : QString();
    return given.isEmpty() ? QStringLiteral("Sheet%1").arg(n) : given;
}

QString SheetCaption(const Workbook& book, int n)
{
    QString name = book.SheetName(n);
    return name.isEmpty() ? UnnamedSheetCaption(n) : name.replace(QLatin1String("&&"), QLatin1String("&"));
}

F1Book::F1Book(QWidget* parent)
    : QWidget(parent)
{
    m_model = new SheetModel(this);
    m_view = new GridView(this, this);
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QHeaderView* old = o == Qt::Horizontal ? m_view->horizontalHeader() : m_view->verticalHeader();
        auto* header = new SheetHeader(o, m_view);
        header->setObjectName(old->objectName());
        header->setSectionsClickable(old->sectionsClickable());
        header->setHighlightSections(old->highlightSections());
        // Setting a heading deletes the view's own one.
        if (o == Qt::Horizontal)
            m_view->setHorizontalHeader(header);
        else
            m_view->setVerticalHeader(header);
    }
    // The headings' sizes are set before the model gives them their sections,
    // so that the sections are made in their size, not resized one by one.
    m_view->horizontalHeader()->setMinimumSectionSize(0);
    m_view->verticalHeader()->setMinimumSectionSize(0);
    m_view->verticalHeader()->setDefaultSectionSize(int(std::lround(rowHeightPixels(kDefaultRowHeight))));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new SheetDelegate(this, m_view));
    // The scroll bars are drawn again with the window (its busy look during
    // a wait on the meter, for one): from pictures of their looks.
    auto* bars = new ScrollBarCache();
    bars->setParent(this);
    m_view->verticalScrollBar()->setStyle(bars);
    m_view->horizontalScrollBar()->setStyle(bars);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_tabs, 0, Qt::AlignLeft);

    m_pending = new QTimer(this);
    m_pending->setSingleShot(true);
    m_pending->setInterval(0);
    connect(m_pending, &QTimer::timeout, this, [this] { applyPending(true); });
    m_followPick = new QTimer(this);
    m_followPick->setSingleShot(true);
    m_followPick->setInterval(FollowPickMs);
    connect(m_followPick, &QTimer::timeout, this, [this] { applyPending(true); });
    m_recalc = new QTimer(this);
    m_recalc->setSingleShot(true);
    m_recalc->setInterval(0);
    connect(m_recalc, &QTimer::timeout, this, &F1Book::EndRecalc);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_syncing || index < 0 || index >= NumSheets())
            return;
        // A click on a tab ends the edit of a cell on the sheet left.
        m_model->endUserEdit();
        ShownSheet& shown = m_model->shown();
        shown.sheet = index + 1;
        shown.picked = true;
        m_showPicked = true;
        // An operation on a meter keeps the sheet it writes on current; the
        // grid shows the one picked, and the current sheet follows it once
        // the operation is over.
        if (OperationRuns()) {
            schedule(ChangeCurrent);
        } else {
            if (!m_keepsPicked)
                shown.picked = false;
            try {
                SetSheet(index + 1);
            } catch (const basic::RuntimeError&) {
                return;
            }
        }
        applyPending();
        const OnShownSheet on(m_model->shown());
        Q_EMIT SheetChange(index + 1);
    });
    // The user's clicks are told with the sheet shown current.
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& i) {
        const OnShownSheet on(m_model->shown());
        Q_EMIT Click(i.row() + 1, i.column() + 1);
    });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const OnShownSheet on(m_model->shown());
        Q_EMIT DblClick(i.row() + 1, i.column() + 1);
    });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int c) {
        const OnShownSheet on(m_model->shown());
        Q_EMIT DblClick(0, c + 1);
    });
    connect(m_view->verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int r) {
        const OnShownSheet on(m_model->shown());
        Q_EMIT DblClick(r + 1, 0);
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (m_syncing || !current.isValid())
                    return;
                m_userCell = true;
                const OnShownSheet shown(m_model->shown());
                auto& s = cur();
                s.activeRow = current.row() + 1;
                s.activeCol = current.column() + 1;
            });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this]() {
        if (m_syncing)
            return;
        const OnShownSheet shown(m_model->shown());
        std::vector<Range> ranges;
        for (const QItemSelectionRange& r : m_view->selectionModel()->selection())
            ranges.push_back(Range{r.top() + 1, r.left() + 1, r.bottom() + 1, r.right() + 1});
        if (!ranges.empty())
            cur().selection = ranges;
    });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { m_unpainted = true; });
    m_viewport = m_view->viewport();
    for (QWidget* w : {static_cast<QWidget*>(m_view->viewport()), static_cast<QWidget*>(m_tabs),
                       static_cast<QWidget*>(m_view->horizontalHeader()), static_cast<QWidget*>(m_view->verticalHeader())})
        w->installEventFilter(this);
    m_view->installEventFilter(this);

    m_dirty = ~0u;
    applyPending();
}

F1Book::~F1Book()
{
    // the view and its model go while the workbook they show still exists
    m_pending->stop();
    m_recalc->stop();
    m_followPick->stop();
    delete m_view;
    delete m_model;
    m_model = nullptr;
}

void F1Book::changed(unsigned what)
{
    if (m_model && m_model->shown().switching)
        return;
    if (what & ChangeCells)
        m_allCells = true;
    schedule(what);
}

void F1Book::changedRows(int row1, int row2)
{
    if (!(m_dirty & ChangeCells)) {
        m_firstRow = row1;
        m_lastRow = row2;
    } else {
        m_firstRow = std::min(m_firstRow, row1);
        m_lastRow = std::max(m_lastRow, row2);
    }
    schedule(ChangeCells);
}

void F1Book::schedule(unsigned what)
{
    m_dirty |= what;
    if (what & ChangeCells)
        m_recalc->start();
    m_pending->start();
}

void F1Book::Refresh()
{
    applyPending();
    // What the grid shows is current once it painted after the last change:
    // what the changes marked for painting is painted now, and no more (a
    // row added repaints that row, not the whole grid).
    if (m_unpainted && isVisible())
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

bool SheetModel::userEditing() const
{
    return static_cast<const GridView*>(m_book->m_view)->editing();
}

bool SheetModel::editCanWait() const
{
    if (m_book->m_dirty & F1Book::ChangeSheets || m_shown.sheet > m_book->NumSheets())
        return false;
    const auto& shown = m_book->sheetAt(m_shown.sheet);
    return shown.maxRow == m_shown.rows && shown.maxCol == m_shown.cols;
}

void SheetModel::endUserEdit()
{
    if (!userEditing())
        return;
    if (QWidget* editor = static_cast<const SheetDelegate*>(m_book->m_view->itemDelegate())->editor())
        static_cast<GridView*>(m_book->m_view)->endEdit(editor);
}

void SheetModel::editEnded()
{
    // The user goes on from the cell they edited (a key that ended the edit
    // moves from it, the next keys type into where it leads): a cell the
    // program made current while they typed does not take it from them.
    const QModelIndex at = m_book->m_view->currentIndex();
    if ((m_book->m_dirty & F1Book::ChangeSelection) && at.isValid() && m_shown.sheet == m_book->Sheet()
        && !(m_book->m_dirty & (F1Book::ChangeSheets | F1Book::ChangeCurrent))) {
        auto& sheet = m_book->sheetAt(m_shown.sheet);
        sheet.activeRow = at.row() + 1;
        sheet.activeCol = at.column() + 1;
        sheet.selection = {Range{at.row() + 1, at.column() + 1, at.row() + 1, at.column() + 1}};
    }
    m_book->m_userCell = true;
    if (m_book->m_dirty)
        m_book->m_pending->start();
}

bool F1Book::OperationRuns()
{
    return platform::waitHost() != nullptr || platform::InsideWait();
}

void F1Book::setKeepsPickedSheet(bool on)
{
    m_keepsPicked = on;
    if (!on)
        m_model->shown().picked = false;
}

void F1Book::applyPending(bool fromLoop)
{
    ShownSheet& picked = m_model->shown();
    if (picked.picked && (picked.sheet > NumSheets() || NumSheets() < m_tabs->count()))
        picked.picked = false;
    if (picked.picked && Sheet() != picked.sheet) {
        // What the program changed around the sheet it made current (a row
        // logged there) is not brought forward: the grid stays on the sheet
        // picked, its cells shown anew.
        if (!std::exchange(m_showPicked, false)) {
            // (The sheet shown is laid out anew only when its extents changed.)
            const auto& shown = sheetAt(picked.sheet);
            unsigned other = ChangeCurrent | ChangeSelection | ChangeScroll;
            if (shown.maxRow == picked.rows && shown.maxCol == picked.cols)
                other |= ChangeLayout;
            m_dirty &= ~other;
            if (m_dirty & ChangeCells)
                m_allCells = true;
        }
        // Once no operation runs (from the event loop, not from the
        // program's own Refresh between two writes), and the end of the
        // recalculation has told the row written, the current sheet is the
        // one picked again, as if the user picked it now.
        if (!fromLoop || OperationRuns() || m_recalc->isActive()) {
            // (Looked at again until the operation is over.)
            if (!m_followPick->isActive())
                m_followPick->start();
        } else {
            picked.switching = true;
            SetSheet(picked.sheet);
            picked.switching = false;
            if (!m_keepsPicked)
                picked.picked = false;
        }
    }
    m_showPicked = false;
    // The editor of a cell stays open while the program writes: the cells
    // written are shown, the rest waits until the edit ends (editEnded).
    if ((m_dirty & ~unsigned(ChangeCells)) && m_model->userEditing()) {
        if (m_model->editCanWait()) {
            m_model->shown().held = true;
            if (m_dirty & ChangeCells) {
                m_syncing = true;
                if (std::exchange(m_allCells, false))
                    m_model->refreshCells();
                else
                    m_model->refreshRows(m_firstRow, m_lastRow);
                m_syncing = false;
                m_dirty &= ~unsigned(ChangeCells);
                m_unpainted = true;
            }
            return;
        }
        if (!(m_dirty & ChangeSheets))
            m_model->endUserEdit();
    }
    picked.held = picked.picked && Sheet() != picked.sheet;
    unsigned what = m_dirty;
    const bool allCells = std::exchange(m_allCells, false);
    m_dirty = 0;
    if (!what)
        return;
    // The cell the program makes active (the row a writer wrote) does not
    // take the grid's current cell from the user at work there: the keys
    // they type on go into the cell they moved to, not the program's. (The
    // program's active cell stays its own: Row() gives the row written.)
    int userRow = -1, userCol = -1;
    if (what & ChangeSheets) {
        m_userCell = false;
    } else if ((what & (ChangeCurrent | ChangeLayout | ChangeSelection | ChangeScroll)) && keepsUserCell()) {
        userRow = m_view->currentIndex().row();
        userCol = m_view->currentIndex().column();
    }
    // (Brought up to date, the grid shows the program's current sheet, or
    // the one picked.)
    std::optional<OnShownSheet> onPicked;
    if (picked.held)
        onPicked.emplace(picked);
    m_syncing = true;
    if (what & (ChangeSheets | ChangeCurrent))
        rebuildTabs();
    if (what & (ChangeCurrent | ChangeLayout)) {
        ShownSheet& shown = m_model->shown();
        shown.sheet = Sheet();
        shown.rows = MaxRow();
        shown.cols = MaxCol();
        m_model->reset();
        applyLayout();
    } else {
        if (what & ChangeWidths)
            applyWidths();
        if ((what & ChangeCells) && allCells)
            m_model->refreshCells();
        else if (what & ChangeCells)
            m_model->refreshRows(m_firstRow, m_lastRow);
    }
    const bool userCell = userRow >= 0 && userRow < MaxRow() && userCol < MaxCol();
    if (userCell) {
        // (A sheet laid out anew shows the user's cell again.)
        const QModelIndex at = m_model->index(userRow, userCol);
        if (what & (ChangeCurrent | ChangeLayout)) {
            m_view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
            m_view->scrollTo(at);
        }
    } else if (what & (ChangeSelection | ChangeCurrent | ChangeLayout)) {
        applySelection();
    }
    m_syncing = false;
    if ((what & (ChangeScroll | ChangeCurrent)) && !userCell)
        applyScroll();
    // Widths set again as they were change nothing, unless a column moves.
    if (what & ~unsigned(ChangeWidths))
        m_unpainted = true;
}

void F1Book::setHeadingsAtLeftEdges()
{
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void F1Book::rebuildTabs()
{
    const bool old = m_syncing;
    m_syncing = true;
    while (m_tabs->count() > NumSheets())
        m_tabs->removeTab(m_tabs->count() - 1);
    for (int i = 0; i < NumSheets(); ++i) {
        // (A tab reads "&" as the mark of its shortcut key: it shows "&&" as "&".)
        const QString shown = SheetCaption(*this, i + 1).replace(QLatin1Char('&'), QLatin1String("&&"));
        if (i < m_tabs->count())
            m_tabs->setTabText(i, shown);
        else
            m_tabs->addTab(shown);
    }
    m_tabs->setCurrentIndex(Sheet() - 1);
    m_tabs->setVisible(ShowTabs());
    m_syncing = old;
}

void F1Book::applyWidths()
{
    auto* h = m_view->horizontalHeader();
    const int maxCol = cur().maxCol;
    for (int c = 1; c <= maxCol; ++c)
        m_view->setColumnHidden(c - 1, columnWidth(c) == 0);
    // The column that fills the grid is sized once, to what it fills: sized
    // to its own width first, it would move and repaint the grid each time.
    const int filling = m_lastColumnFills ? lastShownColumn() : 0;
    for (int c = 1; c <= maxCol; ++c)
        if (c != filling && columnWidth(c) > 0)
            h->resizeSection(c - 1, shownWidth(c));
    fillLastColumn();
}

void F1Book::applyLayout()
{
    const auto& s = cur();
    const double zoom = s.zoom / 100.0;
    applyWidths();
    auto* v = m_view->verticalHeader();
    // The model was just reset and the view lays itself out anew: the
    // heading need not tell the view of each row it resizes (a sheet has
    // thousands), and setting the same default again would only visit every
    // row. The reset kept each row's height and hidden state, though: the
    // rows the last sheet shaped go back to the default first.
    const int rowHeight = int(std::lround(rowHeightPixels(kDefaultRowHeight) * zoom));
    for (int row : std::exchange(m_shapedRows, {}))
        if (row <= s.maxRow && !s.rowHeights.count(row)) {
            m_view->setRowHidden(row - 1, false);
            v->resizeSection(row - 1, rowHeight);
        }
    if (v->defaultSectionSize() != rowHeight) {
        const QSignalBlocker quiet(v);
        v->setDefaultSectionSize(rowHeight);
    }
    for (const auto& [row, twips] : s.rowHeights)
        if (row <= s.maxRow) {
            m_view->setRowHidden(row - 1, twips == 0);
            v->resizeSection(row - 1, int(std::lround(rowHeightPixels(twips) * zoom)));
            m_shapedRows.push_back(row);
        }
    m_view->setVerticalScrollBarPolicy(s.showVScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(s.showHScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int F1Book::columnWidth(int col) const
{
    const auto& s = cur();
    auto it = s.colWidths.find(col);
    return it == s.colWidths.end() ? s.defaultColWidth : it->second;
}

int F1Book::shownWidth(int col) const
{
    // A column shows its whole heading, as a double click on its edge would
    // widen it; the width the sheet keeps is not changed.
    const int own = int(std::lround(colWidthPixels(columnWidth(col)) * (cur().zoom / 100.0)));
    return static_cast<const SheetHeader*>(m_view->horizontalHeader())->widthFor(col - 1, own);
}

void F1Book::setLastColumnFills(bool on)
{
    m_lastColumnFills = on;
    applyPending();
    const OnShownSheet shown(m_model->shown());
    fillLastColumn();
}

int F1Book::lastShownColumn() const
{
    for (int c = cur().maxCol; c >= 1; --c)
        if (!m_view->horizontalHeader()->isSectionHidden(c - 1))
            return c;
    return 0;
}

void F1Book::fillLastColumn()
{
    if (!m_lastColumnFills)
        return;
    QHeaderView* h = m_view->horizontalHeader();
    const int last = lastShownColumn();
    if (last == 0)
        return;
    int before = 0;
    for (int c = 1; c < last; ++c)
        if (!h->isSectionHidden(c - 1))
            before += h->sectionSize(c - 1);
    h->resizeSection(last - 1, std::max(shownWidth(last), m_view->viewport()->width() - before));
}

void F1Book::applySelection()
{
    const auto& s = cur();
    auto* sm = m_view->selectionModel();
    QItemSelection sel;
    for (Range r : s.selection) {
        const int r1 = r.r1 == -1 ? 1 : r.r1, r2 = r.r2 == -1 ? s.maxRow : std::min(r.r2, s.maxRow);
        const int c1 = r.c1 == -1 ? 1 : r.c1, c2 = r.c2 == -1 ? s.maxCol : std::min(r.c2, s.maxCol);
        if (r1 <= r2 && c1 <= c2 && r1 <= s.maxRow && c1 <= s.maxCol)
            sel.select(m_model->index(r1 - 1, c1 - 1), m_model->index(r2 - 1, c2 - 1));
    }
    if (s.activeRow <= s.maxRow && s.activeCol <= s.maxCol)
        sm->setCurrentIndex(m_model->index(s.activeRow - 1, s.activeCol - 1), QItemSelectionModel::NoUpdate);
    sm->select(sel, QItemSelectionModel::ClearAndSelect);
}

void F1Book::applyScroll()
{
    const auto& s = cur();
    if (s.activeRow <= s.maxRow && s.activeCol <= s.maxCol)
        m_view->scrollTo(m_model->index(s.activeRow - 1, s.activeCol - 1));
}

bool F1Book::keepsUserCell()
{
    QWidget* const focus = QApplication::focusWidget();
    if (!m_userCell || !focus || (focus != m_view && !m_view->isAncestorOf(focus))
        || m_model->shown().sheet != Sheet()) {
        m_userCell = false;
        return false;
    }
    const QModelIndex at = m_view->currentIndex();
    const auto& s = cur();
    return at.isValid() && (at.row() + 1 != s.activeRow || at.column() + 1 != s.activeCol);
}

bool F1Book::userMayEdit(int row, int col) const
{
    const OnShownSheet shown(m_model->shown());
    return !(EnableProtection() && CellLocked(row, col));
}

void F1Book::userEdited(int row, int col, const QString& text)
{
    try {
        const OnShownSheet shown(m_model->shown());
        SetEntryRC(row, col, text);
    } catch (const basic::RuntimeError&) {
        return;
    }
    Q_EMIT EndEdit(text);
}

bool F1Book::RowColFromPoint(int x, int y, int& row, int& col) const
{
    const QPoint inView = m_view->mapFrom(this, QPoint(x, y));
    const QPoint inViewport = m_view->viewport()->mapFrom(this, QPoint(x, y));
    const QRect vp = m_view->viewport()->geometry();
    const int hh = m_view->horizontalHeader()->height();
    const int vw = m_view->verticalHeader()->width();
    if (!m_view->rect().contains(inView))
        return false;
    row = inView.y() < vp.top() && inView.y() < hh ? 0 : m_view->rowAt(inViewport.y()) + 1;
    col = inView.x() < vp.left() && inView.x() < vw ? 0 : m_view->columnAt(inViewport.x()) + 1;
    return row >= 0 && col >= 0;
}

bool F1Book::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_lastColumnFills && watched == m_viewport) {
        const OnShownSheet shown(m_model->shown());
        fillLastColumn();
    }
    if (event->type() == QEvent::Paint && watched == m_viewport)
        m_unpainted = false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = static_cast<QWidget*>(watched)->mapTo(this, me->position().toPoint());
        const OnShownSheet shown(m_model->shown());
        if (event->type() == QEvent::MouseButtonPress && watched == m_viewport)
            m_userCell = true;
        if (event->type() == QEvent::MouseButtonPress)
            Q_EMIT MouseDown(buttonOf(me->button()), shiftOf(me->modifiers()), p.x(), p.y());
        else
            Q_EMIT MouseUp(buttonOf(me->button()), shiftOf(me->modifiers()), p.x(), p.y());
    } else if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Delete) {
            // clears the selected cells the user may edit
            bool any = false;
            const OnShownSheet shown(m_model->shown());
            for (const QModelIndex& i : m_view->selectionModel()->selectedIndexes()) {
                const int r = i.row() + 1, c = i.column() + 1;
                if (userMayEdit(r, c) && TypeRC(r, c) != TypeEmpty) {
                    SetTextRC(r, c, QString());
                    any = true;
                }
            }
            if (any)
                Q_EMIT EndEdit(QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform::book
