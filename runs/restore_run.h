// Putting the game's own boots back, a run of the driver (run_driver.h):
// the kept originals go back into zdata_04.big in place (the archive update
// the tools use), the entries Tarvex added are taken out, and fifa.fat is
// rebuilt with the quick build. Its stages are RestoreStage's.
// When the archive step stops after the record was written, fifa.fat is
// rebuilt for the archive as it is at once; whatever else stops it, the
// next start (or restore) finds the record and rebuilds fifa.fat.
// Originals are removed only after the index describes the archive that
// holds them again, so a restore can always be run again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "recovery/roll_back.h"
#include "runs/run_driver.h"

namespace tarvex {

// The restore's stages, each a tick of kRestoreTimer.
enum class RestoreStage {
  // "Restoring boots...": checks the game's files, records the restore
  // under way, then changes the archive.
  Storing,
  // "Rebuilding fifa.fat": quick-builds fifa.fat, removes the record, then
  // the restored originals, their names in the added list and the restored
  // boots' picked textures.
  Rebuilding,
};

// The stage of the restore under way; none when no restore runs.
std::optional<RestoreStage> RestoreStageOf(const RunDriver& driver);

// What happened to one boot.
struct RestoredBoot {
  std::string boot;
  std::string entry;    // t20__B.fsh
  bool removed = false; // Tarvex had added it: taken out of the archive
  bool textureRemoved = false;
  // The archive needed no change for it: an added entry it did not hold
  // (an import stopped before storing it), or the game's own bytes it held
  // already (a restore stopped after putting them back).
  bool unchanged = false;
};

// The last line of a restore of all boots: the game's files back to the
// byte, or, when something else changed the archive since the first
// import (another program, or the tools run by hand), the boots put back
// one by one. kRolledBackLine only once the files were found as the first
// import kept them (RolledBackLine).
inline constexpr const char* kRolledBackLine =
    "zdata_04.big, fifa.fat and zdata_04.bh are as they were before the first import";
// kRolledBackLine when the roll back's check found every file as before
// the first import; otherwise what it put back and which files differ, or
// that there was nothing to check against.
std::string RolledBackLine(const RollBackReport& report);
// After a run whose archive tool laid zdata_04.big out its own way.
inline constexpr const char* kOtherLayoutEntryByEntryLine =
    "zdata_04.big was laid out anew since the first import, not as Tarvex planned, so the game's own boots were put "
    "back one by one and the archive is not byte for byte as it was";
inline constexpr const char* kEntryByEntryLine =
    "zdata_04.big was changed since the first import by something other than Tarvex, so the game's own boots were "
    "put back one by one and the archive is not byte for byte as it was";
// After a restore of all that found a kept ranges file damaged or missing
// (RollBackCheck::keptFault).
std::string KeptFaultLine(const std::string& fault);

// "175: the game's own t20__175.fsh put back", "300: t20__300.fsh removed
// (Tarvex had added it)"; for a boot that needed no change, "176:
// t20__176.fsh was not in zdata_04.big: nothing to take out", "191: the
// game's own t20__191.fsh was in place already".
std::string DescribeRestored(const RestoredBoot& boot);

// Starts the restore of `boots`, asked for already. Empty: every kept
// original and every added entry. A named boot puts back its original, or,
// when Tarvex added it, is taken out (added entries follow the game's in
// the table, so no entry of the game's moves); a named boot with neither
// stops the restore before anything is written. The outcome's lines are
// DescribeRestored of each boot.
void StartRestore(RunDriver& driver, std::vector<std::string> boots);

}  // namespace tarvex
