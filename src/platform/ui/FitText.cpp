#include "platform/ui/FitText.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ObjectData.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// The controls marked to keep their design width.
ObjectData<bool>& designWidthKept()
{
    static auto& table = ObjectData<bool>::make();
    return table;
}

// A display's font size as the program gave it, and the size the last fit
// chose for it.
struct DisplayPoints {
    double design = 0;
    double fitted = 0;
};

ObjectData<DisplayPoints>& displayPoints()
{
    static auto& table = ObjectData<DisplayPoints>::make();
    return table;
}

// The width of one line of text in a font at a resolution. A window fits its
// captions again at every layout request and resize, and a display at every
// value, each time with the same texts: a width is shaped once and kept.
// The values a display shows change all the time, so the widths kept are
// forgotten together when there are many.
struct AdvanceKey {
    QFont font;
    int dpi;
    QString text;
    bool operator==(const AdvanceKey& o) const { return dpi == o.dpi && text == o.text && font == o.font; }
};

size_t qHash(const AdvanceKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.dpi, k.text);
}

int lineAdvance(const QFont& font, const QPaintDevice* device, const QString& line)
{
    constexpr qsizetype kKept = 4096;
    static QHash<AdvanceKey, int> widths;
    AdvanceKey key{font, device->logicalDpiY(), line};
    const auto found = widths.constFind(key);
    if (found != widths.cend())
        return *found;
    if (widths.size() >= kKept)
        widths.clear();
    const int width = QFontMetrics(font, device).horizontalAdvance(line);
    widths.insert(std::move(key), width);
    return width;
}

// The widest line of a caption in the font on the device (as the device's
// font metrics measure it), without the mnemonic marks.
int textAdvance(const QFont& font, const QPaintDevice* device, QString text, bool mnemonic)
{
    if (mnemonic) {
        text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, lineAdvance(font, device, line));
    return widest;
}

bool isRichText(const QLabel* l)
{
    return l->textFormat() == Qt::RichText
        || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// Plain containers whose children sit at fixed positions.
bool isContainer(const QWidget* w)
{
    if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QLabel*>(w))
        return false;
    return qobject_cast<const QGroupBox*>(w) || qobject_cast<const QFrame*>(w)
        || w->metaObject() == &QWidget::staticMetaObject || w->isWindow();
}

std::vector<QWidget*> placedChildren(QWidget* parent)
{
    std::vector<QWidget*> out;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow())
            out.push_back(w);
    }
    return out;
}

bool vOverlap(const QRect& a, const QRect& b)
{
    return a.top() < b.bottom() && b.top() < a.bottom();
}

// Lays out the children of `parent` from their design; returns the width
// the parent needs (at least its design width `designWidth`).
int fitChildren(QWidget* parent, int designWidth, const DesignGeometry& design)
{
    const std::vector<QWidget*> kids = placedChildren(parent);
    if (parent->layout()) {
        // A layout places these children; only their own contents are fitted.
        for (QWidget* c : kids)
            if (isContainer(c))
                fitChildren(c, c->width(), design);
        return designWidth;
    }
    struct Item {
        QWidget* w;
        QRect base;   // design geometry
        int width;    // width needed
        int shift = 0;
    };
    std::vector<Item> items;
    items.reserve(kids.size());
    for (QWidget* c : kids) {
        QRect base = design(c);
        if (!base.isValid())
            base = c->geometry();
        int need = std::max(base.width(), CaptionWidth(c));
        if (isContainer(c))
            need = std::max(need, fitChildren(c, base.width(), design));
        items.push_back({c, base, need});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.base.left() < b.base.left(); });
    // Each control moves right by what the controls left of it on its line
    // grew and moved.
    for (size_t i = 0; i < items.size(); ++i) {
        Item& s = items[i];
        for (size_t j = 0; j < i; ++j) {
            const Item& p = items[j];
            if (p.w->isHidden() || p.base.right() > s.base.left() || !vOverlap(p.base, s.base))
                continue;
            s.shift = std::max(s.shift, p.shift + (p.width - p.base.width()));
        }
    }
    int designExtent = 0, extent = 0;
    for (const Item& it : items) {
        const QRect g(it.base.left() + it.shift, it.base.top(), it.width, it.base.height());
        if (g != it.w->geometry())
            it.w->setGeometry(g);
        if (it.w->isHidden() || it.base.left() >= designWidth)
            continue;
        designExtent = std::max(designExtent, std::min(it.base.left() + it.base.width(), designWidth));
        extent = std::max(extent, g.left() + g.width());
    }
    // The container keeps its margin right of its children.
    return designWidth + std::max(0, extent - designExtent);
}

} // namespace

