#pragma once
// The keys of 8944.ini that the windows read at their start, and among them
// the port keys that the bench window ([Bench]) and the main window in
// Portable operation ([Printer]) read alike: PortIndex, CommType, USBPort,
// Port, BaudIndex and Baud. One reader serves both windows, with the message
// of a refused setting and the settings dialogs' choice of the baud list
// entry, so that the two sides read the same file the same way.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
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

// A key of 8944.ini whose value was not taken: what the file holds, what the
// key takes and what the program uses instead.
struct RefusedSetting {
    enum class Kind {
        Baud,           // no rate the serial ports take (or an empty Baud)
        Number,         // no whole number from `least` to `most`
        PortListEntry,  // no entry of the settings' port list (`least` to `most`)
        Date,           // no date
        TimeOfDay,      // no time of day
    };
    QString section;
    QString key;
    QString value;
    Kind kind = Kind::Baud;
    qint64 least = 0;
    qint64 most = 0;
    // The value in use instead, as 8944.ini writes it at exit (every kind
    // but Baud).
    QString used;
};

// Reads the keys of 8944.ini that a window takes at its start. A missing key
// gives its default; a value that does not read, or that the key does not
// take, is listed as refused and the setting keeps the value it had; the
// other keys are read all the same. The window tells the refused ones once
// its dictionary is loaded (TellRefusedSettings).
class StartSettingsReader {
public:
    explicit StartSettingsReader(const QString& iniPath) : m_iniPath(iniPath) {}

    // A 16-bit whole number from least to most.
    int16_t whole(const QString& section, const QString& key, int whenMissing, int current, int least = -32768,
                  int most = 32767, RefusedSetting::Kind kind = RefusedSetting::Kind::Number);
    // A 32-bit whole number.
    int32_t wholeLong(const QString& section, const QString& key, int32_t whenMissing, int32_t current);
    // A switch kept as a whole number, on when not 0 (written "-1" or "0");
    // nullopt when the key is missing.
    std::optional<bool> flag(const QString& section, const QString& key, bool current);

    // The text of a key; ArkiFunz::MissingIniValue when it is missing.
    QString text(const QString& section, const QString& key) const;
    void refuse(const RefusedSetting& refused) { m_refused.append(refused); }
    // A later step sets a refused key's value otherwise: its message names
    // `used` as the value in use.
    void amendUsed(const QString& section, const QString& key, const QString& used);
    // The settings refused so far, in the order of reading; the list is
    // emptied.
    QList<RefusedSetting> takeRefused();

private:
    QString m_iniPath;
    QList<RefusedSetting> m_refused;
};

// The rates of the settings dialogs' baud lists, entry by entry: the bench
// lists and the RQ197X lists show the first ShortBaudList, the portable list
// all of them.
inline constexpr int BaudListRates[] = {1200, 2400, 4800, 9600, 19200};
inline constexpr int ShortBaudList = 4;

// Reads the port keys of `section`. A value that does not read keeps the
// value of `start`. PortIndex takes the entries 0 to portListEntries - 1 of
// the settings' port list. Port takes the port numbers a port takes. Baud
// takes every rate the serial ports take; another value (or none) is refused
// and the port keeps 1200 baud. BaudListIndex follows the rate in use: the
// entry of BaudListRates showing it, whatever BaudIndex says (0 for a rate no
// list shows). A refused BaudIndex names as the value used the one written
// at exit for the rate in use: ShownBaudListEntry(rate, listedRates), the
// window's baud list showing the first `listedRates` rates.
PortSettings ReadPortSettings(StartSettingsReader& reader, const QString& section, const PortSettings& start,
                              int portListEntries, int listedRates);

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
// The BaudIndex written with a rate: the entry that shows it in a settings
// dialog's baud list of the first `listed` rates of BaudListRates; a rate the
// list lacks gets the entry the dialog adds after them (dialogs::ShowBaudRate).
int16_t ShownBaudListEntry(int32_t baud, int listed);
// The rate of a port settings text ("9600,n,8,1"); 0 when it has none.
int32_t SettingsBaud(const QString& settings);

} // namespace Globals
