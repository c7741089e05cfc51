#pragma once
// The user's input held for after an operation on a link, in the order it
// was made, as a desktop's input queue keeps it for a program that is busy.
// Once one input event is held (a click on a button that would start
// another operation, a command's shortcut, the close of a window, keys typed
// into a control the busy window disabled), every later key, click and
// close given to the program's windows is held behind it, whatever it was
// given to. Once no wait on a link runs, they are made one at a time, in
// order, each once the one before it has been made (the next one runs inside
// a dialog that one opened):
// - a click on its button, still there and enabled;
// - a shortcut on its command, still enabled;
// - a close on its window, still shown;
// - keys typed into a control to that control (a key it leaves goes no
//   further), dropped when the control is gone;
// - the other keys to whatever takes the keyboard then, as if typed then
//   (the dialog a held click opened takes the keys typed after the click);
// - the other clicks, wheel turns and menus to the control they were given
//   to, still shown, enabled and not behind a modal dialog.
// A click, shortcut or close waits for an operation that is running to end
// (another click's, say, that opened a dialog). What was meant for a window
// behind a dialog that input made here opened is refused, as that dialog
// would have refused it; what waits for the dialog of an operation lets
// the input for that dialog through. Where nothing is held, input goes on as
// it comes.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <deque>
#include <memory>

class QAbstractButton;
class QEvent;

namespace platform::ui {

// A control the user types text into: an entry field, a text box, an
// editable list, or a grid whose cells open their editor at a key.
bool TakesText(const QWidget* w);
// The outermost control taking text that w is or lies in: a grid for the
// editor of its cell (the keys the editor leaves, the arrows, move the
// grid's cell), w itself for an entry field.
QWidget* TextControlOf(QWidget* w);

// The window whose close the user asked for, given a close event: one the
// window system gives (a window's close button), not the program's own.
QWidget* ClosedByUser(QObject* watched, const QEvent* event);

class HeldInput final : public QObject {
public:
    static HeldInput& instance();

    // True while input is held.
    bool holding() const { return !m_held.empty(); }
    // True when input given to w now waits behind what is held (the dialog
    // of an operation that held input waits for takes its own at once).
    bool holdsFor(const QWidget* w) const;
    // True for an input event the queue is making now (and the shortcut a
    // key it gives raises): it goes where it is sent.
    bool making(const QEvent* event) const;

    // A click on a button, held once until it is made; owner: the operation
    // that held it.
    void holdClick(QAbstractButton* button, const void* owner);
    // The shortcut of a command: the event its receiver takes.
    void holdShortcut(const QEvent* shortcut, QObject* receiver, const void* owner);
    // The close of a window the user asked for.
    void holdClose(QWidget* window);
    // A key, or an input method's text, typed into control `target` (the
    // control that takes it with what it holds: `control`, a grid for the
    // editor of its cell).
    void holdTypedInto(const QEvent* key, QWidget* target, QWidget* control);
    // Holds an input event that comes while input is held; false when it is
    // no input to hold (it goes on).
    bool holdBehind(QObject* watched, QEvent* event, const void* owner = nullptr);
    // An operation the user ended drops the clicks and shortcuts it held, and
    // the keys and clicks held behind them that were meant for what they
    // would have opened (keys typed into a control and closes stay).
    void dropHeldBy(const void* owner);
    // Makes what is held once no wait runs (called as an operation ends).
    void makeLater();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HeldInput() = default;
    enum class Kind { Click, Shortcut, Close, TypedInto, Key, Other };
    struct Held {
        Kind kind;
        std::unique_ptr<QEvent> event;
        QPointer<QObject> receiver;      // the button, the command, the window, the control
        QPointer<QWidget> target;        // a key typed into a control: the control typed into
        const QObject* targetId = nullptr;   // who the target was, once it is gone
        const void* owner = nullptr;
    };
    void hold(Held held);
    // Makes the first input held, the rest afterwards.
    void makeNext();
    void make(Held& held);
    void giveTypedInto(Held& held);
    void giveKey(Held& held);
    // The window a held input acts on (nullptr for keys: wherever the
    // keyboard goes).
    static QWidget* windowOf(const Held& held);

    std::deque<Held> m_held;
    bool m_posted = false;
    bool m_filtering = false;
    // The first input held waits for the operation running to end.
    bool m_waiting = false;
    // How deep input being made is nested (a dialog it opened runs its loop).
    int m_depth = 0;
    // Counts the runs that make what is held (a later one takes over).
    int m_runs = 0;
    // What is being made: the event given and, for a key, the key it is.
    const QEvent* m_making = nullptr;
    // While a key typed into a control is given, that control.
    QPointer<QWidget> m_keysReach;
    // The editors of cells that a key given back closed.
    QSet<const QObject*> m_closedByKeys;
};

} // namespace platform::ui
