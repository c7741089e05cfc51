#pragma once
// The RQ556XX conductivity-type family (RQ 5363, RQ 5362, RQ 5569, RQ 9644,
// RQ 55694) on the line, as pure functions: the model table, the unit codes,
// the check byte of a reply, the reply reader fed chunk by chunk, the
// tokenizers and signed fields of the information replies, the model number
// of the identification, the reading decoder and the texts of the
// instrument-information panel.
//
// A reply is STX, payload, ETX and a check byte; the reader hands on the
// payload followed by the check byte, and every position below counts from
// the first payload byte as 1.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

namespace RQ556XX {

// One row per model: its name, the number its identification reply carries
// and whether it measures resistivity (the fourth measure).
struct ModelRow {
    const char* name;
    const char* number;
    bool resistivity;
};
const ModelRow* FindModel(const QString& model);
// The measure a model can take: 3 (resistivity) becomes 0 for the models
// with three measures.
int16_t CorrectedMeasure(const QString& model, int16_t channel);

// Unit texts by code: 0 "Err", 1 "µS/cm", 2 "mS/cm", 3 "ppm", 4 "g/l",
// 5 "%", 6 "MOhm", 7 "°F", 8 "°C", 9 empty.
inline std::array<QString, 10> RQ556XXUnits{};
void InitUnits();
// The unit codes a reading of the measure may carry (empty outside 0..3).
QByteArray UnitCodesOf(int channel);

// 0 when the last character (the check byte) makes the payload before it
// add up to a multiple of 256 (a payload that sums to 0 takes 0), 1 otherwise.
int CheckReply(const QByteArray& reply);

// RQ556XX.ReadReply chunk by chunk: a leading STX goes; the reply is
// complete once ETX is the next-to-last character, and then loses it.
class ReplyReader {
public:
    // True once the reply is complete.
    bool feed(const QByteArray& chunk);
    const QByteArray& reply() const { return m_reply; }
    bool complete() const { return m_complete; }

private:
    QByteArray m_reply;
    bool m_complete = false;
};

// Where a reply ends on the line, for the answers a meter still owes: the
// length of the first whole reply at the start of the bytes (STX, payload,
// ETX and the check byte; a lone CAN is a whole refusal), 0 while it has
// not ended, -1 when the bytes cannot be a reply (another lead, or longer
// than any reply of the family before their end).
qsizetype ReplyEnd(const QByteArray& bytes);
// A reply cut short for good (its end lost) ahead of the next one: where the
// next reply's STX stands when the bytes begin with a reply that another STX
// interrupts before its ETX; 0 otherwise.
qsizetype CutReplyAhead(const QByteArray& bytes);

// The characters before the first blank; `text` keeps what follows it.
QString NextToken(QString& text);
// The characters after the last blank; `text` keeps everything up to and
// including it (empty when it is the first character or there is none).
QString LastToken(QString& text);
// A signed field: sign ("-" negative), multiplier flag (a digit: "0" times
// 1, any other times 10000), a 16-bit integer; divided by 10^decimals. The
// product is kept in 32 bits. Raises a type mismatch (13) for a flag that is
// no digit or an integer part that is no number, an overflow (6) for an
// integer part beyond 16 bits.
double SignedField(const QString& token, int decimals);

// The model number of an identification reply (from position 2 to the
// first "-", at most 6 characters); nullopt when there is no "-" to cut at.
std::optional<QString> ModelNumber(const QByteArray& reply);
// The number the model's identification carries: its name less "RQ ".
QString ExpectedNumber(const QString& model);

// A decoded reading: the value and temperature texts (a number, "----",
// "Err" or, for the value, "Wrong Channel") and the unit labels (unset:
// left as they are). nullopt for a reply that cannot be decoded (shorter
// than 15, or a decimals, unit or value field that is no digit or "----").
struct Reading {
    QString value;
    QString temperature;
    std::optional<QString> valueUnit;
    std::optional<QString> temperatureUnit;
};
std::optional<Reading> DecodeReading(const QByteArray& reply, int channel);

// What the LCD shows of a value text: "----" for "----..." and "ERR...".
QString LcdText(const QString& value);
bool IsNoValue(const QString& value);

// The calibration text of the panel (its check byte still at the end).
QString CalibrationText(const QByteArray& reply);
// The setup text of the panel for the model; a field that does not convert
// ends it, keeping the lines before.
QString SetupText(const QByteArray& reply, const QString& model);

// The measure a saved sheet's value heading stands for (0 when unknown).
int16_t MeasureFromHeading(const QString& heading);

// The 10-second step of the family's clock at now, on the run-wide counters
// given. `sample` takes a reading (0 when decoded), `paint` shows it, `row`
// writes the autolog row. Autolog is looked at after the reading, which may
// have stopped it.
constexpr int32_t StepMs = 10000;
template <typename Sample, typename Paint, typename Row>
void LcdStep(qint64 now, qint64& lastTick, int32_t& lcdCountdown, int32_t lcdPeriod, const bool& autologOn,
             int32_t& autologCountdown, int32_t autologPeriod, Sample sample, Paint paint, Row row)
{
    const qint64 elapsed = now - lastTick;
    if (elapsed < StepMs)
        return;
    // The mark moves by one step, so after a stall the steps catch up.
    lastTick += StepMs;
    const int32_t d = int32_t(elapsed > INT32_MAX / 2 ? INT32_MAX / 2 : elapsed);
    lcdCountdown -= d;
    bool sampled = false;
    int r = 0;
    if (lcdCountdown <= 0) {
        lcdCountdown += lcdPeriod;
        r = sample();
        if (r == 0)
            paint();
        sampled = true;
    }
    if (!autologOn)
        return;
    if (autologCountdown > 0) {
        autologCountdown -= d;
        if (autologCountdown > 0)
            return;
    }
    autologCountdown += autologPeriod;
    if (!sampled) {
        r = sample();
        paint();
    }
    if (r == 0)
        row();
}

} // namespace RQ556XX
