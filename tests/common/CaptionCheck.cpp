/*
 * Checks a widget tree for captions that do not fit and for leftover placeholder texts, and saves
 * a picture of it. CutCaptions walks the descendants of the root, takes the text each kind of
 * control paints and compares it with the room the style leaves for it. Labels and buttons go on
 * to checkText, which also asks uncovered whether a sibling hides part of the line; sheet headings
 * have a check of their own. Sizes and positions are read as they stand, so the layout must be
 * settled before the call. Findings come back as one line of text each, and an empty list means
 * none.
 */
#include "CaptionCheck.h"

#include "platform/book/F1Book.h"
#include "platform/ui/FitText.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTextDocument>
#include <algorithm>

namespace {

// A doubled ampersand is parked as a control character so that removing the single ones does not
// take it too: "Save && &Close" becomes "Save & Close".
QString withoutMnemonics(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Measures line by line, since only the longest line decides the width needed; an empty text needs
// 0.
int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

QString describe(const QWidget* w, const QString& text, int need, int room)
{
    return QStringLiteral("%1 \"%2\": text %3 px, room %4 px")
        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(), text)
        .arg(need)
        .arg(room);
}

// The column headings of a sheet its heading cuts: each shown column's
// text against the room the style leaves it in its section (the header
// elides a longer one), and, for a column the grid's edge cuts, against the
// part that shows where that part has room for the text.
void cutHeadings(platform::book::F1Book* book, QStringList& cut)
{
    QHeaderView* h = book->view()->horizontalHeader();
    if (h->isHidden())
        return;
    const QRect grid = h->viewport()->rect();
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c) || h->sectionSize(c) == 0)
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.section = c;
        opt.orientation = Qt::Horizontal;
        opt.text = h->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The section position already includes scrolling, so this rectangle shares the viewport's
        // coordinates and can be intersected with the grid below.
        opt.rect = QRect(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height());
        if (opt.text.isEmpty())
            continue;
        const QRect label = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
        const QString what = QStringLiteral("heading %1: %2").arg(c + 1).arg(opt.text);
        const int need = widest(h->fontMetrics(), opt.text);
        if (need > label.width()) {
            cut << describe(book, what, need, label.width());
            // A heading too wide for its own section is reported once and skips the edge check.
            continue;
        }
        // Where the header draws the text in its section.
        const QVariant a = h->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        // An alignment given by the model for this column wins over the header's default.
        const Qt::Alignment align = a.isValid() ? Qt::Alignment(a.toInt()) : h->defaultAlignment();
        int left = label.left();
        if (align & Qt::AlignRight)
            left = label.right() + 1 - need;
        else if (align & Qt::AlignHCenter)
            left = label.left() + (label.width() - need) / 2;
        const QRect shown = label.intersected(grid);
        // With a label at 90 to 139 and a grid ending at 119, 30 pixels show. A centred text of 20
        // starts at 105 and ends at 124, so it is reported; one of 40 could not fit the visible
        // part anyway and is passed over.
        if (shown.width() >= need && (left < shown.left() || left + need - 1 > shown.right()))
            cut << describe(book, what, need, shown.width()) + QStringLiteral(" (at the grid's edge)");
    }
}

// Whether a sibling shows over w: the controls that paint text or a face.
bool opaque(const QWidget* s)
{
    // A label is judged here completely: one with no text, pixmap or filled background lets the
    // text beneath show through.
    if (auto* l = qobject_cast<const QLabel*>(s))
        return !l->text().isEmpty() || !l->pixmap().isNull() || l->autoFillBackground();
    return qobject_cast<const QAbstractButton*>(s) || qobject_cast<const QLineEdit*>(s)
        || qobject_cast<const QComboBox*>(s) || qobject_cast<const QAbstractScrollArea*>(s)
        || s->autoFillBackground();
}

// The part of box (in w's coordinates) that no sibling above w covers
// along the middle of its line.
QRect uncovered(const QWidget* w, QRect box)
{
    const QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow())
        return box;
    const QObjectList& kids = parent->children();
    // Qt keeps child widgets in stacking order, so only those after w can be painted over it.
    for (qsizetype i = kids.indexOf(const_cast<QWidget*>(w)) + 1; i < kids.size(); ++i) {
        auto* s = qobject_cast<QWidget*>(kids.at(i));
        if (!s || s->isWindow() || s->isHidden() || !opaque(s))
            continue;
        // Only a sibling across the middle of the line covers the text; one
        // that touches an edge of the box does not.
        const QRect over = s->geometry().translated(-w->pos());
        const int middle = box.center().y();
        if (!over.intersects(box) || over.top() > middle || over.bottom() < middle)
            continue;
        // A sibling starting right of the box's left edge takes everything from there on,
        // otherwise it takes the left part. For a box at 0 to 99, one at 80 to 120 leaves 0 to 79
        // and one at -10 to 19 leaves 20 to 99. A sibling over the whole box leaves an empty
        // rectangle, which checkText reports as covered.
        if (over.left() > box.left())
            box.setRight(over.left() - 1);
        else
            box.setLeft(over.right() + 1);
    }
    return box;
}

