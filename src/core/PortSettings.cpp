/*
 * Reads a window's start settings from the ini file and words the messages for values it could not
 * take. StartSettingsReader collects each refusal while reading goes on, and ReadPortSettings uses
 * it to fill a PortSettings, starting from the values passed in. The caller later takes the
 * collected list and hands it to TellRefusedSettings, so reading itself shows no message box. The
 * functions at the end translate between baud rates and entries of the dialogs' baud lists.
 */
#include "core/PortSettings.h"

#include "core/Conversions.h"
#include "core/IniFiles.h"
#include "core/IniSchema.h"
#include "core/ModelText.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/TtyLink.h"
#include "platform/ui/Prompts.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <utility>

namespace Globals {

namespace {

namespace Key = IniSchema::Port;
using Kind = RefusedSetting::Kind;

// The messages of a refused Baud: the value is named (529) or said to be
// empty (583); each also names the rates taken.
constexpr int RefusedBaudText = 529;
constexpr int EmptyBaudText = 583;
// The messages of another refused key: no whole number in the key's range
// (560), no entry of the port list (567), an empty value (568).
constexpr int RefusedNumberText = 560;
constexpr int RefusedListEntryText = 567;
constexpr int EmptyValueText = 568;
// A key holding no date (579) or no time of day (581).
constexpr int RefusedDateText = 579;
constexpr int RefusedTimeText = 581;

// Names the rates of the serial layer, not those of BaudListRates, which only describes what the
// dialogs list.
QString takenRates()
{
    QStringList rates;
    for (const int rate : platform::comm::supportedBauds())
        rates << QString::number(rate);
    return rates.join(QStringLiteral(", "));
}

// The built-in English of a message while the dictionary has none.
QString builtIn(int entry, const QString& section)
{
    // Only the two Baud texts use this place name, put in through %1. The other texts receive
    // section and key as %v values from RefusedSettingMessage.
    const QString where = QStringLiteral("8944.ini ([%1] Baud)").arg(section);
    switch (entry) {
    case EmptyBaudText:
        return QStringLiteral("The baud rate in %1 is empty: the port runs at 1200 baud. The rates the program takes are %v.")
            .arg(where);
    case RefusedBaudText:
        return QStringLiteral("The baud rate %v in %1 cannot be used: the port runs at 1200 baud. The rates the program "
                              "takes are %v.")
            .arg(where);
    case RefusedNumberText:
        return QStringLiteral("The value %v in 8944.ini ([%v] %v) is no whole number from %v to %v: the program uses %v.");
    case RefusedListEntryText:
        return QStringLiteral("The value %v in 8944.ini ([%v] %v) is no entry of the port list, which has the entries %v "
                              "to %v: the program uses %v.");
    case RefusedDateText:
        return QStringLiteral("The value %v in 8944.ini ([%v] %v) is no date: the program uses %v.");
    case RefusedTimeText:
        return QStringLiteral("The value %v in 8944.ini ([%v] %v) is no time of day: the program uses %v.");
    // Reached for EmptyValueText, which has no case of its own.
    default:
        return QStringLiteral("The value in 8944.ini ([%v] %v) is empty: the program uses %v.");
    }
}

// The section matters only for the built-in text; a dictionary text is returned as it stands.
QString dictionaryText(int entry, const QString& section)
{
    const QString text = app::D(entry);
    return text.isEmpty() ? builtIn(entry, section) : text;
}

} // namespace

QString StartSettingsReader::text(const QString& section, const QString& key) const
{
    return ArkiFunz::ReadIni(section, key, m_iniPath);
}

int16_t StartSettingsReader::whole(const QString& section, const QString& key, int whenMissing, int current, int least,
                                   int most, RefusedSetting::Kind kind)
{
    const QString value = text(section, key);
    // A missing key is normal and gives the default without a refusal. A key that is present but
    // empty is not missing and goes on to the conversion.
    if (ArkiFunz::IsMissingIniValue(value))
        return int16_t(whenMissing);
    try {
        // Text that does not convert leaves through the catch, and a number outside least to most
        // falls out of the try block; both end at the same refusal below.
        const int16_t n = basic::CInt(value);
        if (n >= least && n <= most)
            return n;
    } catch (const basic::RuntimeError&) {
    }
    refuse({section, key, value, kind, least, most, QString::number(current)});
    // The fallback is the setting's present value, not whenMissing: with a current value of 3 and
    // a default of 0, an unreadable text gives 3.
    return int16_t(current);
}

int32_t StartSettingsReader::wholeLong(const QString& section, const QString& key, int32_t whenMissing,
                                       int32_t current)
{
    const QString value = text(section, key);
    if (ArkiFunz::IsMissingIniValue(value))
        return whenMissing;
    try {
        return basic::CLng(value);
    } catch (const basic::RuntimeError&) {
    }
    // No range check is needed before this, as the limits named are those of the 32-bit type
    // itself.
    refuse({section, key, value, Kind::Number, INT32_MIN, INT32_MAX, QString::number(current)});
    return current;
}

// The three outcomes stay distinct: nullopt leaves the choice of a default to the caller, while a
// refused value returns the current state and is listed.
std::optional<bool> StartSettingsReader::flag(const QString& section, const QString& key, bool current)
{
    const QString value = text(section, key);
    if (ArkiFunz::IsMissingIniValue(value))
        return std::nullopt;
    try {
        return basic::CInt(value) != 0;
    } catch (const basic::RuntimeError&) {
    }
    refuse({section, key, value, Kind::Number, -32768, 32767, current ? QStringLiteral("-1") : QStringLiteral("0")});
    return current;
}

void StartSettingsReader::amendUsed(const QString& section, const QString& key, const QString& used)
{
    // Does nothing when the key was not refused, so callers need not check first.
    for (RefusedSetting& r : m_refused)
        if (r.section == section && r.key == key)
            r.used = used;
}

QList<RefusedSetting> StartSettingsReader::takeRefused()
{
    // Emptying the list in the same step keeps a second call from reporting the same settings
    // again.
    return std::exchange(m_refused, {});
}

PortSettings ReadPortSettings(StartSettingsReader& reader, const QString& section, const PortSettings& start,
                              int portListEntries, int listedRates)
{
    PortSettings s = start;
    // The upper limit is the last entry, counted from 0: a list of 8 entries takes 0 to 7.
    s.portListIndex = reader.whole(section, Key::PortIndex, Key::DefaultPortIndex, start.portListIndex, 0,
                                   portListEntries - 1, Kind::PortListEntry);
    s.commKind = reader.whole(section, Key::CommType, Key::DefaultCommType, start.commKind);
    s.usbPort = reader.whole(section, Key::USBPort, Key::DefaultUSBPort, start.usbPort);
    s.port = reader.whole(section, Key::Port, Key::DefaultPort, start.port, 1, platform::comm::HighestCommPort);
    // Read so that an unusable BaudIndex is refused and reported; the value itself is replaced
    // below by the entry for the rate in use.
    s.baudListIndex = reader.whole(section, Key::BaudIndex, Key::DefaultBaudIndex, start.baudListIndex);

    // Unlike the other settings, the rate does not fall back to the value in start: a missing or
    // refused Baud gives 1200.
    s.baud = 1200;
    const QString text = reader.text(section, Key::Baud);
    if (!ArkiFunz::IsMissingIniValue(text)) {
        // Stays false both for text that does not convert and for a number that is no supported
        // rate, so the two cases share one refusal.
        bool taken = false;
        try {
            const int32_t rate = basic::CLng(text);
            taken = platform::comm::isSupportedBaud(rate);
            if (taken)
                s.baud = rate;
        } catch (const basic::RuntimeError&) {
        }
        if (!taken)
            reader.refuse({section, Key::Baud, text, Kind::Baud, 0, 0, QString()});
    }

    // The list entry shows the rate in use, whatever BaudIndex says; a
    // refused BaudIndex is told with the entry written for that rate.
    s.baudListIndex = BaudListIndexOf(s.baud);
    // This has to wait until the rate is settled, because the refusal recorded earlier names the
    // old index. With 9600 baud in use the message names entry 3.
    reader.amendUsed(section, Key::BaudIndex, QString::number(ShownBaudListEntry(s.baud, listedRates)));
    return s;
}

QString RefusedSettingMessage(const RefusedSetting& refused)
{
    // Tested on the raw text, before ShownValue prepares it for display; blanks alone count as
    // empty.
    const bool empty = refused.value.trimmed().isEmpty();
    const QString value = Util::ShownValue(refused.value);
    if (refused.kind == Kind::Baud) {
        QStringList values;
        // The text for an empty Baud has a single %v, for the rates. The one for a refused Baud
        // has two, so the value must come first.
        if (!empty)
            values << value;
        values << takenRates();
        return Util::FormatMessage(dictionaryText(empty ? EmptyBaudText : RefusedBaudText, refused.section), values);
    }
    if (empty)
        return Util::FormatMessage(dictionaryText(EmptyValueText, refused.section),
                                   {refused.section, refused.key, refused.used});
    if (refused.kind == Kind::Date || refused.kind == Kind::TimeOfDay)
        return Util::FormatMessage(
            dictionaryText(refused.kind == Kind::Date ? RefusedDateText : RefusedTimeText, refused.section),
            {value, refused.section, refused.key, refused.used});
    const int entry = refused.kind == Kind::PortListEntry ? RefusedListEntryText : RefusedNumberText;
    // The values stand in the order of the %v marks in the built-in text, so a change to either
    // side must be made to both.
    return Util::FormatMessage(dictionaryText(entry, refused.section),
                               {value, refused.section, refused.key, QString::number(refused.least),
                                QString::number(refused.most), refused.used});
}

void TellRefusedSettings(const QList<RefusedSetting>& refused)
{
    namespace Mb = platform::ui::Mb;
    for (const RefusedSetting& r : refused)
        platform::ui::MsgBox(RefusedSettingMessage(r), Mb::OKOnly | Mb::Exclamation);
}

int BaudListEntry(int32_t baud, int storedIndex, std::span<const int> rates)
{
    // The stored entry is preferred so that a list showing a rate twice keeps the user's choice.
    // The bounds are tested first because the index may come from outside the list.
    if (storedIndex >= 0 && storedIndex < int(rates.size()) && rates[size_t(storedIndex)] == baud)
        return storedIndex;
    const auto it = std::find(rates.begin(), rates.end(), baud);
    return it == rates.end() ? -1 : int(it - rates.begin());
}

int16_t BaudListIndexOf(int32_t baud)
{
    // The stored index -1 matches no entry, so the search decides; its -1 for an unlisted rate is
    // raised to 0.
    return int16_t(std::max(0, BaudListEntry(baud, -1, BaudListRates)));
}

int16_t ShownBaudListEntry(int32_t baud, int listed)
{
    // listed must lie between 0 and the number of entries in BaudListRates, as first() does not
    // check it.
    const std::span<const int> rates = std::span(BaudListRates).first(size_t(listed));
    const int entry = BaudListEntry(baud, -1, rates);
    // With four rates listed, 9600 gives 3, while 19200 is not among them and gives 4, the place
    // just after the last.
    return int16_t(entry < 0 ? listed : entry);
}

int32_t SettingsBaud(const QString& settings)
{
    // toInt gives 0 for text that is no number, which also covers an empty settings text.
    return settings.section(QLatin1Char(','), 0, 0).trimmed().toInt();
}

} // namespace Globals
