#include "LinkSoak.h"

#include "BenchFixture.h"
#include "KtxyzBench.h"

#include "bench/BenchClock.h"
#include "bench/Fbench.h"
#include "families/photometer/PhotometerLink.h"
#include "families/photometer/PhotometerSample.h"
#include "core/PhotometerGlobals.h"

#include "core/Globals.h"
#include "core/link/BenchFrame.h"
#include "core/link/KTXYZLinkGlobals.h"
#include "families/ktxyz/KTXYZCommands.h"
#include "families/rq197x/RQ197XGlobals.h"
#include "families/rq197x/RQ197XLink.h"
#include "families/rq197x/RQ197XRecords.h"
#include "families/rq988/RQ988Code.h"
#include "families/tz944477/TZ944477.h"
#include "core/link/BenchGlobals.h"
#include "platform/book/F1Book.h"
#include "glp/RQ988GLPFrm.h"
#include "platform/basic/Basic.h"
#include "platform/comm/LoopLink.h"
#include "platform/comm/PortMap.h"
#include "platform/ui/Prompts.h"
#include "sim/PhotometerMeter.h"
#include "sim/RQ197XMeter.h"
#include "sim/RQ556XXMeter.h"
#include "sim/TurbidityMeter.h"
#include "sim/RQ988Meter.h"
#include "workbook/RQ988Globals.h"
#include "workbook/WorkbookGlobals.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <cmath>
#include <array>
#include <memory>

namespace linksoak {

namespace {

// What a display or a cell holds before a sample, so that a value the sample
// left there can be told from one it wrote.
const QString Untouched = QStringLiteral("(untouched)");

// One value a sample showed or logged, beside the meter's answer to it.
struct Shown {
    QString what;
    QString expected;
    QString got;
    bool numeric = false;   // compared as numbers (a display rounds)
    // The reply the link took, which reaches the display and the sheet only
    // when the sample was taken: a failed sample may leave its last try's
    // bytes there.
    bool whenTaken = false;
    // Further answers the meter may have given the request (a meter whose
    // reading moves from one try to the next).
    QStringList alternatives = {};
};

bool Same(const QString& got, const QString& expected, bool numeric)
{
    if (got == expected)
        return true;
    if (!numeric)
        return false;
    // A display writes the regional decimal separator.
    bool ok1 = false, ok2 = false;
    const double a = QString(got).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok1);
    const double b = QString(expected).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok2);
    return ok1 && ok2 && std::abs(a - b) < 0.0051;
}

bool Same(const Shown& s)
{
    if (Same(s.got, s.expected, s.numeric))
        return true;
    for (const QString& e : s.alternatives)
        if (Same(s.got, e, s.numeric))
            return true;
    return false;
}

// A display that shows no value ("----", or nothing).
bool NoValue(const QString& text)
{
    for (const QChar c : text)
        if (c != QLatin1Char('-') && !c.isSpace())
            return false;
    return true;
}

// A display text that reads as a number (a status word such as "CAP" does
// not).
bool IsNumber(const QString& text)
{
    bool ok = false;
    QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok;
}

// A family under soak: its fixture, its meter and the calls the bench
// window's clock makes for one sample.
class Family {
public:
    virtual ~Family() = default;
    virtual sim::Meter& meter() = 0;
    virtual platform::VirtualClock& clock() = 0;
    virtual platform::comm::MSComm& port() = 0;
    // Opens the link (again, after the link closed) on a clean line.
    virtual void connect() = 0;
    // The meter's readings for sample n: each differs from the sample
    // before and from the family's other quantities.
    virtual void setReadings(int n) = 0;
    // Marks what the sample may show or log as untouched.
    virtual void clearShown() = 0;
    // One sample through the family's reading calls: true when the link
    // reported every reading taken.
    virtual bool sample() = 0;
    // What the sample showed or logged, beside the meter's answers.
    virtual QList<Shown> shown() = 0;
    // The reading exchange's tries and one try's window.
    virtual int tries() const = 0;
    virtual qint64 windowMs() const { return Globals::BenchCommands.TimeOut; }
};

// ---- the table-driven models (CR-ended and STX framed) ---------------------------

