#include "platform/ui/HeldInput.h"

#include "platform/clock/Waits.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QWindow>

namespace platform::ui {

bool TakesText(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return true;
    if (const auto* box = qobject_cast<const QComboBox*>(w))
        return box->isEditable();
    const auto* view = qobject_cast<const QAbstractItemView*>(w);
    return view && view->editTriggers().testFlag(QAbstractItemView::AnyKeyPressed);
}

QWidget* TextControlOf(QWidget* w)
{
    QWidget* outermost = nullptr;
    for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (TakesText(p))
            outermost = p;
    return outermost;
}

namespace {

bool isKey(const QEvent* e)
{
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride
        || e->type() == QEvent::InputMethod;
}

// True when window w lies in (or is) window `modal`, or a window it opened.
bool inWindowOf(const QWidget* modal, const QWidget* w)
{
    for (const QWidget* p = w->window(); p; p = p->parentWidget() ? p->parentWidget()->window() : nullptr)
        if (p == modal)
            return true;
    return false;
}

// The window that had the keyboard before a dialog was made active here: it
// has it back once the dialog is gone.
QPointer<QWidget> g_beforeDialog;

// What takes a key given now, as the window system gives it: the control
// holding the keyboard, an open list, a modal dialog just shown (before the
// window system has made it active), the focus, the active window.
QWidget* keyboardTarget()
{
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber;
    QWidget* focus = QApplication::focusWidget();
    QWidget* const modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && (!focus || !inWindowOf(modal, focus))) {
        focus = modal->focusWidget() ? modal->focusWidget() : modal;
    } else if (!focus || !focus->isVisible()) {
        // A dialog just closed keeps the keyboard until the window system
        // gives it back: the keys go to the window it goes back to.
        QWidget* back = focus ? focus->window() : QApplication::activeWindow();
        while (back && !back->isVisible())
            back = back->parentWidget() ? back->parentWidget()->window() : nullptr;
        if (!back && g_beforeDialog && g_beforeDialog->isVisible())
            back = g_beforeDialog;
        focus = back && back->focusWidget() ? back->focusWidget() : back;
    }
    // An open list takes the keys (the completions a field lists hand the
    // field what is typed).
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return focus;
}

// The grid whose cell's editor w is, if any.
QAbstractItemView* gridOfEditor(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(p))
            return view;
    return nullptr;
}

// Enter ends a cell's edit from the event queue: the cell takes its text
// before the next key is given.
void endEditsOf(const QPointer<QAbstractItemView>& grid)
{
    if (grid && grid->itemDelegate())
        QCoreApplication::sendPostedEvents(grid->itemDelegate(), QEvent::MetaCall);
}

} // namespace

HeldInput& HeldInput::instance()
{
    static HeldInput* const held = new HeldInput;
    return *held;
}

bool HeldInput::holdsFor(const QWidget* w) const
{
    if (m_held.empty())
        return false;
    // What waits for the dialog of the operation running lets the input
    // for that dialog through.
    const QWidget* const modal = QApplication::activeModalWidget();
    return !(m_waiting && modal && w && inWindowOf(modal, w));
}

bool HeldInput::making(const QEvent* event) const
{
    if (!m_making)
        return false;
    if (event == m_making)
        return true;
    if (m_making->type() != QEvent::KeyPress)
        return false;
    // The shortcut looked up for a key given is the key's own.
    const auto* key = static_cast<const QKeyEvent*>(m_making);
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* k = static_cast<const QKeyEvent*>(event);
        return k->key() == key->key() && k->modifiers() == key->modifiers();
    }
    return event->type() == QEvent::Shortcut
        && static_cast<const QShortcutEvent*>(event)->key() == QKeySequence(key->keyCombination());
}

