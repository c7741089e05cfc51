#pragma once
// The entries of a port list: the numbered ports 1 .. n, then every further
// serial port number that [Ports] COMn of 8944.ini maps to a device, then the
// serial adapters present on this machine (ttyUSB*, ttyACM*) that no number
// reaches yet. Such an adapter gets the next free number; choosing it maps
// that number to the adapter in [Ports] (MapChosenPort), so the choice holds
// after a restart.
#include <QString>
#include <QVector>

class QComboBox;

namespace dialogs {

struct PortChoice {
    QString text;     // what the list shows
    int port = 0;     // the serial port number (CommPort)
    QString device;   // an adapter to map to the number when chosen, else empty
};

QVector<PortChoice> PortChoices(int numbered);
// Fills a list with the choices (item data: the port number).
void FillPortList(QComboBox* list, int numbered);
// Writes [Ports] COMn for an adapter entry of the list; nothing for others.
void MapChosenPort(const QComboBox* list, int index);
// The folder searched for adapters ("/dev"; tests point it elsewhere).
void SetDeviceFolder(const QString& folder);

} // namespace dialogs
