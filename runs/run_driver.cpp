/*
 * Carries a run on the game from its beginning to its closing. A run calls Begin, hands itself
 * over with Adopt and opens a stage with Enter; timer ticks then come in through
 * RunDriver::OnTimer and go to its Tick until Close, called directly or through Fail or the
 * Succeed methods, ends the stage and stores the outcome. Begin has to come first, since the kind
 * of run it sets goes into the errors. The checks return their error and leave the closing to the
 * caller, while TimedOut closes the run itself.
 */
#include "runs/run_driver.h"

#include <algorithm>
#include <utility>

#include "base/message_text.h"
#include "base/path_text.h"
#include "base/text_match.h"
#include "index/archive_scan.h"
#include "index/quick_build.h"
#include "recovery/import_record.h"
#include "recovery/preflight.h"
#include "recovery/temporaries.h"
#include "recovery/roll_back.h"

namespace tarvex {

namespace {

// The command line as the log shows it: the program, then each argument
// with its folder.
std::string CommandText(const ToolCommand& command) {
  std::string text = command.program;
  for (const CommandArg& a : command.args) text += " " + a.shortFolder + a.text;
  return text + " (in " + command.folder + ")";
}

}  // namespace

// `fs` is captured by reference and must outlive the returned function; the data folder is worked
// out now and kept as a copy.
QuickBuildFn QuickBuildIn(FileSystem& fs, const std::string& gameRoot) {
  return [&fs, dataFolder = GameFiles::OfGameRoot(gameRoot).DataFolder()](const std::string& archive,
                                                                          const IndexedTable& table) {
    return QuickBuild(fs, dataFolder, archive, table);
  };
}

// The log is built from the members, not the parameters: `setup` has been moved from by then. This
// relies on ports_ and setup_ being declared before log_.
RunContext::RunContext(RunPorts ports, RunView& view, RunSetup setup)
    : ports_(ports), view_(view), setup_(std::move(setup)), log_(ports_.fs, setup_.paths.LogPath(), ports_.clock) {
  if (!setup_.quickBuild) setup_.quickBuild = QuickBuildIn(ports_.fs, setup_.paths.GameRoot());
}

RunDriver::RunDriver(RunPorts ports, RunView& view, RunSetup setup) : context_(ports, view, std::move(setup)) {}

RunDriver::~RunDriver() = default;

void RunDriver::OnTimer(int id) {
  // Say a tick of timer 3 was still queued when the run entered the stage of timer 4: the id no
  // longer matches and the tick is dropped. After a closing there is no stage, so nothing matches.
  if (!context_.stage_ || id != context_.stage_->timer || !context_.run_) return;
  context_.run_->Tick();
}

void RunContext::Begin(RunKind run, const std::string& what, const char* status) {
  kind_ = run;
  log_.Begin(what);
  // Close and Fail read this later: it decides whether there is a stage to end, a window to enable
  // and a failed status to show.
  windowDisabled_ = status != nullptr;
  if (!status) return;
  RemoveTemporaries();
  view_.SetWindowEnabled(false);
  view_.SetStatus(status);
}

// Destroys the run held before, so a run must not call this from its own Tick. The run stays held
// after its closing, for RunDriver::current().
void RunContext::Adopt(std::unique_ptr<Run> run) { run_ = std::move(run); }

void RunContext::Enter(StageTimer stage) {
  EndStage();
  stage_ = stage;
  stageStart_ = waitStart_ = ports_.clock.NowMs();
  ports_.timers.Start(stage.timer, kStageTickMs);
}

void RunContext::EndStage() {
  if (!stage_) return;
  ports_.timers.Stop(stage_->timer);
  log_.Line(std::string("stage ") + stage_->logName + " " + std::to_string(ports_.clock.NowMs() - stageStart_) +
            " ms");
  stage_.reset();
}

std::size_t RunContext::ToolsRunning(const std::string& image) {
  // Before the snapshot: a start made in between is then in the snapshot
  // too, counted twice rather than not at all.
  const std::size_t starting = ports_.processes.Starting();
  const std::vector<ProcessInfo> running = ports_.processes.Snapshot();
  return starting + static_cast<std::size_t>(std::count_if(running.begin(), running.end(), [&](const ProcessInfo& p) {
           return AnsiStartsNoCase(p.imageName, image);
         }));
}

std::vector<std::string> RunContext::RunningFamilyTools() {
  std::vector<std::string> found;
  const std::vector<std::string> programs = setup_.paths.FamilyToolPaths();
  // One flag per program, so two processes of the same program give one entry and the result keeps
  // the order of FamilyToolPaths.
  std::vector<bool> runs(programs.size(), false);
  for (const ProcessInfo& p : ports_.processes.Snapshot()) {
    // The programs of the process's name; it is one of them, or of another
    // installation.
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < programs.size(); ++i)
      if (AnsiEqualNoCase(p.imageName, BaseName(programs[i]))) named.push_back(i);
    std::optional<std::size_t> unknown;
    bool same = false;
    // A sure match ends the search and outweighs an Unknown met earlier, which is why the Unknown
    // is just noted here and used after the loop.
    for (std::size_t i : named) {
      const ImageMatch match = ports_.processes.RunsProgram(p.id, programs[i]);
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

bool RunContext::TimedOut(FamilyTool tool) {
  // Exactly at the limit the run still waits. On true the run is already closed by Fail, so the
  // caller has to return without going on with the stage.
  if (ports_.clock.NowMs() - waitStart_ <= kStageTimeLimitMs) return false;
  RunError error = MakeRunError(RunFailure::ToolTimedOut, kind_);
  error.tool = tool;
  Fail(std::move(error));
  return true;
}

void RunContext::StartTool(const ToolCommand& command) {
  log_.Line("start " + CommandText(command));
  ports_.processes.Start(command);
  // Restarts the wait but not the stage's time: a tool started 5000 ms into a stage gets the full
  // limit from there, while the log still counts from the stage's start.
  waitStart_ = ports_.clock.NowMs();
}

ToolReport ToolReportIn(std::string_view logText, FamilyTool tool) {
  return {tool, LastToolLine(logText, tool == FamilyTool::Compressor ? kCompressorSignature : kPackerSignature), {}};
}

ToolReport RunContext::ReadToolReport(FamilyTool tool) {
  const GameFiles& paths = setup_.paths;
  const std::string program = tool == FamilyTool::Packers      ? paths.TexturePackerPath()
                              : tool == FamilyTool::Compressor ? paths.CompressorPath()
                                                               : paths.PackerPath();
  auto text = ports_.fs.ReadFile(paths.LogPath());
  ToolReport report{tool, {}, {}};
  if (text) report = ToolReportIn(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), tool);
  // Set after the assignment above, which would empty it. An unreadable log leaves the reason
  // empty, and the refusal is still reported.
  report.notStarted = ports_.processes.TakeStartRefusal(program);
  if (!report.notStarted.empty()) log_.Line("not started: " + program + ": " + report.notStarted);
  return report;
}

IndexRebuild RunContext::RebuildIndex(const IndexedTable* table) {
  IndexRebuild rebuild{table ? setup_.quickBuild(kArchiveName, *table)
                             : QuickBuild(ports_.fs, setup_.paths.DataFolder(), kArchiveName),
                       {}};
  // The record goes only after a good build; while it stays, the next start has something to
  // repair from.
  if (rebuild.build) rebuild.recordRemoved = RemoveImportRecord(ports_.fs, setup_.paths);
  return rebuild;
}

// Fills in the state of the game in `error` and closes nothing; the caller still has to pass the
// error to Fail.
void RunContext::RebuildAfterStop(const IndexedTable* table, RunError& error) {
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

std::optional<RunError> RunContext::CheckGameFiles() {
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

std::optional<RunError> RunContext::CheckIndexFiles(std::size_t added) {
  const auto refuse = [&](const char* file, const Error& e) {
    const bool damaged = IndexDamage(e.kind);
    RunError error = MakeRunError(damaged ? RunFailure::GameFileDamaged : RunFailure::GameFilesRefused, kind_, e.message);
    error.file = file;
    error.detailKind = e.kind;
    log_.Line(std::string("check ") + file + ": " + e.message);
    return error;
  };
  // The archive first: a table or an entry that does not read is its fault,
  // whatever fifa.fat holds.
  auto table = ReadIndexedTable(ports_.fs, setup_.paths.ArchivePath());
  if (!table) return refuse(kArchiveName, table.error());
  if (auto scan = ScanArchive(ports_.fs, setup_.paths.DataFolder(), kArchiveName, &*table); !scan)
    return refuse(kArchiveName, scan.error());
  if (Status build = CheckQuickBuild(ports_.fs, setup_.paths.DataFolder(), kArchiveName, *table, added); !build)
    return refuse(kIndexName, build.error());
  log_.Line("check fifa.fat: takes the quick build for zdata_04.big");
  return std::nullopt;
}

std::optional<RunError> RunContext::CheckFreeSpace(std::uint64_t bytes) {
  // Two layers: a failed result means the free space could not be found out, which also refuses
  // the run; a result with nothing in it means there is room; otherwise it holds the shortage,
  // such as 10 bytes free where 644 are needed.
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

void RunContext::Close(RunEnd end) {
  if (windowDisabled_) {
    EndStage();
    view_.SetWindowEnabled(true);
    // Runs before outcome_ is set below, so a hook that reads the driver's outcome sees the one of
    // the run before.
    if (setup_.afterRun) setup_.afterRun();
  }
  const bool window = setup_.door == FrontDoor::Window;
  std::string shown;
  std::optional<std::pair<std::string, MessageIcon>> box;
  if (end.error) {
    end.error->run = kind_;
    // The command line prints the reason alone, without what the window
    // adds about the state of the game and what to do.
    const std::string message = window ? FailureMessage(*end.error) : FailureReason(*end.error);
    // With the status "Restore failed" this reads "Restore failed: " and then the reason; without
    // a status the message stands alone.
    shown = end.status ? std::string(end.status) + ": " + message : message;
    if (window) box.emplace(message, MessageIcon::Error);
  } else {
    shown = end.message.empty() ? std::string(end.status ? end.status : "") : end.message;
    if (window && !end.message.empty()) box.emplace(end.message, MessageIcon::Information);
  }
  for (const std::string& line : end.lines) log_.Line(line);
  log_.Line("shown: " + shown);
  if (end.status) view_.SetStatus(end.status);
  // Noted now because end.error is moved into the outcome on the next line.
  const bool failed = end.error.has_value();
  outcome_ = RunOutcome{kind_, std::move(end.error), std::move(shown), std::move(end.lines), std::move(end.repaired)};
  if (failed)
    view_.ShowProgressFailed();
  else
    view_.ClearProgress();
  // By now the stage is over, the window enabled and the outcome stored, so nothing but clearing
  // the progress waits for the box to be answered.
  if (box) ports_.dialogs.Message(box->first, box->second, MessageButtons::Ok);
  if (failed) view_.ClearProgress();
}

void RunContext::Fail(RunError error) {
  RunEnd end;
  // A run begun without a status has left the window alone, so its failure sets no status either.
  end.status = windowDisabled_ ? FailedStatus(kind_) : nullptr;
  end.error = std::move(error);
  Close(std::move(end));
}

void RunContext::Succeed(const char* status, std::vector<std::string> lines) {
  RunEnd end;
  end.status = status;
  end.lines = std::move(lines);
  Close(std::move(end));
}

void RunContext::SucceedSaying(const char* status, const std::string& message) {
  RunEnd end;
  end.status = status;
  end.message = message;
  Close(std::move(end));
}

void RunContext::RemoveTemporaries() {
  const TemporariesRemoved left = RemoveLeftTemporaries(ports_.fs, setup_.paths);
  for (const std::string& path : left.removed) log_.Line("removed " + path + ", left by a run that stopped");
  // A file that cannot be removed is logged and does not stop the run.
  for (const std::string& why : left.notRemoved) log_.Line("not removed: " + why);
}

}  // namespace tarvex
