#pragma once
// Centring of a window on the screen.
class QWidget;

namespace ArkiFunz {

// Offset in twips that centres a window of the given extent on a screen of
// the given extent: the difference rounded to a whole number (halves to
// even), then halved with the fraction dropped toward zero.
int CenteredOffsetTwips(double screenExtent, double windowExtent);

// Centres the window (its outer frame) on its screen.
void CenterForm(QWidget* window);

} // namespace ArkiFunz
