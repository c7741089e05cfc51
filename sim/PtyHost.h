#pragma once
// Serves a simulated meter on a pseudo-terminal in real time: the program
// opens the pty's device path (slavePath) as its serial port. Cutting the
// line closes the pty, so the program sees its device go away.
#include "sim/Meter.h"

#include <atomic>
#include <thread>

namespace sim {

class PtyHost {
public:
    explicit PtyHost(Meter& meter, int baud = 9600);
    ~PtyHost();
    PtyHost(const PtyHost&) = delete;
    PtyHost& operator=(const PtyHost&) = delete;

    // Creates the pty; false (with errorText) when the system refuses.
    bool open();
    QString slavePath() const { return m_slavePath; }
    // Makes path a symbolic link to the pty's device (replacing an earlier
    // link there), so that the program's [Ports] entry can name a path that
    // stays the same from one run to the next; the link goes with the host.
    // False (with errorText) when path is something other than a link, or
    // the link cannot be made.
    bool linkAs(const QString& path);
    QString errorText() const { return m_error; }

    // Serves until stop is set or the line is cut (blocking).
    void run(const std::atomic<bool>& stop);
    // Serves on a thread of its own until stop() or the destructor.
    void start();
    void stop();
    // Closes the pty at once: the program's device goes away.
    void cut();
    bool isOpen() const { return m_master >= 0; }
    // Bytes the program wrote to the meter and the meter wrote to the
    // program since the host opened (or since resetCounts).
    qint64 bytesReceived() const { return m_received; }
    qint64 bytesSent() const { return m_sent; }
    void resetCounts()
    {
        m_received = 0;
        m_sent = 0;
    }

private:
    void closeMaster();

    Meter& m_meter;
    int m_baud;
    int m_master = -1;
    int m_keepSlave = -1;
    QString m_slavePath;
    QString m_link;
    QString m_error;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cut{false};
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};

} // namespace sim
