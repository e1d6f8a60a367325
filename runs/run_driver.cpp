#include "runs/run_driver.h"

#include <algorithm>

#include "base/message_text.h"
#include "base/path_text.h"
#include "base/text_match.h"
#include "recovery/import_record.h"
#include "recovery/preflight.h"
#include "recovery/temporaries.h"
#include "recovery/roll_back.h"

namespace tarvex {

namespace {

int TimerOf(RunStage stage) {
  switch (stage) {
    case RunStage::Packing: return kPackersTimer;
    case RunStage::Compressing: return kCompressorTimer;
    case RunStage::Importing: return kArchiveToolTimer;
    case RunStage::Indexing: return kIndexTimer;
    case RunStage::Storing:
    case RunStage::Rebuilding: return kRestoreTimer;
    case RunStage::Idle: break;
  }
  return 0;
}

// A stage as the log names it before its time: "stage packers: 12 ms",
// "stage Restoring boots... 12 ms".
const char* StageLogName(RunStage stage) {
  switch (stage) {
    case RunStage::Packing: return "packers:";
    case RunStage::Compressing: return "compressor:";
    case RunStage::Importing: return "archive tool:";
    case RunStage::Indexing: return "index:";
    case RunStage::Storing: return kRestoringBootsText;
    case RunStage::Rebuilding: return kRestoreRebuildingText;
    case RunStage::Idle: break;
  }
  return "idle";
}

// The command line as the log shows it: the program, then each argument
// with its folder.
std::string CommandText(const ToolCommand& command) {
  std::string text = command.program;
  for (const CommandArg& a : command.args) text += " " + a.shortFolder + a.text;
  return text + " (in " + command.folder + ")";
}

}  // namespace

QuickBuildFn QuickBuildIn(FileSystem& fs, const std::string& gameRoot) {
  return [&fs, dataFolder = GameFiles::OfGameRoot(gameRoot).DataFolder()](const std::string& archive,
                                                                          const IndexedTable& table) {
    return QuickBuild(fs, dataFolder, archive, table);
  };
}

RunDriver::RunDriver(RunPorts ports, RunView& view, RunSetup setup)
    : ports_(ports), view_(view), setup_(std::move(setup)), log_(ports_.fs, setup_.paths.LogPath(), ports_.clock) {
  if (!setup_.quickBuild) setup_.quickBuild = QuickBuildIn(ports_.fs, setup_.paths.GameRoot());
}

RunDriver::~RunDriver() = default;

void RunDriver::Begin(RunKind run, const std::string& what, const char* status) {
  kind_ = run;
  log_.Begin(what);
  RemoveTemporaries();
  view_.SetWindowEnabled(false);
  view_.SetStatus(status);
}

void RunDriver::Adopt(std::unique_ptr<Run> run) { run_ = std::move(run); }

void RunDriver::Enter(RunStage stage) {
  if (stage_ != RunStage::Idle) {
    ports_.timers.Stop(TimerOf(stage_));
    log_.Line(std::string("stage ") + StageLogName(stage_) + " " + std::to_string(ports_.clock.NowMs() - stageStart_) +
              " ms");
  }
  stage_ = stage;
  stageStart_ = waitStart_ = ports_.clock.NowMs();
  if (stage != RunStage::Idle) ports_.timers.Start(TimerOf(stage), kStageTickMs);
}

void RunDriver::OnTimer(int id) {
  if (stage_ == RunStage::Idle || id != TimerOf(stage_) || !run_) return;
  run_->Tick(stage_);
}

std::size_t RunDriver::ToolsRunning(const std::string& image) {
  const std::vector<ProcessInfo> running = ports_.processes->Snapshot();
  return static_cast<std::size_t>(std::count_if(
      running.begin(), running.end(), [&](const ProcessInfo& p) { return AnsiStartsNoCase(p.imageName, image); }));
}

std::vector<std::string> RunDriver::RunningFamilyTools() {
  std::vector<std::string> found;
  if (!ports_.processes) return found;
  const std::vector<std::string> programs = setup_.paths.FamilyToolPaths();
  std::vector<bool> runs(programs.size(), false);
  for (const ProcessInfo& p : ports_.processes->Snapshot()) {
    // The programs of the process's name; it is one of them, or of another
    // installation.
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < programs.size(); ++i)
      if (AnsiEqualNoCase(p.imageName, BaseName(programs[i]))) named.push_back(i);
    std::optional<std::size_t> unknown;
    bool same = false;
    for (std::size_t i : named) {
      const ImageMatch match = ports_.processes->RunsProgram(p.id, programs[i]);
      if (match == ImageMatch::Same) {
        runs[i] = same = true;
        break;
      }
      if (match == ImageMatch::Unknown && !unknown) unknown = i;
    }
    // A program file that cannot be told may be this installation's: the
    // first program of its name stands for it.
    if (!same && unknown) runs[*unknown] = true;
  }
  const std::string& root = setup_.paths.GameRoot();
  for (std::size_t i = 0; i < programs.size(); ++i)
    if (runs[i])
      found.push_back(programs[i].compare(0, root.size(), root) == 0 ? programs[i].substr(root.size()) : programs[i]);
  return found;
}

