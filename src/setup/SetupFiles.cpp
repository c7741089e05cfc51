/*
 * Helpers for setup's files, profile entries and windows, called while the options window loads
 * and when the settings are saved. Profile text goes out as ANSI bytes and is decoded on the way
 * back, so reading and writing share one encoding. A new database takes two calls in order:
 * CheckInstrumentDatabase reads the candidate, then ReplaceFileByRename moves it over the
 * installed file. The second does not look at the content, so the check has to come first.
 */
#include "setup/SetupFiles.h"

#include "platform/basic/RuntimeError.h"
#include "platform/db/Database.h"
#include "platform/os/AppFolder.h"
#include "platform/basic/CodePage.h"
#include "platform/profile/Profile.h"
#include "platform/ui/Twips.h"

#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quenlow::ArkiFunz {

namespace {
// The setup program reads into a buffer of 255 characters.
constexpr int IniBufferSize = 255;
} // namespace

QString ReadAppIdentity()
{
    return platform::os::appFolder();
}

void CenterForm(QWidget* window)
{
    if (!window)
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = window->frameGeometry();
    // Centres the outer frame, title bar included. On a screen starting at x = 1920 and 1280 wide,
    // a 400 wide frame goes to 1920 + 440 = 2360; without area.left() it would land on another
    // screen.
    window->move(area.left() + (area.width() - frame.width()) / 2,
                 area.top() + (area.height() - frame.height()) / 2);
}

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

QString ReadIni(const QString& section, const QString& key, const QString& file)
{
    using platform::os::encodeAnsi;
    // The fallback takes the same encoding round trip as a stored value, so a missing key compares
    // equal to MissingIniValue in create_ini.
    return platform::os::decodeAnsi(platform::profile::getString(file, encodeAnsi(section), encodeAnsi(key),
                                                                 encodeAnsi(MissingIniValue), IniBufferSize));
}

bool WriteIni(const QString& section, const QString& key, const QString& value, const QString& file)
{
    using platform::os::encodeAnsi;
    return platform::profile::writeString(file, encodeAnsi(section), encodeAnsi(key), encodeAnsi(value));
}

bool ReplaceFileByRename(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The content must be on the disk before the new name points at it.
    const auto failed = [error] {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    const int fd = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed();
    if (::fsync(fd) != 0) {
        // close() may overwrite errno, so the reason of the failed fsync is put back before
        // failed() turns it into text.
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return failed();
    }
    ::close(fd);
    if (::rename(source.constData(), target.constData()) != 0)
        return failed();
    // Reached after a successful rename only: when the rename fails, the old database keeps its
    // journal files.
    for (const char* side : {"-journal", "-wal", "-shm"})
        QFile::remove(to + QLatin1String(side));
    // The new name itself becomes durable with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(to).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is no failure, because the rename has already taken place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool CheckInstrumentDatabase(const QString& path, QString* reason)
{
    const auto failed = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    try {
        const platform::db::Database db = platform::db::Database::open(path);
        platform::db::Recordset check = db.openQuery(QStringLiteral("PRAGMA quick_check"));
        // SQLite answers a single row "ok" for a sound file, otherwise rows describing the damage,
        // the first of which goes into the message. No row at all counts as damaged.
        const QString verdict = check.eof() ? QString() : check.value(0).toString();
        if (verdict != QLatin1String("ok"))
            return failed(QStringLiteral("'%1': the database file is damaged (%2).").arg(path, verdict));
        for (const char* table : {"Bench", "Printer", "Security", "LotTagsID"}) {
            if (!db.hasTable(QLatin1String(table)))
                return failed(QStringLiteral("'%1' has no table %2.").arg(path, QLatin1String(table)));
            // Opening a table reads every row of it: a damaged page shows.
            db.openTable(QLatin1String(table)).close();
        }
    } catch (const basic::RuntimeError& e) {
        // Errors thrown while opening, querying or reading become the same false result, so the
        // caller has one failure path.
        return failed(e.description());
    }
    return true;
}

} // namespace quenlow::ArkiFunz
