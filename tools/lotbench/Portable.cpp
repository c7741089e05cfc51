/*
 * Starts the program through the start window's own handlers and the connect button, then times an
 * operation against a least time. TimeRounds does the measuring for any window and takes from a
 * Round what differs between operations. TimeGetLot fills such a Round for lot downloads, on the
 * window ConnectPortable returned.
 */
#include "Portable.h"

#include "ToolKit.h"

#include "core/Globals.h"
#include "core/Subsystems.h"
#include "platform/book/F1Book.h"
#include "portable/StatusWindows.h"
#include "core/IniFiles.h"
#include "app/MainWindow.h"
#include "core/ShellGlobals.h"
#include "app/StartUpWindow.h"
#include "workbook/LotWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <cstdio>

namespace lotbench {

Fprinter* ConnectPortable(frmStartUp& start, const QString& folder, const QString& device, const QString& model,
                          int baud)
{
    const QString ini = folder + QStringLiteral("8944.ini");
    ArkiFunz::WriteIni(QStringLiteral("General"), QStringLiteral("Dictionary"), QStringLiteral("8944en.voc"), ini);
    ArkiFunz::WriteIni(QStringLiteral("Ports"), QStringLiteral("COM1"), device, ini);
    ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("Port"), QStringLiteral("1"), ini);
    ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("Instrument"), model, ini);
    ArkiFunz::WriteIni(QStringLiteral("Printer"), QStringLiteral("Baud"), QString::number(baud), ini);
    // The settings are all written by now, so whatever loading the form reads from the file
    // belongs to this run.
    start.Form_Load();
    start.Command1_Click();
    Fprinter* f = Fprinter::instance();
    if (!f) {
        std::fprintf(stderr, "lotbench: Portable operation did not start\n");
        return nullptr;
    }
    f->b_connect->click();
    // click() runs directly connected handlers before it returns, so the flag is tested at once,
    // without a wait.
    if (!Globals::PortableConnected) {
        std::fprintf(stderr, "lotbench: the meter did not connect\n");
        return nullptr;
    }
    return f;
}

int LotWindowCount(Fprinter* f)
{
    int n = 0;
    // Subwindows holding other kinds of widget fail the cast and are not counted.
    for (QMdiSubWindow* sub : f->mdiArea()->subWindowList())
        if (qobject_cast<workbook::LotWindow*>(sub->widget()))
            ++n;
    return n;
}

void PrintHeading()
{
    std::printf("%-6s %10s %10s %9s %8s %10s %9s %8s\n", "round", "least ms", "guarded", "added", "cpu ms", "bare",
                "added", "cpu ms");
}

bool PrintRound(int round, const tools::GuardedAndBare& g)
{
    std::printf("%-6d ", round);
    tools::PrintGuardedAndBare(g);
    const bool within = tools::Within(g, 5.0);
    std::printf("  %s\n", within ? "within 5 %" : "ABOVE 5 %");
    // Shows a finished round at once even when stdout is a pipe, as the next one may take long.
    std::fflush(stdout);
    return within;
}

int TimeRounds(QWidget& window, double leastMs, int rounds, const Round& round)
{
    tools::ShowAsUserSees(window);
    PrintHeading();
    bool within = true;
    for (int r = 1; r <= rounds; ++r) {
        tools::GuardedAndBare g;
        g.leastMs = leastMs;
        for (const bool guarded : {true, false}) {
            // Runs before each of the two runs and outside the measured call, so its cost is in
            // neither figure.
            round.prepare();
            const tools::Measure m = tools::measure([&] {
                if (guarded)
                    round.button->click();
                else
                    app::Guarded(round.bare);
            });
            // A failed run ends the timing before its figures are stored, and its round gets no
            // row.
            if (const QString why = round.failure(); !why.isEmpty()) {
                std::fprintf(stderr, "lotbench: %s\n", qPrintable(why));
                return 1;
            }
            (guarded ? g.guardedMs : g.bareMs) = m.wall;
            (guarded ? g.guardedCpuMs : g.bareCpuMs) = m.cpu;
        }
        // PrintRound stands left of && so that a round is still printed after an earlier one
        // missed the limit.
        within = PrintRound(r, g) && within;
    }
    std::printf("%s\n", within ? "within 5 %" : "ABOVE 5 %");
    return within ? 0 : 3;
}

int TimeGetLot(Fprinter* f, double leastMs, int rounds, const std::function<bool()>& complete)
{
    // Shared by prepare and failure: with one lot window left from the clicked run, it becomes 1
    // and the bare run must reach 2.
    int before = 0;
    return TimeRounds(*f, leastMs, rounds,
                      {[&] {
                           before = LotWindowCount(f);
                           Fstatus::instance()->FB1Sts->SetActiveCell(1, 1);
                       },
                       f->b_getlot, [f] { f->b_getlot_Click(); },
                       [&] {
                           return LotWindowCount(f) == before + 1 && complete()
                                      ? QString()
                                      : QStringLiteral("the lot was not downloaded");
                       }});
}

} // namespace lotbench