class TableFamily final : public Family {
public:
    explicit TableFamily(const QString& model) : b(model), m_cr(!benchlink::IsStxModel(model)) {}
    sim::Meter& meter() override { return *b.meter; }
    platform::VirtualClock& clock() override { return *b.clock; }
    platform::comm::MSComm& port() override { return b.view.port; }
    void connect() override
    {
        b.open();
        Globals::AutologOn = true;
    }
    void setReadings(int n) override
    {
        auto& r = b.meter->readings;
        if (m_cr) {
            // pH as "7.02" and degrees as "21.2": never one for the other.
            r[0] = QString::asprintf("%d.%02d", 2 + (n / 100) % 10, n % 100);
            r[1] = QString::asprintf("%d.%d", 15 + (n / 10) % 30, n % 10);
            r[2] = QString::asprintf("%d.%d", 100 + (n / 10) % 800, n % 10);
            r[3] = QString::asprintf("%d", 1000 + n % 9000);
        } else {
            // pH in thousandths, mV in tenths with a sign, degrees in tenths.
            r[0] = QString::number(1000 + n % 9000);
            r[1] = QString::asprintf("-%d.%d", 100 + (n / 10) % 800, n % 10);
            r[2] = QString::number(200 + n % 700);
            r[3] = QString::asprintf("%d.%02d", n % 10, (n / 10) % 100);
        }
    }
    void clearShown() override
    {
        b.view.lcds.fill(Untouched);
        for (int k = 2; k <= 5; ++k)
            b.link.Readings[k] = Untouched;
        // A sheet of the soak's own length: rows are written again from the
        // top long before the row limit.
        if (Globals::SheetRow >= 50)
            Globals::SheetRow = 0;
        m_row = Globals::SheetRow;
    }
    bool sample() override
    {
        const int16_t r = b.link.get_sample();
        if (r != 0)
            return false;
        b.link.lcd_refresh();
        if (m_cr)
            b.link.sheet_refresh();
        return true;
    }
    QList<Shown> shown() override
    {
        QList<Shown> out;
        const int n = std::clamp<int>(Globals::BenchCommands.nmisure, 0, 4);
        for (int k = 1; k <= n; ++k) {
            const QString expected = b.meter->readings[k - 1];
            out.append({QStringLiteral("reading %1 taken").arg(k), expected, b.link.Readings[k + 1], false, true});
            if (!m_cr)
                continue;
            out.append({QStringLiteral("display %1").arg(k), expected, b.view.lcds[size_t(k - 1)], true});
            if (Globals::SheetRow != m_row)
                out.append({QStringLiteral("row %1 cell %2").arg(Globals::SheetRow).arg(k + 2), expected,
                            b.view.book.EntryRC(Globals::SheetRow, k + 2), true});
        }
        return out;
    }
    int tries() const override { return benchlink::SampleTries(benchlink::SampleGroupOf(b.view.modelText)); }

    LoopBench b;

private:
    bool m_cr;
    int m_row = 0;
};

// ---- KTXYZ (RQ 779) -----------------------------------------------------------------

class KtxyzFamily final : public Family {
public:
    explicit KtxyzFamily(const QString& model) : b(model) {}
    sim::Meter& meter() override { return b.meter; }
    platform::VirtualClock& clock() override { return *b.clock; }
    platform::comm::MSComm& port() override { return b.view.port; }
    void connect() override { b.open(); }
    void setReadings(int n) override
    {
        b.meter.ph = 1.0 + (n % 1200) / 100.0;
        b.meter.mv = -100.0 - (n % 5000) / 10.0;
        b.meter.temperature = 15.0 + (n % 300) / 10.0;
    }
    void clearShown() override { Globals::LastSample.Reply = Untouched; }
    bool sample() override { return b.link.get_sample() == 0; }
    QList<Shown> shown() override
    {
        return {{QStringLiteral("reading taken"), b.meter.readingReply(), Globals::LastSample.Reply, false, true}};
    }
    int tries() const override { return KTXYZCode::RequestTries; }

    KtBench b;
};

// ---- RQ 988 -------------------------------------------------------------------------

