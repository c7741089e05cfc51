/*
 * Connects the shell to the portable meter window and holds the helpers that status reads and
 * failure messages share. InstallPortableLink fills three service slots, and each one looks up the
 * current Fprinter when called and does nothing if there is none.
 */
#include "portable/PortableLink.h"

#include "core/Globals.h"
#include "portable/Fprinter.h"
#include "core/Trace.h"
#include "core/Subsystems.h"
#include "portable/DebugWindow.h"
#include "portable/Fpsettings.h"
#include "dialogs/LotDir.h"
#include "core/link/PrinterCommands.h"
#include "platform/clock/Waits.h"
#include "portable/LotReply.h"
#include "platform/ui/Prompts.h"

#include <QMdiArea>

namespace portable {

LinkSeams& Seams()
{
    // Built on the first call and shared from then on; callers get a reference, so a seam assigned
    // through it is seen by later callers.
    static LinkSeams seams;
    return seams;
}

void TellFailure(const QString& text, int style)
{
    if (!platform::WaitCancelled() && !DisconnectAfterLotAsked())
        platform::ui::MsgBox(text, style);
}

int StatusBranch(const QString& model)
{
    // Outer blanks are dropped, but case and inner blanks count: " RQ 53704 " gives 3, while "rq
    // 53704" falls through to 7.
    const QString m = model.trimmed();
    auto is = [&m](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (m == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"Y 791", "RQ 56246-77"}))
        return 1;
    if (is({"RQ 53714", "PH 984", "RQ 53784", "RQ 55711"}))
        return 2;
    if (is({"RQ 53704"}))
        return 3;
    if (is({"KT 640", "RQ 53604"}))
        return 4;
    if (is({"PH 614", "RQ 53964", "RQ 53914"}))
        return 5;
    if (is({"RQ 53347", "RQ 53341", "RQ 53374", "RQ 53394", "RQ 53314"}))
        return 6;
    // An empty or unlisted model also ends here, so a new model gets this branch until its name is
    // added above.
    return 7;
}

void InstallPortableLink()
{
    app::ShellServices& services = app::Services();
    services.get_printercmd = [] {
        if (Fprinter* w = Fprinter::instance())
            w->get_printercmd();
    };
    services.SendEndCommand = [] {
        if (Fprinter* w = Fprinter::instance()) {
            // An answer the meter may still owe comes first, so that the end
            // command never meets a reply on its way.
            w->SettleBeforeEnd();
            w->set_cmd(Globals::PrinterCommands.endcmd, QString(), false);
        }
    };
    services.printer_unconnect = [] {
        if (Fprinter* w = Fprinter::instance())
            w->printer_unconnect();
    };
    InstallStatusWindows();
}

} // namespace portable

void Fprinter::ShowSerialTrace()
{
    // A trace window that is already open is reused and brought to the front, and tracing is
    // switched on again for it.
    DebugWindow* window = DebugWindow::instance();
    if (!window)
        window = new DebugWindow();
    window->show();
    window->raise();
    // The window clears the switch when it loads; the trace runs from now
    // on until the window is closed.
    Globals::DebugTraceOn = true;
}
