#pragma once
// The start every portable round of lotbench shares: Portable operation in
// the fresh application folder with the model on the simulator's device,
// connected.
#include <QString>
#include <functional>

class Fprinter;
class QAbstractButton;
class QWidget;
namespace tools { struct GuardedAndBare; }
class frmStartUp;

namespace lotbench {
// The connected main window; nullptr (told on stderr) when Portable operation
// did not start or the meter did not connect. start must outlive the window.
Fprinter* ConnectPortable(frmStartUp& start, const QString& folder, const QString& device, const QString& model,
                          int baud);
// The lot windows open in the main window.
int LotWindowCount(Fprinter* f);

// The heading of the rounds' table, and one round: its least time, the
// guarded and the bare figures; true when the guarded one is within 5 % of
// the least.
void PrintHeading();
bool PrintRound(int round, const tools::GuardedAndBare& g);

// One timed operation: what comes before each run, the button a click
// presses, the handler a bare run calls, and why a run failed (empty: it
// did not).
struct Round {
    std::function<void()> prepare;
    QAbstractButton* button;
    std::function<void()> bare;
    std::function<QString()> failure;
};

// Times the operation in rounds, each clicked in the shown window (the wait
// guard installed, the window's events run at every wait) and bare, printed
// beside leastMs. 0 when every clicked figure is within 5 % of the least, 3
// when one is not, 1 (told on stderr) when a run failed.
int TimeRounds(QWidget& window, double leastMs, int rounds, const Round& round);

// Times Get Lot # of the lot chosen in the status window, in rounds: each
// round clicked in the shown window and bare, printed beside leastMs. A lot
// counts as downloaded when it opened a lot window and complete() holds.
// 0 when every clicked figure is within 5 % of the least, 3 when one is not,
// 1 (told on stderr) when a lot was not downloaded.
int TimeGetLot(Fprinter* f, double leastMs, int rounds, const std::function<bool()>& complete);
} // namespace lotbench
