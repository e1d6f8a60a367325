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
enum class RunKind { Import, Restore, Repair, Export };

// The family tools a stage waits for.
enum class FamilyTool {
  Packers,      // gfxpak -r, putting the textures into the packages
  Compressor,   // fifafs -compress
  ArchiveTool,  // gfxpak -p, storing the packages in zdata_04.big
};

// Each code with the facts of RunError it carries besides `run` (and
// `detail`, the low-level error's message, where there is one). A restore
// that stopped once its record was written also carries state and
// stateDetail.
enum class RunFailure {
  InUse,              // a game file is held by another program: file, detailKind
  GameFilesRefused,   // a game file cannot be written (read-only, missing): file, detail, detailKind
  TexturesRefused,    // the packer would refuse a texture: boots (each with why)
  NoSpace,            // the disk has no room for the packages or originals: file (the folder), freeBytes,
                      // neededBytes
  FreeSpaceUnknown,   // the disk's free space cannot be read: detail
  GameFileDamaged,    // a game file the run relies on does not read as it must, found before anything was
                      // written: file, detail, detailKind
  PackageNotWritten,  // a package of the boots folder could not be written: file, detail, detailKind
  PackerDidNothing,   // the packages still hold the template's texture: boots, tool, toolSaid
  ToolTimedOut,       // a tool ran past the stage's time limit: tool
  PathTooLong,        // a tool cannot be started at the game's depth, found before anything was written: file
                      // (the program or working folder), tool
  OriginalsNotKept,   // the game's own packages could not be kept: detail
  RecordNotWritten,   // the run under way could not be recorded: detail
  NotStored,          // the archive tool did not store every package: boots, tool, toolSaid, state,
                      // stateDetail
  ArchiveUnreadable,  // after the archive step, the archive does not read: detail, tool, toolSaid, state,
                      // stateDetail
  QuickBuildFailed,   // the import's quick build of fifa.fat failed: detail
  BootNotKept,        // a restore of a boot with no original and not added: boots, file (its entry)
  OriginalUnreadable, // a kept original does not read: boots, file, detail
  ArchiveStepFailed,  // the restore's change of the archive failed: detail
  IndexNotRebuilt,    // the restore's originals are back, fifa.fat is not rebuilt: detail
  CleanupIncomplete,  // the restore is done, but what it put back is not all removed: detail
  RecordNotRemoved,   // fifa.fat is rebuilt, the record of the run stays: detail (a repair's: recorded)
  RepairFailed,       // the repair of a run that did not finish could not rebuild fifa.fat: detail, detailKind,
                      // recorded
  ToolsStillRunning,  // the repair waits: family tools of this installation still run: programs, recorded
};

// The state the game is left in by a run that stopped after its archive
// step began.
enum class GameState {
  Unchanged,         // neither zdata_04.big nor fifa.fat changed
  IndexRebuilt,      // the archive changed and fifa.fat was rebuilt for it
  IndexNotRebuilt,   // fifa.fat could not be rebuilt; the next start repairs it
};

// A run's failure: its code, and the facts that code names (RunFailure).
struct RunError {
  RunFailure code = RunFailure::ArchiveStepFailed;
  RunKind run = RunKind::Import;

  // The low-level error beneath, when there is one.
  std::string detail;    // its message
  ErrorKind detailKind = ErrorKind::General;  // and its kind

  // What it concerns.
  std::string file;      // a package name, a kept entry, a game file held by another program, the folder
                         // whose disk is full
  std::string boots;     // the boot or boots ("175 (why), 187 (why)")
  std::uint64_t freeBytes = 0, neededBytes = 0;  // the disk's room

  // A family tool: the one that ran past its time, or that left a reason.
  FamilyTool tool = FamilyTool::Packers;
  std::string toolSaid;  // its last reason in the log in this run ("" when it wrote none)
  std::string toolNotStarted;  // why the system refused to start it ("" when it did not)

  // After an archive step began: the game's state, and why fifa.fat could
  // not be rebuilt with IndexNotRebuilt ("" when the archive's table did
  // not even read).
  GameState state = GameState::Unchanged;
  std::string stateDetail;

  // A repair's: the run it found unfinished, and the family tools still
  // running, from the game root ("QUOR\gfxpak.exe").
  RunKind recorded = RunKind::Import;
  std::vector<std::string> programs;
};

// An error of the index or the archive themselves, which no retry mends.
inline bool IndexDamage(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Truncated:
    case ErrorKind::Malformed:
    case ErrorKind::OutOfLimits:
    case ErrorKind::NotListed:
    case ErrorKind::GroupUnclear: return true;
    case ErrorKind::General:
    case ErrorKind::NotFound:
    case ErrorKind::ReadFailed:
    case ErrorKind::WriteFailed:
    case ErrorKind::NotAPicture:
    case ErrorKind::WrongPictureKind:
    case ErrorKind::PictureOutOfLimits:
    case ErrorKind::InUse:
    case ErrorKind::NoSpace: return false;
  }
  return false;
}

inline RunError MakeRunError(RunFailure code, RunKind run, std::string detail = {}) {
  RunError error;
  error.code = code;
  error.run = run;
  error.detail = std::move(detail);
  return error;
}

}  // namespace tarvex
