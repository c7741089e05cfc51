#include "platform/ui/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <fontconfig/fontconfig.h>
#include <future>

namespace platform::ui {

namespace {

bool isDialogFont(const QString& name)
{
    static const QStringList names = {QStringLiteral("MS Sans Serif"), QStringLiteral("MS Shell Dlg"),
                                      QStringLiteral("MS Shell Dlg 2"), QStringLiteral("System")};
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

QFont::StyleHint styleHintOf(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n.startsWith(QLatin1String("courier")) || n.contains(QLatin1String("mono"))
        || n == QLatin1String("fixedsys") || n == QLatin1String("terminal"))
        return QFont::TypeWriter;
    if (n.startsWith(QLatin1String("times"))
        || (n.contains(QLatin1String("serif")) && !n.contains(QLatin1String("sans"))))
        return QFont::Serif;
    return QFont::SansSerif;
}

std::shared_future<void>& fontConfiguration()
{
    static std::shared_future<void> loaded;
    return loaded;
}

} // namespace

void LoadFontConfigurationEarly()
{
    // The configuration loaded here is the one the font database of the
    // application takes up later (a second load at the same time would only
    // be thrown away).
    if (!fontConfiguration().valid())
        fontConfiguration() = std::async(std::launch::async, [] { FcInit(); }).share();
}

void WaitForFontConfiguration()
{
    if (fontConfiguration().valid())
        fontConfiguration().wait();
}

QFont legacyFont(const QString& name, double pointSize, bool bold, bool italic)
{
    QFont font;
    if (isDialogFont(name)) {
        const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        const QFont general = gui ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont();
        font = general;
        const double base = general.pointSizeF() > 0 ? general.pointSizeF() : 9.0;
        font.setPointSizeF(pointSize > 0 ? pointSize * base / 8.25 : base);
    } else {
        font = QFont(name.trimmed());
        font.setStyleHint(styleHintOf(name));
        if (pointSize > 0)
            font.setPointSizeF(pointSize);
    }
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace platform::ui
