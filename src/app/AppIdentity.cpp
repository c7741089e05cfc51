/*
 * Fills the Globals strings for product name, version text, company and folder, and centres
 * windows. InitAppIdentity must run before those strings are read. CenterForm needs none of them,
 * only Qt's screen geometry.
 */
#include "app/AppIdentity.h"

#include "app/Globals.h"
#include "app/ShellGlobals.h"
#include "platform/os/AppFolder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
    // The tag matches in any case but is appended as written: 1, 0 and "beta 2" give "1.0 - beta
    // 2", while other comments leave "1.0".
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

int CenteredOffset(int screenTwips, int windowTwips)
{
    // Negative when the window is larger, so the overhang is split: 800 and 1000 give -100.
    return (screenTwips - windowTwips) / 2;
}

void CenterForm(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Pixel and twip extents are proportional, so the rule applies to pixels.
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    // Adding the screen's origin keeps the window on its own monitor: x 1920, width 1920 and an
    // 800 wide frame give 2480.
    window->move(area.x() + CenteredOffset(area.width(), size.width()),
                 area.y() + CenteredOffset(area.height(), size.height()));
}

} // namespace ArkiFunz
