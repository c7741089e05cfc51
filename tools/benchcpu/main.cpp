// benchcpu: the CPU time and the wake-ups of a connected bench session with
// live readings.
//
// A bench meter is served on a pseudo-terminal by the simulator on a thread
// of its own; the bench link connects to it over the real serial control and
// the real clock. Then the bench window's acquisition clock runs on a
// headless window: the program's step logic (a step every 10 s, a reading
// when the live period runs out, a row when the autolog period runs out, both
// --period), its timer armed for the moment the next step is due as the bench
// window arms its own (with --tick MS instead on a fixed tick, as the window
// did before: --tick 60). The tool prints the wall time of the session, the
// CPU time the program's thread used in it and the times that thread woke
// from waiting for events (timers, port events); the simulator's thread is
// left out (it stands for the meter).
//
//   benchcpu [--db build/bin/instr.mdb] [--model "PH 647"] [--period 10000] [--seconds 60] [--tick 0]
//   benchcpu --family ktxyz --model "RQ 779"
//   benchcpu --family rq988 --model "RQ 988"
//   benchcpu --family thermometer --model "RQ 56869R" [--frame-period 284]
//   benchcpu --family rq197x --model "RQ 1979"
//   benchcpu --window --family turbidity --model "TZ 9444-77" [-- METERSIM OPTIONS]
//
// The table-driven meters (the default) take a reading and write a row at
// their periods. With --family ktxyz the meter is a KTXYZ meter: the connect
// handshake, then the family's live-reading request and decoder (no rows).
// Boxes of procedures not built yet are answered at once and counted. With
// --family rq988 the meter is an RQ 988: its connect handshake, then its
// reading request and decoder (no rows). With --family rq197x the meter is an
// RQ 1977 / RQ 1979: its connect (identification, factory data, setups,
// calibration data), then a reading of each channel painted on the family's
// LCD panel (no rows). With --family thermometer the meter is a thermometer
// that sends its display unasked every second at 1200 baud: the listening
// connect, the port's receive events, the newest frame cut at each step, then
// the parse, the LCD panel and a row; --frame-period 284 sends the frames
// back to back (a burst of 34 characters takes 283 ms at 1200 baud).
//
// With --window the session runs through the bench window itself, offscreen:
// its Connect, its own clock, autolog rows at the period (Log Sample clicked
// at the period for the photometers, which read on demand only), against
// metersim beside the tool (options after -- go to metersim). The RQ 99X
// (--family rq99x), the turbidity meter (turbidity), the RQ556XX (rq556xx)
// and the photometers (photometer) always run this way.
//
// On the development machine (sanitizer build, a loaded machine), 60 s with a
// reading every 10 s: PH 647 (a row at each reading) 41.5 ms of CPU in
// 59.7 s (0.070 %), 8 wake-ups (0.13 a second); RQ 779 31.5 ms in 59.8 s
// (0.053 %), 8 wake-ups (0.13 a second). The same on the fixed 60 ms tick
// (--tick 60): PH 647 383 ms (0.63 %), 15.6 wake-ups a second; RQ 779 425 ms
// (0.71 %), 16.2 a second. RQ 56869R: 408 ms (0.68 %) and 30.9 wake-ups a
// second, nearly all of them the port's receive events of the meter's bursts
// (its clock woke 6 times), before the port was read at its receive threshold
// and once a second at most; since then (optimised build, a loaded machine)
// 58 ms (0.097 %) and 1.12 wake-ups a second, with the frames back to back
// (--frame-period 284) 48 ms (0.080 %) and 1.12 a second, where it had been
// 1170 ms (1.95 %) and 113 a second.
#include "ToolKit.h"
#include "WindowSession.h"
#include "core/Globals.h"
#include "core/InstrumentDatabase.h"
#include "bench/BenchClock.h"
#include "core/link/BenchGlobals.h"
#include "core/ModelGroups.h"
#include "core/link/BenchCommands.h"
#include "bench/link/BenchLink.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "platform/book/Workbook.h"
#include "platform/clock/Clock.h"
#include "platform/comm/MSComm.h"
#include "sim/BenchTableMeter.h"
#include "sim/HeadlessWorkbookSide.h"
#include "families/rq197x/RQ197XLcd.h"
#include "sim/KTXYZMeter.h"
#include "sim/RQ197XMeter.h"
#include "sim/PtyHost.h"
#include "sim/RQ988Meter.h"
#include "sim/ThermometerMeter.h"
#include "workbook/WorkbookGlobals.h"
#include "families/rq56xyz/RQ56XYZGlobals.h"

