/*
 * Looks up dictionary texts by number and puts them on controls, falling back to the design text
 * where the dictionary has none.
 */
#include "dialogs/DialogText.h"

#include "core/ModelText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace dialogs {

QString Text(int n)
{
    return app::D(n);
}

QString TextOr(int n, const QString& design)
{
    const QString t = Text(n);
    // The number is padded to three digits, so entry 21 without a text is recognised as "Text
    // 021".
    if (t.isEmpty() || t == QStringLiteral("Text %1").arg(n, 3, 10, QLatin1Char('0')))
        return design;
    return t;
}

void Caption(QWidget* w, int n)
{
    const QString t = TextOr(n, QString());
    if (t.isEmpty())
        return;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(t);
    else
        w->setWindowTitle(t);
}

} // namespace dialogs
