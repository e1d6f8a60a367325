#include "runs/repair_run.h"

#include "base/message_text.h"
#include "formats/big/big_archive.h"
#include "index/quick_build.h"
#include "recovery/game_digests.h"
#include "recovery/import_record.h"
#include "recovery/roll_back.h"

namespace tarvex {

namespace {

RunError RepairFailed(const Error& e) {
  RunError error = MakeRunError(RunFailure::RepairFailed, RunKind::Repair, e.message);
  error.detailKind = e.kind;
  return error;
}

// Every entry of the archive's table reads, lies in the archive and has a
// name.
Status CheckWholeTable(FileSystem& fs, const std::string& archivePath) {
  auto table = ReadBigTable(fs, archivePath);
  if (!table) return table.error();
  for (std::size_t k = 0; k < table->entries.size(); ++k)
    if (table->entries[k].name.empty())
      return MakeError(ErrorKind::Malformed, archivePath + ": table of contents entry " + std::to_string(k) +
                                                 " has no name, so its table is damaged");
  return {};
}

class RepairRun {
 public:
  explicit RepairRun(RunContext& context) : d_(context), fs_(context.fs()), paths_(context.paths()) {}

  // The repair from its first line to its closing.
  void Run(std::optional<ImportRecord> record, RunKind recorded);

 private:
  // True when a family tool still runs after the wait (the repair has then
  // closed saying so).
  bool DeferredForTools(RunKind recorded);
  // The repair of a roll back that stopped: it goes on, then its files are
  // checked against `first`; the message.
  std::string RepairRollBack(std::optional<RunError>& error, const std::optional<FirstImportFiles>& first);
  // The archive decided and fifa.fat rebuilt for it; the message.
  std::string RepairIndex(const std::optional<ImportRecord>& record, RunKind recorded,
                          std::optional<RunError>& error, ArchiveRepair& archive);

