#include "RQ197X.h"

#include "Portable.h"
#include "ToolKit.h"

#include "core/Globals.h"
#include "core/Subsystems.h"
#include "core/IniFiles.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "families/rq197x/RQ197XLots.h"
#include "platform/book/F1Book.h"
#include "portable/StatusWindows.h"
#include "sim/PtyHost.h"
#include "sim/RQ197XMeter.h"
#include "workbook/LotWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <cstdio>

namespace lotbench {

namespace {

// A command of the RQ197X frame on the line: the text, one or two checksum
// digits and CR.
qint64 commandBytes(const QByteArray& text)
{
    return text.size() + (sim::RQ197XMeter::checksum(text) < 16 ? 1 : 2) + 1;
}

} // namespace

int RQ197XLot(const QString& folder, int readings, int baud, int block, int rounds)
{
    const QString model = QStringLiteral("RQ 1979");
    sim::RQ197XMeter meter(model);
    meter.latencyMs = 0;
    meter.blockSize = block;
    sim::RQ197XMeter::Lot lot;
    lot.name = "BENCH";
    lot.readings = readings;
    lot.stamp = 1700028800U;
    meter.lots = {lot};
    sim::PtyHost host(meter, baud);
    if (!host.open()) {
        std::fprintf(stderr, "lotbench: no pty: %s\n", qPrintable(host.errorText()));
        return 1;
    }
    host.start();
    tools::AnsweringPrompts prompts("lotbench");

    frmStartUp start;
    Fprinter* f = ConnectPortable(start, folder, host.slavePath(), model, baud);
    if (!f)
        return 1;

    // The wire time: ":LOGGR" with the name and one ":NEXTR" per further
    // block and for the end reply; every reply is the lead character, the
    // block as hexadecimal pairs, two checksum digits and CR, the end reply
    // "T" with its digits. The pseudo-terminal paces only the meter's
    // replies, so the program's share is judged against their time.
    const qint64 lotBytes = meter.lotBytes(lot).size();
    const qint64 blocks = (lotBytes + block - 1) / block;
    const QByteArray request = ":LOGGR" + QByteArray(lot.name).toHex().toUpper();
    const qint64 requestBytes = commandBytes(request) + blocks * commandBytes(":NEXTR");
    const qint64 replyBytes = 2 * lotBytes + blocks * 4 + 5;
    const double wireMs = double(requestBytes + replyBytes) * 10.0 * 1000.0 / baud;
    const double replyMs = double(replyBytes) * 10.0 * 1000.0 / baud;
    std::printf("model %s, %d readings, %d baud, %d-byte blocks: %lld bytes, wire time %.0f ms, "
                "replies %.0f ms\n",
                qPrintable(model), readings, baud, block, requestBytes + replyBytes, wireMs, replyMs);
    const int result =
        TimeGetLot(f, replyMs, rounds, [readings] { return RQ197X::RQ197XLotRecordCount == readings; });
    if (result == 1)
        return 1;
    f->b_connect->click();
    host.stop();
    return result;
}

} // namespace lotbench
