#include "runs/restore_run.h"

#include <algorithm>

#include "base/message_text.h"
#include "base/path_text.h"
#include "formats/big/big_update.h"
#include "index/quick_build.h"
#include "recovery/game_digests.h"
#include "recovery/import_record.h"
#include "recovery/originals.h"
#include "recovery/kept_ranges.h"
#include "recovery/preflight.h"
#include "recovery/roll_back.h"
#include "runs/archive_step.h"

namespace tarvex {

namespace {

// How long one tick of the check after a roll back reads the archive, and
// how much one read takes.
constexpr std::uint64_t kRollBackCheckTickMs = 40;
constexpr std::uint64_t kRollBackCheckSliceBytes = std::uint64_t{4} << 20;

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

std::string BootOrName(const std::string& entry) { return BootOfPackage(entry).value_or(entry); }

// Leaves out of the archive step what needs no change, marking its boot
// unchanged: an added entry the archive does not hold, and an original
// whose bytes every entry of its name holds already. Only the table and
// the entries of an original's size are read.
Status SkipWhatIsInPlace(FileSystem& fs, const std::string& archivePath, std::vector<RestoredBoot>& planned,
                         std::vector<BigPackage>& originals, std::vector<std::string>& removing) {
  auto file = fs.Open(archivePath, OpenMode::ReadOnly);
  if (!file) return file.error();
  auto table = ReadBigTable(**file, archivePath);
  if (!table) return table.error();
  const auto inPlace = [&](const BigPackage& original) -> Result<bool> {
    const std::vector<std::size_t> found = FindEntries(table->entries, original.name);
    if (found.empty()) return false;
    for (std::size_t i : found) {
      const BigEntry& e = table->entries[i];
      if (e.size != original.data.size()) return false;
      Bytes stored(e.size);
      if (Status s = (*file)->ReadAt(e.offset, stored); !s) return s.error();
      if (stored != original.data) return false;
    }
    return true;
  };
  for (RestoredBoot& b : planned) {
    if (b.removed) {
      b.unchanged = FindEntries(table->entries, b.entry).empty();
      if (b.unchanged) std::erase(removing, b.entry);
      continue;
    }
    const auto it = std::find_if(originals.begin(), originals.end(), [&](const BigPackage& p) { return p.name == b.entry; });
    if (it == originals.end()) continue;
    auto same = inPlace(*it);
    if (!same) return same.error();
    b.unchanged = *same;
    if (b.unchanged) originals.erase(it);
  }
  return {};
}

// Kept ranges missing from the start of the chain (deleted by hand): the
// first import notes the run of its kept ranges with its digests, so a
// first import that kept none (its archive tool could not read a package)
// or originals kept by hand are not taken for them. "" when none are
// missing, or when nothing was noted (an older install).
std::string MissingKeptRanges(FileSystem& fs, const GameFiles& paths) {
  auto digests = ReadGameDigests(fs, paths);
  if (!digests || digests->firstRanges == 0) return {};
  const std::vector<int> runs = KeptRangeRuns(fs, paths);
  if (!runs.empty() && runs.front() <= digests->firstRanges) return {};
  const std::string first = BaseName(paths.KeptRangesPath(digests->firstRanges));
  if (runs.empty())
    return first + ", the first import's kept ranges, is missing, and no other kept ranges file is left";
  return first + ", the first import's kept ranges, is missing";
}

StageTimer TimerOf(RestoreStage stage) {
  switch (stage) {
    case RestoreStage::Storing: return {kRestoreTimer, kRestoringBootsText};
    case RestoreStage::Rebuilding: return {kRestoreTimer, kRestoreRebuildingText};
  }
  return {};
}

class RestoreRun final : public Run {
 public:
  RestoreRun(RunContext& context, std::vector<std::string> boots)
      : d_(context),
        fs_(context.fs()),
        paths_(context.paths()),
        requested_(std::move(boots)),
        step_(fs_, paths_, context.log()) {}

  void Tick() override;
  RestoreStage stage() const { return stage_; }
  void Enter(RestoreStage stage) {
    stage_ = stage;
    d_.Enter(TimerOf(stage));
  }

