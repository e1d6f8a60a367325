#include "recovery/temporaries.h"

#include "base/path_text.h"
#include "recovery/import_record.h"
#include "recovery/kept_ranges.h"
#include "recovery/originals.h"

namespace tarvex {

namespace {

void RemoveMatching(FileSystem& fs, const std::string& folder, const std::string& pattern, bool subfolders,
                    TemporariesRemoved& out) {
  for (const DirEntry& e : fs.List(folder, pattern)) {
    if (e.isFolder) continue;
    const std::string path = JoinPath(folder, e.name);
    if (Status s = fs.DeleteFile(path); s) out.removed.push_back(path);
    else out.notRemoved.push_back(s.error().message);
  }
  if (!subfolders) return;
  for (const DirEntry& e : fs.List(folder, "*"))
    if (e.isFolder) RemoveMatching(fs, JoinPath(folder, e.name), pattern, true, out);
}

// The newest kept ranges while they are of a run that never recorded
// itself: the run keeps them before it writes its record, and a stop in
// between leaves the archive as they found it. A first import's ranges
// stay once it kept anything after them (an original, its fifa.fat): a
// roll back then begins with them.
void RemoveStaleKeptRanges(FileSystem& fs, const GameFiles& paths, TemporariesRemoved& out) {
  if (ImportRecordPresent(fs, paths)) return;
  std::vector<int> runs = KeptRangeRuns(fs, paths);
  while (!runs.empty()) {
    auto kept = ReadKeptRanges(fs, paths, runs.back());
    if (!kept || kept->before == kept->after) return;
    if (kept->firstImport && (fs.IsPlainFile(paths.KeptIndexPath()) || !ReadKeptState(fs, paths).Empty())) return;
    auto archive = fs.Open(paths.ArchivePath(), OpenMode::ReadOnly);
    if (!archive) return;
    auto now = ReadArchiveState(**archive, paths.ArchivePath());
    if (!now || *now != kept->before) return;
    const std::string path = paths.KeptRangesPath(runs.back());
    if (Status s = fs.DeleteFile(path); !s) {
      out.notRemoved.push_back(s.error().message);
      return;
    }
    out.removed.push_back(path);
    runs.pop_back();
  }
}

}  // namespace

TemporariesRemoved RemoveLeftTemporaries(FileSystem& fs, const GameFiles& paths) {
  const std::string replacing = std::string("*") + kReplacingSuffix;
  TemporariesRemoved out;
  for (const std::string& name : {std::string(kIndexTempName), std::string(kIndexBackupName) + ".new",
                                  std::string(kCompanionName) + ".new"})
    RemoveMatching(fs, paths.DataFolder(), name, false, out);
  for (const std::string& folder : {paths.ToolFolder(), paths.BootsFolder(), paths.TextureFolder()})
    RemoveMatching(fs, folder, replacing, false, out);
  RemoveMatching(fs, paths.OriginalsRoot(), replacing, true, out);
  RemoveStaleKeptRanges(fs, paths, out);
  return out;
}

}  // namespace tarvex
