#pragma once
// The windows and services of other subsystems that the start-up and main
// windows open or call, reached by the names the program gives them. Each
// subsystem registers its windows and services in RegisterSubsystems()
// (WindowCatalog.cpp); until a window is registered, the command that opens
// it tells the user plainly that the function is not available yet.
#include <QString>
#include <functional>

class QWidget;

namespace app {

using WindowFactory = std::function<QWidget*(QWidget* parent)>;

void RegisterWindow(const QString& name, WindowFactory factory);
void UnregisterWindow(const QString& name);
bool IsWindowAvailable(const QString& name);
// A new instance of the named window, or nullptr when it is not registered.
QWidget* CreateWindow(const QString& name, QWidget* parent);
// The message shown for a window or command that is not available yet.
void ShowNotAvailable(const QString& name);
// Creates the named window, shows it modally through the prompts and deletes
// it afterwards. Says that the function is not available when the window is
// not registered; returns false then.
bool ShowModalByName(const QString& name, QWidget* parent);

// Services of other subsystems called during the start-up, the portable
// initialisation, a model change and the exit. An empty slot is skipped.
struct ShellServices {
    // Lot tags (table LotTagsID of instr.mdb) and the RQ 53377 database
    // selection (INI section [53377]).
    std::function<void()> LoadLotTags;
    std::function<void()> SaveLotTags;
    std::function<void()> RQ53377LoadIni;
    std::function<void()> RQ53377SaveIni;
    // Portable link: the protocol row of the selected model, the end command
    // sent at exit while connected (raises the port's error on a closed port),
    // the disconnect.
    std::function<void()> get_printercmd;
    std::function<void()> SendEndCommand;
    std::function<void()> printer_unconnect;
    // Status window: row count of its status sheet, and the captions of its
    // database popup menu for the RQ 53377.
    std::function<void(int)> SetStatusSheetMaxRow;
    std::function<void()> RQ53377_LoadPopupMenuCaption;
};

ShellServices& Services();

// Registers the windows and services of every subsystem built so far and
// maps the serial port numbers through [Ports] of 8944.ini; called once by
// the program and by tests before the start-up window loads.
void RegisterSubsystems();
// Empties what RegisterSubsystems filled: the window catalogue, the service
// slots and the port lookup (app::ProgramRun, as the run ends).
void WithdrawSubsystems();

// Runs an event handler: a run-time error or other failure that escapes it
// is shown in a message box and the program goes on.
void Guarded(const std::function<void()>& handler);

// Ends the program at once (no further events run). Tests replace the handler.
void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);
bool ProgramEnded();
void ResetProgramEnded();

} // namespace app
