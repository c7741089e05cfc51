#pragma once
// A window busy with an operation on its link, for the lifetime of the
// guard: the waits on the meter (platform::WaitInSlices) hand it their time.
// It then keeps the windows painting, with its controls disabled but the
// ones that end the operation (enabled) while the events run (labels and
// grids keep their look), and the hourglass shown from the first hand-over
// to the end; a click on an ending control (pressed and released on it, or
// its shortcut) ends the operation (every wait returns at once, the readers
// keep what they read) and is remembered for the window to act on
// afterwards. Keys never end it, and the keyboard focus of a control the
// busy window disables is taken away, not moved on to an ending control.
// What talks to no meter takes the user's input at once while a wait runs,
// as when nothing waits: the window's grid (its cells, the editor of a cell,
// its headings, scroll bars and sheet tabs), the dialogs of the toolkit's
// own (a file dialog, a message box) and, in other windows, grids, fields
// typed into and scroll bars. The rest waits (HeldInput): a click on a
// button that looked live then (one not disabled: the quiet part of an
// operation, another window), a command's shortcut, the close of a window
// (its close button, a click on the frame of a window in the workspace) is
// held and made once the operation is over; keys typed into a control that
// takes text and that the busy window disabled (its focus taken away), and
// the text an input method commits there, are held and given, in the order
// typed, to the control they were typed into. Once something is held, all
// the input that follows, wherever it goes, is held behind it, in order:
// nothing is taken ahead of input made before it. Only a click on an ending
// control (or its shortcut) is taken at once then; the operation it ends
// drops the clicks and shortcuts it held, with the input held behind them.
// A menu, a list of choices and a context menu take nothing meanwhile; no
// window but a dialog of the toolkit's own (closing as it answers) is
// closed under the operation.
// A guard made while another one of the same window is active does nothing;
// one of another window (a dialog that the operation shows, with its own
// operations on the link) takes over until it ends.
#include "platform/clock/Waits.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

namespace platform::ui {

class HourglassGuard;

// Where the window shows how far a long operation is.
class BusyProgress {
public:
    virtual ~BusyProgress() = default;
    // True while the operation shows a progress of its own there.
    virtual bool inUse() const = 0;
    virtual void show(int percent) = 0;
    virtual void hide() = 0;
    // The control the progress is drawn on, or nullptr.
    virtual QWidget* bar() const { return nullptr; }
};

class LinkBusy final : public QObject, public platform::WaitHost {
public:
    // window: the controls under it are disabled while a wait runs; enders:
    // the controls that stay enabled and end the operation; progress (may be
    // nullptr) shows the reported share, or the share of a wait of a second
    // or more, once the operation has lasted ProgressAfterMs. quietMs: an
    // operation that comes back often (a reading of the clock) shows the
    // busy window and the hourglass only once it has lasted that long; its
    // input is judged all the same, a click on a button made afterwards.
    LinkBusy(QWidget* window, const QList<QWidget*>& enders, BusyProgress* progress = nullptr,
             qint64 quietMs = 0);
    ~LinkBusy() override;
    LinkBusy(const LinkBusy&) = delete;
    LinkBusy& operator=(const LinkBusy&) = delete;

    static constexpr qint64 ProgressAfterMs = 1000;
    // The step at which the share of a wait of a second or more is shown.
    static constexpr qint64 ProgressStepMs = 1000;

    bool active() const { return m_active; }
    // The ending control the user clicked, or nullptr.
    QWidget* endedBy() const { return m_endedBy; }

    void yield(qint64 passed, qint64 limit) override;
    bool cancelled() const override { return m_endedBy != nullptr; }
    // Its busy look, its hourglass and its progress: what a hand-over would
    // show that is not shown yet.
    qint64 wantsTimeIn(qint64 passed, qint64 limit) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Saved {
        QPointer<QWidget> widget;
        bool enabled;
    };
    bool isEnder(const QObject* o) const;
    // The ending control that o is or lies in, or nullptr.
    QWidget* enderOf(const QObject* o) const;
    // True when the busy look disables w (the focus it has would move on).
    bool disabledByBusyLook(const QWidget* w) const;
    // True when w is a control that was enabled and only the busy look
    // disabled it.
    bool greyedByBusyLook(const QWidget* w) const;
    // A click on an ending control ends the operation; one on a live button,
    // or on one the busy look greyed, is held for afterwards.
    void takeClick(QWidget* watched, QEvent* event);
    // True when input that reached w while a wait runs is taken at once,
    // as when nothing waits: w shows data (the grid, its editors and sheet
    // tabs), lies in a dialog of the toolkit's own (a file dialog, a message
    // box) or is a field or a scroll bar of another window.
    bool takenAtOnce(const QWidget* w, const QEvent* event) const;
    // True when a key that reached w is typed into a control that takes
    // text: w, the entry field whose completions w lists, or the field of
    // w's window that the busy look took the focus from.
    bool typedInto(const QWidget* w) const;
    // The control a key or text that reached w was typed into.
    QWidget* typedTarget(QWidget* w) const;
    // True when event, given to w, ends the operation: a click on an ending
    // control, its shortcut, or the key of that shortcut.
    bool endsOperation(const QWidget* w, const QEvent* event) const;
    void disableAllBut(QWidget* parent);
    void applyBusyState();
    void restoreState();
    void showProgress(qint64 passed, qint64 limit);
    // Runs the events that wait, the input held back; undo runs before an
    // exception of theirs goes on.
    void runEvents(const std::function<void()>& undo);
    // Draws a new share on the progress bar alone when that is all a
    // hand-over has to show; false when the window has more to do.
    bool showProgressAlone(qint64 passed, qint64 limit);
    // The percentage the progress would show now, or -1 for none.
    int progressPercent(qint64 passed, qint64 limit) const;

    bool m_active = false;
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_enders;
    BusyProgress* m_progress;
    bool m_progressShown = false;
    int m_shownPercent = -1;
    qint64 m_start = 0;
    qint64 m_quietMs = 0;
    int m_pointerAtStart = 0;
    platform::WaitHost* m_previousHost = nullptr;
    QPointer<QWidget> m_endedBy;
    // The focus before the busy state moved it, and where it moved it (none
    // when it was taken away).
    QPointer<QWidget> m_focusToRestore;
    QPointer<QWidget> m_focusMovedTo;
    bool m_focusMoved = false;
    // The control a left button went down on while a wait ran.
    QPointer<QWidget> m_pressedOn;
    bool m_yielding = false;
    bool m_filtering = false;
    // Once the busy look is painted, the state put on and taken off around
    // each later yield is not announced to the widgets (it would repaint the
    // whole window at every yield); the ones not told learn their state when
    // the operation ends.
    bool m_busyPainted = false;
    bool m_quietToggle = false;
    QList<QPointer<QWidget>> m_untold;
    QSet<const QObject*> m_untoldSeen;
    QList<Saved> m_saved;
    std::unique_ptr<HourglassGuard> m_hourglass;
};

// Runs operation as an operation on the link of window, under a guard with
// the ending controls and progress given; returns the ending control the
// user clicked, or nullptr. A click let through while a wait runs starts
// nothing then.
QWidget* RunGuarded(QWidget* window, const QList<QWidget*>& enders, BusyProgress* progress,
                    const std::function<void()>& operation);

} // namespace platform::ui