 private:
  RunError Error(RunFailure code, std::string detail = {}) const {
    return MakeRunError(code, RunKind::Restore, std::move(detail));
  }
  // The boots to put back or take out; nothing when it stopped.
  std::optional<RunError> Plan();
  std::optional<RunError> Store();
  // Putting all back when the archive is as Tarvex last left it: every
  // run's kept ranges, then the first import's files.
  std::optional<RunError> RollBack(ImportRecord record);
  // Entry by entry: the archive step, in process.
  std::optional<RunError> StoreInPlace(const std::vector<BigPackage>& originals,
                                       const std::vector<std::string>& removing, ImportRecord& record);
  void TickStoring();
  void TickRebuilding();
  void FinishRollBack();
  // The game's files compared with the first import's digests, the
  // archive a slice a tick; false while it is still read.
  bool ComparedWithFirstImport();
  // A boot put back loses its picked texture, which would bring it back at
  // the next import; a texture that stays is one of `problems`.
  void RemovePickedTexture(RestoredBoot& boot, std::vector<std::string>& problems);
  void CleanAfterAllBack(std::vector<std::string>& problems);
  // The restore's end: its lines, or CleanupIncomplete naming `problems`.
  void EndAfterCleanup(const std::vector<std::string>& problems, std::vector<std::string> lines);

