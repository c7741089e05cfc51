#pragma once
// The bench link as the bench window sees it: the family calls that the
// acquisition clock and the window's buttons make. The bench link (and later
// the meter families behind it) fills these slots once, at start-up; tests
// put their own procedures in them. A slot left empty is never skipped
// silently: unless its note says otherwise, the call raises run-time error 5
// naming it (a fault of the program: the link was not installed).
//
// The window itself (Fbench, bench/Fbench.h) owns what every family shares and
// the link may call: putmsg, enable_timer, autolog_stop, bench_unconnect,
// lcd_clear, the controls (MSComm1, F1Book1, LCD, um, status, ...) and the
// command row Globals::BenchCommands (core/link/BenchGlobals.h), which the window
// loads from table Bench (Fbench::get_benchcmd) before any slot is called.
// The run-wide sample state (SampleBusy, Readings of the window, the connected
// flags) is read by the clock after get_sample returns.
#include <QString>
#include <cstdint>
#include <functional>

namespace bench {

class Fbench;

struct BenchLink {
    // Fbench.get_sample: one live sample of CurrentModel. 0 when a reading is
    // ready, 1 when the link is busy, 2 (or another family code) when the
    // exchange failed (the link has then reported it, stopped autolog and,
    // unless the failure allows keeping the link, disconnected).
    std::function<int16_t(Fbench&)> get_sample;
    // Fbench.lcd_refresh: paints the last reading on the LCD panel.
    std::function<void(Fbench&)> lcd_refresh;
    // Fbench.sheet_refresh: appends the current reading as a row, sets
    // DataModified; on a full sheet calls Fbench::autolog_stop instead.
    std::function<void(Fbench&)> sheet_refresh;
    // Fbench.lcd_clear: blanks the LCD ("----") and sets its unit labels for
    // the family of CurrentModel. Empty slot: the window blanks the four
    // readings and shows the units of BenchCommands (no message: this is the
    // table-driven models' own behaviour).
    std::function<void(Fbench&)> lcd_clear;
    // The Connect button: connects (or, while connected, disconnects) by the
    // family of CurrentModel. A successful connect switches the clock on with
    // Fbench::enable_timer(true) and enables Log Sample and Autolog.
    std::function<void(Fbench&)> connect;
    // Fbench.bench_unconnect: the window back in its disconnected state
    // (port closed, clock and autolog off, buttons, captions, LCD and
    // Instrument Settings cleared), then the family's part: its connected
    // flag cleared, the windows that depend on the connection unloaded.
    // Must not fail. Empty slot: the window closes its port and stops its
    // clock and autolog (nothing else can be connected without a link).
    std::function<void(Fbench&)> bench_unconnect;
    // Fbench.SetModeFromSelectedSheet: for the models with measuring modes
    // kept in sheets (KT 704/724/734/754, RQ 794/797/799, RQ 988, RQ 1977,
    // RQ 1979) while not connected. The window calls it only for those
    // models; every other model needs nothing.
    std::function<void(Fbench&)> SetModeFromSelectedSheet;
    // Fbench.FormatFrame1: captions and rows of the instrument-settings
    // frame Frame1 for QSB 644/647, RQ 50914/50984, PH 644/647/649.
    std::function<void(Fbench&)> FormatFrame1;
    // Fbench.CloseAllOpenedForms: the GLP and range windows. Empty slot:
    // nothing is open that could be closed.
    std::function<void(Fbench&)> CloseAllOpenedForms;
};

// The one bench link of the program.
BenchLink& link();

// Calls a slot of the link with the window; an empty slot raises run-time
// error 5 naming `name`.
void CallSlot(const std::function<void(Fbench&)>& slot, Fbench& w, const QString& name);

} // namespace bench
