// The checks an import or a restore makes before it writes anything: the
// game's files can be written while other programs only read them, and the
// data folder's disk has room. They return facts; the words a player reads
// are the runs' (runs/run_messages.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "layout/game_files.h"
#include "platform/files.h"

namespace tarvex {

// A game file that cannot be written now.
struct RefusedGameFile {
  std::string name;  // its file name, "zdata_04.big"
  Error error;       // the file port's: ErrorKind::InUse when another program holds it,
                     // WriteFailed when read-only, NotFound when missing
};

// zdata_04.big, fifa.fat and zdata_04.bh (when there is one), each opened
// for writing while others may only read: the first that cannot be, or
// nothing.
std::optional<RefusedGameFile> FirstRefusedGameFile(FileSystem& fs, const GameFiles& paths);

// How much room the data folder's disk lacks.
struct SpaceShortage {
  std::string folder;  // the data folder
  std::uint64_t freeBytes = 0;
  std::uint64_t neededBytes = 0;
};

// Nothing when the data folder's disk has at least `bytes` free; an error
// when its free space cannot be read.
Result<std::optional<SpaceShortage>> FindSpaceShortage(FileSystem& fs, const GameFiles& paths, std::uint64_t bytes);

}  // namespace tarvex
