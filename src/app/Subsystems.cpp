#include "app/Subsystems.h"

#include "app/Globals.h"
#include "app/IniFiles.h"
#include "app/ModelText.h"
#include "bench/Fbench.h"
#include "bench/link/FbenchLink.h"
#include "database/Install.h"
#include "graph/Metafile.h"
#include "platform/basic/RuntimeError.h"
#include "platform/book/BookRender.h"
#include "platform/book/SheetCaption.h"
#include "platform/book/Workbook.h"
#include "portable/PortableLink.h"
#include "platform/comm/PortMap.h"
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

void RegisterSubsystems()
{
    // Port n is the device named by [Ports] COMn (USBn) of 8944.ini when set.
    platform::comm::setPortLookup([](const QString& key) {
        const QString device = ArkiFunz::ReadIni(QStringLiteral("Ports"), key, Globals::IniPath);
        return ArkiFunz::IsMissingIniValue(device) ? QString() : device;
    });
    // Each subsystem fills its slots of Services() here.
    benchlink::InstallBenchLink();
    portable::InstallPortableLink();
    database::InstallLoggerDatabases();
    // Pictures of workbooks read from files are the graph's metafiles.
    platform::book::Workbook::SetPictureRenderer(&graph::RenderMetafile);
    platform::book::SetUnplayablePictureNote([] { return D(599); });
    // A sheet without a name shows its tab in the user's language.
    platform::book::SetUnnamedSheetCaption([](int n) {
        const QString word = D(587);
        return word.isEmpty() ? QString() : word + QString::number(n);
    });
}

void WithdrawSubsystems()
{
    Services() = ShellServices{};
    platform::comm::setPortLookup({});
    platform::book::Workbook::SetPictureRenderer({});
    platform::book::SetUnplayablePictureNote({});
    platform::book::SetUnnamedSheetCaption({});
    endHandler() = nullptr;
}

void Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const platform::ui::ScriptedPrompts::Unexpected&) {
        throw;   // a test's script stops the code under test
    } catch (const basic::RuntimeError& e) {
        platform::ui::MsgBox(e.description(), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
    } catch (const std::exception& e) {
        platform::ui::MsgBox(QString::fromLocal8Bit(e.what()), platform::ui::Mb::OKOnly | platform::ui::Mb::Critical);
    }
}

void EndProgram()
{
    g_programEnded = true;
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
