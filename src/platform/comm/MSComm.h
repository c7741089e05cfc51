#pragma once
// The serial port control: the properties and the OnComm event that the
// program's links use, over a TtyLink (a real or pseudo terminal) or a
// LoopLink (an in-process peer).
//
// The receive buffer is the device's queue (InBufferCount is FIONREAD plus
// what the control already took from the device); the output count is the
// device's send queue (TIOCOUTQ plus what the device did not take yet).
// Readers that wait for a reply sleep on the device with WaitForInput, a
// wait on a meter (platform/clock/Waits.h). OnComm is raised from the event
// loop only, never inside such a wait, while RThreshold is above 0; on a
// terminal the program wakes for it once RThreshold characters wait, not at
// each one.
#include "platform/comm/CommError.h"
#include "platform/comm/Link.h"
#include "platform/comm/OwedAnswers.h"
#include "platform/comm/PortMap.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;

namespace platform::comm {

// Settings text "9600,n,8,1": baud, parity letter (n, e, o, m, s in either
// case), data bits, stop bits (1, 1.5, 2). Empty when the text is malformed.
std::optional<LineSettings> parseSettings(const QString& text);

constexpr int comInputModeText = 0;
constexpr int comInputModeBinary = 1;

// CommEvent values.
constexpr int comEvSend = 1;
constexpr int comEvReceive = 2;
constexpr int comEvCTS = 3;
constexpr int comEvDSR = 4;
constexpr int comEvCD = 5;         // carrier lost: here, the device went away
constexpr int comEvRing = 6;
constexpr int comEvEOF = 7;
constexpr int comEventBreak = 1001;
constexpr int comEventFrame = 1004;
constexpr int comEventOverrun = 1006;
constexpr int comEventRxOver = 1008;
constexpr int comEventRxParity = 1009;
constexpr int comEventTxFull = 1010;

// The port numbers a port takes: 1 to HighestCommPort.
inline constexpr int HighestCommPort = 255;

class MSComm : public QObject {
    Q_OBJECT
public:
    explicit MSComm(QObject* parent = nullptr);
    ~MSComm() override;

    // Port number, 1 to HighestCommPort (8002 otherwise); not while open (8000).
    int CommPort() const { return m_commPort; }
    void setCommPort(int port);
    // Whether the number names a serial port or a serial USB adapter.
    PortKind portKind() const { return m_kind; }
    void setPortKind(PortKind kind);
    // The device the port number maps to now.
    QString device() const;

    // The settings text as given; a malformed text raises 380, a rate or
    // size the device cannot take raises 8007 / 8008 when applied.
    QString Settings() const { return m_settings; }
    void setSettings(const QString& text);

    // Opening an open port raises 8005, a missing device 8002, a device held
    // by another program 8010; closing a closed port raises 8012.
    bool PortOpen() const { return m_link != nullptr; }
    void setPortOpen(bool open);

    int InputMode() const { return m_inputMode; }
    void setInputMode(int mode);
    bool NullDiscard() const { return m_nullDiscard; }
    void setNullDiscard(bool discard) { m_nullDiscard = discard; }
    int RThreshold() const { return m_rThreshold; }
    void setRThreshold(int count);
    // Receive events at most once per this many ms (0, the default: as soon
    // as RThreshold characters wait). After the event loop took new
    // characters from a device, the control leaves the device alone for the
    // interval, the device holding what arrives meanwhile (a terminal keeps
    // 4 KiB), and then takes what waits at once. Readers are not held back.
    // Lasts until the port closes. A loop link raises its events as the
    // virtual clock moves on, whatever the interval.
    int ReceiveInterval() const { return m_receiveInterval; }
    void setReceiveInterval(int ms);
    // Characters one Input takes; 0 takes everything.
    int InputLen() const { return m_inputLen; }
    void setInputLen(int count);

    // Characters waiting; setting 0 discards them.
    int InBufferCount();
    void setInBufferCount(int count);
    // Takes the waiting characters: as text, one character per byte, or as
    // the bytes themselves. Both read the same queue whatever InputMode says.
    QString Input();
    QByteArray InputBytes();

    // Sends a text (one byte per character; characters beyond 255 become
    // "?") or bytes. Never waits. Once the user ended the wait of the
    // operation on the link it sends nothing: the operation is over.
    void Output(const QString& text);
    void Output(const QByteArray& bytes);
    void Output(const char* text) { Output(QByteArray(text)); }
    // Characters not sent yet; setting 0 discards them.
    int OutBufferCount();
    void setOutBufferCount(int count);

    int CommEvent() const { return m_commEvent; }

    // Sleeps on the device until input waits, the device goes away or ms
    // have passed; true when there is input (or the device is gone, which
    // the next read reports). Never spins; ended by the user: false at once.
    bool WaitForInput(int ms);
    // For a reader whose reply is on the line: sleeps ms without waking at
    // each character (the device gathers them meanwhile), then takes what
    // came; true when input waits. Ended by the user: false at once.
    bool NapForInput(int ms);
    // The time count characters take on the line at the port's settings, in
    // ms, rounded up.
    int LineTimeMs(int count) const;
    // Sleeps until the output queue is empty or ms have passed.
    bool WaitForOutput(int ms);

    // When the port last took characters from the device (the tick count;
    // the opening of the port before any): the line has been quiet since
    // then while nothing waits.
    qint64 lastArrivalMs() const { return m_lastArrival; }

    // The answers the meter on this port still owes (see OwedAnswers.h);
    // forgotten whenever the port opens or closes.
    OwedAnswers& owedAnswers() { return m_owedAnswers; }

Q_SIGNALS:
    // Raised from the event loop while RThreshold is above 0, with CommEvent:
    // comEvReceive when new characters arrived and at least RThreshold wait;
    // comEventRxOver once when the receive buffer is full (the device keeps
    // the rest until it is read); comEvCD once when the device went away.
    // A loop link raises them as the virtual clock moves on. Whatever
    // RThreshold says: comEventBreak for a received break, comEventFrame
    // (comEventRxParity) for a byte received with a framing (parity) error,
    // once the control has read the input that carried them.
    void OnComm();

private:
    void closeLink();
    Link& openLink(int errorIfClosed = CommErr::PortNotOpen) const;
    // Moves what the device received into the receive buffer.
    void pull();
    void failIfLost();
    void onArrival();
    void scheduleArrival();
    void updateNotifiers();
    void updateReadyThreshold();
    void rest();
    void endRest();
    void raiseEvent(int event);
    void takeLineEvents(Link& link);
    void deliverLineEvents();

    int m_commPort = 1;
    PortKind m_kind = PortKind::Serial;
    QString m_settings = QStringLiteral("9600,n,8,1");
    LineSettings m_line;
    int m_inputMode = comInputModeText;
    bool m_nullDiscard = false;
    int m_rThreshold = 0;
    int m_inputLen = 0;
    int m_commEvent = 0;

    std::unique_ptr<Link> m_link;
    QByteArray m_in;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    int m_receiveInterval = 0;
    QTimer* m_restTimer = nullptr;   // while it runs the device is left alone
    bool m_arrivalPosted = false;
    bool m_lostReported = false;
    bool m_overflowReported = false;
    QList<int> m_lineEvents;
    bool m_lineEventsPosted = false;
    qint64 m_lastArrival = 0;
    OwedAnswers m_owedAnswers{this};
};

} // namespace platform::comm