class RQ988Family final : public Family {
public:
    RQ988Family()
    {
        const QString model = QStringLiteral("RQ 988");
        platform::comm::registerLoopDevice(Device, &m_meter);
        platform::comm::setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? Device : QString(); });
        view.port.setCommPort(1);
        view.port.setSettings(QStringLiteral("9600,n,8,1"));
        view.modelText = model;
        Globals::BenchCommands = shippedRow(model);
        Globals::CurrentModel = model;
        Globals::CommErrorState = 0;
        Globals::AutologOn = false;
        Globals::SampleBusy = false;
        Globals::RQ988SkipReadings = false;
        Globals::RQ988SkipCount = 0;
        Globals::RQ988SkippedSample = 0;
        Globals::RQ988TickFlag = false;
        Globals::RQ988Mode = 0;
        Globals::RQ988PrevMode = 255;
        Globals::RQ988Range = 0;
        Globals::RQ988SheetMode = 1;
        Globals::RQ988Connected = false;
        Globals::RQ988Reading = {};
        Globals::FirmwareVersion.clear();
        Globals::MaxSamples = 100;
        Globals::DataModified = false;
        Globals::AppPath = QStringLiteral(APP_BIN_DIR "/");
        RQ988Code::ResetGlpData();
    }
    ~RQ988Family() override
    {
        RQ988GLPFrm::Unload();
        TearDownLoopBench(view, Device);
    }
    sim::Meter& meter() override { return m_meter; }
    platform::VirtualClock& clock() override { return *m_clock; }
    platform::comm::MSComm& port() override { return view.port; }
    void connect() override { view.port.setPortOpen(true); }
    void setReadings(int n) override
    {
        m_meter.ph = 1.0 + (n % 1200) / 100.0;
        m_meter.mv = -100.0 - (n % 5000) / 10.0;
        m_meter.temperature = 15.0 + (n % 300) / 10.0;
    }
    void clearShown() override
    {
        link.Readings[2] = Untouched;
        view.lcds.fill(Untouched);
    }
    bool sample() override { return link.get_sample() == 0; }
    QList<Shown> shown() override
    {
        return {{QStringLiteral("reading taken"), m_meter.readingReply(), link.Readings[2], false, true},
                {QStringLiteral("display 1"), QString::number(m_meter.ph, 'f', 2), view.lcds[0], true}};
    }
    int tries() const override { return benchlink::SampleTries(benchlink::SampleGroup::RQ988); }

private:
    static inline const QString Device = QStringLiteral("loop:soak988");
    platform::ScopedVirtualClock m_clock;
    sim::RQ988Meter m_meter;
    platform::ui::ScriptedPrompts m_prompts;

public:
    TestView view;
    benchlink::LinkEngine link{view};
    WorkbookSide side{view};
};

// ---- RQ 1979, both channels ---------------------------------------------------------

class RQ1979Family final : public Family {
public:
    RQ1979Family() : m_meter(QStringLiteral("RQ 1979"))
    {
        const QString model = QStringLiteral("RQ 1979");
        platform::comm::registerLoopDevice(Device, &m_meter);
        platform::comm::setPortLookup([](const QString& key) { return key == QLatin1String("COM1") ? Device : QString(); });
        view.port.setCommPort(1);
        view.port.setSettings(QStringLiteral("9600,n,8,1"));
        view.modelText = model;
        Globals::BenchCommands = shippedRow(model);
        Globals::CurrentModel = model;
        Globals::CommErrorState = 0;
        Globals::CommErrorCode = 0;
        Globals::AutologOn = false;
        Globals::RQ197XConnected = false;
        Globals::TemperatureUnit = 1;
        Globals::MaxSamples = 100;
        Globals::PortableMode = 0;
        Globals::GlpFormOpen = false;
        RQ197X::RQ197XBusy = false;
        RQ197X::ChannelReading = {};
    }
    ~RQ1979Family() override
    {
        RQ988GLPFrm::Unload();
        TearDownLoopBench(view, Device);
    }
    sim::Meter& meter() override { return m_meter; }
    platform::VirtualClock& clock() override { return *m_clock; }
    platform::comm::MSComm& port() override { return view.port; }
    void connect() override
    {
        view.port.setPortOpen(true);
        Globals::RQ197XConnected = false;
        RQ197X::BenchConnect();
    }
    void setReadings(int n) override
    {
        // Channel 1 reads 1.0 to 4.9, channel 2 8.0 to 11.9, a tenth more
        // at every sample; the meter adds up to 0.09 of its own from one
        // reading to the next.
        m_meter.channels[1].ph = 1.0 + (n % 40) / 10.0;
        m_meter.channels[2].ph = 8.0 + (n % 40) / 10.0;
    }
    void clearShown() override
    {
        for (int c = 1; c <= 2; ++c) {
            RQ197X::ChannelReading[size_t(c)].PhText = Untouched;
            m_served[size_t(c)] = m_meter.channels[size_t(c)].readings;
        }
    }
    bool sample() override
    {
        // As the bench link's sampler asks: channel 1, then channel 2.
        const bool one = RQ197X::GetSample(1) == 0;
        const bool two = RQ197X::GetSample(2) == 0;
        return one && two;
    }
    QList<Shown> shown() override
    {
        QList<Shown> out;
        for (int c = 1; c <= 2; ++c) {
            // What the meter sent to this sample's polls of the channel: its
            // reading moves on at every poll it answers.
            const auto& ch = m_meter.channels[size_t(c)];
            QStringList sent;
            for (int r = m_served[size_t(c)] + 1; r <= ch.readings; ++r)
                sent << QString::number(ch.ph + ((r - 1) % 10) / 100.0, 'f', 2);
            if (sent.isEmpty())
                sent << QString::number(ch.ph, 'f', 2);
            out.append({QStringLiteral("channel %1 pH").arg(c), sent.last(), RQ197X::ChannelReading[size_t(c)].PhText,
                        true, false, sent});
        }
        return out;
    }
    // The poll's three tries.
    int tries() const override { return 3; }

private:
    static inline const QString Device = QStringLiteral("loop:soak1979");
    std::array<int, 3> m_served{};
    platform::ScopedVirtualClock m_clock;
    sim::RQ197XMeter m_meter;
    platform::ui::ScriptedPrompts m_prompts;

public:
    TestView view;
    benchlink::LinkEngine link{view};
    WorkbookSide side{view};
};


