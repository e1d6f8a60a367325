// The archive step of an import or a restore, the one way zdata_04.big is
// changed: plan the update on the archive as it is, keep what it will
// overwrite (recovery/kept_ranges.h), record the run (import_record.h),
// carry it out (the import by starting gfxpak -p, the restore here, in
// process), then check that the archive is the one planned: its size and
// its table's mark.
//
// The archive tool on a player's machine need not be ours: one that lays
// the archive out its own way leaves a whole table that is not the planned
// one, over which the kept ranges would only do harm. The check then marks
// the run's kept ranges (MarkOtherLayout), so that neither the repair nor
// the roll back puts them back, and says so in the log.
#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/big/big_update.h"
#include "layout/game_files.h"
#include "platform/files.h"
#include "recovery/import_record.h"
#include "recovery/kept_ranges.h"
#include "recovery/run_log.h"

namespace tarvex {

// What the archive is after the step was carried out.
enum class ArchiveChecked {
  NothingKept,  // no plan, nothing kept: nothing to check against
  AsPlanned,
  Unchanged,    // as before the step
  OtherLayout,  // a table that is not the planned one: the kept ranges are marked
  Torn,         // the step's own write, half done: the kept ranges stay for the repair
  Unreadable,
};

class ArchiveStep {
 public:
  ArchiveStep(FileSystem& fs, const GameFiles& paths, RunLog& log) : fs_(fs), paths_(paths), log_(log) {}

  // Plans storing `packages`, then taking out the entries `removing`
  // (exactly), on the archive as it is.
  Status Plan(const std::vector<BigPackageSize>& packages, const std::vector<std::string>& removing = {});
  Status Plan(const std::vector<BigPackage>& packages, const std::vector<std::string>& removing = {}) {
    return Plan(SizesOf(packages), removing);
  }
  bool planned() const { return planned_; }
  const BigPlan& plan() const { return plan_; }
  // How long the kept-ranges file of the plan is: for the free-space check.
  std::uint64_t KeptFileBytes() const;

  // Keeps what carrying out the plan overwrites, as the next run's file;
  // logs what it kept or why it could not.
  Status Keep(bool firstImport);
  // Adds the step's kept ranges and the table after to `record` and writes
  // it whole.
  Status Record(ImportRecord& record);
  // Carries out the plan in process: the update, then the removal.
  Status CarryOut(const std::vector<BigPackage>& packages);
  // After the tool or CarryOut: compares the archive with the plan, logs
  // the outcome and, for another layout, marks the kept ranges.
  ArchiveChecked Check();
  // The run whose ranges Keep kept; 0 before, or when none were kept.
  int keptRun() const { return keptRun_; }

 private:
  FileSystem& fs_;
  const GameFiles& paths_;
  RunLog& log_;
  bool planned_ = false;
  BigPlan plan_;
  std::vector<std::string> removing_;
  std::vector<Bytes> tables_;  // the tables the step writes, in order
  std::uint64_t sizeBefore_ = 0;
  int keptRun_ = 0;
  ArchiveState before_, after_;
};

}  // namespace tarvex
