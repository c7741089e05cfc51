/*
 * Hands the lot tag and RQ 53377 settings routines to the shell as callbacks; installing them
 * reads and saves nothing yet.
 */
#include "database/Install.h"

#include "core/Subsystems.h"
#include "database/LoggerDb.h"
#include "database/LotTags.h"

namespace database {

void InstallLoggerDatabases()
{
    app::ShellServices& s = app::Services();
    s.ReadLotTagsWhenNeeded = [] { Util::ReadLotTagsWhenNeeded(); };
    s.SaveLotTags = [] { Util::SaveLotTags(); };
    s.RQ53377LoadIni = [] { return RQ53377::LoadIni(); };
    s.RQ53377SaveIni = [] { RQ53377::SaveIni(); };
}

} // namespace database
