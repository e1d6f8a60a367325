// fifa.fat gone from the data folder once an import has kept the game's
// own copy in originals\: the command line's restore puts it back before
// anything else reads the index, and the quick build of the run then
// brings it up to date with zdata_04.big.
#pragma once

#include "base/result.h"
#include "layout/game_files.h"
#include "platform/files.h"

namespace tarvex {

// When data\fifa.fat does not exist at all (no file, no folder of that
// name) and originals\fifa.fat is a plain file: writes the kept copy as
// data\fifa.fat (through fifa.fat.new, then the rename) and answers true.
// False when there was nothing to do; an error when the copy failed, with
// data\fifa.fat still missing.
Result<bool> PutBackMissingIndex(FileSystem& fs, const GameFiles& paths);

// Whether the fifa.fat put back needs no rebuild: the digests the first
// import kept say that zdata_04.big is, to the byte, the archive that copy
// was kept with, and that the copy is the one they name. Reads the
// archive whole; false when anything does not read.
bool KeptIndexFitsArchive(FileSystem& fs, const GameFiles& paths);

}  // namespace tarvex
