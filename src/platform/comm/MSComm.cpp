#include "platform/comm/MSComm.h"

#include "platform/clock/Clock.h"
#include "platform/clock/Waits.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace platform::comm {

namespace {

// The receive buffer takes at most this much from the device between two
// reads; beyond it the device keeps the rest (a flood cannot eat memory).
constexpr qsizetype InBufferLimit = 1 << 20;

// The events of the port reach the program between its operations on the
// link, never inside a wait of one (its reader owns the input): from inside a
// wait the delivery is posted again, and so until the operation is over.
template <class F>
void postAgain(MSComm* port, F delivery)
{
    QMetaObject::invokeMethod(port, std::move(delivery), Qt::QueuedConnection);
}

} // namespace

std::optional<LineSettings> parseSettings(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return std::nullopt;
    const QString parity = parts[1].trimmed().toUpper();
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity))
        return std::nullopt;
    s.parity = char(parity.at(0).unicode());
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 4 || s.dataBits > 8)
        return std::nullopt;
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits10 = 10;
    else if (stop == QLatin1String("1.5"))
        s.stopBits10 = 15;
    else if (stop == QLatin1String("2"))
        s.stopBits10 = 20;
    else
        return std::nullopt;
    return s;
}

MSComm::MSComm(QObject* parent) : QObject(parent)
{
    m_line = *parseSettings(m_settings);
}

MSComm::~MSComm()
{
    closeLink();
}

void MSComm::closeLink()
{
    // The notifiers go before the descriptor they watch.
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_restTimer)
        m_restTimer->stop();
    m_receiveInterval = 0;
    if (!m_link)
        return;
    m_link->setArrivalCallback({});
    m_link->close();
    m_link.reset();
    m_in.clear();
    m_lineEvents.clear();
}

void MSComm::setCommPort(int port)
{
    if (m_link)
        raiseCommError(CommErr::PortOpened);
    if (port < 1 || port > HighestCommPort)
        raiseCommError(CommErr::InvalidPort, QString::number(port));
    m_commPort = port;
}

void MSComm::setPortKind(PortKind kind)
{
    if (m_link)
        raiseCommError(CommErr::PortOpened);
    m_kind = kind;
}

QString MSComm::device() const
{
    return devicePath(m_commPort, m_kind);
}

void MSComm::setSettings(const QString& text)
{
    const std::optional<LineSettings> parsed = parseSettings(text);
    if (!parsed)
        raiseCommError(CommErr::InvalidPropertyValue, text);
    if (m_link)
        m_link->apply(*parsed);
    m_line = *parsed;
    m_settings = text;
}

void MSComm::setPortOpen(bool open)
{
    if (open) {
        if (m_link)
            raiseCommError(CommErr::PortAlreadyOpen);
        std::unique_ptr<Link> link = makeLink(device());
        link->open(m_line);
        m_in.clear();
        m_owedAnswers.forget();
        m_lastArrival = platform::GetTickCount();
        m_lostReported = false;
        m_overflowReported = false;
        m_arrivalPosted = false;
        m_link = std::move(link);
        QPointer<MSComm> self(this);
        m_link->setArrivalCallback([self] {
            if (!self)
                return;
            if (self->m_link)
                self->takeLineEvents(*self->m_link);
            self->scheduleArrival();
        });
        updateNotifiers();
        return;
    }
    if (!m_link)
        raiseCommError(CommErr::DeviceNotOpen);
    closeLink();
    m_owedAnswers.forget();
}

void MSComm::setInputMode(int mode)
{
    if (mode != comInputModeText && mode != comInputModeBinary)
        raiseCommError(CommErr::InvalidPropertyValue, QString::number(mode));
    m_inputMode = mode;
}

void MSComm::setRThreshold(int count)
{
    if (count < 0)
        raiseCommError(CommErr::InvalidPropertyValue, QString::number(count));
    m_rThreshold = count;
    updateNotifiers();
}

void MSComm::setReceiveInterval(int ms)
{
    if (ms < 0)
        raiseCommError(CommErr::InvalidPropertyValue, QString::number(ms));
    if (ms == m_receiveInterval)
        return;
    m_receiveInterval = ms;
    // A rest under the former interval ends now: the device is watched again.
    endRest();
}

void MSComm::setInputLen(int count)
{
    if (count < 0)
        raiseCommError(CommErr::InvalidPropertyValue, QString::number(count));
    m_inputLen = count;
}

