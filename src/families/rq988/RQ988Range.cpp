// The RQ 988 range change: "CHR " and the range code, then a fresh reading.
#include "families/rq988/RQ988Code.h"

#include "core/ModelText.h"
#include "core/ShellGlobals.h"
#include "core/link/BenchGlobals.h"
#include "views/FamilyLink.h"
#include "platform/basic/Basic.h"
#include "platform/cursor/MousePointer.h"
#include "workbook/RQ988Globals.h"

namespace RQ988Code {

// A change counts when it jumps over 3: from modes up to 2 to a code of 4 or more, or back. From 1
// to 5 gives true; from 3 to 5 or from 1 to 3 gives false.
bool SkipsReadings(int previousMode, int code)
{
    return (code >= 4 && previousMode <= 2) || (code <= 2 && previousMode >= 4);
}

void ChangeRange(int16_t code)
{
    using namespace platform::ui;
    using app::D;
    // Read before the exchange, because LcdRefresh overwrites RQ988Mode from the reply it decodes.
    const int previousMode = Globals::RQ988Mode;
    benchlink::Link* link = AttachedLink();
    bool answered = false;
    try {
        setScreenMousePointer(MousePointer::Hourglass);
        QString kept;
        if (link)
            kept = link->view().putmsg(D(305) + QStringLiteral(" ! ") + D(306));
        answered = BenchCommand(QStringLiteral("CHR ") + QString::number(code));
        if (answered) {
            // Set before the fresh sample is fetched, since LcdRefresh tests this flag to decide
            // whether to ignore a reading.
            Globals::RQ988SkipReadings = SkipsReadings(previousMode, code);
            link = AttachedLink();
            if (link) {
                link->get_sample();
                link->lcd_refresh();
            }
            CheckModeMenu();
            setScreenMousePointer(Globals::DefaultMousePointer);
            if (link)
                link->view().putmsg(kept);
            return;
        }
    } catch (const basic::RuntimeError&) {
        // An error after the answer, for example while the sample is fetched, also lands here and
        // ends in the disconnect below.
        answered = false;
    }
    setScreenMousePointer(Globals::DefaultMousePointer);
    // One message per failure: a transaction that ran out of tries has said
    // so already.
    if (!ExchangeFailureShown())
        ShowFailureMessage();
    if ((link = AttachedLink()))
        link->bench_unconnect();
}

} // namespace RQ988Code
