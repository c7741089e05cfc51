#pragma once
// Files that are not regular files (a FIFO, a folder, a device), standing
// where the program reads one.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

// Makes path a FIFO without a writer ("fifo") or a folder ("folder"), or
// returns /dev/zero for "zero"; the path to read. Empty when it failed.
QString MakeNonRegularFile(const QString& kind, const QString& path);

// Should the code under test wait on the FIFO for a writer, one comes after
// about two seconds and writes bytes, so that such a test ends with a
// failure instead of hanging. Stops when it goes; does nothing for a path
// that is no FIFO.
class FifoWriterLater {
public:
    FifoWriterLater(const QString& fifo, const QByteArray& bytes);
    ~FifoWriterLater();
    FifoWriterLater(const FifoWriterLater&) = delete;
    FifoWriterLater& operator=(const FifoWriterLater&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
