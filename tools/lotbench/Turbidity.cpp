#include "Turbidity.h"

#include "Portable.h"
#include "ToolKit.h"

#include "core/IniFiles.h"
#include "app/StartUpWindow.h"
#include "core/link/BenchGlobals.h"
#include "bench/BenchLogButtons.h"
#include "bench/Fbench.h"
#include "core/Subsystems.h"
#include "platform/book/F1Book.h"
#include "platform/comm/MSComm.h"
#include "sim/PtyHost.h"
#include "sim/TurbidityMeter.h"
#include "workbook/WorkbookGlobals.h"

#include <QPushButton>
#include <cstdio>

namespace lotbench {

int TurbidityLot(const QString& folder, int records, int baud, int rounds)
{
    const QString model = QStringLiteral("TZ 9444-77");
    sim::TurbidityMeter meter;
    meter.generateLog(records);
    sim::PtyHost host(meter, baud);
    if (!host.open()) {
        std::fprintf(stderr, "lotbench: no pty: %s\n", qPrintable(host.errorText()));
        return 1;
    }
    host.start();
    tools::RouteCom1(host.slavePath());
    tools::AnsweringPrompts prompts("lotbench");

    const QString ini = folder + QStringLiteral("8944.ini");
    ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"), ini);
    ArkiFunz::WriteIni(QStringLiteral("Bench"), QStringLiteral("Port"), QStringLiteral("1"), ini);
    ArkiFunz::WriteIni(QStringLiteral("Bench"), QStringLiteral("Instrument"), model, ini);
    frmStartUp start;
    start.Form_Load();
    start.Command2_Click();
    bench::Fbench* w = bench::Fbench::current();
    if (!w) {
        std::fprintf(stderr, "lotbench: Bench-Top operation did not start\n");
        return 1;
    }
    w->b_connect->click();
    if (!w->MSComm1->PortOpen()) {
        std::fprintf(stderr, "lotbench: the meter did not connect\n");
        return 1;
    }

    // The least time: the requests written after their dlyprefix waits, the
    // prescribed waits (identify and count dlycmd2set each, calibration three
    // times dlycmd2set, the log dlyset2cmd), the 2000 ms that end the count
    // reply, the meter's latency, the log at the line rate and the 1200 ms of
    // silence that end it. The identify, count and calibration replies
    // arrive within their waits.
    const auto& row = Globals::BenchCommands;
    const qint64 requestBytes = 4 * 4;
    const qint64 replyBytes = qint64(records) * 20;
    const double lineMs = double(requestBytes + replyBytes) * 10.0 * 1000.0 / baud;
    const double pausesMs =
        4.0 * row.dlyprefix + 5.0 * row.dlycmd2set + row.dlyset2cmd + 2000 + 1200 + meter.latencyMs;
    const double leastMs = lineMs + pausesMs;
    std::printf("model %s, %d records, %d baud: %lld bytes, least %.0f ms (line %.0f ms, pauses %.0f ms)\n",
                qPrintable(model), records, baud, requestBytes + replyBytes, leastMs, lineMs, pausesMs);
    const int result = TimeRounds(
        *w, leastMs, rounds,
        {[w] {
             w->F1Book1->ClearRange(1, 1, 32000, 8, 1);
             Globals::DataModified = false;
         },
         w->btnGetLot, [w] { logs::btnGetLot_Click(*w); },
         [w, records] {
             return w->F1Book1->LastRow() == records
                        ? QString()
                        : QStringLiteral("the log was not downloaded (%1 rows)").arg(w->F1Book1->LastRow());
         }});
    if (result == 1)
        return 1;
    w->b_connect->click();
    host.stop();
    return result;
}

} // namespace lotbench
