#include "platform/ui/LinkBusy.h"

#include "platform/ui/HeldInput.h"

#include "platform/clock/Clock.h"
#include "platform/clock/EventLoopWatch.h"
#include "platform/cursor/Hourglass.h"
#include "platform/cursor/MousePointer.h"

#include <algorithm>

#include <QCloseEvent>
#include <QApplication>
#include <QEventLoop>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace platform::ui {

LinkBusy::LinkBusy(QWidget* window, const QList<QWidget*>& enders, BusyProgress* progress, qint64 quietMs)
    : m_window(window), m_progress(progress), m_quietMs(quietMs)
{
    if (!QCoreApplication::instance())
        return;
    if (platform::WaitHost* host = platform::waitHost()) {
        auto* outer = dynamic_cast<LinkBusy*>(host);
        if (!outer || !outer->m_active || outer->m_window == window)
            return;
    }
    m_active = true;
    for (QWidget* w : enders)
        if (w)
            m_enders.append(w);
    m_start = platform::clock().now();
    m_pointerAtStart = screenMousePointer();
    m_previousHost = platform::setWaitHost(this);
}

LinkBusy::~LinkBusy()
{
    // The input held for after an operation is made once no wait runs: an
    // operation that ends (one of the same window inside another's dialog
    // too) may be the last wait.
    if (!m_active) {
        if (QCoreApplication::instance())
            HeldInput::instance().makeLater();
        return;
    }
    platform::setWaitHost(m_previousHost);
    QCoreApplication::instance()->removeEventFilter(this);
    restoreState();
    if (m_focusMoved && m_focusToRestore && QApplication::focusWidget() == m_focusMovedTo
        && m_focusToRestore->isEnabled())
        m_focusToRestore->setFocus();
    // The widgets whose state changed unannounced repaint as they now are.
    for (const QPointer<QWidget>& w : std::as_const(m_untold)) {
        if (w) {
            QEvent changed(QEvent::EnabledChange);
            QCoreApplication::sendEvent(w, &changed);
        }
    }
    if (m_progressShown && m_progress)
        m_progress->hide();
    // The operation may have put up an hourglass of its own after the first
    // wait: the pointer is the one it found.
    if (m_hourglass) {
        m_hourglass.reset();
        setScreenMousePointer(m_pointerAtStart);
    }
    // What the user held meanwhile is made now, in order, each once; an
    // operation the user ended drops the clicks and shortcuts it held.
    HeldInput& held = HeldInput::instance();
    if (m_endedBy)
        held.dropHeldBy(this);
    held.makeLater();
}

bool LinkBusy::isEnder(const QObject* o) const
{
    return enderOf(o) != nullptr;
}

QWidget* LinkBusy::enderOf(const QObject* o) const
{
    for (; o; o = o->parent())
        for (const QPointer<QWidget>& e : m_enders)
            if (e == o)
                return e;
    return nullptr;
}

