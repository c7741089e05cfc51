#include "platform/ui/OpenedByProgram.h"

#include "platform/ui/HeldInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace platform::ui {

namespace {

// The grid a cell's editor belongs to, or the control itself.
QWidget* controlOf(QWidget* w)
{
    QWidget* control = w;
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p))
            control = p;
    return control;
}

bool isModifierAlone(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// Follows the user's input for the application's whole life: the control
// the latest input was typed into, none after any other input.
class TypingWatch final : public QObject {
public:
    using QObject::QObject;
    QPointer<QWidget> typedInto;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (watched->isWidgetType())
                keyPressed(static_cast<QWidget*>(watched), *static_cast<const QKeyEvent*>(event));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A click into a control that takes text (a grid's cell, a
            // field) puts the user at work there, as typing into it does;
            // a click anywhere else (a button, a window) ends it.
            typedInto = watched->isWidgetType() ? TextControlOf(static_cast<QWidget*>(watched)) : nullptr;
            break;
        case QEvent::Shortcut:
            typedInto = nullptr;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void keyPressed(QWidget* to, const QKeyEvent& key)
    {
        // A key goes to the focus first, then up to the parents that the
        // focus leaves it to: its first stop is the control typed into.
        QWidget* const focus = QApplication::focusWidget();
        if (focus && to != focus && to->isAncestorOf(focus))
            return;
        // A modifier pressed alone is the start of a key still to come.
        if (isModifierAlone(key.key()))
            return;
        const bool typing = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && !(key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35) && !qobject_cast<QAbstractButton*>(to);
        typedInto = typing ? controlOf(to) : nullptr;
    }
};

QPointer<TypingWatch>& watch()
{
    static QPointer<TypingWatch> w;
    return w;
}

// Once the application object exists: the watch sees every input to come.
void startWatch()
{
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app || watch())
        return;
    watch() = new TypingWatch(app);
    app->installEventFilter(watch());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWatch)

QWidget* ControlTypedInto()
{
    QWidget* const control = watch() ? watch()->typedInto.data() : nullptr;
    QWidget* const focus = QApplication::focusWidget();
    if (!control || !focus || !(focus == control || control->isAncestorOf(focus)))
        return nullptr;
    return control;
}

void ShowOpenedByProgram(QWidget* window)
{
    QWidget* const typed = ControlTypedInto();
    if (!typed || window->isVisible() || window == typed || window->isAncestorOf(typed)) {
        window->show();
        return;
    }
    const QPointer<QWidget> focus = QApplication::focusWidget();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        // A sub-window becomes its area's active one as it shows, but not
        // while it is disabled: it shows on top of the others, inactive.
        const bool enabled = !sub->testAttribute(Qt::WA_ForceDisabled);
        sub->setEnabled(false);
        sub->show();
        sub->setEnabled(enabled);
        sub->raise();
    } else {
        const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    }
    if (focus && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
}

} // namespace platform::ui
