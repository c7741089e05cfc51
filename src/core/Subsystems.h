#pragma once
// What the program sets up for its subsystems before the start-up window
// loads (the serial port lookup, the bench and portable links, the logger
// databases), the services the start-up and main windows call during the
// portable initialisation, a model change and the exit, and the guard of
// event handlers.
#include "core/PortSettings.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace app {

// Services of other subsystems called during the start-up, the portable
// initialisation, a model change and the exit. An empty slot is skipped.
struct ShellServices {
    // Lot tags (table LotTagsID of instr.mdb: read again where next needed)
    // and the RQ 53377 database selection (INI section [53377]; the load
    // gives the keys that did not read, for the window to tell).
    std::function<void()> ReadLotTagsWhenNeeded;
    std::function<void()> SaveLotTags;
    std::function<QList<Globals::RefusedSetting>()> RQ53377LoadIni;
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

// Runs an event handler: a run-time error or other failure that escapes it
// is shown in a message box and the program goes on.
void Guarded(const std::function<void()>& handler);

// Ends the program at once (no further events run). Tests replace the handler.
void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);
bool ProgramEnded();
void ResetProgramEnded();

} // namespace app
