#pragma once
// The transport under the serial control: a real device (TtyLink) or an
// in-process peer (LoopLink). A link moves bytes and reports its queues; the
// control above it keeps the receive buffer, the events and the properties.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace platform::comm {

// Line settings parsed from a settings text such as "9600,n,8,1".
struct LineSettings {
    int baud = 9600;
    char parity = 'N';     // 'N', 'E', 'O', 'M' or 'S'
    int dataBits = 8;      // 4 to 8
    int stopBits10 = 10;   // 10, 15 or 20 (tenths of a bit)
    bool operator==(const LineSettings&) const = default;
};

// The bits one character takes on the line: start, data, parity and stop.
inline int BitsPerCharacter(const LineSettings& s)
{
    return 1 + s.dataBits + (s.parity == 'N' ? 0 : 1) + (s.stopBits10 > 10 ? 2 : 1);
}

class Link {
public:
    virtual ~Link() = default;

    // Opens the device; throws basic::RuntimeError with the port's error
    // numbers (missing device, busy device, unsupported settings).
    virtual void open(const LineSettings& settings) = 0;
    virtual void close() = 0;
    // Applies new settings to the open device (throws like open).
    virtual void apply(const LineSettings& settings) = 0;

    // Bytes received and not read yet (FIONREAD).
    virtual qint64 available() = 0;
    // Reads up to max bytes without waiting.
    virtual QByteArray read(qint64 max) = 0;
    // Queues the bytes for sending; never blocks.
    virtual void write(const QByteArray& bytes) = 0;
    // Bytes queued and not yet sent (own queue plus TIOCOUTQ).
    virtual qint64 pending() = 0;
    virtual void discardOutput() = 0;
    virtual void discardInput() = 0;

    // Sleeps until input is available, the device is gone, or ms have
    // passed; true when input is available or the device is gone.
    virtual bool waitReadable(qint64 ms) = 0;
    // Sleeps until the output queue is empty or ms have passed; true when
    // it is empty.
    virtual bool waitWritten(qint64 ms) = 0;

    // True once the device has gone away (unplugged adapter, closed peer).
    virtual bool lost() = 0;

    // Line conditions met in the input read so far and not taken yet, as
    // CommEvent values in order: a received break (1001), a framing error
    // (1004) or a parity error (1009).
    virtual QList<int> takeLineEvents() { return {}; }

    // Links without a descriptor call this when bytes arrived by themselves
    // (for instance when virtual time moved on); the control then raises its
    // receive event from the event loop.
    virtual void setArrivalCallback(std::function<void()> callback) { (void)callback; }

    // The descriptor to watch for arrivals from the event loop, or -1.
    virtual int descriptor() const { return -1; }
    // The descriptor reports input to a watcher only once this many bytes
    // (1 to 255) wait, so that a watcher wakes at its threshold instead of
    // at each byte; a wait for input (waitReadable) still wakes at the first
    // byte. Links without a descriptor take no notice.
    virtual void setReadyThreshold(int count) { (void)count; }
    // Moves queued output on when the descriptor became writable.
    virtual void pushOutput() {}
    // Whether queued output waits for the descriptor to become writable.
    virtual bool outputBlocked() const { return false; }
};

} // namespace platform::comm
