// benchcpu: the CPU time of a connected bench session with live readings.
//
// A table-driven bench meter (its row from instr.mdb) is served on a
// pseudo-terminal by the simulator on a thread of its own; the bench link
// connects to it over the real serial control and the real clock, then an
// acquisition clock takes a live reading every period, paints it and appends
// it as a row (autolog). The tool prints the wall time of the session and the
// CPU time the program's thread used in it; the simulator's thread is left
// out (it stands for the meter).
//
//   benchcpu [--db build/bin/instr.mdb] [--model "PH 647"] [--period 10000] [--seconds 60]
//   benchcpu --family ktxyz --model "RQ 779"
//   benchcpu --family rq988 --model "RQ 988"
//   benchcpu --family thermometer --model "RQ 56869R"
//   benchcpu --family rq197x --model "RQ 1979"
//
// With --family ktxyz the meter is a KTXYZ meter: the connect handshake, then
// the family's live-reading request and decoder at every period (no rows:
// the family's row writers come later). Boxes of procedures not built yet
// are answered at once and counted. With --family rq988 the meter is an
// RQ 988: its connect handshake, then its reading request and decoder (no
// rows: its row writer comes later). With --family rq197x the meter is an
// RQ 1977 / RQ 1979: its connect (identification, factory data, setups,
// calibration data), then at every period a reading of each channel,
// painted on the family's LCD panel (no rows yet). With --family thermometer
// the meter is a thermometer that sends its display unasked every second at
// 1200 baud: the listening connect, the port's receive events, the 60 ms tick
// that cuts frames, and at every period the parse, the LCD panel and a row.
//
// On the development machine: PH 647 with a reading every 10 s for 60 s took
// 5.7 ms of CPU in 60.2 s (0.0095 %); RQ 50984 with a reading every second
// (set and query commands, closing command) 10.1 ms in 10.3 s (0.097 %).
// KTXYZ: RQ 779 with a reading every 10 s for 60 s took 28.7 ms of CPU in
// 60.7 s (0.047 %); KT 704 with a reading every second for 10 s 24.3 ms in
// 10.5 s (0.23 %, two boxes of its decoder still to come in every reading).
// RQ 988: a reading every 10 s for 60 s took 26.5 ms of CPU in 60.3 s
// (0.044 %, sanitizer build).
// Thermometer: RQ 56869R (two probes, a burst every second), parsed, painted
// and logged every 2 s for 10 s, 128.8 ms of CPU in 10.0 s (1.3 %, sanitizer
// build on a loaded machine; the 60 ms tick that cuts frames runs throughout).
// RQ197X (ASan build, a loaded machine): RQ 1979 with both channels read every
// 10 s for 60 s took 130.6 ms of CPU in 60.4 s (0.22 %); RQ 779 in the same
// conditions 41.1 ms in 60.2 s (0.068 %).
#include "ToolKit.h"
#include "app/Globals.h"
#include "app/InstrumentDatabase.h"
#include "bench/ModelGroups.h"
#include "bench/link/BenchCommands.h"
#include "bench/link/BenchLink.h"
#include "families/rq56xyz/RQ56XYZ.h"
#include "platform/book/Workbook.h"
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

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QApplication>
#include <QTimer>
#include <cstdio>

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
    int16_t ClearSheetBeforeLogDownload(bool) override { return 1; }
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
        {QStringLiteral("family"), QStringLiteral("Meter family: table (default), ktxyz, rq988, rq197x or thermometer."),
         QStringLiteral("name"), QStringLiteral("table")},
    });
    p.process(app);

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
    const bool ktxyz = p.value(QStringLiteral("family")) == QLatin1String("ktxyz");
    sim::BenchTableMeter tableMeter(simRow, benchlink::IsStxModel(model) ? sim::Framing::StxEtx : sim::Framing::CrEnded);
    tableMeter.useTypicalReadings();
    sim::KTXYZMeter ktxyzMeter(model);
    ktxyzMeter.cmdprefix = row->cmdprefix;
    const bool rq988 = p.value(QStringLiteral("family")) == QLatin1String("rq988");
    sim::RQ988Meter rq988Meter;
    rq988Meter.cmdprefix = row->cmdprefix;
    const bool rq197x = p.value(QStringLiteral("family")) == QLatin1String("rq197x");
    sim::RQ197XMeter rq197xMeter(model);
    const bool thermometer = p.value(QStringLiteral("family")) == QLatin1String("thermometer");
    sim::ThermometerMeter thermometerMeter(model);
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
    benchlink::Link link(view);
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
    Globals::AutologOn = true;
    int readings = 0, failures = 0;
    QEventLoop loop;
    QTimer clock;
    // The thermometers' 60 ms tick cuts the newest frame out of what the
    // receive events gathered.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!Globals::RQ56XYZConnected)
            return;
        if (bench::IsThermometer2(model))
            RQ56XYZ::TakeFrame2();
        else
            RQ56XYZ::TakeFrame();
    });
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (thermometer) {
            if (RQ56XYZ::ParseReading(link)) {
                ++readings;
                RQ56XYZ::LcdRefresh(link);
                link.sheet_refresh();
            } else {
                ++failures;
            }
            return;
        }
        if (link.get_sample() == 0) {
            ++readings;
            link.lcd_refresh();
            if (!ktxyz && !rq988 && !rq197x)
                link.sheet_refresh();
        } else {
            ++failures;
        }
    });
    const tools::Measure session = tools::measure([&] {
        clock.start(period);
        if (thermometer)
            tick.start(60);
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        clock.stop();
        tick.stop();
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
    if (!prompts.texts.isEmpty())
        std::printf("%d message boxes answered\n", int(prompts.texts.size()));
    std::printf("wall %.1f ms, CPU %.3f ms, %.4f%% of the wall time\n", wall, cpu, wall > 0 ? 100.0 * cpu / wall : 0.0);
    return failures == 0 && readings > 0 ? 0 : 1;
}
