/*
 * Supplies the program's identity and copies it into Globals. InitAppIdentity has to run before
 * other code reads those values.
 */
#include "core/AppIdentity.h"

#include "core/Globals.h"
#include "core/ShellGlobals.h"
#include "platform/os/AppFolder.h"


namespace ArkiFunz {

VersionInfo ProgramVersionInfo()
{
    VersionInfo info;
    info.productName = QStringLiteral("8944");
    info.major = 1;
    info.minor = 0;
    info.comments = QString();
    info.companyName = QStringLiteral("8944 Laboratory Software");
    return info;
}

QString ComposeVersionText(int major, int minor, const QString& comments)
{
    QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    const QString trimmed = comments.trimmed();
    // The test takes the first four characters before trimming, so leading blanks count: "Beta 2"
    // with version 1.0 gives "1.0 - Beta 2", while two blanks before it leave "  Be" and no
    // suffix.
    if (!trimmed.isEmpty() && comments.left(4).trimmed().toUpper() == QLatin1String("BETA"))
        text += QStringLiteral(" - ") + trimmed;
    return text;
}

void InitAppIdentity()
{
    const VersionInfo info = ProgramVersionInfo();
    Globals::AppProductName = info.productName;
    Globals::AppVersionText = ComposeVersionText(info.major, info.minor, info.comments);
    Globals::AppCompanyName = info.companyName;
    // The folder always ends in a separator (appFolder() guarantees it).
    Globals::AppFolder = platform::os::appFolder();
}

} // namespace ArkiFunz
