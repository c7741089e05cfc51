#pragma once
// Live rows of the RQ 1977 and RQ 1979: each logged reading of a channel
// becomes one row on the sheet of the channel's measuring mode (sheet
// (channel - 1) x 4 + mode + 1): date and time of the sample, the values at
// the meter's resolution, the temperature in the user's unit with its
// source, the calibration data of the mode and the remarks (hold state and
// every value out of range).
//
// One engine writes every row: a row is a table of steps in write order
// (value cells with their masks and range remarks, the remark separator, the
// temperature, the hold text, the source, calibration numbers, buffers and
// standards). Each (mode, resolution) has its own table; other row kinds
// (the lot rows) are further tables of the same engine.
//
// Every step is one unit of the error handling: a step that fails is
// reported (number, source and description) and the next step runs; a
// cancelled dialog (32755) ends the row silently. A row whose sheet the
// workbook lacks is refused, never written onto the sheet on show, and told
// once until that channel writes a row again; at the last row a 16-bit
// counter can hold (32767) the row is refused and automatic logging stops.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace platform::book { class Workbook; }
namespace KTXYZCode { class LiveRowWindow; }

namespace RQ197X {

struct ChannelReadingRecord;
struct ChannelGlpRecord;

// What one row reads: the reading, the channel's calibration data and the
// Ion unit. Number texts carry "." as decimal point.
struct RowInput {
    QString ph, mv, relMv, ion, temperature;
    int16_t tempSource = 0;
    // Range states, 0 in range, 1 above, 2 below, 3 neither: 1 the main
    // value of the mode, 2 the mV value, 3 the temperature (0 unused).
    std::array<int16_t, 4> flags{};
    bool hold = false;
    QString phOffset, phSlope;
    int16_t bufferCount = 0;
    std::array<QString, 6> bufferPh{};          // 1 to 5
    std::array<double, 6> bufferResolution{};   // 1 to 5: 0 two decimals, 1 three
    QString relMvOffset;
    QString ionUnit, molarWeight, iseSlope;
    int16_t standardCount = 0;
    std::array<QString, 6> standards{};         // 1 to 5
};

// One step of a row table.
enum class RowOp {
    Value,        // a value cell ruled by a range flag, with its remarks
    Separator,    // the remark separator becomes " " when the remarks cell holds text
    Temperature,  // the temperature cell ruled by flag 3, with its remark
    Hold,         // the hold text in front of the remarks
    HoldAppended, // the hold text appended to the remarks (lot rows)
    Source,       // the temperature source name for a mode
    Number,       // a calibration number by mask
    Unit,         // the Ion unit
    Buffers,      // pH buffers 1 to 5, each at its own resolution
    Standards,    // ISE standards 1 to 5 by mask
};

enum class RowField { None, Ph, Mv, RelMv, Ion, PhOffset, PhSlope, RelMvOffset, MolarWeight, IseSlope };

struct RowStep {
    RowOp op;
    int col = 0;
    RowField field = RowField::None;
    int flag = 0;              // Value: the range flag (1 or 2)
    const char* mask = "";     // Value, Number, Standards
    // Value: the remarks for flag 1 and flag 2. "{sep}" stands for the
    // decimal separator, "{NNN}" for dictionary entry NNN.
    const char* above = "";
    const char* below = "";
    bool separated = false;    // Value: the remark separator goes in front
    bool replaces = false;     // Value: the remark replaces the remarks cell
    bool dashesOn3 = false;    // Temperature: flag 3 shows "----" (else the value)
    int mode = 0;              // Source: the mode of the source names
};

struct RowTable {
    int16_t mode = 0;          // ChannelMode
    int resolution = -1;       // the setup's resolution code; -1 none
    int remarksCol = 0;
    std::vector<RowStep> steps;
    // The words of the temperature remarks and the hold text: the live rows
    // use the bench words, the lot rows the portable ones.
    int aboveWord = 228, belowWord = 219, holdWord = 539;
};

// The table of a live row; nullptr when the mode or resolution has none.
const RowTable* LiveRowTable(int mode, int resolution);
// The table of a downloaded lot's row for the lot mode (0 pH, 1 mV, 2 Rel
// mV, 3 Ion) and the setup resolution of the lot's channel; a resolution
// the mode does not know leaves the value cell and its remark out. nullptr
// for another mode.
const RowTable* LotRowTable(int mode, int resolution);

// The number a meter text stands for ("." decimal point, longest leading
// number, 0 without one), written by mask with the regional separator.
QString MaskedNumber(const QString& text, const char* mask);

// The limit text of a temperature range state (1 above, 2 below) for a unit
// text that names Celsius, Fahrenheit or Kelvin in the current operation,
// followed by the unit text as given; empty otherwise.
QString TemperatureLimitText(int16_t flag, const QString& unitText);

// Runs one step of a row; false when the row is to end (a cancelled dialog).
class RowSteps {
public:
    explicit RowSteps(QString source) : m_source(std::move(source)) {}
    template <class F>
    bool operator()(F&& f);
    bool ended() const { return m_ended; }

private:
    void failed(int number, const QString& description);
    QString m_source;
    bool m_ended = false;
};

// Writes the cells of row `row` from column 3 on by the table, on the
// current sheet of book.
void WriteRowCells(const RowTable& table, const RowInput& in, platform::book::Workbook& book, int row,
                   RowSteps& step);

// The row writer on the bench window of the attached bench link, and on a
// given window. channel 1 or 2.
void AppendReading(int16_t channel);
void AppendReading(KTXYZCode::LiveRowWindow& w, int16_t channel);
// A channel's live reading as row input.
// The row input of a reading and the calibration it was taken under, each
// buffer with its own resolution and without the Ion unit.
RowInput RecordRowInput(const ChannelReadingRecord& r, const ChannelGlpRecord& g);
RowInput LiveRowInput(int channel);
// Forgets the refused-row notices (a new layout, a test).
void ResetRefusedRows();

} // namespace RQ197X

#include "platform/basic/RuntimeError.h"

template <class F>
bool RQ197X::RowSteps::operator()(F&& f)
{
    if (m_ended)
        return false;
    try {
        f();
    } catch (const basic::RuntimeError& e) {
        failed(e.number(), e.description());
    }
    return !m_ended;
}
