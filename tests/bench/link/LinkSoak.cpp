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
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <vector>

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
    // One try as the protocol makes it: its window and the pauses around it.
    virtual qint64 tryMs() const { return windowMs(); }
    // The protocol's own pauses in one healthy sample, besides the meter's
    // latency and the bytes on the line.
    virtual qint64 pausesMs() const = 0;
    // The step in which the soak lets a sample's time pass, when it does.
    virtual qint64 stepMs() const { return 0; }
    // The exchanges of one reading, each with its own tries.
    virtual int exchanges() const { return 1; }

    // The readings of the last sample on the virtual clock (a family that
    // takes one reading per sample leaves it empty: the sample is one).
    struct ReadingTime {
        QString what;
        qint64 start = 0;
        qint64 end = 0;
        qint64 firstRequest = -1;   // -1: when the line first heard the host after start
    };
    QList<ReadingTime> readingTimes;

    // What the draws need of a family; by default it has none of it.
    virtual bool crEnded() const { return false; }
    virtual bool isSetCommand(const QByteArray&) const { return false; }
    // The most a sound meter takes to answer a set command: the protocol
    // reads the answer in its pause before the query.
    virtual int setAnswerMs() const { return 0; }
    // Replies with bytes above 127 from the next sample on (or no more).
    virtual void setHighBytes(bool) {}
    // Arranges this sample's reading to cross a leading digit: true when the
    // family can; then the first reply to the query isCrossQuery() names
    // is the one made late and cut, and crossOver() moves the reading on.
    virtual bool arrangeCrossing(QRandomGenerator&) { return false; }
    virtual bool isCrossQuery(const QByteArray&) const { return false; }
    virtual void crossOver() {}
};

// ---- the table-driven models (CR-ended and STX framed) ---------------------------

// The leading number of a reply ("25.3" of "25.3\xB0C"), as a display
// shows it.
QString LeadingNumber(const QString& reply)
{
    static const QRegularExpression number(QStringLiteral("^ *[+-]?[0-9]*\\.?[0-9]*"));
    return number.match(reply).captured(0).trimmed();
}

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
        m_before = {};
        // A meter that writes its unit after the number: Latin-1 signs.
        for (int k = 0; m_high && k < 4; ++k) {
            const QString& unit = Globals::BenchCommands.um[k + 1];
            if (unit.contains(QChar(0xB0)))
                r[k] += QStringLiteral("\u00B0C");
            else if (unit.contains(QChar(0xB5)))
                r[k] += QStringLiteral("\u00B5S");
        }
    }
    void setHighBytes(bool on) override { m_high = on && m_cr; }
    bool crEnded() const override { return m_cr; }
    bool isSetCommand(const QByteArray& command) const override
    {
        for (int k = 1; k <= 4; ++k)
            if (!Globals::BenchCommands.set[k].isEmpty() && command.contains(Globals::BenchCommands.set[k].toLatin1() + '\r'))
                return true;
        return false;
    }
    int setAnswerMs() const override { return std::max(1, Globals::BenchCommands.dlyset2cmd - 20); }
    bool arrangeCrossing(QRandomGenerator& rng) override
    {
        if (!m_cr)
            return false;
        // A pH crossing 7.00 or a temperature crossing 20 degrees, up or
        // down, on the first reading whose unit says which it is.
        const int n = std::clamp<int>(Globals::BenchCommands.nmisure, 0, 4);
        for (int k = 1; k <= n; ++k) {
            const QString& unit = Globals::BenchCommands.um[k];
            QStringList pair;
            if (unit == QLatin1String("pH"))
                pair = {QStringLiteral("6.99"), QStringLiteral("7.01")};
            else if (unit.contains(QChar(0xB0)))
                pair = {QStringLiteral("19.9"), QStringLiteral("20.1")};
            else
                continue;
            if (rng.bounded(2))
                std::swap(pair[0], pair[1]);
            const QString suffix = b.meter->readings[k - 1].mid(LeadingNumber(b.meter->readings[k - 1]).size());
            b.meter->readings[k - 1] = pair[0] + suffix;
            m_crossAfter = pair[1] + suffix;
            m_crossing = k;
            m_before[size_t(k - 1)] = pair[0] + suffix;
            return true;
        }
        return false;
    }
    bool isCrossQuery(const QByteArray& command) const override
    {
        return m_crossing > 0 && command.contains(Globals::BenchCommands.cmd[m_crossing].toLatin1() + '\r');
    }
    void crossOver() override
    {
        if (m_crossing > 0)
            b.meter->readings[m_crossing - 1] = m_crossAfter;
        m_crossing = 0;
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
        const qint64 start = b.clock->now();
        const qsizetype heard = b.meter->commands.size();
        const int16_t r = b.link.get_sample();
        timeReadings(start, heard);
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
            QStringList before;
            if (!m_before[size_t(k - 1)].isEmpty())
                before << m_before[size_t(k - 1)];
            out.append({QStringLiteral("reading %1 taken").arg(k), expected, b.link.Readings[k + 1], false, true, before});
            if (!m_cr)
                continue;
            QStringList shownBefore;
            for (const QString& e : before)
                shownBefore << LeadingNumber(e);
            out.append({QStringLiteral("display %1").arg(k), LeadingNumber(expected), b.view.lcds[size_t(k - 1)], true,
                        false, shownBefore});
            if (Globals::SheetRow != m_row)
                out.append({QStringLiteral("row %1 cell %2").arg(Globals::SheetRow).arg(k + 2), LeadingNumber(expected),
                            b.view.book.EntryRC(Globals::SheetRow, k + 2), true, false, shownBefore});
        }
        return out;
    }
    int tries() const override { return benchlink::SampleTries(benchlink::SampleGroupOf(b.view.modelText)); }
    qint64 tryMs() const override
    {
        qint64 most = 0;
        for (int k = 1; k <= std::clamp<int>(Globals::BenchCommands.nmisure, 0, 4); ++k)
            most = std::max(most, readingPausesMs(k));
        return windowMs() + most;
    }
    qint64 pausesMs() const override
    {
        qint64 sum = 0;
        for (int k = 1; k <= std::clamp<int>(Globals::BenchCommands.nmisure, 0, 4); ++k)
            sum += readingPausesMs(k);
        return sum;
    }

    LoopBench b;