void HeldInput::hold(Held held)
{
    m_held.push_back(std::move(held));
    if (!m_filtering) {
        m_filtering = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
}

void HeldInput::holdClick(QAbstractButton* button, const void* owner)
{
    if (!button || std::any_of(m_held.begin(), m_held.end(), [button](const Held& h) {
            return h.kind == Kind::Click && h.receiver == button;
        }))
        return;
    hold({Kind::Click, nullptr, button, nullptr, nullptr, owner});
}

void HeldInput::holdShortcut(const QEvent* shortcut, QObject* receiver, const void* owner)
{
    if (!receiver || std::any_of(m_held.begin(), m_held.end(), [receiver](const Held& h) {
            return h.kind == Kind::Shortcut && h.receiver == receiver;
        }))
        return;
    hold({Kind::Shortcut, std::unique_ptr<QEvent>(shortcut->clone()), receiver, nullptr, nullptr, owner});
}

void HeldInput::holdClose(QWidget* window)
{
    if (!window || std::any_of(m_held.begin(), m_held.end(), [window](const Held& h) {
            return h.kind == Kind::Close && h.receiver == window;
        }))
        return;
    hold({Kind::Close, nullptr, window, nullptr, nullptr, nullptr});
}

void HeldInput::holdTypedInto(const QEvent* key, QWidget* target, QWidget* control)
{
    hold({Kind::TypedInto, std::unique_ptr<QEvent>(key->clone()), control, target, target, nullptr});
}

QWidget* ClosedByUser(QObject* watched, const QEvent* event)
{
    if (event->type() != QEvent::Close)
        return nullptr;
    if (watched->isWidgetType())
        return event->spontaneous() ? static_cast<QWidget*>(watched) : nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (static_cast<QObject*>(top->windowHandle()) == watched)
            return top;
    return nullptr;
}

bool HeldInput::holdBehind(QObject* watched, QEvent* event, const void* owner)
{
    switch (event->type()) {
    case QEvent::Close: {
        // (A window that input made here closes goes.)
        QWidget* const window = m_depth > 0 ? nullptr : ClosedByUser(watched, event);
        if (!window)
            return false;
        event->ignore();
        holdClose(window);
        return true;
    }
    case QEvent::ShortcutOverride:
        // The key comes as itself: its shortcut is looked up as it is given.
        event->accept();
        return true;
    case QEvent::Shortcut:
        holdShortcut(event, watched, owner);
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        hold({Kind::Key, std::unique_ptr<QEvent>(event->clone()), nullptr, nullptr, nullptr, owner});
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        if (!watched->isWidgetType())
            return false;
        hold({Kind::Other, std::unique_ptr<QEvent>(event->clone()), watched, nullptr, nullptr, owner});
        return true;
    default:
        return false;
    }
}

void HeldInput::dropHeldBy(const void* owner)
{
    const auto first = std::find_if(m_held.begin(), m_held.end(), [owner](const Held& h) {
        return h.owner == owner && (h.kind == Kind::Click || h.kind == Kind::Shortcut);
    });
    if (first == m_held.end())
        return;
    const auto kept = std::remove_if(first, m_held.end(), [](const Held& h) {
        return h.kind != Kind::Close && h.kind != Kind::TypedInto;
    });
    m_held.erase(kept, m_held.end());
}

void HeldInput::makeLater()
{
    if (m_held.empty() || m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_posted = false;
            makeNext();
        },
        Qt::QueuedConnection);
}

QWidget* HeldInput::windowOf(const Held& held)
{
    switch (held.kind) {
    case Kind::Key:
        return nullptr;   // keys go where the keyboard goes then
    case Kind::Shortcut:
        if (!held.receiver || held.receiver->isWidgetType())
            return static_cast<QWidget*>(held.receiver.data());
        return qobject_cast<QWidget*>(held.receiver->parent());
    default:
        return qobject_cast<QWidget*>(held.receiver.data());
    }
}

void HeldInput::makeNext()
{
    // Nothing is made while a wait on a link runs: its operation, as it
    // ends, asks again.
    m_waiting = false;
    const int run = ++m_runs;
    // Keys and clicks go on one after another, as the window system gives
    // what it has queued; a click on a button, a shortcut or a close is
    // made alone, the next input once it has been made.
    for (bool first = true; !m_held.empty() && !platform::InsideWait() && m_runs == run; first = false) {
        const Held& next = m_held.front();
        const QWidget* const on = windowOf(next);
        const QWidget* const modal = QApplication::activeModalWidget();
        const bool blocked = modal && on && !inWindowOf(modal, on);
        const bool action = next.kind == Kind::Click || next.kind == Kind::Shortcut || next.kind == Kind::Close;
        if (blocked && m_depth > 0) {
            // A dialog that input made here opened refuses what was meant
            // for the windows behind it, as it would have then.
            m_held.pop_front();
            continue;
        }
        if (blocked || (action && platform::waitHost())) {
            // Made once the operation running (and its dialog) is over: its
            // end asks again. Its dialog takes the user's input meanwhile.
            m_waiting = true;
            return;
        }
        if (action && !first) {
            makeLater();
            return;
        }
        Held held = std::move(m_held.front());
        m_held.pop_front();
        if (m_held.empty())
            m_closedByKeys.clear();
        // The next one comes once this one is made: from the loop of a
        // dialog it opens, or after its operation.
        makeLater();
        ++m_depth;
        make(held);
        --m_depth;
        if (action)
            return;
    }
}

