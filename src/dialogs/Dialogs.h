#pragma once
// Registers the settings and service dialogs in the window catalogue.
namespace dialogs {
void RegisterDialogs();
} // namespace dialogs
