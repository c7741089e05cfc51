#pragma once
// What the program sets up for its subsystems before the start-up window
// loads: the serial port lookup, the bench and portable links, the logger
// databases, the pictures and captions of workbooks.

namespace app {

// Installs the links and services of the subsystems and maps the serial
// port numbers through [Ports] of 8944.ini; called once by the program and by
// tests before the start-up window loads.
void RegisterSubsystems();
// Empties what RegisterSubsystems filled: the service slots and the port
// lookup (app::ProgramRun, as the run ends).
void WithdrawSubsystems();

} // namespace app
