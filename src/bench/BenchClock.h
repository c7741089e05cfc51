#pragma once
// The step logic of the bench acquisition clock. The timer of the bench
// window calls Bench_TimerUpdate on every tick; a tick becomes a step once a
// whole step length has passed since the step before. The timer is armed for
// the moment the next step is due (NextStepDelay), so a connected window
// sleeps between steps instead of ticking every 60 ms. At each step two
// countdowns run down: the live-reading countdown (LcdCountdown; a reading is
// taken and painted when it runs out) and, while autolog runs, the autolog
// countdown (AutologCountdown; a row is written when it runs out). The
// counters are the run-wide values of BenchGlobals.h.
#include <QString>
#include <QtGlobal>
#include <cstdint>

class QTimer;

namespace bench {

// What a step asks of the window and of the meter family.
class ClockActions {
public:
    virtual ~ClockActions() = default;
    // The bench port is open.
    virtual bool portOpen() = 0;
    // A reading is due while the port is closed or a sample still runs:
    // the message, and the reset of the window when the port is closed.
    virtual void readingUnavailable() = 0;
    // Fbench.get_sample: 0 when a reading is ready.
    virtual int16_t getSample() = 0;
    // The painter of the model, after a due reading that succeeded.
    virtual void paintReading() = 0;
    // Before a row taken at a step without a live reading: the painter flags
    // are lowered and Fbench.lcd_refresh runs.
    virtual void refreshForRow() = 0;
    // Fbench.sheet_refresh: the reading becomes a row.
    virtual void sheetRefresh() = 0;
};

constexpr int32_t StepMs = 10000;
constexpr int32_t TurbidityStepMs = 20000;
constexpr int32_t TickMs = 60;

// The step length of Bench_TimerUpdate for a model.
int32_t StepLength(const QString& model);

// One pass of the step logic at the millisecond count now. True when the
// pass was a step.
bool Bench_TimerUpdate(qint64 now, int32_t stepLength, ClockActions& actions);

// Milliseconds from now until the next step is due, a whole step length
// after the step before (lastTick). When that moment has passed (the first
// step after arming, or steps a stall left behind) it is one tick: late steps
// are caught up tick by tick.
qint64 NextStepDelay(qint64 now, qint64 lastTick, int32_t stepLength);
// The same for the model's clock on the run-wide step mark: the turbidity
// meter's clock steps every TurbidityStepMs, the others every StepLength.
qint64 NextStepDelay(qint64 now, const QString& model);

// (Re)starts the clock's timer to fire after delay ms, not before: a timer
// that fired early would find nothing due and wake the program once more.
void ArmTimer(QTimer& timer, qint64 delay);

// Arms the clock at now (the switching-on half of Fbench.enable_timer): the
// next tick is a step and a reading is due at it.
void ArmClock(qint64 now, const QString& model);

} // namespace bench
