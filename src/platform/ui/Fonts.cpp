#include "platform/ui/Fonts.h"

#include "platform/os/HeapPages.h"
#include "platform/os/Processors.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <fontconfig/fontconfig.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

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

// The load of the font configuration, on a thread of its own. Once the
// application object is made, the same thread fills the application's font
// database from it. The thread is joined as the program ends.
struct FontConfigurationLoad {
    std::mutex lock;
    std::condition_variable changed;
    bool configured = false;   // the configuration is read
    bool fillAsked = false;    // the application object is made
    bool ending = false;
    std::atomic<bool> filled{false};
    pthread_t thread{};
    bool started = false;
    ~FontConfigurationLoad()
    {
        if (!started)
            return;
        {
            const std::lock_guard<std::mutex> hold(lock);
            ending = true;
        }
        changed.notify_all();
        pthread_join(thread, nullptr);
    }
    void run()
    {
        platform::os::RunAnywhere();
        platform::os::ThreadHeapInLargePages();
        FcInit();
        std::unique_lock<std::mutex> hold(lock);
        configured = true;
        changed.notify_all();
        changed.wait(hold, [this] { return fillAsked || ending; });
        if (ending)
            return;
        hold.unlock();
        QFontDatabase::families();
        hold.lock();
        filled = true;
        changed.notify_all();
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
    static bool asked = false;
    if (asked)
        return;
    asked = true;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    platform::os::StartElsewhere(&attributes);
    auto run = [](void* loading) -> void* {
        static_cast<FontConfigurationLoad*>(loading)->run();
        return nullptr;
    };
    load.started = pthread_create(&load.thread, &attributes, run, &load) == 0;
    pthread_attr_destroy(&attributes);
    if (!load.started) {
        FcInit();
        load.configured = true;
    }
}

void WaitForFontConfiguration()
{
    FontConfigurationLoad& load = fontConfiguration();
    std::unique_lock<std::mutex> hold(load.lock);
    load.changed.wait(hold, [&load] { return load.configured || !load.started; });
}

void FillFontDatabaseEarly()
{
    static bool asked = false;
    if (asked || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    asked = true;
    FontConfigurationLoad& load = fontConfiguration();
    if (load.started) {
        {
            const std::lock_guard<std::mutex> hold(load.lock);
            load.fillAsked = true;
        }
        load.changed.notify_all();
        return;
    }
    platform::os::StartBesideWindows([] {
        WaitForFontConfiguration();
        QFontDatabase::families();
    });
}

void WaitForFontDatabase()
{
    FontConfigurationLoad& load = fontConfiguration();
    {
        std::unique_lock<std::mutex> hold(load.lock);
        if (!load.fillAsked) {
            hold.unlock();
            WaitForFontConfiguration();
            return;
        }
        if (load.filled)
            return;
    }
    // The fill takes a few milliseconds. The window thread keeps its processor
    // meanwhile where there are others: a processor of a virtual machine that
    // went to sleep takes long to wake again.
    if (std::thread::hardware_concurrency() > 1) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (!load.filled.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }
    std::unique_lock<std::mutex> hold(load.lock);
    load.changed.wait(hold, [&load] { return load.filled.load() || load.ending; });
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
