#pragma once
// Profile (INI) files with the semantics of the Windows profile functions:
//  - "[Section]" lines open a section; "key=value" lines belong to the last
//    section opened; lines before the first section and lines starting with
//    ';' are never found;
//  - section and key names match case-insensitively, surrounding blanks
//    ignored; the first matching section is the one used, and in it the first
//    matching key;
//  - a value is the text after the first '=', blanks at both ends removed,
//    and one pair of matching quotes ('...' or "...") around it removed;
//  - lines end at CR LF, LF or CR; the last line needs no line end;
//  - a file is read and parsed once and then again only when it changed
//    (another inode, size, modification or change time), so several writers
//    of one file stay consistent and a value looked up again costs no read;
//  - texts are bytes in the file's code page, passed through unchanged.
// A write changes only the line of the key (or adds a line, or a section at
// the end), keeping every other byte of the file. It writes a temporary file
// beside the target and renames it over the target, so a failed or
// interrupted write leaves the previous file whole.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace platform::profile {

// The value of the key, or nothing when the file, the section or the key is
// missing. A key present with an empty value gives an empty array.
std::optional<QByteArray> readValue(const QString& file, const QByteArray& section,
                                    const QByteArray& key);

// Every key line of the section (the first section of that name) with its
// value as readValue gives it, in the order of the file, names alike
// included. Empty when the file or the section is missing. One look-up for
// a reader of many keys of one section.
std::vector<std::pair<QByteArray, QByteArray>> readSection(const QString& file, const QByteArray& section);

// GetPrivateProfileString: the value, or the default (without its trailing
// blanks) when missing, cut to bufferSize - 1 bytes as a buffer of that size
// holds it. Returns the bytes the buffer receives.
QByteArray getString(const QString& file, const QByteArray& section, const QByteArray& key,
                     const QByteArray& defaultValue, int bufferSize);

// WritePrivateProfileString: sets the key to the value (cut at a NUL byte),
// creating the file, the section and the key as needed. Returns false when the
// file could not be written (read-only file or folder, missing folder, full
// disk); the file is then unchanged and *error (when given) names the file and
// the reason.
bool writeString(const QString& file, const QByteArray& section, const QByteArray& key,
                 const QByteArray& value, QString* error = nullptr);

// A batch of profile writes. While a batch lives, writeString keeps its
// changes in memory, the file parsed once, and every reader sees them; when
// the outermost batch ends each changed file is written once, as one atomic
// replacement. writeString still refuses at once a file that cannot be
// written (read-only file or folder, missing folder, no regular file); a
// failure of the final write (a full disk) is what commit() returns. Batches
// belong to the thread that runs the program's windows.
class WriteBatch {
public:
    WriteBatch();
    // Commits when this is the outermost batch; failures are then lost
    // unless commit() was called first.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    // Writes the changed files now (only the outermost batch writes); the
    // failures, each naming the file and the reason, empty when all went well.
    QStringList commit();

private:
    bool m_outermost;
};

} // namespace platform::profile
