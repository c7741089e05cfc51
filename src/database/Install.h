#pragma once
// Fills the shell's start-up and exit slots (app::Services) with the lot
// tags table and the RQ 53377 selection of the logger databases.
namespace database {
void InstallLoggerDatabases();
}
