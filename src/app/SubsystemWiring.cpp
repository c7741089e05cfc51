#include "app/SubsystemWiring.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "core/ModelText.h"
#include "core/Subsystems.h"
#include "bench/FbenchLink.h"
#include "database/Install.h"
#include "graph/Metafile.h"
#include "platform/book/BookRender.h"
#include "platform/book/SheetCaption.h"
#include "platform/book/Workbook.h"
#include "portable/PortableLink.h"
#include "platform/comm/PortMap.h"

#include <QString>

namespace app {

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
    SetEndProgramHandler({});
}

} // namespace app
