#include "platform/ui/LinkBusy.h"

#include "platform/clock/Clock.h"
#include "platform/cursor/Hourglass.h"
#include "platform/cursor/MousePointer.h"

#include <algorithm>

#include <QCloseEvent>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>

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
    if (!m_active)
        return;
    platform::setWaitHost(m_previousHost);
    QCoreApplication::instance()->removeEventFilter(this);
    restoreState();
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
}

bool LinkBusy::isEnder(const QObject* o) const
{
    for (; o; o = o->parent())
        for (const QPointer<QWidget>& e : m_enders)
            if (e == o)
                return true;
    return false;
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

void LinkBusy::showProgress(qint64 passed, qint64 limit)
{
    if (!m_progress || platform::clock().now() - m_start < ProgressAfterMs)
        return;
    if (m_progress->inUse() && !m_progressShown)
        return;
    int percent = platform::ReportedWaitPercent();
    if (percent < 0 && limit >= 1000)
        percent = int(std::clamp<qint64>(passed * 100 / limit, 0, 100));
    if (percent < 0)
        return;
    m_progress->show(percent);
    m_progressShown = true;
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
    if (shown && !m_hourglass)
        m_hourglass = std::make_unique<HourglassGuard>();
    // The window is busy while the events run, and as the operation left it
    // between two waits: what it enables or disables there is not undone.
    // Events paint the busy state only, as nothing paints between waits.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    if (shown) {
        m_quietToggle = m_busyPainted;
        applyBusyState();
        m_quietToggle = false;
        m_busyPainted = true;
    }
    showProgress(passed, limit);
    m_yielding = true;
    try {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
    } catch (...) {
        m_yielding = false;
        restoreState();
        throw;
    }
    m_yielding = false;
    m_quietToggle = m_busyPainted;
    restoreState();
    m_quietToggle = false;
    if (focus && focus != QApplication::focusWidget() && focus->isEnabled())
        focus->setFocus();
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
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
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
    if (!m_yielding || !watched->isWidgetType())
        return false;   // a window's own events reach its widgets, where they are judged
    if (event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    if (isEnder(watched) && !m_endedBy) {
        QWidget* ender = nullptr;
        for (const QPointer<QWidget>& e : m_enders)
            if (e && (e == watched || e->isAncestorOf(static_cast<QWidget*>(watched))))
                ender = e;
        bool ends = event->type() == QEvent::Shortcut;
        if (event->type() == QEvent::MouseButtonRelease)
            ends = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            ends = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (ends)
            m_endedBy = ender;
    }
    return true;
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
