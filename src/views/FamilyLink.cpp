/*
 * Chooses one message box from the global CommErrorState, which must still hold the failure's code
 * when this runs.
 */
#include "views/FamilyLink.h"

#include "core/ModelText.h"
#include "core/link/BenchGlobals.h"
#include "platform/ui/Prompts.h"

namespace benchlink {

void ShowStateMessage()
{
    using app::D;
    namespace Mb = platform::ui::Mb;
    const int16_t s = Globals::CommErrorState;
    // Puts the advice D(211) on a line of its own.
    const QString cr(QChar(13));
    if (s == 6)
        platform::ui::MsgBox(D(215) + cr + D(211), Mb::OKOnly + Mb::Exclamation);
    else if (s == 7 || s == 8)
        platform::ui::MsgBox(D(210) + cr + D(211), Mb::OKOnly + Mb::Exclamation);
    else
        platform::ui::MsgBox(D(25), Mb::OKOnly + Mb::Critical);
}

} // namespace benchlink