private:
    // The pauses of one try of reading k: after the set command's prefix,
    // before the query (the set command's answer), after the query's
    // prefix, after its reply.
    qint64 readingPausesMs(int k) const
    {
        const auto& c = Globals::BenchCommands;
        const auto group = benchlink::SampleGroupOf(c.Model);
        const bool stxLike = group == benchlink::SampleGroup::Stx || group == benchlink::SampleGroup::RQ988;
        const bool noPause = benchlink::IsNoPrefixPauseModel(c.Model) || stxLike;
        qint64 ms = c.dlyset2cmd + c.dlycmd2set;
        if (!c.set[k].isEmpty() && !noPause)
            ms += c.dlyprefix;
        if (!noPause && group != benchlink::SampleGroup::RQ9144)
            ms += c.dlyprefix;
        return ms;
    }
    // Reading k runs from its first command to the next reading's first
    // command (the first from the sample's start), the last to the end.
    void timeReadings(qint64 start, qsizetype heard)
    {
        const auto& c = Globals::BenchCommands;
        const int n = std::clamp<int>(c.nmisure, 0, 4);
        const qint64 end = b.clock->now();
        QList<qint64> firsts;
        qsizetype at = heard;
        for (int k = 1; k <= n; ++k) {
            for (; at < b.meter->commands.size(); ++at) {
                const QString& command = b.meter->commands.at(at);
                if (command == c.cmd[k] || (!c.set[k].isEmpty() && command == c.set[k]))
                    break;
            }
            if (at >= b.meter->commands.size())
                break;
            firsts << b.meter->commandTimes.at(at);
        }
        for (int k = 0; k < firsts.size(); ++k)
            readingTimes.append({QStringLiteral("reading %1").arg(k + 1), k == 0 ? start : firsts.at(k),
                                 k + 1 < firsts.size() ? firsts.at(k + 1) : end, k == 0 ? -1 : firsts.at(k)});
    }

    bool m_cr;
    int m_row = 0;
    bool m_high = false;
    int m_crossing = 0;
    QString m_crossAfter;
    std::array<QString, 4> m_before;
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
    // A request's prefix, the pauses after it, then the command.
    qint64 pausesMs() const override
    {
        return Globals::BenchCommands.dlyset2cmd + Globals::BenchCommands.dlyprefix;
    }
    qint64 tryMs() const override { return windowMs() + pausesMs(); }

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
    // The table sampler's pauses before the query and after its reply.
    qint64 pausesMs() const override
    {
        return Globals::BenchCommands.dlyset2cmd + Globals::BenchCommands.dlycmd2set;
    }
    qint64 tryMs() const override { return windowMs() + pausesMs(); }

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
        const qint64 start = clock().now();
        const bool one = RQ197X::GetSample(1) == 0;
        const qint64 between = clock().now();
        const bool two = RQ197X::GetSample(2) == 0;
        readingTimes = {{QStringLiteral("channel 1"), start, between}, {QStringLiteral("channel 2"), between, clock().now()}};
        return one && two;
    }
    bool crEnded() const override { return true; }
    // The polls send at once and read at once.
    qint64 pausesMs() const override { return 0; }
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
            const qint64 start = clock().now();
            w.tmr_lcd_Timer();
            if (clock().now() > start)
                readingTimes.append({QStringLiteral("tick %1").arg(i + 1), start, clock().now()});
        }
        return shownOne();
    }
    // The request's pause after it is sent and before its reply is read.
    qint64 pausesMs() const override
    {
        return Globals::BenchCommands.dlyprefix + Globals::BenchCommands.dlyset2cmd;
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
    // A sample's three exchanges (program, display word, reading): each the
    // pause before its command and the reader's whole window of silence
    // after the reply, the reading a pause more after its command; the
    // RQ 50277 sends its commands 50 ms a character.
    qint64 pausesMs() const override
    {
        namespace Kind = Modulo1::Kind;
        const auto family = Modulo1::ReplyFamily(Globals::PhotometerFamily);
        qint64 ms = 3 * qint64(Globals::BenchCommands.dlyprefix) + Globals::BenchCommands.dlycmd2set;
        for (const int kind : {Kind::Program, Kind::Display, Kind::Reading})
            ms += Modulo1::ReaderRowOf(family, kind).windowMs;
        if (Globals::CurrentModel == QLatin1String("RQ 50277"))
            ms += 50 * 15;
        return ms;
    }
    // A try's reply may begin as late as its window and ends only after a
    // window of silence.
    qint64 tryMs() const override { return 2 * windowMs() + Globals::BenchCommands.dlyprefix; }
    // The program number, the display word and the reading.
    int exchanges() const override { return 3; }
    bool crEnded() const override { return true; }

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
    // The identification before the request: the pause before its
    // command and the one after it; the request goes at once, and its
    // answer is handled a pause after it begins to come.
    qint64 pausesMs() const override
    {
        return Globals::BenchCommands.dlyprefix + 2 * qint64(Globals::BenchCommands.dlycmd2set);
    }
    qint64 stepMs() const override { return 50; }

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
    if (name == QLatin1String("rq9144"))
        return std::make_unique<TableFamily>(QStringLiteral("RQ 9144"));
    if (name == QLatin1String("rq50984"))
        return std::make_unique<TableFamily>(QStringLiteral("RQ 50984"));
    if (name == QLatin1String("rq50914"))
        return std::make_unique<TableFamily>(QStringLiteral("RQ 50914"));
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

// The line between the link and the family's meter: it hands the meter's
// bytes through, puts stray bytes of its own on it at their moment, ends
// every CR the meter sends with a LF when asked, and notes when the host's
// bytes reached the meter.
class Line final : public platform::comm::LoopPeer {
public:
    static inline const QString Device = QStringLiteral("loop:soakline");

    void attach(sim::Meter* meter) { m_meter = meter; }
    // Bytes on the line at atMs, before whatever the meter sends later.
    void stray(const QByteArray& bytes, qint64 atMs)
    {
        auto at = std::upper_bound(m_stray.begin(), m_stray.end(), atMs,
                                   [](qint64 t, const std::pair<qint64, QByteArray>& s) { return t < s.first; });
        m_stray.insert(at, {atMs, bytes});
    }
    // Whether bytes are still on their way to the host at now.
    bool busy(qint64 now) const { return !m_stray.empty() || (m_meter && m_meter->replyingAt(now)); }
    // The moment the first byte from the host reached the meter at or after
    // `since` (-1: none yet), and the bytes it heard since.
    qint64 firstHeard(qint64 since) const
    {
        const auto at = std::lower_bound(m_heard.begin(), m_heard.end(), since);
        return at == m_heard.end() ? -1 : *at;
    }
    qsizetype heardSince(qint64 since) const
    {
        return m_heard.end() - std::lower_bound(m_heard.begin(), m_heard.end(), since);
    }
    bool lineFeeds = false;

    void hostOpened(const platform::comm::LineSettings& settings, qint64 now) override
    {
        m_stray.clear();
        m_meter->hostOpened(settings, now);
    }
    void hostSettings(const platform::comm::LineSettings& settings) override { m_meter->hostSettings(settings); }
    void hostClosed(qint64 now) override { m_meter->hostClosed(now); }
    void receive(char byte, qint64 at) override
    {
        m_heard.push_back(at);
        m_meter->receive(byte, at);
    }
    QByteArray transmit(qint64 now) override
    {
        QByteArray out;
        while (!m_stray.empty() && m_stray.front().first <= now) {
            out += m_stray.front().second;
            m_stray.pop_front();
        }
        QByteArray bytes = m_meter->transmit(now);
        if (lineFeeds)
            bytes.replace("\r", "\r\n");
        return out + bytes;
    }
    qint64 nextEvent() const override
    {
        const qint64 meter = m_meter->nextEvent();
        if (m_stray.empty())
            return meter;
        return meter < 0 ? m_stray.front().first : std::min(meter, m_stray.front().first);
    }
    bool lineCut(qint64 now) const override { return m_meter->lineCut(now); }
    QList<int> lineEvents(qint64 now) override { return m_meter->lineEvents(now); }

private:
    sim::Meter* m_meter = nullptr;
    std::deque<std::pair<qint64, QByteArray>> m_stray;
    std::vector<qint64> m_heard;
};

// A family's meter reached through the soak's line: COM1 opens the line,
// which hands everything to the meter. The line outlives the family, whose
// port closes as it goes.
struct OnLine {
    explicit OnLine(const QString& name) : family(Make(name))
    {
        if (!family)
            return;
        line.attach(&family->meter());
        platform::comm::registerLoopDevice(Line::Device, &line);
        platform::comm::setPortLookup(
            [](const QString& key) { return key == QLatin1String("COM1") ? Line::Device : QString(); });
    }
    ~OnLine()
    {
        family.reset();
        platform::comm::unregisterLoopDevice(Line::Device);
    }
    Line line;
    std::unique_ptr<Family> family;
};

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
    FaultDraw(QRandomGenerator& rng, Family& family, Line& line, qint64 spanMs, bool clean, unsigned draws)
        : m_rng(rng), m_family(family), m_line(line), m_span(spanMs), m_clean(clean), m_draws(draws)
    {
    }

    // What a sample draws once, before its first request.
    void beginSample()
    {
        m_setUnanswered = (m_draws & UnansweredSet) && m_rng.bounded(2);
        m_crossing = (m_draws & Crossing) && !m_clean && m_rng.bounded(4) == 0 && m_family.arrangeCrossing(m_rng);
        drawn.clear();
        m_lateness.clear();
        m_query.clear();
        latencyMs = 0;
        replyBytes = 0;
        faultedNow = false;
    }

    void operator()(sim::Meter& m, const QByteArray& command, const QByteArray& reply)
    {
        m.faults = sim::Faults{};
        // A set command's answer comes within the pause before the query,
        // or it is late.
        const bool set = m_family.isSetCommand(command);
        m.latencyMs = int(m_rng.bounded(set ? m_family.setAnswerMs() + 1 : 251));
        ++replies;
        const int size = int(reply.size());
        const qint64 now = m_family.clock().now();
        // The tries of one request are the same command sent again (a set
        // command before its query goes with it): another command begins
        // another request.
        if (!set && command != m_query) {
            m_query = command;
            m_lateness.clear();
        }
        QString kind = draw(m, set, command, size, now);
        sameLateness(m, command, now, kind);
        if (kind != QLatin1String("clean") && kind != QLatin1String("set unanswered")) {
            ++faulted;
            faultedNow = true;
        } else if (kind == QLatin1String("clean")) {
            latencyMs += m.latencyMs;
            replyBytes += size + (m_line.lineFeeds ? reply.count('\r') : 0);
        }
        drawn << QStringLiteral("%1 %2 +%3ms").arg(Printable(command), kind).arg(m.latencyMs);
    }

    QStringList drawn;   // this sample's
    int replies = 0;
    int faulted = 0;
    // This sample's: whether a reply had a fault, and the latency and bytes
    // of its clean replies.
    bool faultedNow = false;
    qint64 latencyMs = 0;
    qint64 replyBytes = 0;
    // The latest a reply of this meter was drawn to end after its try, when
    // later than one window (0: never).
    qint64 lateMs = 0;

private:
    QString draw(sim::Meter& m, bool set, const QByteArray& command, int size, qint64 now)
    {
        if (m_setUnanswered && set) {
            m.faults.silence.times = 1;
            return QStringLiteral("set unanswered");
        }
        if (m_crossing && m_family.isCrossQuery(command) && size > 2) {
            // Late past its window and cut for good after its first
            // characters; the meter's reading moves on before the next try.
            m_crossing = false;
            const qint64 window = m_family.windowMs();
            const qint64 late = std::max<qint64>(0, window - m.latencyMs - 50 + m_rng.bounded(int(m_family.tryMs() - window) + 400));
            m.faults.delay.times = 1;
            m.faults.delayMs = int(late);
            const int keep = 1 + int(m_rng.bounded(size - 2));
            m.faults.cutShort.times = 1;
            m.faults.cutBytes = size - keep;
            m_family.crossOver();
            return QStringLiteral("crossing: late %1, cut to %2 of %3").arg(late).arg(keep).arg(size);
        }
        const unsigned extra = m_draws & (Stray | PastSpan);
        if (extra && !m_clean && m_rng.bounded(100) < 20) {
            const bool stray = (extra & Stray) && (!(extra & PastSpan) || m_rng.bounded(2));
            if (stray) {
                const bool ack = m_rng.bounded(2);
                m_line.stray(ack ? QByteArray(1, '\x06') : sim::GarbageBytes, now + m.latencyMs);
                if (m_rng.bounded(2)) {
                    m.faults.silence.times = 1;
                    return QStringLiteral("stray %1, no answer").arg(ack ? QStringLiteral("ACK") : QStringLiteral("garbage"));
                }
                m.faults.delay.times = 1;
                m.faults.delayMs = int(m_family.windowMs() + m_rng.bounded(int(std::max<qint64>(1, m_span - m_family.windowMs()))));
                return QStringLiteral("stray %1, answer late %2")
                    .arg(ack ? QStringLiteral("ACK") : QStringLiteral("garbage"))
                    .arg(m.faults.delayMs);
            }
            const int past = int(m_span + m_rng.bounded(int(m_span) + 1));
            if (size > 1 && m_rng.bounded(2)) {
                const int where = int(m_rng.bounded(3));
                m.faults.pause.times = 1;
                m.faults.pauseAfterBytes = where == 0 ? 1 : where == 1 ? std::max(1, size / 2) : size - 1;
                m.faults.pauseMs = past;
                return QStringLiteral("paused past the span %1/%2 %3").arg(m.faults.pauseAfterBytes).arg(size).arg(past);
            }
            m.faults.delay.times = 1;
            m.faults.delayMs = past;
            return QStringLiteral("late past the span %1").arg(past);
        }
        const int pick = m_clean ? 0 : int(m_rng.bounded(100));
        if (pick < 45)
            return QStringLiteral("clean");
        if (pick < 63) {
            m.faults.delay.times = 1;
            m.faults.delayMs = int(m_rng.bounded(int(m_span) + 1));
            return QStringLiteral("late %1").arg(m.faults.delayMs);
        }
        if (pick < 78 && size > 1) {
            const int where = int(m_rng.bounded(3));
            m.faults.pause.times = 1;
            m.faults.pauseAfterBytes = where == 0 ? 1 : where == 1 ? std::max(1, size / 2) : size - 1;
            m.faults.pauseMs = int(m_rng.bounded(int(m_span) + 1));
            return QStringLiteral("paused %1/%2 %3").arg(m.faults.pauseAfterBytes).arg(size).arg(m.faults.pauseMs);
        }
        if (pick < 84 && size > 1) {
            m.faults.cutShort.times = 1;
            m.faults.cutBytes = 1 + int(m_rng.bounded(size - 1));
            return QStringLiteral("cut %1").arg(m.faults.cutBytes);
        }
        if (pick < 90) {
            m.faults.garbage.times = 1;
            return QStringLiteral("garbage");
        }
        if (pick < 98) {
            m.faults.silence.times = 1;
            return QStringLiteral("silent");
        }
        m.faults.endless.times = 1;
        m.endlessLimit = 1 + qint64(m_rng.bounded(int(m_span) + 1));
        return QStringLiteral("endless %1 bytes").arg(m.endlessLimit);
    }

    // A slow meter is slow on every try of a request: the first try drawn
    // late (delayed, or paused after its first bytes) sets how late its
    // reply ends, its latency and the replies queued before it included,
    // and every later try of it drawn late ends just as late after it was
    // sent. The failure text names the amount each try was given.
    void sameLateness(sim::Meter& m, const QByteArray& command, qint64 now, QString& kind)
    {
        const bool delayed = m.faults.delay.times > 0;
        const bool paused = !delayed && m.faults.pause.times > 0;
        if (!delayed && !paused)
            return;
        // Where the reply (its part after the pause) begins, but for the
        // lateness drawn.
        const qint64 start = std::max<qint64>(m.latencyMs, m.lineFreeMs() - now);
        const qint64 before = paused ? start + (qint64(m.faults.pauseAfterBytes) * 10000 + m.baud() - 1) / m.baud() : m.latencyMs;
        int& late = delayed ? m.faults.delayMs : m.faults.pauseMs;
        const auto it = m_lateness.constFind(command);
        if (it == m_lateness.constEnd()) {
            m_lateness.insert(command, before + late);
            if (before + late > m_family.windowMs())
                lateMs = std::max(lateMs, before + late);
            return;
        }
        late = int(std::max<qint64>(0, *it - before));
        static const QRegularExpression drawnMs(QStringLiteral(" \\d+$"));
        kind.replace(drawnMs, QStringLiteral(" %1 (as its request)").arg(late));
    }

    QRandomGenerator& m_rng;
    Family& m_family;
    Line& m_line;
    QHash<QByteArray, qint64> m_lateness;   // this request's, by command
    QByteArray m_query;                      // the command of this request
    qint64 m_span;
    bool m_clean;
    unsigned m_draws;
    bool m_setUnanswered = false;
    bool m_crossing = false;
};

} // namespace

