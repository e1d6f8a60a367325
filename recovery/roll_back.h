// Putting zdata_04.big back with the ranges its updates overwrote
// (kept_ranges.h): the repair of a run that did not finish, and the roll
// back of every run since the first import, after which the game's data
// folder is as it was before that import, to the byte.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "layout/game_files.h"
#include "platform/files.h"
#include "recovery/kept_ranges.h"

namespace tarvex {

// What the archive is after the repair of a run that did not finish.
enum class RepairedArchive {
  NotKept,  // the run kept no ranges: the archive is as the run left it
  Before,   // as before the run: its boots are not in the game
  After,    // as the run made it: its boots are in the game
  // A whole table the run did not plan (an archive tool that lays the
  // archive out its own way): taken as it is, and the run's kept ranges
  // are not used again. Which boots it holds is not looked at.
  OtherLayout,
};
struct ArchiveRepair {
  RepairedArchive state = RepairedArchive::NotKept;
  bool putBack = false;  // the run's own write was torn: the kept ranges went back
  std::string keptUnreadable;  // why the run's kept ranges did not read (state NotKept)
};
// With the run's kept ranges: puts them back only over what the run's own
// write can have left half-written (FindArchive); a whole table of another
// layout is left as it is, and the run's file marked (MarkOtherLayout).
// Fails, changing nothing, for a table that neither reads nor is the run's.
Result<ArchiveRepair> RepairArchive(FileSystem& fs, const GameFiles& paths, int keptRun);

// Whether the roll back can give the game's files back: the runs since the
// first import each kept their ranges, one after the other, and the
// archive is as the last of them left it. Otherwise something else
// changed the archive (`changedByOthers`, when ranges were kept) or there
// is nothing to roll back.
struct RollBackCheck {
  bool possible = false;
  bool changedByOthers = false;
  // Of those, a run's archive tool laid the archive out otherwise than
  // planned (its kept ranges marked otherLayout).
  bool otherLayout = false;
  // A kept ranges file that is damaged, missing or does not belong to the
  // chain of runs ("000002.ranges does not read: ..."): the archive may be
  // as Tarvex left it, but its ranges cannot all go back.
  std::string keptFault;
  std::vector<int> runs;  // oldest first
};
RollBackCheck CheckRollBack(FileSystem& fs, const GameFiles& paths);

// The game's files as the first import found them: zdata_04.big's state
// (the first run's before) and the SHA-256 of fifa.fat, fifa.fat.bak and
// zdata_04.bh as kept (none: the file was not there), taken before the
// roll back, while they are kept.
struct FirstImportFiles {
  ArchiveState archive;
  Sha256Digest index{};
  std::optional<Sha256Digest> indexBackup, companion;
  bool operator==(const FirstImportFiles&) const = default;
};
// Fails when the first run's kept ranges or the kept fifa.fat do not read.
Result<FirstImportFiles> ReadFirstImportFiles(FileSystem& fs, const GameFiles& paths);

struct RollBackReport {
  int runs = 0;                    // kept ranges put back
  // "fifa.fat sha256 <digest>", for fifa.fat and zdata_04.bh; the archive
  // is left to the caller, who reads it in slices.
  std::vector<std::string> files;
  // Checked against the first import's files: the names of those that
  // differ ("zdata_04.big", "fifa.fat", ...). Not checked: nothing to check
  // against.
  bool checked = false;
  std::vector<std::string> differ;
  // The first import's fifa.fat was no longer kept when the roll back
  // began (deleted by hand) while a run had changed the archive:
  // zdata_04.bh, fifa.fat.bak and fifa.fat were not put back, and fifa.fat
  // still describes the archive before the roll back. (A first import that
  // stopped before keeping fifa.fat changed nothing.)
  bool indexNotKept = false;
  bool AsBeforeFirstImport() const { return checked && differ.empty(); }
};
// Puts the kept ranges back, newest first (each file deleted once its
// ranges are back), then zdata_04.bh, fifa.fat.bak and fifa.fat as kept at
// the first import (a file that was not there then goes, as do the
// temporary files of fifa.fat and its companion), then removes what was
// kept. `resuming`: a roll back that stopped half-way goes on, the newest
// kept ranges going back whatever the archive's table is. Every step can
// be taken again after a stop. Then, given `first`, checks the files
// against it.
Result<RollBackReport> RollBackToFirstImport(FileSystem& fs, const GameFiles& paths, bool resuming,
                                             const std::optional<FirstImportFiles>& first);

// SHA-256 of a file, read in pieces.
Result<Sha256Digest> FileDigest(FileSystem& fs, const std::string& path);

}  // namespace tarvex
