#include "core/PortSettings.h"

#include "core/Conversions.h"
#include "core/IniFiles.h"
#include "core/IniSchema.h"
#include "core/ModelText.h"
#include "platform/basic/Number.h"
#include "platform/basic/RuntimeError.h"
#include "platform/comm/TtyLink.h"
#include "platform/ui/Prompts.h"

#include <QStringList>
#include <algorithm>

namespace Globals {

namespace {

namespace Key = IniSchema::Port;

// The messages of a refused Baud: the value is named (529) or said to be
// empty (583); each also names the rates taken.
constexpr int RefusedBaudText = 529;
constexpr int EmptyBaudText = 583;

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
    const QString where = QStringLiteral("8944.ini ([%1] Baud)").arg(section);
    return entry == EmptyBaudText
        ? QStringLiteral("The baud rate in %1 is empty: the port runs at 1200 baud. The rates the program takes are %v.")
              .arg(where)
        : QStringLiteral("The baud rate %v in %1 cannot be used: the port runs at 1200 baud. The rates the program "
                         "takes are %v.")
              .arg(where);
}

} // namespace

PortSettingsRead ReadPortSettings(const QString& section, const QString& iniPath, const PortSettings& start)
{
    PortSettingsRead read{start, {}};
    PortSettings& s = read.settings;
    // A whole number: the default when the key is missing; a value that does
    // not read is refused and `into` keeps its value.
    auto whole = [&](const QString& key, int16_t whenMissing, int16_t& into) {
        const QString text = ArkiFunz::ReadIni(section, key, iniPath);
        if (ArkiFunz::IsMissingIniValue(text)) {
            into = whenMissing;
            return;
        }
        try {
            into = basic::CInt(text);
        } catch (const basic::RuntimeError& e) {
            read.refused.append({section, key, text, e.description()});
        }
    };
    whole(Key::PortIndex, Key::DefaultPortIndex, s.portListIndex);
    whole(Key::CommType, Key::DefaultCommType, s.commKind);
    whole(Key::USBPort, Key::DefaultUSBPort, s.usbPort);
    whole(Key::Port, Key::DefaultPort, s.port);
    whole(Key::BaudIndex, Key::DefaultBaudIndex, s.baudListIndex);

    s.baud = 1200;
    const QString text = ArkiFunz::ReadIni(section, Key::Baud, iniPath);
    if (!ArkiFunz::IsMissingIniValue(text)) {
        bool taken = false;
        try {
            const int32_t rate = basic::CLng(text);
            taken = platform::comm::isSupportedBaud(rate);
            if (taken)
                s.baud = rate;
        } catch (const basic::RuntimeError&) {
        }
        if (!taken)
            read.refused.append({section, Key::Baud, text, QString()});
    }

    // The list entry shows the rate in use, whatever BaudIndex says.
    s.baudListIndex = BaudListIndexOf(s.baud);
    return read;
}

QString RefusedSettingMessage(const RefusedSetting& refused)
{
    if (!refused.error.isEmpty())
        return refused.error;
    const bool empty = refused.value.trimmed().isEmpty();
    const int entry = empty ? EmptyBaudText : RefusedBaudText;
    QString text = app::D(entry);
    if (text.isEmpty())
        text = builtIn(entry, refused.section);
    QStringList values;
    if (!empty)
        values << Util::ShownValue(refused.value);
    values << takenRates();
    return Util::FormatMessage(text, values);
}

void TellRefusedSettings(const QList<RefusedSetting>& refused)
{
    namespace Mb = platform::ui::Mb;
    for (const RefusedSetting& r : refused)
        platform::ui::MsgBox(RefusedSettingMessage(r), Mb::OKOnly | Mb::Exclamation);
}

int BaudListEntry(int32_t baud, int storedIndex, std::span<const int> rates)
{
    if (storedIndex >= 0 && storedIndex < int(rates.size()) && rates[size_t(storedIndex)] == baud)
        return storedIndex;
    const auto it = std::find(rates.begin(), rates.end(), baud);
    return it == rates.end() ? -1 : int(it - rates.begin());
}

int16_t BaudListIndexOf(int32_t baud)
{
    return int16_t(std::max(0, BaudListEntry(baud, -1, BaudListRates)));
}

int32_t SettingsBaud(const QString& settings)
{
    return settings.section(QLatin1Char(','), 0, 0).trimmed().toInt();
}

} // namespace Globals
