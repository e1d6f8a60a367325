// IMPORT, a run of the driver (run_driver.h): writes one texture package
// per boot that has a texture, then its stages (ImportStage) drive the
// packers, the compressor, the archive import and the quick build of
// fifa.fat, watching the process list. A tool's end is only its process
// leaving the list, so what the tools left is checked (import_checks.h):
// after the packers, before the compressor starts; after the archive
// import, before the quick build.
//
// Nothing of the game is lost on the way (recovery/): after the
// confirmation and before anything is written, the game's files must be
// free to write, every texture one the packer takes and the disk roomy
// enough; the archive step (archive_step.h) keeps what the archive tool
// will overwrite, the game's own packages are kept and the import is
// recorded, which the end of the quick build removes; after the tool the
// step checks the archive against its plan. When the
// archive tool changed the archive without storing every package, fifa.fat
// is rebuilt for the archive as it is before the import stops. The tools
// leave their reasons for failing in the log, which the messages quote.
#pragma once

#include <cstdint>
#include <optional>

#include "runs/run_driver.h"

namespace tarvex {

// How long one tick of the packers' timer works (checking textures,
// deleting and writing packages, starting packers) before it lets the
// window answer again: a tick may go over it by one step, such as one
// packer's start.
inline constexpr std::uint64_t kPackingTickWorkMs = 40;

// The import's stages, each the ticks of its timer.
enum class ImportStage {
  // kPackersTimer: the checks, the packages written, the packers started,
  // at most one per core at a time, and the wait for no gfxpak.exe, then
  // the packages checked and the compressor started; a few steps per tick,
  // so the window keeps answering.
  Packing,
  // kCompressorTimer: the wait for no fifafs.exe, then what the archive
  // update will overwrite and the game's originals kept and the import
  // recorded; at the next tick the archive tool started.
  Compressing,
  // kArchiveToolTimer: the wait for no gfxpak.exe, the archive checked,
  // then the quick build of zdata_04.big's records in fifa.fat, which
  // writes the index and removes the record within that tick.
  Importing,
  // kIndexTimer: fifa.fat is written; the boots are told to the workspace
  // and the run closes with "Boot Imported".
  Closing,
};

// The stage of the import under way; none when no import runs.
std::optional<ImportStage> ImportStageOf(const RunDriver& driver);

// IMPORT, from the IMPORT button: the boots of the boot list that have a
// texture, once each, asked for, checked, and their import started.
void StartImport(RunDriver& driver);

}  // namespace tarvex
