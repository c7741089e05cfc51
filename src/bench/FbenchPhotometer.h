#pragma once
// The bench window as the photometer family sees it.
#include "families/photometer/PhotometerWindow.h"

namespace bench {

class Fbench;

// The photometer view of the window (made once, owned by the window).
Modulo1::PhotometerWindow& PhotometerView(Fbench& window);

} // namespace bench
