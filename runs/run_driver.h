// The one driver of every run on the game: an import (import_run.h), a
// restore (restore_run.h) and the repair at start-up of a run that did not
// finish (repair_run.h). The way in to a game of both front doors
// (game_door.h) makes the repair before anything else.
//
// A run asks first (the import here, the restore in the slot menu), then it
// begins: a run of the log QUOR\BOOT\tarvex.log, the window disabled and its
// first status shown. Its work goes in stages of its own (each run has its
// own stage enum), each the ticks of a timer, so that the window shows the
// status before the work starts; a stage that waits for a tool gives up
// after kStageTimeLimitMs. Each stage's time goes to the log. A run ends
// either way in one closing (RunContext::Close): the closing message or
// status, the "shown: ..." line, the outcome and, on the window, the message
// box with its icon (an error for a run that stopped, information for one
// that says what it did).
//
// From the archive step on, a run is recorded (recovery/import_record.h);
// whatever stops it, fifa.fat is rebuilt for zdata_04.big as it is then
// (RebuildIndex, the one place that does it), or the next start does.
//
// Two front doors drive it: the window (its timers deliver the ticks, a
// message box shows the closing message) and the command line, which ticks
// the driver until it is idle and prints the outcome (unattended.h: its
// timers, its messages port and its process port).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "index/quick_build.h"
#include "layout/game_files.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/timers.h"
#include "recovery/roll_back.h"
#include "recovery/run_log.h"
#include "runs/run_failure.h"
#include "runs/run_messages.h"
#include "runs/run_view.h"

