#pragma once
// An RQ56XYZ thermometer: it ignores what it is sent and repeats its display
// unasked, one burst per period: the separator (CR LF, or CR LF CR LF for
// the two-probe models) and a 32-character frame, paced at the line's rate.
// The frame can change from a given burst on; faults stop the bursts, cut
// frames short, send garbage or two frames in one burst. The faults every
// meter takes apply to its bursts: silence (no burst), garbage (garbage in
// place of the burst), endless (bytes without a separator, for the whole
// period: the line never pauses), a line cut (the line goes after
// lineCutAfter bytes of the burst) and the freeze (nothing more once it has
// sent so many bytes, or from a moment on; the line stays open).
#include "sim/Meter.h"

#include <QMap>
#include <QString>
#include <deque>

namespace sim {

class ThermometerMeter : public Meter {
public:
    explicit ThermometerMeter(const QString& model);

    // The frame the model shows until another is set.
    static QString DefaultFrame(bool twoProbes);

    bool twoProbes = false;
    int periodMs = 1000;
    // From burst n (counted from 1) on, the frame given (padded or cut to
    // 32 characters).
    QMap<int, QString> framesFrom;
    // Fault: nothing from burst n on (0: off; set back to 0, the bursts go on).
    int silenceFrom = 0;
    FaultSwitch cutFrames;     // the frame loses its last 5 characters
    FaultSwitch garbageBursts; // printable garbage with a stray CR instead of a burst
    FaultSwitch doubleBursts;  // two frames in one burst

    // Bursts started since the line was opened.
    int bursts() const { return m_burst; }
    // The frame of burst n.
    QString frameOf(int n) const;

    void hostOpened(const platform::comm::LineSettings& settings, qint64 now) override;
    void hostClosed(qint64 now) override;
    QByteArray transmit(qint64 now) override;
    qint64 nextEvent() const override;
    bool lineCut(qint64 now) const override;

protected:
    void onByte(char, qint64) override {}
    QByteArray errorReply() const override { return {}; }

private:
    void schedule(qint64 nowMs);
    QByteArray burst(int n);

    bool m_open = false;
    int m_burst = 0;
    qint64 m_nextBurstMs = -1;
    qint64 m_cutAtMs = -1;
    std::deque<std::pair<qint64, char>> m_queue;   // (arrival in us, byte)
};

} // namespace sim