// ---- through the bench window: the RQ556XX meters and the photometers --------------

// The bench window on the virtual clock with the meter behind COM1: a sample
// is what the window's clock or its Log Sample button asks.
template <class M>
class WindowFamily : public Family {
public:
    // The meter is made of `meterArgs`.
    template <class... A>
    explicit WindowFamily(const QString& model, A&&... meterArgs)
        : m_meter(std::forward<A>(meterArgs)...), m_road(model, &m_meter)
    {
        Globals::SampleBusy = false;
    }
    sim::Meter& meter() override { return m_meter; }
    platform::VirtualClock& clock() override { return *m_clock; }
    platform::comm::MSComm& port() override { return *w.MSComm1; }
    void connect() override
    {
        if (!m_loaded) {
            w.Form_Load();
            w.show();
            m_loaded = true;
        }
        w.b_connect->click();
        w.tmr_lcd->stop();
    }
    void clearShown() override
    {
        for (QLabel* lcd : w.LCD)
            if (lcd)
                lcd->setText(Untouched);
    }

protected:
    // A value on the first display, the link still up.
    bool shownOne() { return port().PortOpen() && w.LCD[0]->text() != Untouched && IsNumber(w.LCD[0]->text()); }

    platform::ScopedVirtualClock m_clock;
    M m_meter;
    WindowRoad m_road;
    platform::ui::ScriptedPrompts m_script;

public:
    bench::Fbench w;

private:
    bool m_loaded = false;
};

class RQ556XXFamily final : public WindowFamily<sim::RQ556XXMeter> {
public:
    RQ556XXFamily() : WindowFamily(QStringLiteral("RQ 5363"), QStringLiteral("RQ 5363")) {}
    void setReadings(int n) override
    {
        // Conductivity 1000 to 9998 µS/cm, degrees 15.0 to 44.9.
        m_meter.valueDigits = 1000 + n % 8999;
        m_meter.valueDecimals = 0;
        m_meter.temperatureDigits = 150 + n % 300;
    }
    bool sample() override
    {
        // The window's clock, tick after tick, until the display shows a
        // reading or the link closed: a reading that failed is asked again
        // at a later tick.
        for (int i = 0; i < 2000 && !shownOne() && port().PortOpen(); ++i) {
            clock().advance(bench::TickMs);
            w.tmr_lcd_Timer();
        }
        return shownOne();
    }
    QList<Shown> shown() override
    {
        return {{QStringLiteral("display 1"), QString::number(m_meter.valueDigits), w.LCD[0]->text(), true},
                {QStringLiteral("display 2"), QString::number(m_meter.temperatureDigits / 10.0, 'f', 1), w.LCD[1]->text(),
                 true}};
    }
    // The reading's six attempts, each its wait before the reply is read,
    // the reply's silence and the wait after a failed try.
    int tries() const override { return 6; }
    qint64 windowMs() const override
    {
        const auto& row = Globals::BenchCommands;
        return qint64(row.dlyprefix) + 2 * qint64(row.dlyset2cmd) + row.TimeOut;
    }
};

