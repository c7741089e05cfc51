#pragma once
// The port keys of 8944.ini that the bench window ([Bench]) and the main
// window in Portable operation ([Printer]) read alike: PortIndex, CommType,
// USBPort, Port, BaudIndex and Baud. One reader serves both windows, with the
// message of a refused setting and the settings dialogs' choice of the baud
// list entry, so that the two sides read the same file the same way.
#include <QList>
#include <QString>
#include <cstdint>
#include <span>

namespace Globals {

struct PortSettings {
    int16_t portListIndex = 0;
    int16_t commKind = 0;
    int16_t usbPort = 1;
    int16_t port = 1;
    int16_t baudListIndex = 0;
    int32_t baud = 1200;
};

// A key of 8944.ini whose value was not taken: what the file holds and why.
struct RefusedSetting {
    QString section;
    QString key;
    QString value;
    // The conversion's error text; empty for a baud rate the serial ports
    // do not take (or an empty Baud).
    QString error;
};

struct PortSettingsRead {
    PortSettings settings;
    QList<RefusedSetting> refused;
};

// The rates of the settings dialogs' baud lists, entry by entry (the bench
// lists show the first four).
inline constexpr int BaudListRates[] = {1200, 2400, 4800, 9600, 19200};

// Reads the port keys of `section` of the INI file `iniPath`. A missing key
// takes its default; a key that does not read keeps the value of `start` and
// is listed as refused, and the other keys are read all the same. Baud takes
// every rate the serial ports take; another value (or none) is refused and
// the port keeps 1200 baud. BaudListIndex follows the rate in use: the entry
// of BaudListRates showing it, whatever BaudIndex says (0 for a rate no list
// shows).
PortSettingsRead ReadPortSettings(const QString& section, const QString& iniPath, const PortSettings& start = {});

// The message of a refused setting in the language loaded (the dictionary
// of the running operation; built-in English while it has no text).
QString RefusedSettingMessage(const RefusedSetting& refused);
// Shows each refused setting's message (OK button, exclamation icon).
void TellRefusedSettings(const QList<RefusedSetting>& refused);

// The entry of a baud list (its rates in order) that shows `baud`: the stored
// entry when it shows that rate, else the first entry showing it; -1 when no
// entry does.
int BaudListEntry(int32_t baud, int storedIndex, std::span<const int> rates);
// BaudListIndex for a rate: its entry in BaudListRates, 0 for a rate no list
// shows.
int16_t BaudListIndexOf(int32_t baud);
// The rate of a port settings text ("9600,n,8,1"); 0 when it has none.
int32_t SettingsBaud(const QString& settings);

} // namespace Globals
