#pragma once
// Replacing a file as one step. Every file the programs write over a previous
// version (workbooks, text exports, profile files, win.ini, databases copied
// by the setup program) is written here: the new content goes to a temporary
// file beside the target, every write and the final flush are checked, the
// data is synced to the disk, and only then is the temporary file renamed over
// the target. On any failure the temporary file is removed, the previous file
// stays as it was, and a run-time error names the file and the system's
// reason:
//   61 "Disk full"       (no space left, quota, file size limit)
//   70 "Permission denied" (read-only file, folder or file system)
//   76 "Path not found"  (missing folder)
//   75 "Path/File access error" (anything else)
// Its description reads: Cannot write "<path>": <reason>.
// A target that exists and is a FIFO, a device or a socket is never
// replaced: 75, "... it is not a regular file ...".
#include "platform/basic/RuntimeError.h"

#include <QByteArray>
#include <QString>

namespace platform::os {

// The error raised when a file could not be written: it names the file
// (as the caller gave it) and the system's reason for the program's own
// message.
class WriteFailed : public basic::RuntimeError {
public:
    WriteFailed(int number, QString description, QString path, QString reason)
        : RuntimeError(number, std::move(description)), m_path(std::move(path)), m_reason(std::move(reason))
    {
    }
    const QString& path() const noexcept { return m_path; }
    const QString& reason() const noexcept { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// Writes bytes as the whole new content of path (created when missing; an
// existing file keeps its permissions). Raises WriteFailed (basic::RuntimeError
// 52 for an empty name).
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Raises 75 when path (a symbolic link followed) is a FIFO, a device or a
// socket; for writers that replace a file in their own way.
void refuseSpecialTarget(const QString& path);

// Copies the file from over the file to in the same way. Raises
// basic::RuntimeError (53 "File not found" when from cannot be read).
void copyFileAtomically(const QString& from, const QString& to);

} // namespace platform::os
