#include "bench/BenchClock.h"

#include "core/link/BenchGlobals.h"
#include "core/ModelGroups.h"

#include <QTimer>
#include <algorithm>

namespace bench {

int32_t StepLength(const QString& model)
{
    return model.trimmed() == QLatin1String("RQ 53869_NOT_USED_NOW") ? 2000 : StepMs;
}

bool Bench_TimerUpdate(qint64 now, int32_t stepLength, ClockActions& a)
{
    using namespace Globals;
    const qint64 elapsed = now - ClockLastTick;
    if (elapsed < stepLength)
        return false;
    ClockLastTick += stepLength;
    // The grid stays on whole steps from the arming; D (the time since the
    // step before) may be a little more than a step.
    const int32_t d = int32_t(qMin<qint64>(elapsed, INT32_MAX / 2));

    LcdCountdown -= d;
    bool sampled = false;
    int16_t r = 0;
    if (LcdCountdown <= 0) {
        LcdCountdown += LcdPeriod;
        // With a period shorter than a step (a settings load that ended
        // early leaves it 0) a reading is due at every step; the countdown
        // is kept from drifting without bound.
        if (LcdCountdown < 0)
            LcdCountdown = 0;
        if (!a.portOpen() || SampleBusy) {
            a.readingUnavailable();
            return true;
        }
        r = a.getSample();
        if (r == 0)
            a.paintReading();
        sampled = true;
    }

    if (!AutologOn)
        return true;
    if (AutologCountdown > 0) {
        AutologCountdown -= d;
        if (AutologCountdown > 0)
            return true;
    }
    AutologCountdown += AutologPeriod;
    if (!sampled && !SampleBusy) {
        r = a.getSample();
        a.refreshForRow();
    }
    if (r == 0)
        a.sheetRefresh();
    return true;
}

qint64 NextStepDelay(qint64 now, qint64 lastTick, int32_t stepLength)
{
    const qint64 left = lastTick + stepLength - now;
    return left > 0 ? left : TickMs;
}

qint64 NextStepDelay(qint64 now, const QString& model)
{
    const int32_t step = IsTurbidity(model.trimmed()) ? TurbidityStepMs : StepLength(model);
    return NextStepDelay(now, Globals::ClockLastTick, step);
}

void ArmTimer(QTimer& timer, qint64 delay)
{
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(int(std::clamp<qint64>(delay, 1, INT32_MAX)));
}

void ArmClock(qint64 now, const QString& model)
{
    const int32_t step = IsTurbidity(model) ? TurbidityStepMs : StepMs;
    Globals::LcdCountdown = step;
    Globals::ClockLastTick = now - step;
}

} // namespace bench