namespace {

// A widget that takes no input of its own and holds others: a panel, a
// frame, a tab widget, a workspace, a workbook (its grid and its sheet
// tabs).
bool isPanel(const QWidget* w)
{
    // A tab widget's tab bar is its control and its pages are panels; a
    // workspace and its windows hold the windows' controls.
    if (qobject_cast<const QTabWidget*>(w) || qobject_cast<const QMdiArea*>(w) || qobject_cast<const QMdiSubWindow*>(w))
        return true;
    return w->focusPolicy() == Qt::NoFocus && !qobject_cast<const QMenuBar*>(w)
        && w->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// What shows data keeps its look while the window is busy: a label, a
// display, a grid stays as legible as it was, and input reaches it no more
// than any control while a wait runs. (Drawn disabled and back, the grid
// and the displays were most of what a reading of a meter cost.)
// The tabs of a workbook's sheets (a tab bar beside its grid) belong to what
// the grid shows.
bool keepsLook(const QWidget* w)
{
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractItemView*>(w))
        return true;
    const QWidget* holder = qobject_cast<const QTabBar*>(w) ? w->parentWidget() : nullptr;
    return holder && holder->findChild<QAbstractItemView*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

namespace {

// A dialog of the toolkit's own: a file dialog, a message box, a question
// for a text or a number. It never talks to a meter.
bool isToolkitDialog(const QWidget* w)
{
    return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QMessageBox*>(w)
        || qobject_cast<const QInputDialog*>(w);
}

// What shows data and takes the user's input without talking to a meter:
// a grid (its cells, its cells' editors, its headings and scroll bars) and
// the tabs of a workbook's sheets.
bool showsData(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || (qobject_cast<const QTabBar*>(p) && keepsLook(p)))
            return true;
    return false;
}

} // namespace

bool LinkBusy::takenAtOnce(const QWidget* w, const QEvent* event) const
{
    // A context menu is a window of commands of its own.
    if (event->type() == QEvent::ContextMenu)
        return false;
    const QWidget* top = w->window();
    // A list popped up for a control (an entry field's completions, a
    // list's choices) takes input as the control does; a menu does not.
    if (top->windowType() == Qt::Popup) {
        if (qobject_cast<const QMenu*>(top))
            return false;
        const QWidget* owner = top->parentWidget() ? top->parentWidget() : top->focusProxy();
        if (!owner || owner->window() == top)
            return false;
        w = owner;
        top = owner->window();
    }
    // In the window busy with the operation, the grid alone.
    if (m_window && (w == m_window || m_window->isAncestorOf(w)))
        return showsData(w);
    // The toolkit's dialogs are all taken; in the other windows, what shows
    // data, the fields typed into and the scroll bars are, and their
    // buttons are held (they may start an operation of their own).
    if (isToolkitDialog(top))
        return true;
    if (!w->isEnabled())
        return false;
    for (const QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (TakesText(p) || qobject_cast<const QAbstractSlider*>(p))
            return true;
    return showsData(w);
}

bool LinkBusy::typedInto(const QWidget* w) const
{
    if (TakesText(w) || (w->focusProxy() && TakesText(w->focusProxy())))
        return true;
    return w->isWindow() && !w->focusWidget() && m_focusToRestore && m_focusToRestore->window() == w
        && TakesText(m_focusToRestore);
}

QWidget* LinkBusy::typedTarget(QWidget* w) const
{
    if (TakesText(w))
        return w;
    if (w->focusProxy() && TakesText(w->focusProxy()))
        return w->focusProxy();
    return w->isWindow() && m_focusToRestore ? m_focusToRestore.data() : w;
}

bool LinkBusy::disabledByBusyLook(const QWidget* w) const
{
    if (!m_window || !w->isEnabled() || !m_window->isAncestorOf(w))
        return false;
    for (const QWidget* p = w; p && p != m_window; p = p->parentWidget())
        if (isEnder(p) || keepsLook(p))
            return false;
    return true;
}

bool LinkBusy::greyedByBusyLook(const QWidget* w) const
{
    return std::any_of(m_saved.begin(), m_saved.end(), [w](const Saved& s) { return s.widget == w && s.enabled; });
}

// Disables every control under parent but the ending ones (and what holds
// them), enables the ending ones, and remembers what each was.
void LinkBusy::disableAllBut(QWidget* parent)
{
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        if (w->isWindow())
            continue;
        const bool ender = m_enders.contains(w);
        const bool holdsEnder = std::any_of(m_enders.begin(), m_enders.end(),
                                            [w](const QPointer<QWidget>& e) { return e && w->isAncestorOf(e); });
        if (holdsEnder && !ender) {
            disableAllBut(w);
            continue;
        }
        // A hidden control shows nothing and takes no input: left as it is,
        // it costs no toggling of its whole tree at every hand-over. What
        // shows data is left as it is too.
        if (w->isHidden() || (!ender && keepsLook(w)))
            continue;
        // The controls of a panel are disabled one by one, its displays kept
        // as they are; a panel disabled already stays so with all it holds.
        if (!ender && isPanel(w)) {
            if (!w->testAttribute(Qt::WA_ForceDisabled))
                disableAllBut(w);
            continue;
        }
        const bool enabled = !w->testAttribute(Qt::WA_ForceDisabled);
        if (enabled != ender) {
            m_saved.append({w, enabled});
            w->setEnabled(ender);
        }
    }
}

void LinkBusy::applyBusyState()
{
    if (m_window)
        disableAllBut(m_window);
}

void LinkBusy::restoreState()
{
    for (const Saved& s : std::as_const(m_saved))
        if (s.widget)
            s.widget->setEnabled(s.enabled);
    m_saved.clear();
}

int LinkBusy::progressPercent(qint64 passed, qint64 limit) const
{
    if (!m_progress || platform::clock().now() - m_start < ProgressAfterMs)
        return -1;
    if (m_progress->inUse() && !m_progressShown)
        return -1;
    int percent = platform::ReportedWaitPercent();
    // A wait's own share moves on once a second: a bar redrawn at every
    // hand-over would keep the program awake for as long as the meter is.
    // It shows for a wait of over a second: one of a second would stay at 0 %.
    if (percent < 0 && limit > ProgressStepMs)
        percent = int(std::clamp<qint64>(passed / ProgressStepMs * ProgressStepMs * 100 / limit, 0, 100));
    return percent;
}

void LinkBusy::showProgress(qint64 passed, qint64 limit)
{
    const int percent = progressPercent(passed, limit);
    if (percent < 0)
        return;
    m_progress->show(percent);
    m_progressShown = true;
    m_shownPercent = percent;
}

void LinkBusy::runEvents(const std::function<void()>& undo)
{
    m_yielding = true;
    try {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
    } catch (...) {
        m_yielding = false;
        undo();
        throw;
    }
    m_yielding = false;
}

bool LinkBusy::showProgressAlone(qint64 passed, qint64 limit)
{
    // Only a bar that keeps its look in the busy window, and does not end the
    // operation, is drawn this way: it looks the same drawn alone.
    QWidget* const bar = m_progress ? m_progress->bar() : nullptr;
    if (!bar || !keepsLook(bar) || !m_busyPainted || !m_hourglass || !m_window || !m_window->isAncestorOf(bar)
        || isEnder(bar))
        return false;
    const int percent = progressPercent(passed, limit);
    if (percent < 0 || percent == m_shownPercent || !platform::CanWatchEventLoop() || platform::EventLoopHasWork())
        return false;
    // Nothing else is waiting to be painted: the bar is drawn by itself, and
    // the rest of the window is left as the operation has it.
    showProgress(passed, limit);
    // What the bar's new text asked for (painted now) runs here.
    runEvents([] {});
    return true;
}

qint64 LinkBusy::wantsTimeIn(qint64 passed, qint64 limit) const
{
    if (!m_active)
        return -1;
    const qint64 now = platform::clock().now();
    const qint64 shownIn = m_start + m_quietMs - now;
    if (shownIn <= 0 && (!m_hourglass || !m_busyPainted))
        return 0;
    qint64 next = shownIn > 0 ? shownIn : -1;
    auto sooner = [&next](qint64 ms) { next = next < 0 ? ms : std::min(next, ms); };
    if (m_progress) {
        const qint64 progressIn = m_start + ProgressAfterMs - now;
        const int percent = progressPercent(passed, limit);
        if (percent >= 0 && percent != m_shownPercent)
            return 0;
        if (progressIn > 0)
            sooner(progressIn);
        else if (limit > ProgressStepMs && platform::ReportedWaitPercent() < 0)
            sooner(ProgressStepMs - passed % ProgressStepMs);   // the wait's own share moves on
    }
    return next;
}

void LinkBusy::yield(qint64 passed, qint64 limit)
{
    if (!m_active)
        return;
    if (!m_filtering) {
        m_filtering = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    const bool shown = platform::clock().now() - m_start >= m_quietMs;
    if (shown && showProgressAlone(passed, limit))
        return;
    if (shown && !m_hourglass)
        m_hourglass = std::make_unique<HourglassGuard>();
    // The window is busy while the events run, and as the operation left it
    // between two waits: what it enables or disables there is not undone.
    // Events paint the busy state only, as nothing paints between waits.
    // A focus the busy state moves (its widget disabled) goes back when the
    // operation ends, not after each hand-over: moved back and forth, it
    // would repaint and leave events for the next hand-over every time.
    QWidget* const focus = QApplication::focusWidget();
    if (focus != m_focusMovedTo)
        m_focusToRestore = focus;
    // The focus of a control the busy look disables is taken away: moved on,
    // it would land on an ending control, where a stray key is no deliberate
    // click.
    if (shown && focus && disabledByBusyLook(focus))
        focus->clearFocus();
    if (shown) {
        m_quietToggle = m_busyPainted;
        applyBusyState();
        m_quietToggle = false;
        m_busyPainted = true;
    }
    showProgress(passed, limit);
    runEvents([this] { restoreState(); });
    m_quietToggle = m_busyPainted;
    restoreState();
    m_quietToggle = false;
    QWidget* const moved = QApplication::focusWidget();
    // The user moves the focus where input is taken (the editor of a cell
    // opened, another window): it stays where the user put it.
    if (moved && moved != m_focusToRestore && !(m_window && (moved == m_window || m_window->isAncestorOf(moved)) && !showsData(moved))) {
        m_focusToRestore = moved;
        m_focusMoved = false;
        m_focusMovedTo = nullptr;
        return;
    }
    m_focusMoved = moved != m_focusToRestore;
    m_focusMovedTo = m_focusMoved ? moved : nullptr;
}

bool LinkBusy::endsOperation(const QWidget* w, const QEvent* event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Shortcut:
        return w && isEnder(w);
    case QEvent::ShortcutOverride: {
        const QKeySequence key(static_cast<const QKeyEvent*>(event)->keyCombination());
        for (const QPointer<QWidget>& e : m_enders) {
            const auto* button = qobject_cast<const QAbstractButton*>(e.data());
            if (button && (button->shortcut() == key || QKeySequence::mnemonic(button->text()) == key))
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool LinkBusy::eventFilter(QObject* watched, QEvent* event)
{
    if (m_quietToggle && event->type() == QEvent::EnabledChange && watched->isWidgetType()) {
        if (!m_untoldSeen.contains(watched)) {
            m_untoldSeen.insert(watched);
            m_untold.append(static_cast<QWidget*>(watched));
        }
        return true;
    }
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
        || event->type() == QEvent::ShortcutOverride || event->type() == QEvent::InputMethod;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
        break;
    default:
        return false;
    }
    if (!m_yielding)
        return false;   // a window's own events reach its widgets, where they are judged
    HeldInput& held = HeldInput::instance();
    QWidget* const widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    // Once input is held, what follows waits behind it, wherever it goes;
    // a click on an ending control ends the operation all the same, and a
    // click on a button is judged as ever (held once, or nothing where the
    // button was disabled).
    if (held.holdsFor(widget) && !endsOperation(widget, event)) {
        const bool onButton = qobject_cast<QAbstractButton*>(widget)
            && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                || event->type() == QEvent::MouseButtonDblClick);
        if (onButton) {
            takeClick(widget, event);
            return true;
        }
        if (held.holdBehind(watched, event, this))
            return true;
    }
    // The user's close of a window (its close button) is made once the
    // operation is over; a dialog of the toolkit's own closes as it answers.
    if (QWidget* const closed = ClosedByUser(watched, event)) {
        if (isToolkitDialog(closed) && closed != m_window)
            return false;
        event->ignore();
        held.holdClose(closed);
        return true;
    }
    if (!widget) {
        // A shortcut of a menu's command (an action) starts what the
        // command starts: it is made once the operation is over.
        if (event->type() == QEvent::Shortcut)
            held.holdShortcut(event, watched, this);
        return event->type() == QEvent::Shortcut;
    }
    if (event->type() == QEvent::Close) {
        // A dialog of the toolkit's own closes as it answers (a file dialog
        // accepted); no other window closes under the operation.
        if (isToolkitDialog(widget) && widget != m_window)
            return false;
        event->ignore();
        return true;
    }
    if (takenAtOnce(widget, event))
        return false;
    if (key && typedInto(widget)) {
        // A control that takes text claims its own keys from the shortcuts,
        // and what it takes waits for the operation to end.
        if (event->type() == QEvent::ShortcutOverride)
            return !TakesText(widget);
        QWidget* const target = typedTarget(widget);
        held.holdTypedInto(event, target, TextControlOf(target));
        return true;
    }
    takeClick(widget, event);
    return true;
}

void LinkBusy::takeClick(QWidget* watched, QEvent* event)
{
    HeldInput& held = HeldInput::instance();
    QWidget* const ender = enderOf(watched);
    if (event->type() == QEvent::Shortcut) {
        if (ender && !m_endedBy)
            m_endedBy = ender;
        else if (auto* button = qobject_cast<QAbstractButton*>(watched);
                 button && !ender && button->isEnabled())
            held.holdClick(button, this);
        return;
    }
    // A click: the left button goes down and comes up on the control. (A key
    // is no click here: the focus may sit on an ending control unasked.)
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return;
    // The frame of a window in a workspace (its close button among its
    // controls) takes the click once the operation is over.
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QMdiSubWindow*>(watched)) {
        held.holdBehind(watched, event, this);
        return;
    }
    // What takes the click: the ending control, or a button that is live
    // (enabled where the busy look is not on) or that only the busy look
    // greys: its click is made once the operation is over, never lost.
    QWidget* target = ender;
    if (!target) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        target = button && (button->isEnabled() || greyedByBusyLook(button)) ? button : nullptr;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressedOn = target;
        return;
    }
    const bool clicked = target && m_pressedOn == target
        && target->rect().contains(watched->mapTo(target, mouse->position().toPoint()));
    m_pressedOn = nullptr;
    if (!clicked)
        return;
    if (ender) {
        if (!m_endedBy)
            m_endedBy = ender;
    } else {
        held.holdClick(static_cast<QAbstractButton*>(target), this);
    }
}

QWidget* RunGuarded(QWidget* window, const QList<QWidget*>& enders, BusyProgress* progress,
                    const std::function<void()>& operation)
{
    if (platform::InsideWait())
        return nullptr;
    LinkBusy busy(window, enders, progress);
    operation();
    return busy.endedBy();
}

} // namespace platform::ui
