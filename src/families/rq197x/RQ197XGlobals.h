#pragma once
// The connected flags of the RQ 1977 / RQ 1979, set by their family and read
// by the bench window, the main window and the settings dialogs.

namespace Globals {

// Connected to the bench window.
inline bool RQ197XConnected = false;
// Connected on the portable port (set by the lot code).
inline bool RQ197XPortableConnected = false;

} // namespace Globals
