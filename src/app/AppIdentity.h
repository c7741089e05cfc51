#pragma once
// Application identity (product, version text, company, folder) and window
// centring.
#include <QString>

class QWidget;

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

// Offset (twips) that centres a window of the given extent on a screen of the
// given extent: the difference halved, the fraction dropped toward zero.
int CenteredOffset(int screenTwips, int windowTwips);

// Centres the window on its screen.
void CenterForm(QWidget* window);

} // namespace ArkiFunz
