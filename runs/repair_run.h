// The repair at start-up, a run of the driver (run_driver.h) without
// timers: when the record of an import or a restore under way is found
// (recovery/import_record.h), that run did not finish. Its steps follow
// each other at once, before the window shows:
//   waiting   until no family tool of this installation runs, up to
//             kRepairToolWaitMs (a tool of that run may still write the
//             game's files); when one still does, nothing is repaired and
//             the record stays for the next start;
//   repairing what a stopped run left of its temporaries removed; a roll
//             back to before the first import goes on to its end;
//             otherwise the archive is decided with the run's kept ranges
//             (RepairArchive) and fifa.fat rebuilt for it, then the record
//             removed.
// It closes in one message (information when the game is right again, an
// error when not), whose outcome says which archive the game has.
#pragma once

#include "runs/run_driver.h"

namespace tarvex {

// False when nothing was under way. The outcome's error is
// RunFailure::ToolsStillRunning when a tool still runs (the window then
// ends).
bool RepairAtStartUp(RunDriver& driver);

}  // namespace tarvex
