#pragma once
// Application identity: product, version text, company, folder.
#include <QString>

namespace ArkiFunz {

// The program's version information.
struct VersionInfo {
    QString productName;
    int major = 0;
    int minor = 0;
    QString comments;
    QString companyName;
};

// The version information built into this program.
VersionInfo ProgramVersionInfo();

// "major.minor", followed by " - " and the trimmed comments when the first
// four characters of the comments, trimmed and upper-cased, read "BETA".
QString ComposeVersionText(int major, int minor, const QString& comments);

// Sets AppProductName, AppVersionText, AppCompanyName and AppFolder.
void InitAppIdentity();

} // namespace ArkiFunz