QStringList Families()
{
    return {QStringLiteral("ph647"), QStringLiteral("rq997"), QStringLiteral("rq9144"), QStringLiteral("rq50984"),
            QStringLiteral("rq50914"), QStringLiteral("ktxyz"), QStringLiteral("rq988"), QStringLiteral("rq1979"),
            QStringLiteral("tz944477"), QStringLiteral("rq556xx"), QStringLiteral("y644"), QStringLiteral("rq50277")};
}

namespace {

const std::array<std::pair<const char*, Draw>, 7> DrawTable{{{"high", HighBytes},
                                                               {"set", UnansweredSet},
                                                               {"stray", Stray},
                                                               {"crlf", CrLf},
                                                               {"past", PastSpan},
                                                               {"cross", Crossing},
                                                               {"time", Timing}}};

} // namespace

QStringList DrawNames()
{
    QStringList names;
    for (const auto& [name, draw] : DrawTable)
        names << QString::fromLatin1(name);
    return names;
}

std::optional<unsigned> ParseDraws(const QString& names)
{
    unsigned draws = 0;
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString n = name.trimmed();
        if (n == QLatin1String("all")) {
            for (const auto& [text, draw] : DrawTable)
                draws |= draw;
            continue;
        }
        bool known = false;
        for (const auto& [text, draw] : DrawTable)
            if (n == QLatin1String(text)) {
                draws |= draw;
                known = true;
            }
        if (!known)
            return std::nullopt;
    }
    return draws;
}

