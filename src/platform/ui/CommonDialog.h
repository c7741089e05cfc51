#pragma once
// The common dialog control of a window: Open, Save and Print dialogs with the
// original's properties. Show* go through the installed Prompts. With
// CancelError set, Cancel raises basic::RuntimeError 32755.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPrinter;

namespace platform::ui {

// Flag values of the original's dialogs.
namespace Cdl {
// Open / Save.
constexpr int OFNReadOnly = 0x1;
constexpr int OFNOverwritePrompt = 0x2;
constexpr int OFNHideReadOnly = 0x4;
constexpr int OFNPathMustExist = 0x800;
constexpr int OFNFileMustExist = 0x1000;
constexpr int OFNLongNames = 0x200000;
// Print.
constexpr int PDSelection = 0x1;
constexpr int PDNoSelection = 0x4;
constexpr int PDNoPageNums = 0x8;
constexpr int PDDisablePrintToFile = 0x80000;
constexpr int PDHidePrintToFile = 0x100000;
// Printer orientation.
constexpr int Portrait = 1;
constexpr int Landscape = 2;
} // namespace Cdl

class CommonDialog {
public:
    explicit CommonDialog(QWidget* owner = nullptr) : Owner(owner) {}

    int Flags = 0;
    bool CancelError = false;
    QString Filter;          // "Excel (*.XLS)|*.XLS|Text (*.CSV)|*.CSV"
    int FilterIndex = 1;     // 1-based
    QString DefaultExt;      // without the dot
    QString InitDir;         // the start folder; DefaultFolder() when it names none
    QString FileName;        // a wildcard name ("*.mdb") only filters the list
    QString FileTitle;       // read: the chosen file's name without its folder
    QString DialogTitle;
    int Copies = 1;
    int Orientation = Cdl::Portrait;
    QString PrinterName;     // chosen printer (empty: default)
    QString PrintFileName;   // set when the user printed to a file
    QPointer<QWidget> Owner; // parent of the dialogs

    void ShowOpen();
    void ShowSave();
    void ShowPrinter();

    // Applies the chosen printer (or print file) and orientation; the caller
    // prints Copies times.
    void configurePrinter(QPrinter& printer) const;

    // The Filter property as Qt name filters. Patterns match in either
    // letter case, as file names did on the original's file system.
    static QStringList nameFilters(const QString& filter);

    // Where the Open and Save dialogs start when InitDir names no folder:
    // the user's documents folder (the home folder without one).
    static QString DefaultFolder();
    // The folder a file dialog opened with this InitDir starts in: the
    // folder InitDir names, else DefaultFolder().
    static QString StartFolder(const QString& initDir);

private:
    void showFile(bool save);
    [[noreturn]] static void raiseCancel();
};

} // namespace platform::ui
