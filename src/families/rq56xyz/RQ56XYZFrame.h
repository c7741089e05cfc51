#pragma once
// The RQ56XYZ thermometers (RQ 56867R, RQ 56887R with one probe, RQ 56869R,
// RQ 56889R with two) send their display by themselves, again and again: a
// separator (CR LF, or CR LF CR LF for two probes) and a 32-character frame.
// These are the pure parts of the family: the cutter that takes the newest
// frame out of the received text, the parser that reads a frame into a
// reading, and the LCD model that turns a reading into the captions of the
// thermometer LCD panel.
#include <QString>
#include <array>
#include <optional>

namespace RQ56XYZ {

constexpr int kFrameLength = 32;
// The receive text never grows past this many characters while no frame
// can be cut from it: the oldest characters go first.
constexpr int kRxLimit = 4096;

// The separator of a model kind: CR LF (one probe) or CR LF CR LF (two).
QString Separator(bool twoProbes);

struct Cut {
    QString frame;   // a complete 32-character frame, or empty
    QString rest;    // what stays in the receive text
};

// Cuts the newest frame out of the received text. A frame counts once two
// more characters follow it (the start of the next separator). The text from
// the last separator on is kept while the frame after it is incomplete, so a
// frame that arrives over several receive events is completed; everything
// before it goes. A text without a separator is kept as it is, its oldest
// characters dropped beyond kRxLimit.
Cut CutFrame(const QString& text, bool twoProbes);

// One parsed frame.
struct Reading {
    QString probeType;   // position 1
    QString display;     // positions 2-3: "T1", "T2", "Td"
    QString mode;        // position 4: " ", "R", "A", "a"
    QString hold;        // position 5: " ", "H", "M"
    QString unit;        // position 12: "C" or "F"
    QString message1;    // positions 14-15, untrimmed
    QString message2;    // positions 23-24, untrimmed
    std::array<QString, 3> values;   // formatted, or "----"
    // "O" when the last field that held no number held "OVRG", "R" for
    // another text; empty when all three fields were numbers.
    QString rangeFlag;
};

// A value field with its sign character, as the reading shows it: the
// number times the sign factor (the sign character followed by "1", read as a
// number: "-" gives -1, a blank 1, "2" 21), formatted "#####0.0" with the
// regional decimal separator, or "#####0" from 1000 on; "----" for a field
// that is no number. `flag` is set to "O" or "R" for such a field.
QString FormatValue(QChar sign, const QString& field, QString& flag);

// Reads a 32-character frame (a shorter text reads as padded with blanks).
Reading ParseFrame(const QString& frame);

// The thermometer LCD panel: labels by index.
enum Label {
    ThermoLcd0, ThermoLcd1, ThermoLcd2,
    ThermoUM0, ThermoUM1, ThermoUM2,
    Msg1Label, AvgMsgLabel, HoldMsgLabel, T1MsgLabel, T2MsgLabel, ProbeTypeLabel,
    LabelCount
};

// What a painting changes: a caption per label (none: left as it is) and the
// visibility of small displays 1 and 2 (none: left as it is).
struct LcdPaint {
    std::array<std::optional<QString>, LabelCount> captions;
    std::array<std::optional<bool>, 3> visible;   // index 1 and 2 used
};

// The painting of a reading (dictionary texts 181, 437, 438, 441, 464 read
// through app::D).
LcdPaint LcdOf(const Reading& r);
// The blank panel: "----", the Celsius unit and empty labels; visibility
// untouched.
LcdPaint LcdBlank();

} // namespace RQ56XYZ