QStringList FamiliesReached(Draw draw)
{
    const QStringList withSet{QStringLiteral("rq9144"), QStringLiteral("rq50984"), QStringLiteral("rq50914")};
    const QStringList crTable = QStringList{QStringLiteral("ph647")} + withSet;
    switch (draw) {
    case HighBytes:
    case Crossing:
        return crTable;
    case UnansweredSet:
        return withSet;
    case CrLf:
        // Not the RQ 50277: its reading replies must end with their CR.
        return crTable + QStringList{QStringLiteral("rq1979"), QStringLiteral("y644")};
    default:
        return Families();
    }
}

QString DrawsText(unsigned draws)
{
    QStringList names;
    for (const auto& [text, draw] : DrawTable)
        if (draws & draw)
            names << QString::fromLatin1(text);
    return names.isEmpty() ? QStringLiteral("base") : names.join(QLatin1Char(','));
}

namespace {

// A value as the failure shows it: control characters written as \xNN, so
// that a NUL of garbage does not end the line printed.
QString Visible(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += c.unicode() < 0x20 || c.unicode() == 0x7F ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                                          : QString(c);
    return out;
}

} // namespace

QString Failure::text() const
{
    return QStringLiteral("family %1 seed %2 sample %3: %4: expected %5, got %6 (replies: %7)")
        .arg(family)
        .arg(seed)
        .arg(sample)
        .arg(what, expected.isNull() ? QStringLiteral("-") : QLatin1Char('"') + expected + QLatin1Char('"'),
             QLatin1Char('"') + Visible(got) + QLatin1Char('"'), faults);
}