Link& MSComm::openLink(int errorIfClosed) const
{
    if (!m_link)
        raiseCommError(errorIfClosed);
    return *m_link;
}

void MSComm::pull()
{
    Link& link = openLink();
    qint64 n = link.available();
    if (n <= 0 || m_in.size() >= InBufferLimit) {
        takeLineEvents(link);
        return;
    }
    QByteArray bytes = link.read(std::min<qint64>(n, InBufferLimit - m_in.size()));
    if (!bytes.isEmpty())
        m_lastArrival = platform::GetTickCount();
    if (m_nullDiscard)
        bytes.replace('\0', QByteArray());
    m_in.append(bytes);
    updateReadyThreshold();
    takeLineEvents(link);
}

// What waits in the buffer counts towards the threshold: the device wakes the
// program once the rest has come.
void MSComm::updateReadyThreshold()
{
    if (!m_link)
        return;
    const qsizetype missing = m_rThreshold > 0 ? m_rThreshold - m_in.size() : 1;
    m_link->setReadyThreshold(int(std::clamp<qsizetype>(missing, 1, 255)));
}

void MSComm::takeLineEvents(Link& link)
{
    const QList<int> events = link.takeLineEvents();
    if (events.isEmpty())
        return;
    m_lineEvents.append(events);
    if (m_lineEventsPosted)
        return;
    m_lineEventsPosted = true;
    QMetaObject::invokeMethod(this, &MSComm::deliverLineEvents, Qt::QueuedConnection);
}

// Runs from the event loop only, never inside a reader's wait.
void MSComm::deliverLineEvents()
{
    if (platform::InsideWait()) {
        postAgain(this, [this] { deliverLineEvents(); });
        return;
    }
    m_lineEventsPosted = false;
    while (m_link && !m_lineEvents.isEmpty())
        raiseEvent(m_lineEvents.takeFirst());
}

void MSComm::failIfLost()
{
    if (m_in.isEmpty() && openLink().lost())
        raiseCommError(CommErr::ReadError, device() + QStringLiteral(": the device is gone"));
}

int MSComm::InBufferCount()
{
    pull();
    failIfLost();
    // Once the user ended the operation the port reads as silent until it is
    // over: every reader ends as on a quiet meter, with what it has.
    if (platform::WaitCancelled())
        return 0;
    return int(m_in.size());
}

void MSComm::setInBufferCount(int count)
{
    if (count != 0)
        raiseCommError(CommErr::InvalidPropertyValue, QString::number(count));
    openLink().discardInput();
    m_in.clear();
    updateNotifiers();
}

QByteArray MSComm::InputBytes()
{
    // A meter that sends without end keeps its reader here, not in a wait.
    platform::YieldPoint();
    openLink();
    pull();
    failIfLost();
    if (platform::WaitCancelled())
        return {};
    const qsizetype take = m_inputLen > 0 ? std::min<qsizetype>(m_inputLen, m_in.size()) : m_in.size();
    QByteArray out = m_in.left(take);
    m_in.remove(0, take);
    updateNotifiers();
    return out;
}

QString MSComm::Input()
{
    return QString::fromLatin1(InputBytes());
}

void MSComm::Output(const QString& text)
{
    Output(text.toLatin1());
}

void MSComm::Output(const QByteArray& bytes)
{
    Link& link = openLink();
    if (platform::WaitCancelled())
        return;
    if (link.lost())
        raiseCommError(CommErr::ReadError, device() + QStringLiteral(": the device is gone"));
    link.write(bytes);
    updateNotifiers();
}

int MSComm::OutBufferCount()
{
    Link& link = openLink();
    if (link.lost())
        raiseCommError(CommErr::ReadError, device() + QStringLiteral(": the device is gone"));
    return int(std::min<qint64>(link.pending(), INT_MAX));
}

void MSComm::setOutBufferCount(int count)
{
    if (count != 0)
        raiseCommError(CommErr::InvalidPropertyValue, QString::number(count));
    openLink().discardOutput();
    updateNotifiers();
}

bool MSComm::WaitForInput(int ms)
{
    openLink();
    pull();
    if (!m_in.isEmpty() && !platform::WaitCancelled())
        return true;
    // The link is looked up at every slice: nothing that runs between two
    // slices may close the port, but a lost one must not be touched.
    const bool ready = platform::WaitInSlices(ms, [this](qint64 slice) {
        return !m_link || m_link->waitReadable(slice);
    });
    if (platform::WaitCancelled())
        return false;
    pull();
    return ready || !m_in.isEmpty();
}