bool RunDriver::TimedOut(FamilyTool tool) {
  if (ports_.clock.NowMs() - waitStart_ <= kStageTimeLimitMs) return false;
  RunError error = MakeRunError(RunFailure::ToolTimedOut, kind_);
  error.tool = tool;
  Fail(std::move(error));
  return true;
}

void RunDriver::StartTool(const ToolCommand& command) {
  log_.Line("start " + CommandText(command));
  ports_.processes->Start(command);
  waitStart_ = ports_.clock.NowMs();
}

std::string RunDriver::ToolSaid(FamilyTool tool) {
  auto text = ports_.fs.ReadFile(setup_.paths.LogPath());
  if (!text) return {};
  // The tools sign their lines with their own name: "gfxpak: <reason>".
  return LastToolLine(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
                      tool == FamilyTool::Compressor ? "fifafs" : "gfxpak");
}

IndexRebuild RunDriver::RebuildIndex(const IndexedTable* table) {
  IndexRebuild rebuild{table ? setup_.quickBuild(kArchiveName, *table)
                             : QuickBuild(ports_.fs, setup_.paths.DataFolder(), kArchiveName),
                       {}};
  if (rebuild.build) rebuild.recordRemoved = RemoveImportRecord(ports_.fs, setup_.paths);
  return rebuild;
}

void RunDriver::RebuildAfterStop(const IndexedTable* table, RunError& error) {
  const IndexRebuild rebuilt = RebuildIndex(table);
  if (!rebuilt.build) {
    log_.Line("rebuild: " + rebuilt.build.error().message);
    error.state = GameState::IndexNotRebuilt;
    error.stateDetail = rebuilt.build.error().message;
  } else {
    log_.Line("rebuild: fifa.fat rebuilt for zdata_04.big as it is now");
    error.state = GameState::IndexRebuilt;
  }
}

void RunDriver::End() {
  Enter(RunStage::Idle);
  view_.SetWindowEnabled(true);
  if (setup_.afterRun) setup_.afterRun();
}

std::optional<RunError> RunDriver::CheckGameFiles() {
  auto refused = FirstRefusedGameFile(ports_.fs, setup_.paths);
  if (!refused) {
    log_.Line("check game files: free to write");
    return std::nullopt;
  }
  const bool inUse = refused->error.kind == ErrorKind::InUse;
  RunError error = MakeRunError(inUse ? RunFailure::InUse : RunFailure::GameFilesRefused, kind_,
                                refused->error.message);
  error.file = refused->name;
  error.detailKind = refused->error.kind;
  log_.Line("check game files: " + (inUse ? InUseText(error.file, kind_) : error.detail));
  return error;
}

std::optional<RunError> RunDriver::CheckFreeSpace(std::uint64_t bytes) {
  auto shortage = FindSpaceShortage(ports_.fs, setup_.paths, bytes);
  if (!shortage) {
    log_.Line("check free space: " + shortage.error().message);
    return MakeRunError(RunFailure::FreeSpaceUnknown, kind_, shortage.error().message);
  }
  if (!*shortage) {
    log_.Line("check free space: " + std::to_string(bytes) + " bytes needed, there is room");
    return std::nullopt;
  }
  RunError error = MakeRunError(RunFailure::NoSpace, kind_);
  error.file = (*shortage)->folder;
  error.freeBytes = (*shortage)->freeBytes;
  error.neededBytes = (*shortage)->neededBytes;
  log_.Line("check free space: " + NoSpaceText(error.file, error.freeBytes, error.neededBytes));
  return error;
}

void RunDriver::Fail(RunError error) {
  error.run = kind_;
  const bool window = setup_.door == FrontDoor::Window;
  const std::string message = window ? FailureMessage(error) : FailureReason(error);
  End();
  const std::string shown = std::string(FailedStatus(kind_)) + ": " + message;
  log_.Line("shown: " + shown);
  view_.SetStatus(FailedStatus(kind_));
  outcome_ = RunOutcome{kind_, std::move(error), shown, {}};
  if (window && ports_.dialogs) ports_.dialogs->Message(message, MessageIcon::Error, MessageButtons::Ok);
}

void RunDriver::Succeed(const char* status, std::vector<std::string> lines) {
  End();
  for (const std::string& line : lines) log_.Line(line);
  log_.Line(std::string("shown: ") + status);
  view_.SetStatus(status);
  outcome_ = RunOutcome{kind_, std::nullopt, status, std::move(lines)};
}

void RunDriver::SucceedSaying(const char* status, const std::string& message) {
  End();
  log_.Line("shown: " + message);
  view_.SetStatus(status);
  outcome_ = RunOutcome{kind_, std::nullopt, message, {}};
  if (setup_.door == FrontDoor::Window && ports_.dialogs)
    ports_.dialogs->Message(message, MessageIcon::Information, MessageButtons::Ok);
}