namespace {

// Milliseconds the line takes for `bytes` bytes at the meter's rate.
qint64 LineMs(const sim::Meter& m, qint64 bytes)
{
    return (bytes * 10000 + m.baud() - 1) / m.baud();
}

// A healthy sample's own time beyond the protocol's: the waits rounded to
// whole milliseconds, a few per reply.
constexpr qint64 HealthyMarginMs = 20;

} // namespace

Outcome Soak(const QString& family, quint64 seed, int samples, const std::function<bool()>& stop, bool clean,
             unsigned draws)
{
    Outcome out;
    OnLine on(family);
    Family* f = on.family.get();
    if (!f) {
        out.failures.append({family, seed, 0, QStringLiteral("no such family"), Families().join(QLatin1Char(' ')), family, QString()});
        return out;
    }
    QRandomGenerator rng(quint32(seed ^ (seed >> 32)));
    Told told;
    on.line.lineFeeds = (draws & CrLf) && f->crEnded();
    f->setHighBytes(draws & HighBytes);
    f->connect();
    const qint64 begun = f->clock().now();
    FaultDraw draw(rng, *f, on.line, f->tries() * f->windowMs(), clean, draws);
    auto hook = [&draw](sim::Meter& m, const QByteArray& c, const QByteArray& r) { draw(m, c, r); };
    f->meter().beforeEachReply = hook;
    QStringList before;
    bool cleanBefore = false;
    auto fail = [&](int n, const QString& what, const QString& expected, const QString& got) {
        out.failures.append({family, seed, n, what, expected, got,
                             draw.drawn.join(QStringLiteral(", ")) + QStringLiteral("; sample before: ")
                                 + before.join(QStringLiteral(", "))});
    };
    const qint64 tryMs = f->tryMs();
    const qint64 tryBoundMs = f->exchanges() * f->tries() * tryMs + tryMs;
    for (int n = 1; n <= samples; ++n) {
        if (stop && stop())
            break;
        if (!f->port().PortOpen()) {
            // The user connects again after the link closed.
            f->meter().beforeEachReply = {};
            f->meter().faults = sim::Faults{};
            f->connect();
            f->meter().beforeEachReply = hook;
        }
        f->setReadings(n);
        before = draw.drawn;
        draw.beginSample();
        f->clearShown();
        f->readingTimes.clear();
        const int messages = int(told.texts.size());
        const qint64 sampleStart = f->clock().now();
        const bool quietAtStart = !on.line.busy(sampleStart);
        const qsizetype heardBefore = on.line.heardSince(0);
        bool taken = false;
        try {
            taken = f->sample();
        } catch (const std::exception& e) {
            fail(n, QStringLiteral("the sample raised an error"), QString(), QString::fromLocal8Bit(e.what()));
            break;
        }
        const qint64 sampleEnd = f->clock().now();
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
        // A healthy sample (every reply whole and at once, after a sample
        // that was healthy too, nothing on its way) is read.
        const bool healthy = !draw.faultedNow && cleanBefore && quietAtStart && !draw.drawn.isEmpty();
        if (healthy && !taken)
            fail(n, QStringLiteral("a healthy sample not taken"), QStringLiteral("taken"),
                 told.texts.size() > messages ? QStringLiteral("told: ") + told.texts.constLast().simplified()
                                              : QStringLiteral("not taken"));
        if (draws & Timing) {
            QList<Family::ReadingTime> readings = f->readingTimes;
            if (readings.isEmpty())
                readings.append({QStringLiteral("the sample"), sampleStart, sampleEnd});
            // A meter that has answered later than a window makes the line
            // settle before each exchange until the tries it owes are
            // answered, their answers as late as it was drawn, and then as
            // long again as it has shown itself late, at most the span.
            const qint64 span = f->tries() * f->windowMs();
            const qint64 settleMs = draw.lateMs > 0 ? f->exchanges() * (draw.lateMs + span) : 0;
            const qint64 boundMs = tryBoundMs + settleMs;
            const QString settled = settleMs > 0 ? QStringLiteral(", %1 ms of settle for a meter %2 ms late").arg(settleMs).arg(draw.lateMs) : QString();
            qint64 spent = 0;
            for (const Family::ReadingTime& r : readings) {
                spent += r.end - r.start;
                const qint64 first = r.firstRequest >= 0 ? r.firstRequest : on.line.firstHeard(r.start);
                if (first < 0 || first > r.end)
                    continue;
                if (first - r.start > boundMs)
                    fail(n, r.what + QStringLiteral(": waited before its first request longer than its bound"),
                         QStringLiteral("at most %1 ms").arg(boundMs) + settled, QStringLiteral("%1 ms").arg(first - r.start));
                if (r.end - first > boundMs)
                    fail(n, r.what + QStringLiteral(": took longer than its tries allow"),
                         QStringLiteral("at most %1 ms (%2 tries of %3 ms and one more%4)")
                             .arg(boundMs)
                             .arg(f->exchanges() * f->tries())
                             .arg(tryMs)
                             .arg(settled),
                         QStringLiteral("%1 ms").arg(r.end - first));
            }
            // A healthy sample costs the protocol's pauses, the meter's
            // latency and the line.
            if (healthy && taken) {
                const qint64 bytes = on.line.heardSince(0) - heardBefore + draw.replyBytes;
                const qint64 own = f->pausesMs() + draw.latencyMs + LineMs(f->meter(), bytes);
                const qint64 allowed = own + HealthyMarginMs + 5 * draw.drawn.size() + f->stepMs();
                ++out.healthy;
                out.slowestHealthyOverMs = std::max(out.slowestHealthyOverMs, spent - own);
                if (spent > allowed)
                    fail(n, QStringLiteral("a healthy sample slower than its protocol"),
                         QStringLiteral("at most %1 ms (%2 ms of pauses, %3 ms of latency, %4 bytes on the line)")
                             .arg(allowed)
                             .arg(f->pausesMs())
                             .arg(draw.latencyMs)
                             .arg(bytes),
                         QStringLiteral("%1 ms").arg(spent));
            }
        }
        cleanBefore = !draw.faultedNow;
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
    OnLine on(family);
    Family* f = on.family.get();
    if (!f)
        return t;
    Told told;
    f->connect();
    t.tries = f->tries();
    t.windowMs = f->windowMs();
    t.tryMs = f->tryMs();
    t.boundMs = t.tries * t.tryMs + t.tryMs;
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

ReadTimes MeasureReadTimes(const QString& family, int readings)
{
    ReadTimes out;
    out.readings = readings;
    enum class Run { Healthy, Lost, Garbage };
    for (const Run run : {Run::Healthy, Run::Lost, Run::Garbage}) {
        OnLine on(family);
        Family* f = on.family.get();
        if (!f)
            return out;
        Told told;
        f->connect();
        out.tryMs = f->tryMs();
        sim::Meter& m = f->meter();
        m.faults = sim::Faults{};
        // The first reply of every fifth reading, from the fifth on (a
        // query's: a set command's answer owes nothing).
        int reading = 0;
        int replies = 0;
        bool faulted = false;
        qint64 replyBytes = 0;
        m.beforeEachReply = [&](sim::Meter& meter, const QByteArray& command, const QByteArray& reply) {
            meter.faults = sim::Faults{};
            replyBytes += reply.size();
            ++replies;
            if (faulted || reading % 5 != 0 || f->isSetCommand(command))
                return;
            faulted = true;
            if (run == Run::Lost)
                meter.faults.silence.times = 1;
            else if (run == Run::Garbage)
                meter.faults.garbage.times = 1;
        };
        qint64 slowest = 0;
        for (reading = 1; reading <= readings; ++reading) {
            if (!f->port().PortOpen())
                f->connect();
            f->setReadings(reading);
            f->clearShown();
            replies = 0;
            faulted = false;
            replyBytes = 0;
            const qint64 heard = on.line.heardSince(0);
            f->readingTimes.clear();
            const qint64 start = f->clock().now();
            const bool taken = f->sample();
            // The reading calls' time (not the window clock's ticks between
            // them), or the sample's.
            qint64 spent = f->clock().now() - start;
            if (!f->readingTimes.isEmpty()) {
                spent = 0;
                for (const Family::ReadingTime& r : f->readingTimes)
                    spent += r.end - r.start;
            }
            slowest = std::max(slowest, spent);
            if (!taken)
                ++out.notTaken;
            if (run == Run::Healthy && reading == 1)
                out.protocolMs = f->pausesMs() + qint64(replies) * m.latencyMs
                                 + LineMs(m, on.line.heardSince(0) - heard + replyBytes);
        }
        m.beforeEachReply = {};
        (run == Run::Healthy ? out.healthyMs : run == Run::Lost ? out.lostMs : out.garbageMs) = slowest;
    }
    return out;
}

} // namespace linksoak