class PhotometerFamily final : public WindowFamily<sim::PhotometerMeter> {
public:
    explicit PhotometerFamily(const QString& model) : WindowFamily(model, model) {}
    void setReadings(int n) override
    {
        m_digits = 1000 + n % 8999;
        m_meter.reading = QStringLiteral("%1 0010 ").arg(m_digits) + m_meter.reading.right(1);
    }
    bool sample() override
    {
        w.b_logsample->click();
        return shownOne();
    }
    QList<Shown> shown() override
    {
        const double value = m_digits / std::pow(10.0, Modulo1::YxxSampleDecimals);
        return {{QStringLiteral("display 1"), QString::number(value, 'f', Modulo1::YxxSampleDecimals), w.LCD[0]->text(),
                 true}};
    }
    // The reading exchange's attempts and window, from the link's table.
    int tries() const override { return Modulo1::ExchangeOptions{}.attempts; }
    qint64 windowMs() const override
    {
        return Modulo1::ReaderRowOf(Modulo1::ReplyFamily(Globals::PhotometerFamily), Modulo1::Kind::Reading).windowMs;
    }

private:
    int m_digits = 0;
};

class TurbidityFamily final : public WindowFamily<sim::TurbidityMeter> {
public:
    TurbidityFamily() : WindowFamily(QStringLiteral("TZ 9444-77"))
    {
        TZ944477::ResetState();
        Globals::GetLotPending = false;
        Globals::SbtRequestPending = false;
        Globals::MeterLogCount = 0;
    }
    void setReadings(int n) override
    {
        // 1.000 to 9.990 NTU, five characters as the meter sends them, a
        // hundredth apart: the display shows two decimals.
        m_meter.sampleValue = QString::asprintf("%d.%02d0", 1 + (n / 100) % 9, n % 100);
    }
    bool sample() override
    {
        // Log Sample asks; the answer comes through the port's receive
        // event, or the watchdog ends the wait: its timer runs on the real
        // clock, so it is fired here once its time has passed on the
        // virtual one.
        w.b_logsample->click();
        const qint64 asked = clock().now();
        while (Globals::SbtRequestPending) {
            clock().advance(50);
            QCoreApplication::processEvents();
            if (clock().now() - asked >= w.tmrSBTWatchdog->interval()) {
                if (w.tmrSBTWatchdog->isActive())
                    w.tmrSBTWatchdog_Timer();
                break;
            }
        }
        return shownOne();
    }
    QList<Shown> shown() override
    {
        QList<Shown> out{{QStringLiteral("display 1"), m_meter.sampleValue, w.LCD[0]->text(), true}};
        auto& book = *w.F1Book1;
        if (book.LastRow() != m_rows)
            out.append({QStringLiteral("row %1").arg(book.LastRow()), m_meter.sampleValue, book.TextRC(book.LastRow(), 3),
                        true});
        return out;
    }
    void clearShown() override
    {
        WindowFamily::clearShown();
        m_rows = w.F1Book1->LastRow();
    }
    // The log-sample request is asked once and waited for by the window's
    // watchdog.
    int tries() const override { return 1; }
    qint64 windowMs() const override { return w.tmrSBTWatchdog->interval(); }

private:
    int m_rows = 0;
};

std::unique_ptr<Family> Make(const QString& name)
{
    TestView::fillDictionary();
    if (name == QLatin1String("ph647"))
        return std::make_unique<TableFamily>(QStringLiteral("PH 647"));
    if (name == QLatin1String("rq997"))
        return std::make_unique<TableFamily>(QStringLiteral("RQ 997"));
    if (name == QLatin1String("ktxyz"))
        return std::make_unique<KtxyzFamily>(QStringLiteral("RQ 779"));
    if (name == QLatin1String("rq988"))
        return std::make_unique<RQ988Family>();
    if (name == QLatin1String("rq1979"))
        return std::make_unique<RQ1979Family>();
    if (name == QLatin1String("tz944477"))
        return std::make_unique<TurbidityFamily>();
    if (name == QLatin1String("rq556xx"))
        return std::make_unique<RQ556XXFamily>();
    if (name == QLatin1String("y644"))
        return std::make_unique<PhotometerFamily>(QStringLiteral("Y644"));
    if (name == QLatin1String("rq50277"))
        return std::make_unique<PhotometerFamily>(QStringLiteral("RQ 50277"));
    return nullptr;
}

