#pragma once
// Photometer sample reading and meter display words.
//
// A sample asks the meter its method ("?PR#"), what its display shows
// ("?ERR": one status character, its code minus 48) and, when the display
// holds a result, the result ("?CNQ"): characters 1-4 the reading as a signed
// whole number, 6-9 the decimal mask (four "0"/"1"; counted from the 4th
// leftwards, the characters passed before the first "1" are the decimals),
// 11 the unit letter. A status word instead of a result ("CAP", "-HI-",
// "ZErO" ...) goes to the LCD panel and no reading is taken.
#include "families/photometer/PhotometerWindow.h"

#include <QString>
#include <optional>

namespace platform::comm { class MSComm; }

namespace Modulo1 {

// The last sample.
inline QString YxxSampleDate;
inline QString YxxSampleTime;
inline QString YxxSampleMethod;
inline double YxxSampleValue = 0;   // exactly -32000: no value
inline int YxxSampleDecimals = 0;   // 0 to 3
inline QString YxxSampleUnit;
constexpr double NoValue = -32000;

// The display status of the last "?ERR" of LogSample (255: no display word)
// and of LogSampleAlt (never replaced).
inline int YxxDisplayStatus = 0;
inline int YxxDisplayStatusRQ50277 = 0;

// What a display status code means.
struct DisplayWord {
    enum Action {
        Reading,    // the result is asked for (status 5: the value is replaced by -32000)
        NoReading,  // the word stands on the LCD, no reading
        Failure,    // no display word: the sample fails (status 255)
        Battery,    // family 644 "C": the battery charge is asked for
    } action = Failure;
    std::optional<QString> word;   // caption of LCD(0); none: left as it is
};
// calModel: the connected model is "Y994" or "Y975".
DisplayWord DisplayWordFor(int code, bool family644, bool calModel);
DisplayWord DisplayWordForRQ50277(int code);

// Decimals of a decimal mask; nullopt when it has no "1", a character
// before the first "1" that is no digit, or fewer than 4 characters.
std::optional<int> DecimalsOfMask(const QString& mask);
// The unit of a unit letter for the trimmed model; nullopt: unchanged.
std::optional<QString> UnitOfLetter(const QString& model, QChar letter);

// Sets the sample's value, decimals and unit from a cleaned "?CNQ" reply;
// false (after dictionary 188) when it is malformed.
bool ParseConcentration(const QString& reply, int displayStatus);
// YxxSampleMethod from a "?PR#" reply; a number that is not a method of the
// table shows dictionary 187 and keeps the previous method.
void SetSampleMethod(QString& reply);
// The display word of a "?ERR" reply on LCD(0), YxxDisplayStatus set; the
// battery charge for "C" of family 644 (asked on the port).
void ShowDisplayWord(const QString& reply, PhotometerWindow& window, platform::comm::MSComm& port);
void ShowDisplayWordRQ50277(const QString& reply, PhotometerWindow& window);

// One sample: 0 a reading is in the sample values, 1 another photometer
// exchange runs, 2 the sample failed and the meter was disconnected, 3 the
// meter shows a display word. LogSampleAlt is the RQ 50277's.
int16_t LogSample(platform::comm::MSComm& port, PhotometerWindow& window);
int16_t LogSampleAlt(platform::comm::MSComm& port, PhotometerWindow& window);

} // namespace Modulo1