// A one-line caption placed in box by its alignment is cut when it is wider
// than the box or reaches under a sibling shown over its control.
void checkText(QWidget* w, const QString& text, const QRect& box, Qt::Alignment align, QStringList& cut)
{
    const int need = widest(w->fontMetrics(), text);
    // Without a right or centre flag the text counts as left-aligned. QRect's right edge is its
    // last pixel, hence the + 1: in a box at 10 to 59, a right-aligned text of 20 starts at 40.
    int left = box.left();
    if (align & Qt::AlignRight)
        left = box.right() + 1 - need;
    else if (align & Qt::AlignHCenter)
        left = box.left() + (box.width() - need) / 2;
    // Only the pixels under the text matter. In a box at 0 to 99 with a sibling from 80 on, a text
    // of 60 passes when left-aligned, but right-aligned it runs from 40 to 99 and is reported,
    // although the free room of 80 is larger than the text.
    const QRect free = uncovered(w, box);
    if (need > box.width())
        cut << describe(w, text, need, box.width());
    else if (left < free.left() || left + need - 1 > free.right())
        cut << describe(w, text, need, free.width()) + QStringLiteral(" (a control over it)");
}

} // namespace

QStringList CutCaptions(QWidget* root)
{
    QStringList cut;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Visibility is taken relative to the root, so the root itself need not be on screen,
        // while controls on a hidden page are skipped.
        if (!w->isVisibleTo(root) || platform::ui::KeepsDesignWidth(w))
            continue;
        if (auto* book = qobject_cast<platform::book::F1Book*>(w)) {
            cutHeadings(book, cut);
            continue;
        }
        const QFontMetrics fm = w->fontMetrics();
        QStyle* style = w->style();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // QLabel treats an ampersand as a mnemonic only when it has a buddy; otherwise the
            // character is painted and has to be measured.
            const QString text = l->buddy() ? withoutMnemonics(l->text()) : l->text();
            // Wrapped, pixmap and rich text labels are skipped because a one-line width says
            // nothing about them.
            if (text.isEmpty() || l->wordWrap() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText
                || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;
            QRect box = l->contentsRect().adjusted(l->margin(), 0, -l->margin(), 0);
            if (l->indent() > 0)
                box.setLeft(box.left() + l->indent());
            checkText(w, text, box, l->alignment(), cut);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const QString text = withoutMnemonics(b->text());
            if (text.isEmpty())
                continue;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            // The contents rectangle of a check box or radio button leaves out the indicator, so
            // the text is measured against the room beside it.
            QStyle::SubElement contents = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox*>(b))
                contents = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton*>(b))
                contents = QStyle::SE_RadioButtonContents;
            else if (!qobject_cast<QPushButton*>(b))
                continue;   // tool buttons of composite controls
            QRect box = style->subElementRect(contents, &opt, b);
            if (!b->icon().isNull())
                box.setLeft(box.left() + b->iconSize().width());
            checkText(w, text, box, contents == QStyle::SE_PushButtonContents ? Qt::AlignHCenter : Qt::AlignLeft, cut);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString text = e->displayText();
            if (text.isEmpty())
                continue;
            const QMargins m = e->textMargins();
            // A frameless edit loses nothing here. At width 100 with a frame of 1 and no text
            // margins, the room is 100 - 2 - 4 = 94.
            const int frame = e->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
            // QLineEdit keeps two pixels of inner margin on either side.
            const int room = e->width() - 2 * frame - m.left() - m.right() - 2 * 2;
            const int need = fm.horizontalAdvance(text);
            if (need > room)
                cut << describe(w, text, need, room);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            const QString text = withoutMnemonics(g->title());
            if (text.isEmpty())
                continue;
            const int need = fm.horizontalAdvance(text);
            // One letter's width is kept free at either end of the title.
            const int room = g->width() - 2 * fm.horizontalAdvance(QLatin1Char('x'));
            if (need > room)
                cut << describe(w, text, need, room);
        }
    }
    return cut;
}

// Returns the path written, or an empty string when the folder cannot be made or the image cannot
// be saved. An unset or empty TEST_OUTPUT_DIR selects the build folder.
QString SaveScreenshot(QWidget* root, const QString& name)
{
    QString dir = qEnvironmentVariable("TEST_OUTPUT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots");
    if (!QDir().mkpath(dir))
        return {};
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return root->grab().save(path) ? path : QString();
}

QStringList PlaceholderTexts(QWidget* root)
{
    // Matches "Text " and exactly three digits as whole words: "Text 042" is found, "Text 1234" is
    // not.
    static const QRegularExpression placeholder(QStringLiteral("\\bText \\d{3}\\b"));
    QStringList found;
    // An empty text is a finding only where mayBeEmpty is false, which holds for the window title
    // alone.
    const auto check = [&](const QWidget* w, const QString& text, bool mayBeEmpty) {
        if (text.isEmpty() ? !mayBeEmpty : placeholder.match(text).hasMatch())
            found << QStringLiteral("%1: \"%2\"").arg(
                w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(), text);
    };
    check(root, root->windowTitle(), false);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            check(w, b->text(), true);
        else if (auto* l = qobject_cast<QLabel*>(w))
            check(w, l->text(), true);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            check(w, g->title(), true);
    }
    return found;
}