namespace tarvex {

// Timer ids of the stages, each named for what its stage waits for; each
// ticks every kStageTickMs.
inline constexpr int kPackersTimer = 1, kCompressorTimer = 2, kArchiveToolTimer = 3, kIndexTimer = 4,
                     kRestoreTimer = 5, kExportTimer = 6;
inline constexpr int kStageTimers[] = {kPackersTimer, kCompressorTimer, kArchiveToolTimer, kIndexTimer,
                                       kRestoreTimer, kExportTimer};
inline constexpr unsigned kStageTickMs = 1;

// A stage of a run as the driver keeps it: the timer whose ticks do its
// work, and its name in the log's line of its time ("stage packers: 12
// ms"). Each run makes these from its own stages.
struct StageTimer {
  int timer = 0;
  const char* logName = "";
};

// The quick build of one archive's records in fifa.fat, given the
// archive's table as the import has read it: the index engine on the
// game's data folder (QuickBuildIn), or a stand-in in tests.
using QuickBuildFn =
    std::function<Result<QuickBuildReport>(const std::string& archiveName, const IndexedTable& table)>;
QuickBuildFn QuickBuildIn(FileSystem& fs, const std::string& gameRoot);

// Where the closing message goes: a message box, or the command line's
// own output (it reads outcome()).
enum class FrontDoor { Window, CommandLine };

// The ports a run works through; every one is there on both front doors
// (the command line's stand-ins are in unattended.h).
struct RunPorts {
  FileSystem& fs;
  Processes& processes;  // the tools a run starts, and the process list
  Dialogs& dialogs;      // questions and closing messages
  Timers& timers;
  Clock& clock;
};

struct RunSetup {
  GameFiles paths;
  FrontDoor door = FrontDoor::Window;
  const std::vector<std::string>* bootList = nullptr;  // the workspace's, read at IMPORT
  const Bytes* packageTemplate = nullptr;  // temp.btm as read at start-up, never changed here
  // The installation check: false when a required file is missing and the
  // program is ending, so the run must not go on.
  std::function<bool()> checkInstallation;
  // The import's quick build; empty: the index engine (QuickBuildIn).
  QuickBuildFn quickBuild;
  // After an import or a restore ends, either way: the archive and the
  // textures may have changed.
  std::function<void()> afterRun;
  // After an import that stored every boot, before afterRun: the boots.
  std::function<void(const std::vector<std::string>& boots)> afterImport;
};

// How the last run ended.
struct RunOutcome {
  RunKind run = RunKind::Import;
  std::optional<RunError> error;  // none: it did its work
  std::string shown;              // the closing message or status, as logged after "shown: "
  std::vector<std::string> lines; // a restore's line per boot
  // A repair that put the game right: which archive the game has now (the
  // one before the run that did not finish, or the one it made) and whether
  // the kept ranges went back for it.
  std::optional<ArchiveRepair> repaired;
};

// What RebuildIndex did.
struct IndexRebuild {
  Result<QuickBuildReport> build;
  Status recordRemoved;  // when built
};

// How a run ends, for RunContext::Close.
struct RunEnd {
  std::optional<RunError> error;  // none: it did its work
  // The status it leaves; none for the repair at start-up, which has no
  // stage and leaves the window as it is. A run that stopped leaves
  // FailedStatus.
  const char* status = nullptr;
  // What a run that did its work says in a message box (information) or as
  // the command line's outcome; empty: the status says it.
  std::string message;
  std::vector<std::string> lines;  // to the log before the "shown:" line
  std::optional<ArchiveRepair> repaired;  // a repair's, when it put the game right
};

// A tool's report of why it failed, read from the log (ToolReportIn).
struct ToolReport {
  FamilyTool tool = FamilyTool::Packers;
  std::string reason;  // "" when it said nothing in this run
  std::string notStarted;  // why the system refused to start it; "" when it did not
};
// The last reason `tool` signed into the log's text in its last run.
ToolReport ToolReportIn(std::string_view logText, FamilyTool tool);

// One run's own work in its stages; the driver ticks it.
class Run {
 public:
  virtual ~Run() = default;
  // A tick of the current stage's timer.
  virtual void Tick() = 0;
};

class RunDriver;

// What a run sees of the driver: the game's files and paths, the log, the
// tools and the process list, the clock, its view and the messages port,
// and its own beginning, stages and closing.
class RunContext {
 public:
  FileSystem& fs() { return ports_.fs; }
  Dialogs& dialogs() { return ports_.dialogs; }
  Processes& processes() { return ports_.processes; }
  Clock& clock() { return ports_.clock; }
  const GameFiles& paths() const { return setup_.paths; }
  const RunSetup& setup() const { return setup_; }
  FrontDoor door() const { return setup_.door; }
  RunLog& log() { return log_; }
  void SetStatus(const std::string& text) { view_.SetStatus(text); }
  // How far the run is (RunView::SetProgress): each run's own measure, from
  // 0 at its beginning to `total` before its closing; the closing clears it.
  void SetProgress(std::uint64_t done, std::uint64_t total) { view_.SetProgress(done, total); }

