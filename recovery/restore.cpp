/*
 * Puts kept originals back into the archive, takes out added entries and then rebuilds the index,
 * as two calls on one RestoreRun. StoreOriginals and RebuildIndex add timing and log lines around
 * Store and Rebuild, which do the work. Store fills planned_ and kept_ and sets stored_ at its
 * very end; Rebuild refuses to run without stored_ and cleans up from the same two lists. The
 * import record is written before the archive is opened for writing and removed once the quick
 * build has succeeded, so a stop in between can be repaired.
 */
#include "recovery/restore.h"

#include <algorithm>

#include "formats/big/big_update.h"
#include "recovery/import_record.h"
#include "recovery/preflight.h"
#include "recovery/run_log.h"

#include <chrono>

namespace tarvex {

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Taken from the steady clock, so setting the system time during a stage cannot distort its
// duration. The number is good for differences, not as a date.
std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// An entry whose name yields no boot goes under its own name, so a restore of everything still
// covers it.
std::string BootOrName(const std::string& entry) { return BootOfPackage(entry).value_or(entry); }

}  // namespace

std::string DescribeRestored(const RestoredBoot& boot) {
  return boot.boot + ": " +
         (boot.removed ? boot.entry + " removed (Tarvex had added it)" : "the game's own " + boot.entry + " put back");
}

RestoreRun::RestoreRun(FileSystem& fs, GameFiles paths, std::vector<std::string> boots)
    : fs_(fs), paths_(std::move(paths)), requested_(std::move(boots)) {}

Status RestoreRun::StoreOriginals() {
  RunLog log(fs_, paths_.LogPath());
  std::string what = "restore";
  for (const auto& boot : requested_) what += " " + boot;
  log.Begin(requested_.empty() ? what + " all" : what);
  const std::uint64_t start = NowMs();
  Status stored = Store();
  log.Line(std::string("stage ") + kRestoringBootsText + " " + std::to_string(NowMs() - start) + " ms");
  if (!stored) log.Line(std::string("shown: ") + kRestoreFailedText + ": " + stored.error().message);
  return stored;
}

Status RestoreRun::Store() {
  // Cleared first, so that a failed second call cannot let RebuildIndex go ahead on the success of
  // an earlier one.
  stored_ = false;
  planned_.clear();
  kept_ = ReadKeptState(fs_, paths_);
  if (requested_.empty()) {
    for (const auto& name : kept_.originals) planned_.push_back({BootOrName(name), name, false});
    // A name that is both kept and listed as added counts as the game's: it is put back, not taken
    // out.
    for (const auto& name : kept_.added)
      if (!Contains(kept_.originals, name)) planned_.push_back({BootOrName(name), name, true});
    if (planned_.empty())
      return MakeError(ErrorKind::NotFound, "Nothing to put back: no boot of the game's was replaced by an import.");
  } else {
    for (const auto& boot : requested_) {
      const std::string entry = PackageName(boot);
      // Boots asked for twice are planned once, compared by entry name: {"175", "175"} gives a
      // single t20__175.fsh.
      if (std::any_of(planned_.begin(), planned_.end(), [&](const RestoredBoot& b) { return b.entry == entry; }))
        continue;
      if (Contains(kept_.originals, entry)) planned_.push_back({boot, entry, false});
      else if (Contains(kept_.added, entry)) planned_.push_back({boot, entry, true});
      else
        return MakeError(ErrorKind::NotFound, "Boot " + boot + ": no original of " + entry +
                                                  " is kept and Tarvex did not add it, so there is nothing to put back.");
    }
  }

  // Everything is checked and read before the first write.
  RunLog log(fs_, paths_.LogPath());
  if (auto free = CheckGameFilesFree(fs_, paths_, "restore"); !free) {
    log.Line("check game files: " + free.error().message);
    // The in-use error goes back as it came; other kinds get a sentence saying that nothing was
    // written.
    if (free.error().kind == ErrorKind::InUse) return free;
    return MakeError(free.error().kind,
                     "The restore has stopped before anything was written: " + free.error().message + ".");
  }
  log.Line("check game files: free to write");
  std::vector<BigPackage> originals;
  std::vector<std::string> removing;
  std::uint64_t bytes = 0;
  for (const RestoredBoot& b : planned_) {
    if (b.removed) {
      removing.push_back(b.entry);
      continue;
    }
    // Each original is held in memory before the archive is touched, so one that cannot be read
    // stops the restore with the game unchanged.
    auto data = fs_.ReadFile(paths_.OriginalPath(b.entry));
    if (!data) return MakeError(data.error().kind, "The kept original of boot " + b.boot + " cannot be read: " +
                                                       data.error().message + ". Nothing was changed.");
    bytes += data->size();
    originals.push_back({b.entry, std::move(*data)});
  }
  // The sum covers the originals going back; entries to be taken out add nothing to it.
  if (auto room = CheckFreeSpace(fs_, paths_, bytes); !room) {
    log.Line("check free space: " + room.error().message);
    return room;
  }
  log.Line("check free space: " + std::to_string(bytes) + " bytes needed, there is room");
  auto before = fs_.Stamp(paths_.ArchivePath());
  if (!before) return before.error();

  ImportRecord record;
  record.operation = "restore";
  record.archiveBefore = *before;
  for (const RestoredBoot& b : planned_) record.boots.push_back(b.boot);
  // From here on a failure leaves the record behind, and that is how RestoreBoots knows the index
  // may no longer match the archive. Writing it after the archive would leave a stop in between
  // unnoticed.
  if (auto s = WriteImportRecord(fs_, paths_, record); !s)
    return MakeError(s.error().kind, "The restore could not begin: " + s.error().message + ". Nothing was changed.");

  // The handle belongs to this method, so the archive is closed again before RebuildIndex starts
  // the quick build.
  auto file = fs_.Open(paths_.ArchivePath(), OpenMode::ReadWrite);
  if (!file) return file.error();
  if (!originals.empty())
    if (auto stored = UpdateBigArchive(**file, originals, paths_.ArchivePath()); !stored) return stored.error();
  if (!removing.empty())
    if (auto removed = RemoveBigEntries(**file, removing, paths_.ArchivePath()); !removed) return removed.error();
  stored_ = true;
  return {};
}

