/*
 * Adds the settings, operations, range and serial number dialogs by calling each one's own
 * registration function.
 */
#include "dialogs/Dialogs.h"

#include "dialogs/ChangeRange.h"
#include "dialogs/Fbsettings.h"
#include "dialogs/RQ988Operations.h"
#include "dialogs/SerialNoFrm.h"

namespace dialogs {

void RegisterDialogs()
{
    RegisterSettingsDialog();
    RegisterOperationsDialog();
    RegisterRangeDialogs();
    RegisterSerialNumberWriter();
}

} // namespace dialogs
