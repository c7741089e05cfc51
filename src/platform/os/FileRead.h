#pragma once
// Reading a whole file that the user or another program may have put in the
// program's way. Only a regular file is read: a FIFO, a device (/dev/zero, a
// terminal) or a folder is refused without waiting on it (it is opened
// without blocking and checked before a byte is read). The file is read at
// most to the size it had when it was opened, into memory, so a file that
// grows without end costs no more and a file that another program cuts
// while it is read is noticed (it is never mapped, so a cut file cannot end
// the program).
#include <QByteArray>
#include <QString>

#include <functional>

namespace platform::os {

struct FileContent {
    enum Failure {
        None,       // bytes is the whole file
        Missing,    // no such file or folder
        NotRegular, // a folder, FIFO, device or socket
        Unreadable, // no permission or another system error
        TooLarge,   // larger than the limit; nothing was read
        Shrunk,     // ended before the size it had when opened (bytes: what was read)
    };
    Failure failure = None;
    QByteArray bytes;
    QString reason; // the system's reason, for a message (empty when None)
    bool ok() const { return failure == None; }
};

// Reads the whole regular file at path, at most maxSize bytes.
FileContent readRegularFile(const QString& path, qint64 maxSize);

// The same into memory the caller gives: room(size) is asked once, with the
// size the file had when it was opened (never 0), and returns a buffer of at
// least that many bytes (a caller with large files gives memory that costs
// fewer page faults than the heap's). The result's bytes stay empty; read
// tells how many bytes were read into the buffer.
FileContent readRegularFileInto(const QString& path, qint64 maxSize, const std::function<char*(qint64)>& room,
                                qint64& read);

} // namespace platform::os
