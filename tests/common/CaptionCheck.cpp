#include "CaptionCheck.h"

#include "platform/ui/FitText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <algorithm>

namespace {

QString withoutMnemonics(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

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

} // namespace

QStringList CutCaptions(QWidget* root)
{
    QStringList cut;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(root) || platform::ui::KeepsDesignWidth(w))
            continue;
        const QFontMetrics fm = w->fontMetrics();
        QStyle* style = w->style();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString text = l->buddy() ? withoutMnemonics(l->text()) : l->text();
            if (text.isEmpty() || l->wordWrap() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText
                || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;
            int room = l->contentsRect().width() - 2 * l->margin();
            if (l->indent() > 0)
                room -= l->indent();
            const int need = widest(fm, text);
            if (need > room)
                cut << describe(w, text, need, room);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const QString text = withoutMnemonics(b->text());
            if (text.isEmpty())
                continue;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            QStyle::SubElement contents = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox*>(b))
                contents = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton*>(b))
                contents = QStyle::SE_RadioButtonContents;
            else if (!qobject_cast<QPushButton*>(b))
                continue;   // tool buttons of composite controls
            int room = style->subElementRect(contents, &opt, b).width();
            if (!b->icon().isNull())
                room -= b->iconSize().width();
            const int need = widest(fm, text);
            if (need > room)
                cut << describe(w, text, need, room);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString text = e->displayText();
            if (text.isEmpty())
                continue;
            const QMargins m = e->textMargins();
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
            const int room = g->width() - 2 * fm.horizontalAdvance(QLatin1Char('x'));
            if (need > room)
                cut << describe(w, text, need, room);
        }
    }
    return cut;
}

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
    static const QRegularExpression placeholder(QStringLiteral("\\bText \\d{3}\\b"));
    QStringList found;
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
