/*
 * Builds the entries of a port list and stores the mapping behind a chosen adapter. PortChoices
 * gathers them in three passes, noting the devices reached and the numbers used so that the
 * adapter pass repeats neither. FillPortList puts them in the box, and MapChosenPort later reads
 * the device back from the chosen entry; only that last call writes to the ini file.
 */
#include "dialogs/PortChoices.h"

#include "core/Globals.h"
#include "core/IniFiles.h"
#include "platform/comm/PortMap.h"

#include <QComboBox>
#include <QDir>
#include <QSet>

namespace dialogs {

namespace {

constexpr int kHighestPort = 255;   // the largest number a port takes
// The default user role already holds the port number, so the device needs a role of its own.
constexpr int kDeviceRole = Qt::UserRole + 1;

QString& deviceFolder()
{
    static QString folder = QStringLiteral("/dev");
    return folder;
}

QString mapped(int n)
{
    const QString device = ArkiFunz::ReadIni(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(n), Globals::IniPath);
    return ArkiFunz::IsMissingIniValue(device) ? QString() : device.trimmed();
}

} // namespace

void SetDeviceFolder(const QString& folder)
{
    deviceFolder() = folder;
}

QVector<PortChoice> PortChoices(int numbered)
{
    using platform::comm::PortKind;
    QVector<PortChoice> out;
    QSet<QString> reached;
    QSet<int> used;
    for (int n = 1; n <= numbered; ++n) {
        out.push_back({QString::number(n), n, {}});
        reached.insert(platform::comm::devicePath(n, PortKind::Serial));
        used.insert(n);
    }
    // Reading every number of [Ports] stays cheap: the map is a few lines.
    for (int n = numbered + 1; n <= 64; ++n) {
        const QString device = mapped(n);
        if (device.isEmpty())
            continue;
        // The device field stays empty because the mapping already exists, so choosing this entry
        // writes nothing.
        out.push_back({QStringLiteral("%1  (%2)").arg(n).arg(device), n, {}});
        reached.insert(device);
        used.insert(n);
    }
    const QDir dir(deviceFolder());
    // QDir counts device nodes as system files and leaves them out without QDir::System.
    const QStringList adapters =
        dir.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System | QDir::Files, QDir::Name);
    int next = numbered + 1;
    for (const QString& name : adapters) {
        const QString device = dir.absoluteFilePath(name);
        if (reached.contains(device))
            continue;
        // The map is asked again because numbers above 64 were not read above. With four numbered
        // ports and COM5 mapped to /dev/ttyUSB0, a second adapter ttyUSB1 passes over 5 and gets
        // 6.
        while (next <= kHighestPort && (used.contains(next) || !mapped(next).isEmpty()))
            ++next;
        if (next > kHighestPort)
            break;
        out.push_back({QStringLiteral("%1  (%2)").arg(next).arg(device), next, device});
        used.insert(next);
    }
    return out;
}

void FillPortList(QComboBox* list, int numbered)
{
    list->clear();
    for (const PortChoice& c : PortChoices(numbered)) {
        list->addItem(c.text, c.port);
        list->setItemData(list->count() - 1, c.device, kDeviceRole);
    }
}

void MapChosenPort(const QComboBox* list, int index)
{
    // An index of -1 also yields an empty device, so a list without a selection writes nothing.
    const QString device = list->itemData(index, kDeviceRole).toString();
    if (device.isEmpty())
        return;
    ArkiFunz::WriteIni(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(list->itemData(index).toInt()), device,
                       Globals::IniPath);
}

} // namespace dialogs
