#include "recovery/temporaries.h"

#include "base/path_text.h"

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
  return out;
}

}  // namespace tarvex
