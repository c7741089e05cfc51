#pragma once
// A serial device on Linux: a UART, a USB serial adapter or a pseudo-terminal.
// Raw mode, the baud rate and framing of the settings, no flow control; the
// device is held exclusively (TIOCEXCL and an advisory lock) while open.
#include "platform/comm/Link.h"

namespace platform::comm {

class TtyLink final : public Link {
public:
    explicit TtyLink(QString device);
    ~TtyLink() override;

    void open(const LineSettings& settings) override;
    void close() override;
    void apply(const LineSettings& settings) override;
    qint64 available() override;
    QByteArray read(qint64 max) override;
    void write(const QByteArray& bytes) override;
    qint64 pending() override;
    void discardOutput() override;
    void discardInput() override;
    bool waitReadable(qint64 ms) override;
    bool waitWritten(qint64 ms) override;
    bool lost() override;
    int descriptor() const override { return m_fd; }
    void pushOutput() override;
    bool outputBlocked() const override { return !m_queue.isEmpty(); }

    const QString& device() const { return m_device; }

private:
    // Looks at the descriptor without waiting; notes a hang-up.
    void checkHangUp();
    void markLost();
    qint64 kernelOutQueue() const;

    QString m_device;
    int m_fd = -1;
    int m_baud = 9600;
    int m_bitsPerByte = 10;
    bool m_lost = false;
    QByteArray m_queue;   // output the device did not take yet
};

// Whether the baud rate can be set on a Linux serial device.
bool isSupportedBaud(int baud);

} // namespace platform::comm
