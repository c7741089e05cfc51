#pragma once
// Centring of a window on the screen, and the cascade of the main window's
// child windows, kept inside its area.
class QMdiSubWindow;
class QWidget;

namespace ArkiFunz {

// Offset in twips that centres a window of the given extent on a screen of
// the given extent: the difference rounded to a whole number (halves to
// even), then halved with the fraction dropped toward zero.
int CenteredOffsetTwips(double screenExtent, double windowExtent);

// Centres the window (its outer frame) on its screen.
void CenterForm(QWidget* window);

// Places a child window of an MDI area, before it is first shown, in the
// cascade of the children: one title bar below and right of the newest
// child shown before it, or at the area's top left when there is none or
// when the next place would push the window's top half or left half out of
// the area. The window keeps its size.
void CascadeSubWindow(QMdiSubWindow* sub);

// Keeps a child window of an MDI area inside the area as the program opens
// or sizes it: no wider or taller than the area, moved left and up as far
// as its right and bottom edges need. What does not fit scrolls inside the
// window. Nothing happens while the area is not shown (its size is not
// known yet) or the window is minimised or maximised.
void FitSubWindow(QMdiSubWindow* sub);

} // namespace ArkiFunz
