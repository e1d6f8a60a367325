// The temporary copies a run writes a file through before its rename
// (ReplaceFile's "<name>.tmp~", the index engine's "<name>.new"): a run
// that stopped in between leaves them behind, and the next run removes
// them.
#pragma once

#include <string>
#include <vector>

#include "layout/game_files.h"
#include "platform/files.h"

namespace tarvex {

struct TemporariesRemoved {
  std::vector<std::string> removed;     // paths
  std::vector<std::string> notRemoved;  // why each could not go
};

// Removes them where Tarvex's runs write them: in the game's data folder
// only the index engine's own names (fifa.fat.new, fifa.fat.bak.new,
// zdata_04.bh.new); every "*.tmp~" in the tool folder and in its folders
// boots, texture and originals (with the folders below originals); and,
// while no run is recorded as under way, the newest kept ranges of a run
// that stopped before it recorded itself (the archive is as they found
// it), again and again.
TemporariesRemoved RemoveLeftTemporaries(FileSystem& fs, const GameFiles& paths);

}  // namespace tarvex
