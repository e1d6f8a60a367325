// The checks an import or a restore makes before it writes anything: the
// game's files can be written while other programs only read them, and the
// data folder's disk has room.
#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"
#include "platform/files.h"
#include "layout/game_files.h"

namespace tarvex {

// zdata_04.big, fifa.fat and zdata_04.bh (when there is one), each opened
// for writing while others may only read. A file another program holds
// fails with ErrorKind::InUse and "zdata_04.big is in use by another
// program. Close FIFA 10 and any archive viewer, then <action> again."
// (`action`: "import", "restore"); other failures keep the file port's
// error (read-only: WriteFailed, missing: NotFound).
Status CheckGameFilesFree(FileSystem& fs, const GameFiles& paths, const std::string& action);

// The data folder's disk has at least `bytes` free; otherwise an error
// (ErrorKind::NoSpace) saying how much is needed and how much is free.
Status CheckFreeSpace(FileSystem& fs, const GameFiles& paths, std::uint64_t bytes);

}  // namespace tarvex