Result<RestoreReport> RestoreRun::RebuildIndex() {
  RunLog log(fs_, paths_.LogPath());
  const std::uint64_t start = NowMs();
  auto rebuilt = Rebuild();
  log.Line(std::string("stage ") + kRestoreRebuildingText + " " + std::to_string(NowMs() - start) + " ms");
  if (!rebuilt) {
    log.Line(std::string("shown: ") + kRestoreFailedText + ": " + rebuilt.error().message);
    return rebuilt;
  }
  for (const RestoredBoot& b : rebuilt->boots) log.Line(DescribeRestored(b));
  log.Line(std::string("shown: ") + kBootsRestoredText);
  return rebuilt;
}

Result<RestoreReport> RestoreRun::Rebuild() {
  if (!stored_) return MakeError("the originals are not stored yet");
  RestoreReport report;
  auto built = QuickBuild(fs_, paths_.DataFolder(), kArchiveName);
  if (!built)
    return MakeError(built.error().kind, "The boots are back in zdata_04.big, but fifa.fat could not be rebuilt: " +
                                             built.error().message +
                                             ". Tarvex rebuilds it at its next start.");
  report.build = std::move(*built);
  // If the quick build fails, this is not reached: the record and the originals both stay, and the
  // restore can be taken again. The kept files go after the record.
  if (auto s = RemoveImportRecord(fs_, paths_); !s) return s.error();

  // The index describes the archive again: what was put back is no longer
  // needed, and a picked texture would bring the boot back at the next
  // import.
  std::vector<std::string> problems;
  std::vector<std::string> added = kept_.added;
  // A copy, so that textureRemoved is set in the report and planned_ stays as Store made it.
  for (RestoredBoot b : planned_) {
    // An original that is already gone is no problem, and one that cannot be deleted is noted
    // without stopping the cleanup of the other boots.
    if (!b.removed && fs_.IsPlainFile(paths_.OriginalPath(b.entry)))
      if (auto s = fs_.DeleteFile(paths_.OriginalPath(b.entry)); !s) problems.push_back(s.error().message);
    added.erase(std::remove(added.begin(), added.end(), b.entry), added.end());
    const std::string texture = paths_.TexturePath(b.boot);
    if (fs_.IsPlainFile(texture)) {
      if (auto s = fs_.DeleteFile(texture); !s) problems.push_back(s.error().message);
      else b.textureRemoved = true;
    }
    report.boots.push_back(b);
  }
  // The list is written again only when a name left it. Taking out 300 from a list of 300 alone
  // deletes the file; from 300 and 301 it leaves a file naming 301.
  if (added != kept_.added) {
    Status listed = added.empty() ? fs_.DeleteFile(paths_.AddedListPath()) : [&] {
      const std::string text = EncodeAddedList(added);
      return ReplaceFile(fs_, paths_.AddedListPath(),
                         ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }();
    if (!listed) problems.push_back(listed.error().message);
  }
  // Leftovers are returned as an error although the game itself is restored, so the message says
  // that first and then joins the problems with "; ".
  if (!problems.empty()) {
    std::string message = "The boots are back in the game and fifa.fat was rebuilt, but ";
    for (std::size_t i = 0; i < problems.size(); ++i) message += (i ? "; " : "") + problems[i];
    return MakeError(ErrorKind::WriteFailed, message + ".");
  }
  return report;
}

Result<RestoreReport> RestoreBoots(FileSystem& fs, const GameFiles& paths, const std::vector<std::string>& boots,
                                   const std::function<void(const char* stage)>& onStage) {
  RestoreRun run(fs, paths, boots);
  if (onStage) onStage(kRestoringBootsText);
  if (auto s = run.StoreOriginals(); !s) {
    // The archive may have changed before the step failed: the index is
    // rebuilt for it now, as the next start would.
    if (ImportRecordPresent(fs, paths)) (void)RepairInterruptedImport(fs, paths);
    // The repair's own result is dropped: the caller is told why the restore failed, not how the
    // repair went.
    return s.error();
  }
  if (onStage) onStage(kRestoreRebuildingText);
  return run.RebuildIndex();
}

}  // namespace tarvex
