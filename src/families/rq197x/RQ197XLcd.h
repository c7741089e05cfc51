#pragma once
// The LCD panel of the RQ 1977 / RQ 1979 on the bench window: one half per
// channel with the main value, the mV value, the temperature, their units,
// the Ion exponent and the alarm, hold and out-of-calibration-range texts.
// The family builds the labels on the panel the bench window gives it
// (BuildLcdPanel) and writes them; a panel that is gone is not written.
// The texts of one repaint are composed by a pure function (ComposeLcd).
#include "families/rq197x/RQ197XRecords.h"

#include <QPointer>
#include <QString>
#include <array>

class QFrame;
class QLabel;

namespace RQ197X {

// The labels of the panel, items 1 (channel 1) and 2 (channel 2).
struct LcdPanel {
    QPointer<QFrame> panel;
    using Labels = std::array<QPointer<QLabel>, 3>;
    Labels LCD1, LCD2, LCD3, MU1, MU2, MU3, ExpLabel, AlarmLabel, HoldLabel, OutCalRngLabel, ChannelLabel;
    QPointer<QFrame> Line1;
};

// Builds the labels at their design places on the bench window's panel
// (RQ197XLCDPanel(1)) and makes it the panel the family writes.
void BuildLcdPanel(QFrame* panel);
// Makes the panel the one the family writes; its labels are built when the
// family first writes it or Panel() is asked for.
void AttachLcdPanel(QFrame* panel);
// The panel the family writes, its labels built (its pointers are empty
// without one).
LcdPanel& Panel();

// What one repaint writes for a channel.
struct LcdTexts {
    // False: a resolution code outside its table; no value text is written
    // (in Ion mode the unit name still is).
    bool values = false;
    QString main, mv, temperature;
    // Ion mode: the exponent part and the unit name.
    QString exponent, unit;
};
// The texts of a valid reading of a channel in its mode.
LcdTexts ComposeLcd(const ChannelReadingRecord& reading, const PhSetupRecord& ph, const IseSetupRecord& ise);

// Repaints channel 1 or 2 from its reading (only a valid one).
void LcdRefresh(int channel);
// Dashes and the units of the channel's current mode, and the workbook turned
// to the channel's sheet of that mode.
void LcdModeChange(int channel);
// The alarm, hold and out-of-calibration-range labels from the reading.
void LcdStatusLabels(int channel);
// The panel shaped for the selected model (one or two channels).
void LayoutLcdPanel();
// channel "1" or "2".
void LcdClearChannel(const QString& channel);
void LcdClear();
void PlaceUnitLabel(int channel, int mode);

} // namespace RQ197X