void KeepDesignWidth(QWidget* w)
{
    designWidthKept().set(w, true);
}

bool KeepsDesignWidth(const QWidget* w)
{
    return designWidthKept().find(w) != nullptr;
}

void FitDisplayText(QLabel* l)
{
    if (!l || l->text().isEmpty() || l->wordWrap() || isRichText(l))
        return;
    // The size the program gave the font: the one it has, unless it is the
    // size this fit chose last.
    QFont font = l->font();
    const double current = font.pointSizeF();
    const DisplayPoints* kept = displayPoints().find(l);
    const double design = kept && kept->fitted == current && kept->design > 0 ? kept->design : current;
    const int room = l->contentsRect().width() - 2 * l->margin();
    const int lines = int(l->text().count(QLatin1Char('\n'))) + 1;
    const int height = l->contentsRect().height() - 2 * l->margin();
    double points = design;
    for (; points > 6; points -= 0.5) {
        font.setPointSizeF(points);
        const QFontMetrics fm(font, l);
        if (textAdvance(font, l, l->text(), false) <= room && lines * fm.height() <= height)
            break;
    }
    font.setPointSizeF(points);
    displayPoints().set(l, {design, points});
    if (points != current)
        l->setFont(font);
}

int CaptionWidth(const QWidget* w)
{
    if (KeepsDesignWidth(w))
        return 0;
    const QFontMetrics fm = w->fontMetrics();
    const QStyle* style = w->style();
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || isRichText(l) || !l->pixmap().isNull())
            return 0;
        int extra = w->width() - l->contentsRect().width() + 2 * l->margin();
        if (l->indent() > 0)
            extra += l->indent();
        else if (l->indent() < 0 && l->frameWidth() > 0)
            extra += fm.horizontalAdvance(QLatin1Char('x')) / 2;
        return textAdvance(w->font(), w, l->text(), l->buddy() != nullptr) + extra + 1;
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        const QString shown = e->displayText();
        if (shown.isEmpty())
            return 0;
        const QMargins m = e->textMargins();
        const int frame = e->hasFrame() ? 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) : 0;
        // Two pixels of inner margin on either side and room for the cursor.
        return lineAdvance(w->font(), w, shown) + m.left() + m.right() + frame + 2 * 2 + 2;
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return 0;
        const int text = textAdvance(w->font(), w, b->text(), true);
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
            const int indicator = style->pixelMetric(check ? QStyle::PM_IndicatorWidth
                                                           : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w);
            const int spacing = style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                                         : QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
            return indicator + spacing + icon + text + 4;
        }
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        return text + icon + margin + frame + 4;
    }
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty())
            return 0;
        // The title sits inside the frame, indented on both sides.
        return textAdvance(w->font(), w, g->title(), true) + 2 * fm.horizontalAdvance(QLatin1Char('x')) + 8;
    }
    return 0;
}

int FitCaptions(QWidget* root, const DesignGeometry& design)
{
    WaitForFontDatabase();
    const DesignGeometry base = design ? design : DesignGeometry([](const QWidget* w) { return w->geometry(); });
    const bool fixed = root->minimumWidth() == root->maximumWidth();
    const int designWidth = root->isWindow() ? root->width() : base(root).width();
    const int need = std::max(fitChildren(root, designWidth, base), CaptionWidth(root));
    if (root->isWindow() && need > root->width()) {
        if (fixed)
            root->setFixedWidth(need);
        else
            root->resize(need, root->height());
    }
    return std::max(need, root->width());
}

} // namespace platform::ui
