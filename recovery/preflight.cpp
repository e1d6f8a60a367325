/*
 * Tries the game files in a fixed order until one cannot be opened for writing, and sets the
 * disk's free space against a byte count the caller has worked out.
 */
#include "recovery/preflight.h"

#include "base/path_text.h"

namespace tarvex {

std::optional<RefusedGameFile> FirstRefusedGameFile(FileSystem& fs, const GameFiles& paths) {
  for (const std::string& path : {paths.ArchivePath(), paths.IndexPath(), paths.CompanionPath()}) {
    // The companion file is written by the quick build when there is none.
    if (path == paths.CompanionPath() && !fs.IsPlainFile(path)) continue;
    if (Status free = fs.CheckWriteAlone(path); !free) return RefusedGameFile{BaseName(path), free.error()};
  }
  return std::nullopt;
}

Result<std::optional<SpaceShortage>> FindSpaceShortage(FileSystem& fs, const GameFiles& paths, std::uint64_t bytes) {
  auto free = fs.FreeSpace(paths.DataFolder());
  if (!free) return free.error();
  // Exactly enough counts as room: with 4096 bytes free, 4096 needed gives nothing and 4097 gives
  // a shortage.
  if (*free >= bytes) return std::optional<SpaceShortage>();
  return std::optional<SpaceShortage>(SpaceShortage{paths.DataFolder(), *free, bytes});
}

}  // namespace tarvex