// A command as a failure names it: its printable characters.
QString Printable(const QByteArray& command)
{
    QString out;
    for (const char c : command)
        if (c > ' ' && c < 127)
            out += QLatin1Char(c);
    return out.isEmpty() ? QStringLiteral("(no command)") : out;
}

// The faults of one reply, drawn from the soak's generator.
class FaultDraw {
public:
    FaultDraw(QRandomGenerator& rng, qint64 spanMs, bool clean) : m_rng(rng), m_span(spanMs), m_clean(clean) {}

    void operator()(sim::Meter& m, const QByteArray& command, const QByteArray& reply)
    {
        m.faults = sim::Faults{};
        m.latencyMs = int(m_rng.bounded(251));
        ++replies;
        const int size = int(reply.size());
        const int pick = m_clean ? 0 : int(m_rng.bounded(100));
        QString kind;
        if (pick < 45) {
            kind = QStringLiteral("clean");
        } else if (pick < 63) {
            m.faults.delay.times = 1;
            m.faults.delayMs = int(m_rng.bounded(int(m_span) + 1));
            kind = QStringLiteral("late %1").arg(m.faults.delayMs);
        } else if (pick < 78 && size > 1) {
            const int where = int(m_rng.bounded(3));
            m.faults.pause.times = 1;
            m.faults.pauseAfterBytes = where == 0 ? 1 : where == 1 ? std::max(1, size / 2) : size - 1;
            m.faults.pauseMs = int(m_rng.bounded(int(m_span) + 1));
            kind = QStringLiteral("paused %1/%2 %3").arg(m.faults.pauseAfterBytes).arg(size).arg(m.faults.pauseMs);
        } else if (pick < 84 && size > 1) {
            m.faults.cutShort.times = 1;
            m.faults.cutBytes = 1 + int(m_rng.bounded(size - 1));
            kind = QStringLiteral("cut %1").arg(m.faults.cutBytes);
        } else if (pick < 90) {
            m.faults.garbage.times = 1;
            kind = QStringLiteral("garbage");
        } else if (pick < 98) {
            m.faults.silence.times = 1;
            kind = QStringLiteral("silent");
        } else {
            m.faults.endless.times = 1;
            m.endlessLimit = 1 + qint64(m_rng.bounded(int(m_span) + 1));
            kind = QStringLiteral("endless %1 bytes").arg(m.endlessLimit);
        }
        if (kind != QLatin1String("clean"))
            ++faulted;
        drawn << QStringLiteral("%1 %2 +%3ms").arg(Printable(command), kind).arg(m.latencyMs);
    }

    QStringList drawn;   // this sample's
    int replies = 0;
    int faulted = 0;

private:
    QRandomGenerator& m_rng;
    qint64 m_span;
    bool m_clean;
};

} // namespace

QStringList Families()
{
    return {QStringLiteral("ph647"), QStringLiteral("rq997"), QStringLiteral("ktxyz"), QStringLiteral("rq988"),
            QStringLiteral("rq1979"), QStringLiteral("tz944477"), QStringLiteral("rq556xx"), QStringLiteral("y644"), QStringLiteral("rq50277")};
}

QString Failure::text() const
{
    return QStringLiteral("family %1 seed %2 sample %3: %4: expected %5, got %6 (replies: %7)")
        .arg(family)
        .arg(seed)
        .arg(sample)
        .arg(what, expected.isNull() ? QStringLiteral("-") : QLatin1Char('"') + expected + QLatin1Char('"'),
             QLatin1Char('"') + got + QLatin1Char('"'), faults);
}

