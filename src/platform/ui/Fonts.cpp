#include "platform/ui/Fonts.h"

#include "platform/os/Processors.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <fontconfig/fontconfig.h>
#include <future>
#include <pthread.h>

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

// The load of the font configuration, on a thread of its own; the thread is
// joined as the program ends.
struct FontConfigurationLoad {
    std::promise<void> done;
    std::shared_future<void> loaded;
    pthread_t thread{};
    bool started = false;
    ~FontConfigurationLoad()
    {
        if (started)
            pthread_join(thread, nullptr);
    }
};

FontConfigurationLoad& fontConfiguration()
{
    static FontConfigurationLoad load;
    return load;
}

} // namespace

void LoadFontConfigurationEarly()
{
    // The configuration loaded here is the one the font database of the
    // application takes up later (a second load at the same time would only
    // be thrown away). It is loaded beside the window thread, which makes
    // the application object meanwhile.
    FontConfigurationLoad& load = fontConfiguration();
    if (load.loaded.valid())
        return;
    load.loaded = load.done.get_future().share();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    platform::os::StartElsewhere(&attributes);
    auto run = [](void* loading) -> void* {
        platform::os::RunAnywhere();
        FcInit();
        static_cast<FontConfigurationLoad*>(loading)->done.set_value();
        return nullptr;
    };
    load.started = pthread_create(&load.thread, &attributes, run, &load) == 0;
    pthread_attr_destroy(&attributes);
    if (!load.started) {
        FcInit();
        load.done.set_value();
    }
}

void WaitForFontConfiguration()
{
    if (fontConfiguration().loaded.valid())
        fontConfiguration().loaded.wait();
}

void FillFontDatabaseEarly()
{
    static bool started = false;
    if (started || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    started = true;
    platform::os::StartBesideWindows([] {
        WaitForFontConfiguration();
        QFontDatabase::families();
    });
}

QRawFont systemRawFont(const QString& family, int pixelSize, bool bold)
{
    WaitForFontConfiguration();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return {};
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return {};
    QString file;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = QFile::decodeName(reinterpret_cast<const char*>(path));
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternDestroy(match);
    if (index != 0) {
        // A later face of a collection file: a raw font loads the first one,
        // so this face comes through the database after all.
        QFont font(family);
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        return QRawFont::fromFont(font);
    }
    return file.isEmpty() ? QRawFont() : QRawFont(file, pixelSize);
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
