#pragma once
// A serial device on Linux: a UART, a USB serial adapter or a pseudo-terminal.
// Raw mode, the baud rate and framing of the settings, no flow control; the
// device is held exclusively (TIOCEXCL and an advisory lock) while open.
// The line discipline marks a received break and a byte with a framing or
// parity error in the input (PARMRK: 0xFF 0x00 0x00 and 0xFF 0x00 byte) and
// doubles a 0xFF data byte; read() takes the marks out as line events and
// gives the data bytes as they were sent. A pseudo-terminal carries no
// break or framing error, only the doubled 0xFF.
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
    QList<int> takeLineEvents() override;
    int descriptor() const override { return m_fd; }
    void setReadyThreshold(int count) override;
    void pushOutput() override;
    bool outputBlocked() const override { return !m_queue.isEmpty(); }

    const QString& device() const { return m_device; }

private:
    // Looks at the descriptor without waiting; notes a hang-up.
    void checkHangUp();
    void markLost();
    qint64 kernelOutQueue() const;
    // Sets VMIN, which holds back poll()'s readiness until that many bytes
    // wait (0 and 1 both report the first byte); reads never block here.
    void setMinimumInput(int count);

    QString m_device;
    int m_fd = -1;
    int m_baud = 9600;
    int m_bitsPerByte = 10;
    bool m_lost = false;
    QByteArray m_queue;   // output the device did not take yet
    char m_parity = 'N';
    int m_markState = 0;  // 1 after 0xFF, 2 after 0xFF 0x00
    int m_readyThreshold = 1;
    QList<int> m_events;
};

// Takes the PARMRK marks out of raw input: data bytes come back as sent, the
// marks become CommEvent values (1001 break; 1004 framing error, or 1009
// with parity on; the byte of such an error stays in the data). state holds
// an escape cut off at the end of raw (0 none) for the next call.
QByteArray decodeMarkedInput(const QByteArray& raw, int& state, char parity, QList<int>& events);

// Whether the baud rate can be set on a Linux serial device.
bool isSupportedBaud(int baud);
// Those rates, from the lowest.
QList<int> supportedBauds();

} // namespace platform::comm