Outcome Soak(const QString& family, quint64 seed, int samples, const std::function<bool()>& stop, bool clean)
{
    Outcome out;
    std::unique_ptr<Family> f = Make(family);
    if (!f) {
        out.failures.append({family, seed, 0, QStringLiteral("no such family"), Families().join(QLatin1Char(' ')), family, QString()});
        return out;
    }
    QRandomGenerator rng(quint32(seed ^ (seed >> 32)));
    Told told;
    f->connect();
    const qint64 begun = f->clock().now();
    FaultDraw draw(rng, f->tries() * f->windowMs(), clean);
    f->meter().beforeEachReply = [&draw](sim::Meter& m, const QByteArray& c, const QByteArray& r) { draw(m, c, r); };
    QStringList before;
    auto fail = [&](int n, const QString& what, const QString& expected, const QString& got) {
        out.failures.append({family, seed, n, what, expected, got,
                             draw.drawn.join(QStringLiteral(", ")) + QStringLiteral("; sample before: ")
                                 + before.join(QStringLiteral(", "))});
    };
    for (int n = 1; n <= samples; ++n) {
        if (stop && stop())
            break;
        if (!f->port().PortOpen()) {
            // The user connects again after the link closed.
            f->meter().beforeEachReply = {};
            f->meter().faults = sim::Faults{};
            f->connect();
            f->meter().beforeEachReply = [&draw](sim::Meter& m, const QByteArray& c, const QByteArray& r) {
                draw(m, c, r);
            };
        }
        f->setReadings(n);
        f->clearShown();
        before = draw.drawn;
        draw.drawn.clear();
        const int messages = int(told.texts.size());
        bool taken = false;
        try {
            taken = f->sample();
        } catch (const std::exception& e) {
            fail(n, QStringLiteral("the sample raised an error"), QString(), QString::fromLocal8Bit(e.what()));
            break;
        }
        ++out.samples;
        const bool toldNow = told.texts.size() > messages || !f->port().PortOpen();
        for (const Shown& s : f->shown()) {
            if (Same(s) || (s.whenTaken && !taken))
                continue;
            if (!taken && (s.got == Untouched || NoValue(s.got) || (s.numeric && !IsNumber(s.got))))
                continue;
            if (taken && s.got == Untouched) {
                fail(n, s.what + QStringLiteral(" not written although the sample was taken"), s.expected, s.got);
                continue;
            }
            fail(n, s.what + (taken ? QString() : QStringLiteral(" (sample failed)")), s.expected, s.got);
        }
        if (!taken && !toldNow) {
            QStringList left;
            for (const Shown& s : f->shown())
                left << QStringLiteral("%1 \"%2\"").arg(s.what, s.got);
            fail(n, QStringLiteral("nothing taken and the user not told"), QString(),
                 QStringLiteral("no message, link open; ") + left.join(QStringLiteral(", ")));
        }
        if (!out.failures.isEmpty())
            break;
        taken ? ++out.read : ++out.told;
        // The next sample: at once, or after a pause in which late replies
        // may still arrive.
        f->clock().advance(qint64(rng.bounded(4000)));
    }
    f->meter().beforeEachReply = {};
    out.replies = draw.replies;
    out.faulted = draw.faulted;
    out.virtualMs = f->clock().now() - begun;
    return out;
}

TellTime TimeToTell(const QString& family, bool endless)
{
    TellTime t;
    std::unique_ptr<Family> f = Make(family);
    if (!f)
        return t;
    Told told;
    f->connect();
    t.tries = f->tries();
    t.windowMs = f->windowMs();
    t.boundMs = t.tries * t.windowMs + t.windowMs;
    f->setReadings(1);
    sim::Meter& m = f->meter();
    m.faults = sim::Faults{};
    if (endless) {
        m.faults.endless.times = -1;
        // Long past any bound: a reader without one fails here instead of
        // running for ever.
        m.endlessLimit = 9600 / 10 * 600;
    } else {
        m.faults.silence.times = -1;
    }
    const qint64 start = f->clock().now();
    told.firstAt = -1;
    bool taken = false;
    try {
        taken = f->sample();
    } catch (const std::exception& e) {
        t.how = QStringLiteral("error: ") + QString::fromLocal8Bit(e.what());
        return t;
    }
    const qint64 end = f->clock().now();
    if (told.firstAt >= 0) {
        t.toldMs = told.firstAt - start;
        t.how = QStringLiteral("message \"%1\"").arg(told.texts.value(0).simplified().left(48));
    } else if (!f->port().PortOpen()) {
        t.toldMs = end - start;
        t.how = QStringLiteral("link closed");
    } else {
        t.how = taken ? QStringLiteral("a reading taken") : QStringLiteral("not told (%1 ms)").arg(end - start);
    }
    m.faults = sim::Faults{};
    return t;
}

} // namespace linksoak
