// The one driver of every run on the game: an import, a restore, and the
// repair at start-up of a run that did not finish.
//
// A run asks first (the import here, the restore in the slot menu), then
// the driver begins it: a run of the log QUOR\BOOT\tarvex.log, the window
// disabled and its first status shown. Its work goes in stages, each the
// ticks of its own timer, so that the window shows the status before the
// work starts; a stage that waits for a tool gives up after
// kStageTimeLimitMs. Each stage's time goes to the log. A run ends either
// way in one closing status and, when it stopped, one message made from
// its failure's code and facts (run_messages.h), logged as "shown: ...".
//
//   import:  Idle --IMPORT confirmed--> Packing (kPackersTimer) -->
//            Compressing (kCompressorTimer) --> Importing
//            (kArchiveToolTimer) --> Indexing (kIndexTimer) --> Idle
//   restore: Idle --confirmed--> Storing (kRestoreTimer) -->
//            Rebuilding (kRestoreTimer) --> Idle
//   repair:  no stage: at start-up, when a record of a run under way is found.
//
// From the archive step on, a run is recorded (recovery/import_record.h);
// whatever stops it, fifa.fat is rebuilt for zdata_04.big as it is then
// (RebuildIndex, the one place that does it), or the next start does.
//
// Two front doors drive it: the window (its timers deliver the ticks, a
// message box shows the closing message) and the command line, which ticks
// the driver until it is idle and prints the outcome.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "index/quick_build.h"
#include "layout/game_files.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/timers.h"
#include "recovery/run_log.h"
#include "runs/run_failure.h"
#include "runs/run_messages.h"
#include "runs/run_view.h"

namespace tarvex {

enum class RunStage { Idle, Packing, Compressing, Importing, Indexing, Storing, Rebuilding };

// Timer ids of the stages, each named for what its stage waits for; each
// ticks every kStageTickMs.
inline constexpr int kPackersTimer = 1, kCompressorTimer = 2, kArchiveToolTimer = 3, kIndexTimer = 4,
                     kRestoreTimer = 5;
inline constexpr int kStageTimers[] = {kPackersTimer, kCompressorTimer, kArchiveToolTimer, kIndexTimer,
                                       kRestoreTimer};
inline constexpr unsigned kStageTickMs = 1;

// The quick build of one archive's records in fifa.fat, given the
// archive's table as the import has read it: the index engine on the
// game's data folder (QuickBuildIn), or a stand-in in tests.
using QuickBuildFn =
    std::function<Result<QuickBuildReport>(const std::string& archiveName, const IndexedTable& table)>;
QuickBuildFn QuickBuildIn(FileSystem& fs, const std::string& gameRoot);

// Where the closing message goes: a message box, or the command line's
// own output (it reads outcome()).
enum class FrontDoor { Window, CommandLine };

struct RunPorts {
  FileSystem& fs;
  Processes* processes;  // for the tools an import starts; none on the command line
  Dialogs* dialogs;      // for questions and closing messages; none on the command line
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
};

// What RebuildIndex did.
struct IndexRebuild {
  Result<QuickBuildReport> build;
  Status recordRemoved;  // when built
};

class RunDriver;

// One run's own work in its stages; the driver ticks it.
class Run {
 public:
  virtual ~Run() = default;
  virtual void Tick(RunStage stage) = 0;
};

class RunDriver {
 public:
  RunDriver(RunPorts ports, RunView& view, RunSetup setup);
  ~RunDriver();

  // The runs themselves start through StartImport (import_run.h) and
  // StartRestore (restore_run.h), which hand their stages to Adopt.

  // At start-up, after the installation check: when the last import or
  // restore did not finish, rebuilds fifa.fat for the archive as it is and
  // says so in one message. False when nothing was under way. First it
  // waits, up to kRepairToolWaitMs, until no family tool of this
  // installation runs; when one still does, it repairs nothing, says so
  // naming them, and the record stays for the next start (the outcome's
  // error is RunFailure::ToolsStillRunning: the window then ends).
  bool RepairAtStartUp();

  // A tick of timer `id`; ticks of other timers, and ticks already queued
  // when their stage ended, are dropped.
  void OnTimer(int id);

  // An import or a restore is under way.
  bool Busy() const { return stage_ != RunStage::Idle; }
  RunStage stage() const { return stage_; }
  // How the last run ended (none before the first).
  const std::optional<RunOutcome>& outcome() const { return outcome_; }


  // For the runs.
  FileSystem& fs() { return ports_.fs; }
  Dialogs& dialogs() { return *ports_.dialogs; }
  Processes& processes() { return *ports_.processes; }
  Clock& clock() { return ports_.clock; }
  const GameFiles& paths() const { return setup_.paths; }
  const RunSetup& setup() const { return setup_; }
  RunLog& log() { return log_; }
  void SetStatus(const char* text) { view_.SetStatus(text); }
  // Starts a run: its log, the window disabled, its first status.
  void Begin(RunKind run, const std::string& what, const char* status);
  // The run whose stages the ticks go to from now on.
  void Adopt(std::unique_ptr<Run> run);
  // Ends the current stage (its time to the log) and starts `stage`'s timer.
  void Enter(RunStage stage);
  // Whether a process whose image name begins with `image` (letter case
  // ignored) runs, in a fresh snapshot of the process list.
  bool ToolRunning(const std::string& image) { return ToolsRunning(image) > 0; }
  // How many such processes run, in a fresh snapshot.
  std::size_t ToolsRunning(const std::string& image);
  // The family tools of this installation (GameFiles::FamilyToolPaths) that
  // run now, each from the game root ("QUOR\gfxpak.exe"), in that order; a
  // process of such a name whose program file cannot be told counts as one.
  // None without a process port.
  std::vector<std::string> RunningFamilyTools();
  // True when the stage waited past kStageTimeLimitMs for `tool`, counted
  // from the stage's start or its last tool start, whichever came later;
  // the run has then stopped.
  bool TimedOut(FamilyTool tool);
  void StartTool(const ToolCommand& command);
  // The last line `tool` wrote into the log in this run ("" for none).
  std::string ToolSaid(FamilyTool tool);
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
  // The run stops: its closing status and message.
  void Fail(RunError error);
  // The run did its work: `lines` to the log, then "shown: <status>".
  void Succeed(const char* status, std::vector<std::string> lines = {});
  // The run had nothing to do, and says so: `status` on the status line,
  // `message` in a message box (information) or as the command line's
  // outcome.
  void SucceedSaying(const char* status, const std::string& message);

 private:
  void End();
  // The wait of the repair at start-up for the family tools; true when one
  // still runs and the repair has ended saying so.
  bool DeferredForTools(RunKind recorded);
  // What a run that stopped left of its temporary files goes, each in the log.
  void RemoveTemporaries();
  // The repair of a roll back that stopped: it goes on, then its files are
  // checked against `first`; the message.
  std::string RepairRollBack(std::optional<RunError>& error, const std::optional<FirstImportFiles>& first);

  RunPorts ports_;
  RunView& view_;
  RunSetup setup_;
  RunLog log_;
  RunKind kind_ = RunKind::Import;
  RunStage stage_ = RunStage::Idle;
  std::uint64_t stageStart_ = 0;
  std::uint64_t waitStart_ = 0;  // the stage's start or its last tool start
  std::unique_ptr<Run> run_;
  std::optional<RunOutcome> outcome_;
};

}  // namespace tarvex