bool MSComm::NapForInput(int ms)
{
    openLink();
    // A sleep on the clock, not on the device: a wait on the device would
    // wake at each character that arrives.
    platform::WaitInSlices(ms, [](qint64 slice) {
        platform::clock().sleep(slice);
        return false;
    });
    if (platform::WaitCancelled())
        return false;
    pull();
    return !m_in.isEmpty();
}

int MSComm::LineTimeMs(int count) const
{
    const qint64 bits = qint64(std::max(count, 0)) * BitsPerCharacter(m_line);
    const qint64 baud = std::max(m_line.baud, 1);
    return int(std::min<qint64>((bits * 1000 + baud - 1) / baud, INT_MAX));
}

bool MSComm::WaitForOutput(int ms)
{
    openLink();
    return platform::WaitInSlices(ms, [this](qint64 slice) { return !m_link || m_link->waitWritten(slice); })
        && m_link && !platform::WaitCancelled();
}

void MSComm::raiseEvent(int event)
{
    m_commEvent = event;
    Q_EMIT OnComm();
}

void MSComm::scheduleArrival()
{
    if (m_arrivalPosted || m_rThreshold <= 0)
        return;
    m_arrivalPosted = true;
    QMetaObject::invokeMethod(this, &MSComm::onArrival, Qt::QueuedConnection);
}

// Runs from the event loop only: the read notifier of the device, or a
// queued call after a loop link saw bytes arrive.
void MSComm::onArrival()
{
    if (platform::InsideWait()) {
        postAgain(this, [this] { onArrival(); });
        return;
    }
    m_arrivalPosted = false;
    if (!m_link || m_rThreshold <= 0)
        return;
    const qsizetype before = m_in.size();
    pull();
    if (m_link->lost() && !m_lostReported) {
        m_lostReported = true;
        updateNotifiers();
        raiseEvent(comEvCD);
        return;
    }
    if (m_in.size() >= InBufferLimit && !m_overflowReported) {
        m_overflowReported = true;
        updateNotifiers();
        raiseEvent(comEventRxOver);
        return;
    }
    const bool tookNew = m_in.size() > before;
    if (tookNew)
        rest();
    if (m_link && tookNew && m_in.size() >= m_rThreshold)
        raiseEvent(comEvReceive);
}

// After the event loop took characters from a device: with an interval set,
// nothing is taken from the device until the interval has passed.
void MSComm::rest()
{
    if (m_receiveInterval <= 0 || !m_link || m_link->descriptor() < 0)
        return;
    if (!m_restTimer) {
        m_restTimer = new QTimer(this);
        m_restTimer->setSingleShot(true);
        connect(m_restTimer, &QTimer::timeout, this, [this] {
            // What came meanwhile raises its event now; with nothing new the
            // device is watched again.
            onArrival();
            updateNotifiers();
        });
    }
    m_restTimer->start(m_receiveInterval);
    updateNotifiers();
}

void MSComm::endRest()
{
    if (!m_restTimer || !m_restTimer->isActive())
        return;
    m_restTimer->stop();
    updateNotifiers();
}

void MSComm::updateNotifiers()
{
    const int fd = m_link ? m_link->descriptor() : -1;
    if (fd < 0)
        return;
    // Reads from the event loop only while receive events are wanted, and
    // never on a device that is gone (its descriptor would stay readable);
    // the device wakes the program once the characters still missing for
    // the threshold wait.
    const bool resting = m_restTimer && m_restTimer->isActive();
    const bool wantRead = m_rThreshold > 0 && !m_lostReported && m_in.size() < InBufferLimit && !resting;
    updateReadyThreshold();
    if (wantRead && !m_readNotifier) {
        m_readNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(m_readNotifier, &QSocketNotifier::activated, this, &MSComm::onArrival);
    }
    if (m_readNotifier)
        m_readNotifier->setEnabled(wantRead);
    if (m_in.size() < InBufferLimit)
        m_overflowReported = false;

    // Output the device did not take yet moves on from the event loop.
    const bool wantWrite = m_link->outputBlocked();
    if (wantWrite && !m_writeNotifier) {
        m_writeNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
        connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] {
            if (m_link)
                m_link->pushOutput();
            updateNotifiers();
        });
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(wantWrite);
}

} // namespace platform::comm