std::string RunDriver::RepairRollBack(std::optional<RunError>& error, const std::optional<FirstImportFiles>& first) {
  auto rolled = RollBackToFirstImport(ports_.fs, setup_.paths, true, first);
  if (!rolled) {
    log_.Line("roll back: " + rolled.error().message);
    error = MakeRunError(RunFailure::RepairFailed, RunKind::Repair, rolled.error().message);
    return {};
  }
  log_.Line("roll back: " + std::to_string(rolled->runs) + " kept ranges put back");
  for (const std::string& file : rolled->files) log_.Line(file);
  if (Status removed = RemoveImportRecord(ports_.fs, setup_.paths); !removed)
    error = MakeRunError(RunFailure::RecordNotRemoved, RunKind::Repair, removed.error().message);
  return RolledBackAfterStopMessage(*rolled);
}

bool RunDriver::RepairAtStartUp() {
  if (!ImportRecordPresent(ports_.fs, setup_.paths)) return false;
  kind_ = RunKind::Repair;
  log_.Begin("repair");
  // What the record says is for the message; that it is there is what
  // counts.
  RunKind recorded = RunKind::Import;
  std::optional<ImportRecord> record;
  if (auto text = ports_.fs.ReadFile(setup_.paths.RecordPath())) {
    auto parsed = ParseImportRecord(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (parsed && parsed->operation == "restore") recorded = RunKind::Restore;
    if (parsed) record = std::move(*parsed);
  }
  if (DeferredForTools(recorded)) return true;
  RemoveTemporaries();
  std::optional<RunError> error;
  std::string repaired;
  if (record && record->rollBack) {
    // A roll back to before the first import goes on to its end: the game's
    // own files, fifa.fat among them, as they were then.
    repaired = RepairRollBack(error, record->firstImport);
  } else {
    ArchiveRepair archive;
    if (record && record->keptRanges) {
      auto put = RepairArchive(ports_.fs, setup_.paths, record->keptRanges);
      if (!put) error = MakeRunError(RunFailure::RepairFailed, RunKind::Repair, put.error().message);
      else archive = *put;
      log_.Line(!put                             ? "archive: " + put.error().message
                : !archive.keptUnreadable.empty() ? "archive: as it is; " + archive.keptUnreadable
                : archive.state == RepairedArchive::After ? "archive: as the run made it"
                : archive.state == RepairedArchive::OtherLayout
                    ? "archive: a whole table the run did not plan, laid out otherwise; taken as it is, and the "
                      "run's kept ranges will not be put back"
                : archive.putBack ? "archive: the run's own write was torn; kept ranges put back, as before the run"
                                  : "archive: as before the run");
    }
    if (!error) {
      const IndexRebuild rebuild = RebuildIndex(nullptr);
      if (!rebuild.build) error = MakeRunError(RunFailure::RepairFailed, RunKind::Repair, rebuild.build.error().message);
      else if (!rebuild.recordRemoved)
        error = MakeRunError(RunFailure::RecordNotRemoved, RunKind::Repair, rebuild.recordRemoved.error().message);
    }
    repaired = RepairedMessage(recorded, archive.state, archive.putBack);
  }
  if (error) error->recorded = recorded;
  const bool window = setup_.door == FrontDoor::Window;
  // The repair's messages name the run that did not finish.
  const std::string message = !error ? repaired
                              : window ? FailureMessage(*error)
                                       : FailureReason(*error);
  log_.Line("shown: " + message);
  outcome_ = RunOutcome{RunKind::Repair, error, message, {}};
  if (window && ports_.dialogs) ports_.dialogs->Message(message, MessageIcon::Error, MessageButtons::Ok);
  return true;
}

bool RunDriver::DeferredForTools(RunKind recorded) {
  const std::uint64_t start = ports_.clock.NowMs();
  std::vector<std::string> running = RunningFamilyTools();
  if (!running.empty()) log_.Line("family tools running: " + ListForMessage(running) + "; waiting for them to end");
  while (!running.empty() && ports_.clock.NowMs() - start < kRepairToolWaitMs) {
    ports_.clock.SleepMs(kRepairToolPollMs);
    running = RunningFamilyTools();
  }
  if (running.empty()) {
    if (ports_.clock.NowMs() != start)
      log_.Line("family tools: none runs now, after " + std::to_string(ports_.clock.NowMs() - start) + " ms");
    return false;
  }
  RunError error = MakeRunError(RunFailure::ToolsStillRunning, RunKind::Repair);
  error.recorded = recorded;
  error.programs = std::move(running);
  const bool window = setup_.door == FrontDoor::Window;
  const std::string message = window ? FailureMessage(error) : FailureReason(error);
  log_.Line("shown: " + message);
  outcome_ = RunOutcome{RunKind::Repair, std::move(error), message, {}};
  if (window && ports_.dialogs) ports_.dialogs->Message(message, MessageIcon::Error, MessageButtons::Ok);
  return true;
}

void RunDriver::RemoveTemporaries() {
  const TemporariesRemoved left = RemoveLeftTemporaries(ports_.fs, setup_.paths);
  for (const std::string& path : left.removed) log_.Line("removed " + path + ", left by a run that stopped");
  for (const std::string& why : left.notRemoved) log_.Line("not removed: " + why);
}

}  // namespace tarvex