  RunContext& d_;
  FileSystem& fs_;
  const GameFiles& paths_;
  RestoreStage stage_ = RestoreStage::Storing;
  std::vector<std::string> requested_;
  std::vector<RestoredBoot> planned_;
  bool nothingKept_ = false;  // a restore of all with nothing kept and nothing added
  KeptState kept_;
  RollBackCheck rollBack_;
  std::optional<RollBackReport> rolledBack_;
  std::optional<GameDigests> firstDigests_;
  std::optional<SlicedDigest> archiveDigest_;
  bool archiveRead_ = false;  // the archive's digest is taken (or cannot be)
  bool indexRebuilt_ = false;
  std::string rebuildFailed_;
  ArchiveStep step_;
};

void RestoreRun::Tick() {
  switch (stage_) {
    case RestoreStage::Storing: TickStoring(); break;
    case RestoreStage::Rebuilding: TickRebuilding(); break;
  }
}

std::optional<RunError> RestoreRun::Plan() {
  kept_ = ReadKeptState(fs_, paths_);
  if (requested_.empty()) {
    for (const auto& name : kept_.originals) planned_.push_back({BootOrName(name), name, false});
    for (const auto& name : kept_.added)
      if (!Contains(kept_.originals, name)) planned_.push_back({BootOrName(name), name, true});
    nothingKept_ = planned_.empty();
    return std::nullopt;
  }
  for (const auto& boot : requested_) {
    const std::string entry = PackageName(boot);
    if (std::any_of(planned_.begin(), planned_.end(), [&](const RestoredBoot& b) { return b.entry == entry; }))
      continue;
    if (Contains(kept_.originals, entry)) planned_.push_back({boot, entry, false});
    else if (Contains(kept_.added, entry)) planned_.push_back({boot, entry, true});
    else {
      RunError error = Error(RunFailure::BootNotKept);
      error.boots = boot;
      error.file = entry;
      return error;
    }
  }
  return std::nullopt;
}

std::optional<RunError> RestoreRun::Store() {
  if (auto refused = Plan()) return refused;
  if (nothingKept_) return std::nullopt;
  // Everything is checked and read before the first write.
  if (auto refused = d_.CheckGameFiles()) return refused;
  std::vector<BigPackage> originals;
  std::vector<std::string> removing;
  for (const RestoredBoot& b : planned_) {
    if (b.removed) {
      removing.push_back(b.entry);
      continue;
    }
    auto data = fs_.ReadFile(paths_.OriginalPath(b.entry));
    if (!data) {
      RunError error = Error(RunFailure::OriginalUnreadable, data.error().message);
      error.boots = b.boot;
      error.file = b.entry;
      return error;
    }
    originals.push_back({b.entry, std::move(*data)});
  }
  // Every line the restore prints is true: what is in place already is
  // neither stored again nor said to be put back.
  if (Status s = SkipWhatIsInPlace(fs_, paths_.ArchivePath(), planned_, originals, removing); !s)
    return Error(RunFailure::GameFilesRefused, s.error().message);
  auto before = fs_.Stamp(paths_.ArchivePath());
  if (!before) return Error(RunFailure::GameFilesRefused, before.error().message);
  ImportRecord record;
  record.operation = "restore";
  record.archiveBefore = *before;
  for (const RestoredBoot& b : planned_) record.boots.push_back(b.boot);
  // A restore of all boots rolls the archive back to before the first
  // import when Tarvex's runs alone changed it since (its lines, made
  // above, say what each boot needed).
  if (requested_.empty()) {
    rollBack_ = CheckRollBack(fs_, paths_);
    if (rollBack_.possible) {
      record.rollBack = true;
      return RollBack(std::move(record));
    }
    if (!rollBack_.otherLayout && rollBack_.keptFault.empty()) {
      if (std::string missing = MissingKeptRanges(fs_, paths_); !missing.empty()) {
        rollBack_.keptFault = std::move(missing);
        rollBack_.changedByOthers = false;
      }
    }
    if (rollBack_.otherLayout)
      d_.log().Line("roll back: zdata_04.big was laid out otherwise than planned since the first import; entry by "
                    "entry");
    else if (!rollBack_.keptFault.empty())
      d_.log().Line("roll back: " + rollBack_.keptFault + "; entry by entry");
    else if (rollBack_.changedByOthers)
      d_.log().Line("roll back: zdata_04.big is not as Tarvex last left it; entry by entry");
  }
  return StoreInPlace(originals, removing, record);
}

std::optional<RunError> RestoreRun::StoreInPlace(const std::vector<BigPackage>& originals,
                                                 const std::vector<std::string>& removing, ImportRecord& record) {
  std::uint64_t bytes = 0;
  for (const BigPackage& p : originals) bytes += p.data.size();
  // The index the rebuild after the step takes, checked while nothing is
  // changed; a roll back puts the kept fifa.fat back instead.
  if (auto damaged = d_.CheckIndexFiles(0)) return damaged;
  if (Status planned = step_.Plan(originals, removing); !planned)
    return Error(RunFailure::ArchiveStepFailed, planned.error().message);
  // And room for what the update overwrites, kept first.
  bytes += step_.KeptFileBytes();
  if (auto shortage = d_.CheckFreeSpace(bytes)) return shortage;
  if (Status kept = step_.Keep(false); !kept)
    return Error(RunFailure::ArchiveStepFailed, "the bytes of zdata_04.big that the restore overwrites could not be "
                                                "kept, so nothing was changed: " + kept.error().message);
  if (Status s = step_.Record(record); !s) return Error(RunFailure::RecordNotWritten, s.error().message);
  if (Status done = step_.CarryOut(originals); !done) return Error(RunFailure::ArchiveStepFailed, done.error().message);
  (void)step_.Check();
  return std::nullopt;
}

std::optional<RunError> RestoreRun::RollBack(ImportRecord record) {
  // Room for the first import's files, written beside themselves first.
  std::uint64_t bytes = 0;
  for (const std::string& kept : {paths_.KeptIndexPath(), paths_.KeptCompanionPath(), paths_.KeptIndexBackupPath()})
    if (auto size = fs_.FileSize(kept)) bytes += *size;
  if (auto shortage = d_.CheckFreeSpace(bytes)) return shortage;
  // The files as the first import kept them, for the check at the end,
  // taken while they are kept; the digests of the game's files as the
  // first import found them, where it kept them, are what the check
  // compares with.
  if (auto digests = ReadGameDigests(fs_, paths_)) firstDigests_ = *digests;
  else d_.log().Line("roll back: no digests of the first import: " + digests.error().message);
  if (auto first = ReadFirstImportFiles(fs_, paths_)) record.firstImport = *first;
  else d_.log().Line("roll back: nothing to check the files against: " + first.error().message);
  if (auto s = WriteImportRecord(fs_, paths_, record); !s) return Error(RunFailure::RecordNotWritten, s.error().message);
  d_.log().Line("roll back: zdata_04.big is as Tarvex last left it; " + std::to_string(rollBack_.runs.size()) +
                " runs' kept ranges go back");
  auto rolled = RollBackToFirstImport(fs_, paths_, false, record.firstImport);
  if (!rolled) {
    RunError error = Error(RunFailure::ArchiveStepFailed, rolled.error().message);
    // The record stays: the next start (or restore) finishes the roll back.
    error.state = GameState::IndexNotRebuilt;
    return error;
  }
  rolledBack_ = std::move(*rolled);
  return std::nullopt;
}

bool RestoreRun::ComparedWithFirstImport() {
  if (rolledBack_->indexNotKept && !indexRebuilt_) {
    // Without the first import's fifa.fat the index still describes the
    // archive as the imports left it.
    indexRebuilt_ = true;
    if (auto built = QuickBuild(fs_, paths_.DataFolder(), kArchiveName); !built) {
      d_.log().Line("roll back: " + built.error().message);
      rebuildFailed_ = built.error().message;
    } else {
      d_.log().Line("roll back: the kept fifa.fat was gone; fifa.fat rebuilt for zdata_04.big");
    }
  }
  // The archive is read a slice a tick, for the log's digest and the
  // check, whichever door asked: the window's ticks let it answer between
  // them, the command line's come one after another.
  const auto unreadable = [&](const tarvex::Error& e) {
    if (firstDigests_) {
      d_.log().Line("roll back: the game's files cannot be compared: " + e.message);
      rolledBack_->checked = false;
      rolledBack_->differ.clear();
      firstDigests_.reset();
    } else {
      d_.log().Line("roll back: no digest of zdata_04.big: " + e.message);
    }
    archiveDigest_.reset();
    archiveRead_ = true;
    return true;
  };
  if (archiveRead_) return true;
  if (!archiveDigest_) {
    auto opened = SlicedDigest::Open(fs_, paths_.ArchivePath());
    if (!opened) return unreadable(opened.error());
    archiveDigest_ = std::move(*opened);
  }
  const std::uint64_t start = d_.clock().NowMs();
  while (!archiveDigest_->done() && d_.clock().NowMs() - start < kRollBackCheckTickMs)
    if (auto read = archiveDigest_->Step(kRollBackCheckSliceBytes); !read) return unreadable(read.error());
  if (!archiveDigest_->done()) return false;
  archiveRead_ = true;
  const std::uint64_t archiveSize = archiveDigest_->size();
  const Sha256Digest archive = archiveDigest_->Finish();
  d_.log().Line(std::string(kArchiveName) + " sha256 " + Sha256Text(archive));
  if (!firstDigests_) return true;
  auto now = DigestsWith(fs_, paths_, archiveSize, archive);
  if (!now) return unreadable(now.error());
  rolledBack_->checked = true;
  rolledBack_->differ = DifferingFiles(*firstDigests_, *now);
  d_.log().Line("roll back: compared with the digests of the first import: " +
                (rolledBack_->differ.empty() ? std::string("all as they were") : "differ " + ListForMessage(rolledBack_->differ)));
  return true;
}

void RestoreRun::FinishRollBack() {
  if (!ComparedWithFirstImport()) return;
  if (!rebuildFailed_.empty()) return d_.Fail(Error(RunFailure::IndexNotRebuilt, rebuildFailed_));
  for (const std::string& file : rolledBack_->files) d_.log().Line(file);
  if (Status removed = RemoveImportRecord(fs_, paths_); !removed)
    return d_.Fail(Error(RunFailure::RecordNotRemoved, removed.error().message));
  d_.SetProgress(2, 2);
  // Everything kept is back: the next import is a first one again.
  (void)fs_.DeleteFile(paths_.FirstImportDigestsPath());
  std::vector<std::string> problems, lines;
  for (RestoredBoot b : planned_) {
    RemovePickedTexture(b, problems);
    lines.push_back(DescribeRestored(b));
  }
  lines.push_back(RolledBackLine(*rolledBack_));
  CleanAfterAllBack(problems);
  EndAfterCleanup(problems, std::move(lines));
}

void RestoreRun::RemovePickedTexture(RestoredBoot& boot, std::vector<std::string>& problems) {
  const std::string texture = paths_.TexturePath(boot.boot);
  if (!fs_.IsPlainFile(texture)) return;
  if (auto s = fs_.DeleteFile(texture); !s)
    problems.push_back(s.error().message);
  else
    boot.textureRemoved = true;
}

// Every boot back: the packages the imports made in boots\ are of no more
// use, nor are the folders of originals\ that hold nothing any more.
void RestoreRun::CleanAfterAllBack(std::vector<std::string>& problems) {
  if (!requested_.empty() || !problems.empty()) return;
  for (const DirEntry& e : fs_.List(paths_.BootsFolder(), kPackagePattern)) {
    const auto boot = BootOfPackage(e.name);
    if (e.isFolder || !boot) continue;
    if (auto s = fs_.DeleteFile(paths_.PackagePath(*boot)); !s) problems.push_back(s.error().message);
  }
  for (const std::string& folder : {paths_.OriginalsFolder(), paths_.KeptRangesFolder()}) {
    if (!fs_.List(folder, "*").empty()) continue;
    if (auto s = fs_.RemoveEmptyFolder(folder); !s) problems.push_back(s.error().message);
  }
}

void RestoreRun::EndAfterCleanup(const std::vector<std::string>& problems, std::vector<std::string> lines) {
  if (!problems.empty()) {
    std::string detail;
    for (std::size_t i = 0; i < problems.size(); ++i) detail += (i ? "; " : "") + problems[i];
    return d_.Fail(Error(RunFailure::CleanupIncomplete, detail));
  }
  d_.Succeed(kBootsRestoredText, std::move(lines));
}

void RestoreRun::TickStoring() {
  std::optional<RunError> stopped = Store();
  if (!stopped && nothingKept_) return d_.SucceedSaying(kNothingToPutBackStatus, kNothingToPutBackText);
  if (!stopped) {
    d_.SetProgress(1, 2);
    d_.SetStatus(kRestoreRebuildingText);
    Enter(RestoreStage::Rebuilding);
    return;
  }
  if (rollBack_.possible) return d_.Fail(std::move(*stopped));
  // The record is written before the archive changes: with it, the archive
  // may have been changed before the step stopped, and its index is
  // rebuilt now, as at the next start.
  if (ImportRecordPresent(fs_, paths_)) d_.RebuildAfterStop(nullptr, *stopped);
  d_.Fail(std::move(*stopped));
}

void RestoreRun::TickRebuilding() {
  if (rolledBack_) return FinishRollBack();
  const IndexRebuild rebuilt = d_.RebuildIndex(nullptr);
  if (!rebuilt.build) return d_.Fail(Error(RunFailure::IndexNotRebuilt, rebuilt.build.error().message));
  if (!rebuilt.recordRemoved) return d_.Fail(Error(RunFailure::RecordNotRemoved, rebuilt.recordRemoved.error().message));
  d_.SetProgress(2, 2);

  // The index describes the archive again: what was put back is no longer
  // needed, and a picked texture would bring the boot back at the next
  // import.
  std::vector<std::string> problems;
  std::vector<std::string> added = kept_.added;
  std::vector<std::string> lines;
  for (RestoredBoot b : planned_) {
    if (!b.removed && fs_.IsPlainFile(paths_.OriginalPath(b.entry)))
      if (auto s = fs_.DeleteFile(paths_.OriginalPath(b.entry)); !s) problems.push_back(s.error().message);
    added.erase(std::remove(added.begin(), added.end(), b.entry), added.end());
    RemovePickedTexture(b, problems);
    lines.push_back(DescribeRestored(b));
  }
  if (added != kept_.added) {
    Status listed = added.empty() ? fs_.DeleteFile(paths_.AddedListPath()) : [&] {
      const std::string text = EncodeAddedList(added);
      return ReplaceFile(fs_, paths_.AddedListPath(),
                         ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }();
    if (!listed) problems.push_back(listed.error().message);
  }
  if (problems.empty() && (rollBack_.changedByOthers || !rollBack_.keptFault.empty())) {
    // Those ranges belong to an archive that is no longer there, and so do
    // the first import's fifa.fat and its digests: the next import is a
    // first import again, and later restores start afresh.
    for (int run : KeptRangeRuns(fs_, paths_)) (void)fs_.DeleteFile(paths_.KeptRangesPath(run));
    for (const std::string& kept : {paths_.KeptIndexPath(), paths_.KeptCompanionPath(), paths_.KeptIndexBackupPath(),
                                    paths_.FirstImportDigestsPath()})
      if (fs_.IsPlainFile(kept)) (void)fs_.DeleteFile(kept);
    lines.push_back(!rollBack_.keptFault.empty() ? KeptFaultLine(rollBack_.keptFault)
                    : rollBack_.otherLayout      ? std::string(kOtherLayoutEntryByEntryLine)
                                                 : std::string(kEntryByEntryLine));
  }
  CleanAfterAllBack(problems);
  EndAfterCleanup(problems, std::move(lines));
}

}  // namespace

std::string DescribeRestored(const RestoredBoot& boot) {
  if (boot.unchanged)
    return boot.boot + ": " +
           (boot.removed ? boot.entry + " was not in " + kArchiveName + ": nothing to take out"
                         : "the game's own " + boot.entry + " was in place already");
  return boot.boot + ": " +
         (boot.removed ? boot.entry + " removed (Tarvex had added it)" : "the game's own " + boot.entry + " put back");
}

std::string KeptFaultLine(const std::string& fault) {
  return "the ranges of zdata_04.big that Tarvex kept cannot all go back (" + fault +
         "), so the game's own boots were put back one by one and the archive is not byte for byte as it was";
}

std::string RolledBackLine(const RollBackReport& report) {
  if (report.indexNotKept) {
    std::string line =
        "zdata_04.big was put back as Tarvex kept it; the copy of fifa.fat kept before the first import was gone, "
        "so fifa.fat was rebuilt for zdata_04.big";
    if (!report.checked) return line + "; the files could not be checked against the first import";
    if (report.differ.empty()) return line + ", and zdata_04.big, fifa.fat and zdata_04.bh are as they were before "
                                             "the first import";
    return line + ", and " + ListForMessage(report.differ) + (report.differ.size() == 1 ? " is" : " are") +
           " not as before the first import";
  }
  if (report.AsBeforeFirstImport()) return kRolledBackLine;
  std::string line = "zdata_04.big, fifa.fat and zdata_04.bh were put back as Tarvex kept them";
  if (!report.checked) return line + "; they could not be checked against the first import";
  return line + ", but " + ListForMessage(report.differ) + (report.differ.size() == 1 ? " is" : " are") +
         " not as before the first import";
}

std::optional<RestoreStage> RestoreStageOf(const RunDriver& driver) {
  const auto* run = dynamic_cast<const RestoreRun*>(driver.current());
  if (!driver.Busy() || !run) return std::nullopt;
  return run->stage();
}

void StartRestore(RunDriver& driver, std::vector<std::string> boots) {
  RunContext& context = driver.context();
  // A long list is cut as messages cut it.
  context.Begin(RunKind::Restore, "restore " + (boots.empty() ? std::string("all") : ListForMessage(boots, " ")),
                kRestoringBootsText);
  auto run = std::make_unique<RestoreRun>(context, std::move(boots));
  RestoreRun& started = *run;
  context.Adopt(std::move(run));
  // How far it is goes by its two stages: the boots put back, then the
  // index rebuilt.
  context.SetProgress(0, 2);
  // Each stage runs in its own tick, so that the window shows its status
  // text before the work starts.
  started.Enter(RestoreStage::Storing);
}

}  // namespace tarvex