  RunContext& d_;
  FileSystem& fs_;
  const GameFiles& paths_;
};

void RepairRun::Run(std::optional<ImportRecord> record, RunKind recorded) {
  if (DeferredForTools(recorded)) return;
  d_.RemoveTemporaries();
  std::optional<RunError> error;
  RunEnd end;
  if (record && record->rollBack) {
    // A roll back to before the first import goes on to its end: the game's
    // own files, fifa.fat among them, as they were then.
    // The restore it finished made its archive: the game's own boots are
    // back.
    end.message = RepairRollBack(error, record->firstImport);
    end.repaired = ArchiveRepair{RepairedArchive::After, false, {}};
  } else {
    end.message = RepairIndex(record, recorded, error, end.repaired.emplace());
  }
  if (error) {
    // The repair's messages name the run that did not finish.
    error->recorded = recorded;
    end.error = std::move(error);
    end.message.clear();
    end.repaired.reset();
  }
  d_.Close(std::move(end));
}

std::string RepairRun::RepairRollBack(std::optional<RunError>& error, const std::optional<FirstImportFiles>& first) {
  // The restore notes the first import's files in its record while the
  // kept fifa.fat is there to read; with no note and no kept fifa.fat, the
  // copy was gone when the roll back began (deleted by hand).
  const bool indexGone = !first && !fs_.IsPlainFile(paths_.KeptIndexPath());
  auto then = ReadGameDigests(fs_, paths_);
  auto rolled = RollBackToFirstImport(fs_, paths_, true, first);
  if (!rolled) {
    d_.log().Line("roll back: " + rolled.error().message);
    error = RepairFailed(rolled.error());
    return {};
  }
  d_.log().Line("roll back: " + std::to_string(rolled->runs) + " kept ranges put back");
  if (indexGone) {
    // fifa.fat still describes the archive the imports left.
    rolled->indexNotKept = true;
    if (auto built = QuickBuild(fs_, paths_.DataFolder(), kArchiveName); !built) {
      d_.log().Line("roll back: " + built.error().message);
      error = RepairFailed(built.error());
      return {};
    }
    d_.log().Line("roll back: the kept fifa.fat was gone; fifa.fat rebuilt for zdata_04.big");
  }
  // Read whole, as no window waits yet; compared with the digests of the
  // game's files as the first import found them, where it kept them.
  auto now = DigestGameFiles(fs_, paths_);
  if (now) d_.log().Line(std::string(kArchiveName) + " sha256 " + Sha256Text(now->archive));
  for (const std::string& file : rolled->files) d_.log().Line(file);
  if (then) {
    if (now) {
      rolled->checked = true;
      rolled->differ = DifferingFiles(*then, *now);
    } else {
      d_.log().Line("roll back: the game's files cannot be compared: " + now.error().message);
      rolled->checked = false;
      rolled->differ.clear();
    }
  }
  if (Status removed = RemoveImportRecord(fs_, paths_); !removed)
    error = MakeRunError(RunFailure::RecordNotRemoved, RunKind::Repair, removed.error().message);
  else
    (void)fs_.DeleteFile(paths_.FirstImportDigestsPath());
  return RolledBackAfterStopMessage(*rolled);
}

std::string RepairRun::RepairIndex(const std::optional<ImportRecord>& record, RunKind recorded,
                                   std::optional<RunError>& error, ArchiveRepair& archive) {
  if (record && record->keptRanges) {
    auto put = RepairArchive(fs_, paths_, record->keptRanges);
    if (!put) error = RepairFailed(put.error());
    else archive = *put;
    d_.log().Line(!put                             ? "archive: " + put.error().message
                  : !archive.keptUnreadable.empty() ? "archive: as it is; " + archive.keptUnreadable
                  : archive.state == RepairedArchive::After ? "archive: as the run made it"
                  : archive.state == RepairedArchive::OtherLayout
                      ? "archive: a whole table the run did not plan, laid out otherwise; taken as it is, and the "
                        "run's kept ranges will not be put back"
                  : archive.putBack ? "archive: the run's own write was torn; kept ranges put back, as before the run"
                                    : "archive: as before the run");
  }
  // The whole table is read before the game is said to be consistent: a
  // table torn with no kept ranges to tell can read and still hold an entry
  // that no tool wrote.
  if (!error)
    if (Status whole = CheckWholeTable(fs_, paths_.ArchivePath()); !whole) error = RepairFailed(whole.error());
  if (!error) {
    const IndexRebuild rebuild = d_.RebuildIndex(nullptr);
    if (!rebuild.build) error = RepairFailed(rebuild.build.error());
    else if (!rebuild.recordRemoved)
      error = MakeRunError(RunFailure::RecordNotRemoved, RunKind::Repair, rebuild.recordRemoved.error().message);
  }
  return RepairedMessage(recorded, archive.state, archive.putBack);
}

bool RepairRun::DeferredForTools(RunKind recorded) {
  Clock& clock = d_.clock();
  const std::uint64_t start = clock.NowMs();
  std::vector<std::string> running = d_.RunningFamilyTools();
  if (!running.empty()) d_.log().Line("family tools running: " + ListForMessage(running) + "; waiting for them to end");
  while (!running.empty() && clock.NowMs() - start < kRepairToolWaitMs) {
    clock.SleepMs(kRepairToolPollMs);
    running = d_.RunningFamilyTools();
  }
  if (running.empty()) {
    if (clock.NowMs() != start)
      d_.log().Line("family tools: none runs now, after " + std::to_string(clock.NowMs() - start) + " ms");
    return false;
  }
  RunError error = MakeRunError(RunFailure::ToolsStillRunning, RunKind::Repair);
  error.recorded = recorded;
  error.programs = std::move(running);
  d_.Fail(std::move(error));
  return true;
}

}  // namespace

bool RepairAtStartUp(RunDriver& driver) {
  RunContext& context = driver.context();
  FileSystem& fs = context.fs();
  if (!ImportRecordPresent(fs, context.paths())) return false;
  context.Begin(RunKind::Repair, "repair", nullptr);
  // What the record says is for the message; that it is there is what
  // counts.
  RunKind recorded = RunKind::Import;
  std::optional<ImportRecord> record;
  if (auto text = fs.ReadFile(context.paths().RecordPath())) {
    auto parsed = ParseImportRecord(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (parsed && parsed->operation == "restore") recorded = RunKind::Restore;
    if (parsed) record = std::move(*parsed);
  }
  RepairRun(context).Run(std::move(record), recorded);
  return true;
}

}  // namespace tarvex