#include <QAbstractEventDispatcher>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The bench window without a screen: the controls are plain values.
class HeadlessBench : public benchlink::BenchView {
public:
    platform::comm::MSComm port;
    platform::book::Workbook book;
    QString model;
    QString lcds[4], ums[4], status, frame, texts[20];
    bool timer = false;
    std::array<QString, 11> readingSlots;

    platform::comm::MSComm& MSComm1() override { return port; }
    std::array<QString, 11>& readings() override { return readingSlots; }
    platform::book::Workbook& F1Book1() override { return book; }
    QString modelListText() const override { return model; }
    int phMvOption() const override { return 0; }
    void setPhMvOption(int) override {}
    QString lcd(int i) const override { return lcds[i]; }
    void setLcd(int i, const QString& c) override { lcds[i] = c; }
    QString um(int i) const override { return ums[i]; }
    void setUm(int i, const QString& c) override { ums[i] = c; }
    void setLcdFontSize(int, int) override {}
    void refreshLcd(int) override {}
    void setLcdPanelWidthTwips(int) override {}
    QString putmsg(const QString& text) override { return std::exchange(status, text); }
    void setEnabled(benchlink::Control, bool) override {}
    void setVisible(benchlink::Control, bool) override {}
    void setConnectCaption(const QString&) override {}
    void clearInstInfoLabel() override {}
    QString instInfoCaption() const override { return {}; }
    void setInstInfoCaption(const QString&) override {}
    void placeInstInfo(bool) override {}
    void clearInstInfoText() override {}
    QString frameCaption() const override { return frame; }
    void setFrameCaption(const QString& c) override { frame = c; }
    void setFrameRow(int, const QString&, bool) override {}
    QString text(int n) const override { return texts[n]; }
    void setText(int n, const QString& t) override { texts[n] = t; }
    bool enable_timer(bool on) override { return std::exchange(timer, on); }
    void stopTimer() override { timer = false; }
    void autolog_stop() override { Globals::AutologOn = false; }
    int16_t ClearSheet(bool) override { return 1; }
    int16_t ClearSheetBeforeSampleLog(bool) override { return 1; }
    int16_t ClearSheetBeforeConnect(bool) override { return 1; }
    void intesta_foglio() override {}
    void unloadForm(const QString&) override {}
    // The thermometer panel.
    std::array<QString, RQ56XYZ::LabelCount> thermo;
    void setThermoLabel(int label, const QString& c) override { thermo[size_t(label)] = c; }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("CPU time of a connected bench session with live readings."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("db"), QStringLiteral("Instrument database."), QStringLiteral("file"),
         QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/instr.mdb")},
        {QStringLiteral("model"), QStringLiteral("Bench model."), QStringLiteral("name"), QStringLiteral("PH 647")},
        {QStringLiteral("period"), QStringLiteral("Milliseconds between live readings."), QStringLiteral("ms"),
         QStringLiteral("10000")},
        {QStringLiteral("seconds"), QStringLiteral("Length of the session."), QStringLiteral("s"), QStringLiteral("60")},
        {QStringLiteral("tick"),
         QStringLiteral("Drive the clock by a fixed tick of this many ms instead of arming it for each step "
                        "(60 compares with a window that ticks every 60 ms)."),
         QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("family"),
         QStringLiteral("Meter family: table (default), rq99x, ktxyz, rq988, rq197x, turbidity, rq556xx, "
                        "thermometer or photometer."),
         QStringLiteral("name"), QStringLiteral("table")},
        {QStringLiteral("frame-period"), QStringLiteral("Thermometer: milliseconds between its frames."),
         QStringLiteral("ms"), QStringLiteral("1000")},
        {QStringLiteral("window"), QStringLiteral("Run the session through the bench window against metersim.")},
    });
    p.addPositionalArgument(QStringLiteral("metersim options"), QStringLiteral("With --window, after --."));
    p.process(app);

    const QString family = p.value(QStringLiteral("family"));
    static const QStringList windowOnly{QStringLiteral("rq99x"), QStringLiteral("turbidity"), QStringLiteral("rq556xx"),
                                        QStringLiteral("photometer")};
    if (p.isSet(QStringLiteral("window")) || windowOnly.contains(family)) {
        benchcpu::WindowSession s;
        const QString db = p.value(QStringLiteral("db"));
        s.appFolder = db.left(db.lastIndexOf(QLatin1Char('/')));
        // The RQ 99X are served as the meters of the instrument table.
        s.family = family == QLatin1String("rq99x") ? QStringLiteral("table") : family;
        s.model = p.value(QStringLiteral("model"));
        s.periodMs = p.value(QStringLiteral("period")).toInt();
        s.seconds = p.value(QStringLiteral("seconds")).toInt();
        s.simOptions = p.positionalArguments();
        return benchcpu::RunWindowSession(s);
    }

    const QString db = p.value(QStringLiteral("db"));
    const QString folder = db.left(db.lastIndexOf(QLatin1Char('/')) + 1);
    const QString model = p.value(QStringLiteral("model"));
    Globals::OpenInstrumentTable(folder, Globals::BenchTable, Globals::BenchRecordset);
    const auto row = benchlink::ReadBenchRow(*Globals::BenchRecordset, model);
    Globals::CloseInstrWorkspace();
    if (!row) {
        std::fprintf(stderr, "benchcpu: no Bench row for %s\n", qPrintable(model));
        return 2;
    }

    sim::BenchRow simRow;
    simRow.Model = row->Model;
    simRow.cmdprefix = row->cmdprefix;
    simRow.nmisure = row->nmisure;
    for (int k = 1; k <= 4; ++k) {
        simRow.set[k - 1] = row->set[k];
        simRow.cmd[k - 1] = row->cmd[k];
        simRow.um[k - 1] = row->um[k];
    }
    const bool ktxyz = family == QLatin1String("ktxyz");
    sim::BenchTableMeter tableMeter(simRow, benchlink::IsStxModel(model) ? sim::Framing::StxEtx : sim::Framing::CrEnded);
    tableMeter.useTypicalReadings();
    sim::KTXYZMeter ktxyzMeter(model);
    ktxyzMeter.cmdprefix = row->cmdprefix;
    const bool rq988 = family == QLatin1String("rq988");
    sim::RQ988Meter rq988Meter;
    rq988Meter.cmdprefix = row->cmdprefix;
    const bool rq197x = family == QLatin1String("rq197x");
    sim::RQ197XMeter rq197xMeter(model);
    const bool thermometer = family == QLatin1String("thermometer");
    sim::ThermometerMeter thermometerMeter(model);
    thermometerMeter.periodMs = std::max(1, p.value(QStringLiteral("frame-period")).toInt());
    sim::Meter& meter = ktxyz ? static_cast<sim::Meter&>(ktxyzMeter)
                      : rq988 ? static_cast<sim::Meter&>(rq988Meter)
                      : rq197x ? static_cast<sim::Meter&>(rq197xMeter)
                      : thermometer ? static_cast<sim::Meter&>(thermometerMeter)
                              : tableMeter;
    sim::PtyHost host(meter, thermometer ? 1200 : 9600);
    if (!host.open()) {
        std::fprintf(stderr, "benchcpu: %s\n", qPrintable(host.errorText()));
        return 1;
    }
    host.start();
    tools::RouteCom1(host.slavePath());

    HeadlessBench view;
    view.model = model;
    view.port.setCommPort(1);
    view.port.setSettings(QStringLiteral("9600,n,8,1"));
    Globals::CurrentModel = model;
    Globals::AppPath = folder;
    Globals::MaxSamples = 32000;
    Globals::SheetTable[1].MaxRows = 32000;
    benchlink::LinkEngine link(view);
    QObject::connect(&view.port, &platform::comm::MSComm::OnComm, &view.port, [&link] { link.MSComm1_OnComm(); });
    sim::HeadlessWorkbookSide workbookSide(view.book, view.timer);
    QFrame rq197xPanel;
    RQ197X::BuildLcdPanel(&rq197xPanel);
    tools::AnsweringPrompts prompts("benchcpu");
    link.b_connect_Click();
    if (!view.port.PortOpen()) {
        std::fprintf(stderr, "benchcpu: the connect failed\n");
        return 1;
    }

    const int period = p.value(QStringLiteral("period")).toInt();
    const int seconds = p.value(QStringLiteral("seconds")).toInt();
    const int fixedTick = p.value(QStringLiteral("tick")).toInt();
    const bool writesRows = thermometer || (!ktxyz && !rq988 && !rq197x);
    int readings = 0, failures = 0, unheard = 0;
    // The bench window's acquisition clock on the headless window: the
    // program's step logic, with the live and autolog periods the settings
    // would give, on a timer armed as the bench window arms its own.
    struct Steps final : bench::ClockActions {
        std::function<bool()> open;
        std::function<int16_t()> sample;
        std::function<void()> paint, refresh, row;
        int* failures = nullptr;
        bool portOpen() override { return open(); }
        void readingUnavailable() override { ++*failures; }
        int16_t getSample() override { return sample(); }
        void paintReading() override { paint(); }
        void refreshForRow() override { refresh(); }
        void sheetRefresh() override { row(); }
    } steps;
    steps.failures = &failures;
    steps.open = [&] { return view.port.PortOpen(); };
    steps.sample = [&]() -> int16_t {
        // The thermometers are never asked: the painter parses the frame the
        // ticks cut.
        const int16_t r = thermometer ? 0 : link.get_sample();
        if (r != 0)
            ++failures;
        return r;
    };
    steps.paint = [&] {
        if (thermometer) {
            // A step that finds no new frame keeps the display (the first
            // step comes before the meter's first burst); a meter silent for
            // ten steps disconnects, which the next step counts.
            if (RQ56XYZ::ParseReading(link)) {
                ++readings;
                RQ56XYZ::LcdRefresh(link);
            } else {
                ++unheard;
            }
            return;
        }
        ++readings;
        link.lcd_refresh();
    };
    steps.refresh = [&] { link.lcd_refresh(); };
    steps.row = [&] {
        if (writesRows)
            link.sheet_refresh();
    };
    Globals::LcdPeriod = period;
    Globals::AutologPeriod = period;
    Globals::AutologCountdown = 0;
    Globals::AutologOn = true;
    QEventLoop loop;
    QTimer clock;
    int ticks = 0;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        ++ticks;
        // The thermometers' tick first cuts the newest frame out of what the
        // receive events gathered.
        if (thermometer && Globals::RQ56XYZConnected) {
            if (bench::IsThermometer2(model))
                RQ56XYZ::TakeFrame2();
            else
                RQ56XYZ::TakeFrame();
        }
        bench::Bench_TimerUpdate(platform::GetTickCount(), bench::StepLength(model), steps);
        if (fixedTick <= 0)
            bench::ArmTimer(clock, bench::NextStepDelay(platform::GetTickCount(), model));
    });
    // Every time the program's thread wakes from waiting for events.
    int wakeUps = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&wakeUps] { ++wakeUps; });
    const tools::Measure session = tools::measure([&] {
        bench::ArmClock(platform::GetTickCount(), model);
        if (fixedTick > 0)
            clock.start(fixedTick);
        else
            bench::ArmTimer(clock, bench::NextStepDelay(platform::GetTickCount(), model));
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        wakeUps = 0;
        loop.exec();
        clock.stop();
    });
    const double wall = session.wall;
    const double cpu = session.cpu;

    const QString lastLcd = thermometer ? view.thermo[RQ56XYZ::ThermoLcd0] + QLatin1Char(' ') + view.thermo[RQ56XYZ::ThermoUM0]
                          : rq197x ? RQ197X::Panel().LCD1[1]->text() + QLatin1Char(' ') + RQ197X::Panel().MU1[1]->text()
                                   : view.lcds[0] + QLatin1Char(' ') + view.ums[0];
    link.b_connect_Click();
    Globals::CloseInstrWorkspace();
    host.stop();
    std::printf("model %s, a reading every %d ms, %d readings (%d failed), %d rows\n", qPrintable(model), period,
                readings, failures, int(thermometer ? Globals::SheetTable[1].CurRow : Globals::SheetRow));
    std::printf("last LCD: %s\n", qPrintable(lastLcd));
    if (unheard)
        std::printf("%d steps found no new frame\n", unheard);
    if (!prompts.texts.isEmpty())
        std::printf("%d message boxes answered\n", int(prompts.texts.size()));
    std::printf("wall %.1f ms, CPU %.3f ms, %.4f%% of the wall time\n", wall, cpu, wall > 0 ? 100.0 * cpu / wall : 0.0);
    std::printf("%d wake-ups, %.2f a second (%d clock ticks)\n", wakeUps, wall > 0 ? 1000.0 * wakeUps / wall : 0.0,
                ticks);
    return failures == 0 && readings > 0 ? 0 : 1;
}
