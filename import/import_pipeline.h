// IMPORT: writes one texture package per boot that has a texture, then a
// chain of four stage timers drives the packers, the compressor, the
// archive import and the quick build of fifa.fat, watching the process
// list. The main window is disabled from the user's confirmation until the
// import ends.
//
// The stages form one state machine:
//   Idle --IMPORT confirmed--> Packing (kPackersTimer: waits for no gfxpak.exe)
//        --> Compressing (kCompressorTimer: waits for no fifafs.exe)
//        --> Importing (kArchiveToolTimer: waits for no gfxpak.exe, then the
//            quick build of zdata_04.big's records in fifa.fat)
//        --> Indexing (kIndexTimer: the index is written) --> Idle
// A tool's end is only its process leaving the list, so what the tools left
// is checked (import_checks.h): after the packers, before the compressor
// starts; after the archive import, before the quick build.
//
// Nothing of the game is lost on the way (recovery/): after the
// confirmation and before anything is written, the game's files must be
// free to write, every texture one the packer takes and the disk roomy
// enough; before the archive step the game's own packages are kept and a
// record of the import under way is written, which the end of the quick
// build removes. When the archive tool changed the archive without storing
// every package, fifa.fat is rebuilt for the archive as it is before the
// import stops. Each run goes to QUOR\BOOT\tarvex.log, where the tools leave
// their reasons for failing, which the messages quote. A package that
// cannot be written, a tool that did not do its work, a stage that waits
// longer than kStageTimeLimitMs, or a quick build that fails stops the
// import: the window is enabled again, the status reads kImportFailedText
// and a message says what did not finish.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "import/import_view.h"
#include "index/quick_build.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/timers.h"
#include "layout/game_files.h"
#include "recovery/run_log.h"

namespace tarvex {

enum class ImportStage { Idle, Packing, Compressing, Importing, Indexing };

// Timer ids of the stages, each named for what its stage waits for; each
// ticks every kStageTickMs.
inline constexpr int kPackersTimer = 1, kCompressorTimer = 2, kArchiveToolTimer = 3, kIndexTimer = 4;
inline constexpr int kStageTimers[] = {kPackersTimer, kCompressorTimer, kArchiveToolTimer, kIndexTimer};
inline constexpr unsigned kStageTickMs = 1;
// How long one stage may wait for its tool before the import stops.
inline constexpr std::uint64_t kStageTimeLimitMs = 10 * 60 * 1000;

inline constexpr const char* kMakingBootsText = "Making boots...";
inline constexpr const char* kImportingBootsText = "Importing boots...";
inline constexpr const char* kRebuildingText = "Rebuilding fifa.fat";
inline constexpr const char* kBootImportedText = "Boot Imported";
inline constexpr const char* kImportFailedText = "Import failed";
inline constexpr const char* kMissingTextureText = "Missing texture !";
inline constexpr const char* kConfirmImportText = "Do you want to MAKE & IMPORT these boots ?";

struct ImportPorts {
  FileSystem& fs;
  Processes& processes;
  Dialogs& dialogs;
  Timers& timers;
  Clock& clock;
};

// The quick build of one archive's records in fifa.fat, given the
// archive's table as the import has read it: the index engine on the
// game's data folder (QuickBuildIn), or a stand-in in tests.
using QuickBuildFn =
    std::function<Result<QuickBuildReport>(const std::string& archiveName, const IndexedTable& table)>;
QuickBuildFn QuickBuildIn(FileSystem& fs, const std::string& gameRoot);

struct ImportSetup {
  std::string toolFolder;                  // without a trailing backslash
  std::string gameRoot;                    // with a trailing backslash
  const std::vector<std::string>* bootList = nullptr;  // the workspace's, read at IMPORT
  const Bytes* packageTemplate = nullptr;  // temp.btm as read at start-up, never changed here
  // The installation check: false when a required file is missing and
  // the program is ending, so the import must not go on.
  std::function<bool()> checkInstallation;
  QuickBuildFn quickBuild;
};

class ImportPipeline {
 public:
  ImportPipeline(ImportPorts ports, ImportView& view, ImportSetup setup);

  // IMPORT, from the IMPORT button.
  void Import();
  // A tick of timer `id`; ticks of other timers are not this pipeline's.
  void OnTimer(int id);

  ImportStage stage() const { return stage_; }

  // The time written at the head of each run in the log (UTC unless set).
  void SetLogTime(std::function<std::string()> now) { log_ = RunLog(ports_.fs, paths_.LogPath(), std::move(now)); }

 private:
  // Whether a process whose image name begins with `name` (letter case
  // ignored) runs, in a fresh snapshot of the process list.
  bool ToolRunning(const std::string& name);
  void Enter(ImportStage stage);
  // True when the stage waited too long; the import has then stopped.
  bool TimedOut(const std::string& what);
  void Stop(const std::string& message);
  void StartTool(const ToolCommand& command);
  // The checks after the confirmation; false when the import has stopped.
  bool CheckBeforeWriting();
  // Keeps the originals and records the import; false when it has stopped.
  bool PrepareArchiveStep();
  // The archive tool did not store every package: the message, after
  // rebuilding fifa.fat when the archive changed.
  std::string NotStoredMessage(const Result<IndexedTable>& table, const std::string& what);
  // What `tool` wrote into the log in this run, as a clause for a message.
  std::string ToolSaid(const std::string& tool);
  void TickPacking();
  void TickCompressing();
  void TickImporting();
  void TickIndexing();

  ImportPorts ports_;
  ImportView& view_;
  ImportSetup setup_;
  GameFiles paths_;
  RunLog log_;
  ImportStage stage_ = ImportStage::Idle;
  FileStamp archiveBefore_;
  std::uint64_t stageStart_ = 0;
  // The boots of the current import, each once, in the boot list's order.
  std::vector<std::string> importList_;
};

}  // namespace tarvex