  // Starts a run: its log; with a `status`, what a stopped run left
  // removed, the window disabled and that status shown. The repair at
  // start-up has none: it removes what was left once no tool of the run
  // that did not finish may still write it.
  void Begin(RunKind run, const std::string& what, const char* status);
  // The run whose stages the ticks go to from now on.
  void Adopt(std::unique_ptr<Run> run);
  // Ends the current stage (its time to the log) and starts `stage`'s timer.
  void Enter(StageTimer stage);
  // Whether a process whose image name begins with `image` (letter case
  // ignored) runs, in a fresh snapshot of the process list, or a tool start
  // is not made yet (Processes::Starting: a run waits for its own starts
  // whatever their tool).
  bool ToolRunning(const std::string& image) { return ToolsRunning(image) > 0; }
  // How many such processes run, in a fresh snapshot, and starts are not
  // made yet.
  std::size_t ToolsRunning(const std::string& image);
  // The family tools of this installation (GameFiles::FamilyToolPaths) that
  // run now, each from the game root ("QUOR\gfxpak.exe"), in that order; a
  // process of such a name whose program file cannot be told counts as one.
  std::vector<std::string> RunningFamilyTools();
  // True when the stage waited past kStageTimeLimitMs for `tool`, counted
  // from the stage's start or its last tool start, whichever came later;
  // the run has then stopped.
  bool TimedOut(FamilyTool tool);
  void StartTool(const ToolCommand& command);
  // What `tool` signed into the log in this run: its last reason.
  ToolReport ReadToolReport(FamilyTool tool);
  // After an archive step: fifa.fat rebuilt for zdata_04.big as it is (from
  // `table` when the run has read it), then the record of the run removed.
  IndexRebuild RebuildIndex(const IndexedTable* table);
  // After an archive step that stopped half-way, with the record of the run
  // written: fifa.fat rebuilt for zdata_04.big as it is (from `table` when
  // the run has read it), the outcome in the log and in `error`'s state.
  void RebuildAfterStop(const IndexedTable* table, RunError& error);
  // The checks before the run writes anything, each with its line in the
  // log: the game's files can be written while others only read them, and
  // the data folder's disk has `bytes` free. The failure, or nothing.
  std::optional<RunError> CheckGameFiles();
  std::optional<RunError> CheckFreeSpace(std::uint64_t bytes);
  // zdata_04.big's table and entries read, and fifa.fat takes the quick
  // build that follows the archive step, with room for `added` records
  // more: a damaged file stops the run while nothing is changed
  // (GameFileDamaged, naming it).
  std::optional<RunError> CheckIndexFiles(std::size_t added);
  // What a stopped run left of its temporary files goes, each in the log.
  void RemoveTemporaries();

  // The one closing of every run: the current stage ended and the window
  // enabled (for a run with stages), the lines and "shown: <what>" to the
  // log, the status, the outcome, and on the window the message box. The
  // progress goes: a run that stopped shows the error state for as long as
  // its message box is up, then none; one that did its work shows none
  // before its message box.
  void Close(RunEnd end);
  // The run stops: its closing status and message.
  void Fail(RunError error);
  // The run did its work: `lines` to the log, then "shown: <status>".
  void Succeed(const char* status, std::vector<std::string> lines = {});
  // The run had nothing to do, and says so: `status` on the status line,
  // `message` in a message box (information) or as the command line's
  // outcome.
  void SucceedSaying(const char* status, const std::string& message);

 private:
  friend class RunDriver;
  RunContext(RunPorts ports, RunView& view, RunSetup setup);
  // The current stage's timer stopped and its time in the log.
  void EndStage();

  RunPorts ports_;
  RunView& view_;
  RunSetup setup_;
  RunLog log_;
  RunKind kind_ = RunKind::Import;
  bool windowDisabled_ = false;  // the run began with a status
  std::optional<StageTimer> stage_;
  std::uint64_t stageStart_ = 0;
  std::uint64_t waitStart_ = 0;  // the stage's start or its last tool start
  std::unique_ptr<Run> run_;
  std::optional<RunOutcome> outcome_;
};

// The driver as the front doors see it.
class RunDriver {
 public:
  RunDriver(RunPorts ports, RunView& view, RunSetup setup);
  ~RunDriver();

  // A tick of timer `id`; ticks of other timers, and ticks already queued
  // when their stage ended, are dropped.
  void OnTimer(int id);

  // An import or a restore is under way.
  bool Busy() const { return context_.stage_.has_value(); }
  // The run under way, or the last one (none before the first).
  const Run* current() const { return context_.run_.get(); }
  // How the last run ended (none before the first).
  const std::optional<RunOutcome>& outcome() const { return context_.outcome_; }
  RunLog& log() { return context_.log_; }
  const GameFiles& paths() const { return context_.paths(); }
  // Where the runs start (StartImport, StartRestore, RepairAtStartUp).
  RunContext& context() { return context_; }

 private:
  RunContext context_;
};

}  // namespace tarvex
