#include "recovery/missing_index.h"

namespace tarvex {

Result<bool> PutBackMissingIndex(FileSystem& fs, const GameFiles& paths) {
  // A hidden fifa.fat, or a folder of its name, is not replaced: only a
  // missing one.
  if (!fs.List(paths.DataFolder(), kIndexName).empty()) return false;
  if (!fs.IsPlainFile(paths.KeptIndexPath())) return false;
  auto kept = fs.ReadFile(paths.KeptIndexPath());
  if (!kept) return kept.error();
  if (Status s = ReplaceWhole(fs, paths.IndexPath(), paths.IndexTempPath(), *kept); !s) return s.error();
  return true;
}

}  // namespace tarvex
