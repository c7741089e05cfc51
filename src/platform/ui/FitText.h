#pragma once
// Controls placed at fixed positions and sizes (the windows' design, in
// twips) keep them as the least; where a caption in the font in use needs
// more room than the design gives, the control grows to show it whole.
// The controls to its right on the same line move along, and the containers
// (frames, the window itself) grow to keep enclosing their children.
#include <QRect>
#include <functional>

class QLabel;
class QWidget;

namespace platform::ui {

// The width in pixels the widget's own caption needs: the text of a label,
// a button, a check box, a radio button, a group box title or a line edit,
// in the widget's font with the style's margins; 0 for other widgets and
// for empty, rich-text, word-wrapped or picture labels.
int CaptionWidth(const QWidget* w);

// Marks a widget whose text is a message or a value rather than a caption
// (a status line, a display): it keeps its design width whatever it shows.
void KeepDesignWidth(QWidget* w);
bool KeepsDesignWidth(const QWidget* w);

// A display label (marked to keep its design width) whose text is wider
// than its box shows it in a smaller font, down to 6 points; a shorter text
// later brings the font back to the size the program gave it.
void FitDisplayText(QLabel* label);

// The design geometry of a widget (in its parent's pixels); by default its
// current geometry.
using DesignGeometry = std::function<QRect(const QWidget*)>;

// Lays out root's descendants from their design geometry, grown where a
// caption needs it (never below the design), and returns the width root
// needs to enclose them. A top-level root is widened to it; a root inside
// another window is left to its owner to widen.
int FitCaptions(QWidget* root, const DesignGeometry& design = {});

} // namespace platform::ui
