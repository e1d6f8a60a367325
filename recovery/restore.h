// Putting the game's own boots back: the kept originals go back into
// zdata_04.big in place (the archive update the tools use), the entries
// Tarvex added are taken out, and fifa.fat is rebuilt with the quick build.
//
// A restore runs in two steps, which a window shows as stages:
//   StoreOriginals  ("Restoring boots...")  records the restore under way,
//                   then changes the archive;
//   RebuildIndex    ("Rebuilding fifa.fat") quick-builds fifa.fat, removes
//                   the record, then the restored originals, their names in
//                   the added list and the restored boots' picked textures.
// Each step writes its checks, duration and outcome to the run log.
// Whatever stops it, the next start (or restore) finds the record and
// rebuilds fifa.fat; originals are removed only after the index describes
// the archive that holds them again, so a restore can always be run again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "index/quick_build.h"
#include "platform/files.h"
#include "recovery/originals.h"
#include "layout/game_files.h"

namespace tarvex {

inline constexpr const char* kRestoringBootsText = "Restoring boots...";
inline constexpr const char* kRestoreRebuildingText = "Rebuilding fifa.fat";
inline constexpr const char* kBootsRestoredText = "Boots Restored";
inline constexpr const char* kRestoreFailedText = "Restore failed";

// What happened to one boot.
struct RestoredBoot {
  std::string boot;
  std::string entry;    // t20__B.fsh
  bool removed = false; // Tarvex had added it: taken out of the archive
  bool textureRemoved = false;
};

struct RestoreReport {
  std::vector<RestoredBoot> boots;
  QuickBuildReport build;
};

// "175: the game's own t20__175.fsh put back", "300: t20__300.fsh removed".
std::string DescribeRestored(const RestoredBoot& boot);

class RestoreRun {
 public:
  // `boots` empty: every kept original and every added entry. A named boot
  // puts back its original, or, when Tarvex added it, is taken out (added
  // entries follow the game's in the table, so no entry of the game's
  // moves); a named boot with neither is an error of StoreOriginals.
  RestoreRun(FileSystem& fs, GameFiles paths, std::vector<std::string> boots);

  // The boots this run will put back or remove, as StoreOriginals finds them.
  const std::vector<RestoredBoot>& planned() const { return planned_; }

  // Step 1. Checks that the game's files can be written, records the
  // restore, stores the originals and removes added entries. On failure the
  // archive holds its old table or the new one, and the record stays
  // (RebuildIndex or the next start repairs fifa.fat).
  Status StoreOriginals();
  // Step 2, after StoreOriginals succeeded.
  Result<RestoreReport> RebuildIndex();

 private:
  Status Store();
  Result<RestoreReport> Rebuild();

  FileSystem& fs_;
  GameFiles paths_;
  std::vector<std::string> requested_;
  std::vector<RestoredBoot> planned_;
  KeptState kept_;
  bool stored_ = false;
};

// Both steps; `onStage` hears each stage's status text before it runs.
Result<RestoreReport> RestoreBoots(FileSystem& fs, const GameFiles& paths, const std::vector<std::string>& boots,
                                   const std::function<void(const char* stage)>& onStage = {});

}  // namespace tarvex