void HeldInput::make(Held& held)
{
    const QEvent* const outer = m_making;
    switch (held.kind) {
    case Kind::Click:
        if (auto* button = qobject_cast<QAbstractButton*>(held.receiver); button && button->isEnabled() && button->isVisible())
            button->click();
        break;
    case Kind::Shortcut: {
        auto* const action = qobject_cast<QAction*>(held.receiver);
        if (held.receiver && (!action || action->isEnabled())) {
            m_making = held.event.get();
            QCoreApplication::sendEvent(held.receiver, held.event.get());
        }
        break;
    }
    case Kind::Close:
        if (auto* window = qobject_cast<QWidget*>(held.receiver); window && window->isVisible())
            window->close();
        break;
    case Kind::TypedInto:
        giveTypedInto(held);
        break;
    case Kind::Key:
        giveKey(held);
        break;
    case Kind::Other: {
        auto* const w = qobject_cast<QWidget*>(held.receiver);
        QWidget* const modal = QApplication::activeModalWidget();
        if (w && w->isVisible() && w->isEnabled() && (!modal || inWindowOf(modal, w))) {
            m_making = held.event.get();
            QCoreApplication::sendEvent(w, held.event.get());
        }
        break;
    }
    }
    m_making = outer;
}

void HeldInput::giveKey(Held& held)
{
    QWidget* const to = keyboardTarget();
    if (!to)
        return;
    // A key is given as if typed now: the shortcut it makes, if any, is the
    // one it makes where it lands.
    std::unique_ptr<QEvent> given;
    if (held.event->type() == QEvent::InputMethod) {
        given.reset(held.event->clone());
    } else {
        const auto* k = static_cast<const QKeyEvent*>(held.event.get());
        given = std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->nativeScanCode(),
                                            k->nativeVirtualKey(), k->nativeModifiers(), k->text(),
                                            k->isAutoRepeat(), k->count());
    }
    const QPointer<QAbstractItemView> grid = gridOfEditor(to);
    // The window that takes the keys is the active one, as the window system
    // makes a dialog just shown (its shortcuts are the ones looked up).
    if (QWidget* const window = to->window(); window->isVisible() && !window->isActiveWindow()
        && window == QApplication::activeModalWidget()) {
        g_beforeDialog = QApplication::activeWindow();
        QApplication::setActiveWindow(window);
    }
    m_making = given.get();
    QCoreApplication::sendEvent(to, given.get());
    endEditsOf(grid);
}

void HeldInput::giveTypedInto(Held& held)
{
    QWidget* const control = qobject_cast<QWidget*>(held.receiver);
    if (!control)
        return;
    const QPointer<QAbstractItemView> grid = qobject_cast<QAbstractItemView*>(control);
    // A cell's editor is gone once its grid closed it (hidden, then
    // deleted later).
    const bool inEditor = held.targetId != control;
    QWidget* to = held.target;
    if (!to || (inEditor && to->isHidden())) {
        if (!grid || !m_closedByKeys.contains(held.targetId))
            return;
        to = control;
    }
    // A key typed into the grid goes to the editor a key before it opened.
    if (to == control && grid) {
        QWidget* const focus = control->window()->focusWidget();
        if (focus && control->isAncestorOf(focus))
            to = focus;
    }
    if (!to->isEnabled() || !(TakesText(to) || TextControlOf(to) == control))
        return;
    const QPointer<QWidget> reached = to;
    const QObject* const id = to;
    const QPointer<QWidget> outerReach = std::exchange(m_keysReach, control);
    held.event->accept();
    m_making = held.event.get();
    QCoreApplication::sendEvent(to, held.event.get());
    m_keysReach = outerReach;
    endEditsOf(grid);
    if (to != control && (!reached || reached->isHidden()))
        m_closedByKeys.insert(id);
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event)
{
    // A list that closed before the window system told it had become
    // active (the completions of a name box, opened and closed by keys
    // given one after another) leaves no window with the keyboard: it goes
    // back to the window the list was open over, as it does when the list
    // closes in time.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* const list = static_cast<QWidget*>(watched);
        if (list->windowType() == Qt::Popup && !list->isVisible() && !QApplication::activePopupWidget()) {
            QWidget* over = list->focusProxy() ? list->focusProxy()->window() : QApplication::activeModalWidget();
            if (over && over->isVisible())
                QMetaObject::invokeMethod(
                    this,
                    [list = QPointer<QWidget>(list), over = QPointer<QWidget>(over)] {
                        if (over && over->isVisible() && list && QApplication::activeWindow() == list.data())
                            QApplication::setActiveWindow(over);
                    },
                    Qt::QueuedConnection);
        }
    }
    // A key given back to the control it was typed into goes no further.
    if (m_keysReach && isKey(event) && watched->isWidgetType()) {
        auto* const w = static_cast<QWidget*>(watched);
        return !(w == m_keysReach || m_keysReach->isAncestorOf(w));
    }
    // While a wait runs, the window busy with it judges the input.
    if (platform::InsideWait() || making(event)
        || !holdsFor(watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr))
        return false;
    switch (event->type()) {
    case QEvent::InputMethod:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Close:
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // The user's own (the program's go on).
        if (!event->spontaneous())
            return false;
        break;
    default:
        return false;
    }
    return holdBehind(watched, event);
}

} // namespace platform::ui
