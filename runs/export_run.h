// Saving the game's boots as pictures (workspace/boot_export.h), a run of
// the driver (run_driver.h): one stage, "Saving boots...", that saves
// boots for some kExportTickWorkMs at each tick of kExportTimer and shows
// how many of how many are done, so that the window answers throughout.
// It ends with how many were saved and where, and each boot not saved with
// its reason. It reads the game and writes only into the folder chosen.
#pragma once

#include <memory>
#include <string>

#include "runs/run_driver.h"
#include "runs/boot_export.h"

namespace tarvex {

inline constexpr std::uint64_t kExportTickWorkMs = 40;

// What to do with pictures already in the folder.
enum class PicturesThere {
  Ask,      // the window asks whether to replace them; No keeps them
  Keep,     // kept, each named as not saved
  Replace,  // overwritten
};

// The export of the run under way or the last one; none before the first.
const BootExport* ExportOf(const RunDriver& driver);

// Starts the export into setup.folder of the boots of setup.boots (empty:
// every one the game has). When it cannot begin (the archive does not read,
// the folder cannot be made), says so (a message box on the window) and
// returns the reason; an empty text when it has begun.
std::string StartExport(RunDriver& driver, BootExportSetup setup, PicturesThere there);

}  // namespace tarvex
