// Why a run on the game stopped, as a code and its facts. The run decides
// on the code; the words a player reads are made from it in one place
// (run_messages.h). ErrorKind stays the kind of the low-level error that
// may lie beneath (its message is `detail`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace tarvex {

// How long one stage may wait for its tool before the run stops
// (RunFailure::ToolTimedOut).
inline constexpr std::uint64_t kStageTimeLimitMs = 10 * 60 * 1000;
// How long the repair at start-up waits for the family tools of this
// installation to end (a tool of the run that did not finish may still
// write the game's files), and how often it looks
// (RunFailure::ToolsStillRunning).
inline constexpr unsigned kRepairToolWaitSeconds = 15;
inline constexpr unsigned kRepairToolWaitMs = kRepairToolWaitSeconds * 1000, kRepairToolPollMs = 250;

// The runs on the game.
enum class RunKind { Import, Restore, Repair };

// The family tools a stage waits for.
enum class FamilyTool {
  Packers,      // gfxpak -r, putting the textures into the packages
  Compressor,   // fifafs -compress
  ArchiveTool,  // gfxpak -p, storing the packages in zdata_04.big
};

enum class RunFailure {
  InUse,              // a game file is held by another program
  GameFilesRefused,   // a game file cannot be written (read-only, missing)
  TexturesRefused,    // the packer would refuse a texture
  NoSpace,            // the disk has no room for the packages or originals
  FreeSpaceUnknown,   // the disk's free space cannot be read
  PackageNotWritten,  // a package of the boots folder could not be written
  PackerDidNothing,   // the packages still hold the template's texture
  ToolTimedOut,       // a tool ran past the stage's time limit
  OriginalsNotKept,   // the game's own packages could not be kept
  RecordNotWritten,   // the run under way could not be recorded
  NotStored,          // the archive tool did not store every package
  ArchiveUnreadable,  // after the archive step, the archive does not read
  QuickBuildFailed,   // the import's quick build of fifa.fat failed
  BootNotKept,        // a restore of a boot with no original and not added
  OriginalUnreadable, // a kept original does not read
  ArchiveStepFailed,  // the restore's change of the archive failed
  IndexNotRebuilt,    // the restore's originals are back, fifa.fat is not rebuilt
  CleanupIncomplete,  // the restore is done, but what it put back is not all removed
  RecordNotRemoved,   // fifa.fat is rebuilt, the record of the run stays
  RepairFailed,       // the repair of a run that did not finish could not rebuild fifa.fat
  ToolsStillRunning,  // the repair waits: family tools of this installation still run
};

// The state the game is left in by a run that stopped after its archive
// step began.
enum class GameState {
  Unchanged,         // neither zdata_04.big nor fifa.fat changed
  IndexRebuilt,      // the archive changed and fifa.fat was rebuilt for it
  IndexNotRebuilt,   // fifa.fat could not be rebuilt; the next start repairs it
};

struct RunError {
  RunFailure code = RunFailure::ArchiveStepFailed;
  RunKind run = RunKind::Import;
  std::string detail;    // the low-level error's message, when there is one
  ErrorKind detailKind = ErrorKind::General;  // and its kind
  std::string file;      // the file concerned (a package name, a kept entry, a game file
                         // held by another program, the folder whose disk is full)
  std::uint64_t freeBytes = 0, neededBytes = 0;  // with NoSpace
  std::string boots;     // the boot or boots concerned ("175 (why), 187 (why)")
  FamilyTool tool = FamilyTool::Packers;  // the tool that ran past its time, or that said something
  std::string toolSaid;  // the tool's last line in the log in this run ("" when it wrote none)
  GameState state = GameState::Unchanged;
  // With IndexNotRebuilt: why fifa.fat could not be rebuilt ("" when the
  // archive's table did not even read).
  std::string stateDetail;
  // For a repair: the run it found unfinished.
  RunKind recorded = RunKind::Import;
  // With ToolsStillRunning: the family tools still running, from the game
  // root ("QUOR\gfxpak.exe").
  std::vector<std::string> programs;
};

inline RunError MakeRunError(RunFailure code, RunKind run, std::string detail = {}) {
  RunError error;
  error.code = code;
  error.run = run;
  error.detail = std::move(detail);
  return error;
}

}  // namespace tarvex
