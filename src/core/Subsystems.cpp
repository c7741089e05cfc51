/*
 * Holds the service slots the windows share, the way the program ends and the guard around event
 * handlers. The handler and the ended flag last for the whole run, so a test has to reset both
 * itself.
 */
#include "core/Subsystems.h"

#include "platform/basic/RuntimeError.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QHash>
#include <QWidget>

namespace app {

namespace {

std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}

bool g_programEnded = false;

} // namespace

ShellServices& Services()
{
    static ShellServices services;
    return services;
}

void Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const platform::ui::ScriptedPrompts::Unexpected&) {
        // Caught first, so that no later clause can turn it into a message box.
        throw;   // a test's script stops the code under test
    } catch (const basic::RuntimeError& e) {
        platform::ui::MsgBox(e.description(), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
    } catch (const std::exception& e) {
        platform::ui::MsgBox(QString::fromLocal8Bit(e.what()), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
    }
}

void EndProgram()
{
    // Set before the handler runs, so code called from it already sees ProgramEnded() as true.
    g_programEnded = true;
    // QCoreApplication::exit only asks the event loop to stop and then returns; callers must still
    // return themselves.
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::exit(0);
}

void SetEndProgramHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

bool ProgramEnded()
{
    return g_programEnded;
}

void ResetProgramEnded()
{
    g_programEnded = false;
}

} // namespace app
