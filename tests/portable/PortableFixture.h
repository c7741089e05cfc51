#pragma once
// A temporary application folder for the tests of Portable operation, with
// its own 8944.ini (English dictionary, COM1 and COM2 on in-process lines,
// the portable port on COM1), the run-wide portable values reset and, unless
// asked otherwise, the virtual clock; a simulated meter of a shipped Printer
// row on COM1, or the metersim tool's portable logger on a pseudo-terminal.
#include "core/link/PrinterCommands.h"
#include "sim/PortableMeter.h"

#include <QApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class Fprinter;
class frmStartUp;
namespace bench {
class Fbench;
}

namespace platform {
class ScopedVirtualClock;
}

// The dictionary text n of the loaded dictionary.
QString D(int n);

// The open windows of type W (lot windows of one kind, say), oldest first.
template <class W>
QList<W*> OpenWindows()
{
    QList<W*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* window = qobject_cast<W*>(w))
            out << window;
    return out;
}

class PortableFixture {
public:
    static const QString kDevice;    // the in-process line of COM1
    static const QString kDevice2;   // the in-process line of COM2

    // Once per test run: no program end, the subsystems, a lock name of its own.
    static void InitRun(const char* lockPrefix);

    PortableFixture();
    ~PortableFixture();

    // A fresh folder and reset values; virtualClock false runs in real time
    // (for the pseudo-terminal). False when the folder could not be made.
    bool setUp(bool virtualClock = true);
    // Closes the windows, the port, the lines and the simulators.
    void tearDown();

    QString folder() const { return m_folder; }
    QString ini(const QString& section, const QString& key) const;
    void writeIni(const QString& section, const QString& key, const QString& value) const;

    // The model's row of the Printer table of the folder's instr.mdb.
    PrinterCommandSet shippedRow(const QString& model) const;

    // Portable operation with the model selected and a simulated meter of
    // that model on COM1; the portable window, or nullptr.
    Fprinter* portable(const QString& model, const QString& baud = QStringLiteral("9600"), int baudIndex = 3);
    // The same against the metersim tool (`--portable --model model` and
    // toolArgs) on a pseudo-terminal; the window, or nullptr when the tool
    // did not start.
    Fprinter* portableOverPty(const QString& model, const QStringList& toolArgs = {});
    // Portable operation (at 9600 baud), or Bench-Top operation through the
    // start-up window's other button (at `baud`), with the model selected on
    // COM1 and COM1 leading to `device` (a pseudo-terminal the test serves);
    // the portable window or the bench window, or nullptr.
    Fprinter* portableOn(const QString& model, const QString& device);
    bench::Fbench* benchOn(const QString& model, const QString& device, const QString& baud);

    // The meter of portable(), and a second one the test may put on COM2.
    std::unique_ptr<sim::PortableMeter> meter;
    std::unique_ptr<sim::PortableMeter> meter2;

    // The window's state after a failed or no connect (its status panel
    // showing that dictionary entry), and after a connect.
    static void checkIdle(Fprinter* f, int status = 36);
    static void checkConnected(Fprinter* f);

private:
    // Portable operation (portableMode 1) or Bench-Top operation (0) chosen
    // in the start-up window.
    Fprinter* start(int portableMode = 1);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    std::unique_ptr<platform::ScopedVirtualClock> m_clock;
    std::unique_ptr<frmStartUp> m_start;
    std::unique_ptr<QProcess> m_tool;
};
