#pragma once
// Windows the program opens by itself (a lot at the end of a download, a
// report, a window that a click held during a wait opens once the wait is
// over) while the user types into a control of another window: the window
// shows in front, but the keyboard stays where the user types, and the keys
// go on there until the user moves to the new window (clicks it, or
// activates it from the keyboard). When the user's latest input was no
// typing (a click, say on the button that asked for the window, a command's
// shortcut, a key on a button), the window opens active, as windows do.
//
// Typing is a key without Ctrl, Alt or Meta, not a function key, taken by a
// control other than a button: a grid (or the editor of one of its cells,
// which counts as the grid), a field, a list; a click into such a control
// begins it too. A click anywhere else, a shortcut or a key that is no
// typing ends it. Keys a busy window held back and gives
// afterwards count when they are given.
class QWidget;

namespace platform::ui {

// The control the user is typing into: the one the user's latest input was
// typed into, when that input was typing and the control (or the editor of
// one of its cells) still has the keyboard focus; nullptr otherwise.
QWidget* ControlTypedInto();

// Shows window (a top-level window, or the sub-window of an MDI area that
// holds it) as a window the program opens by itself: active, unless the
// user is typing into a control outside it. A window shown already is only
// shown.
void ShowOpenedByProgram(QWidget* window);

} // namespace platform::ui
