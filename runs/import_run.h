// IMPORT, a run of the driver (run_driver.h): writes one texture package
// per boot that has a texture, then its stages drive the packers, the
// compressor, the archive import and the quick build of fifa.fat, watching
// the process list:
//   Packing      (kPackersTimer: waits for no gfxpak.exe)
//   Compressing  (kCompressorTimer: waits for no fifafs.exe)
//   Importing    (kArchiveToolTimer: waits for no gfxpak.exe, then the
//                 quick build of zdata_04.big's records in fifa.fat)
//   Indexing     (kIndexTimer: the index is written)
// A tool's end is only its process leaving the list, so what the tools left
// is checked (import_checks.h): after the packers, before the compressor
// starts; after the archive import, before the quick build.
//
// Nothing of the game is lost on the way (recovery/): after the
// confirmation and before anything is written, the game's files must be
// free to write, every texture one the packer takes and the disk roomy
// enough; before the archive step the game's own packages are kept and the
// import is recorded, which the end of the quick build removes. When the
// archive tool changed the archive without storing every package, fifa.fat
// is rebuilt for the archive as it is before the import stops. The tools
// leave their reasons for failing in the log, which the messages quote.
#pragma once

#include "runs/run_driver.h"

namespace tarvex {

// IMPORT, from the IMPORT button: the boots of the boot list that have a
// texture, once each, asked for, checked, and their import started.
void StartImport(RunDriver& driver);

}  // namespace tarvex
