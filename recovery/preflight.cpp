#include "recovery/preflight.h"

#include "base/path_text.h"

namespace tarvex {

namespace {

// Bytes, KB or MB; `up` rounds up (what is needed), else down (what is free).
std::string SizeText(std::uint64_t n, bool up) {
  const auto in = [&](std::uint64_t unit) { return (n + (up ? unit - 1 : 0)) / unit; };
  if (n < 10000) return std::to_string(n) + " bytes";
  if (n < 10000000) return std::to_string(in(1000)) + " KB";
  return std::to_string(in(1000000)) + " MB";
}

}  // namespace

Status CheckGameFilesFree(FileSystem& fs, const GameFiles& paths, const std::string& action) {
  for (const std::string& path : {paths.ArchivePath(), paths.IndexPath(), paths.CompanionPath()}) {
    // The companion file is written by the quick build when there is none.
    if (path == paths.CompanionPath() && !fs.IsPlainFile(path)) continue;
    Status free = fs.CheckWriteAlone(path);
    if (free) continue;
    if (free.error().kind == ErrorKind::InUse)
      return MakeError(ErrorKind::InUse, BaseName(path) +
                                             " is in use by another program. Close FIFA 10 and any archive viewer, "
                                             "then " + action + " again.");
    return free;
  }
  return {};
}

Status CheckFreeSpace(FileSystem& fs, const GameFiles& paths, std::uint64_t bytes) {
  auto free = fs.FreeSpace(paths.DataFolder());
  if (!free) return free.error();
  if (*free >= bytes) return {};
  return MakeError(ErrorKind::NoSpace, "The disk of " + paths.DataFolder() + " has " + SizeText(*free, false) +
                                           " free; " + SizeText(bytes, true) + " are needed. Nothing was changed.");
}

}  // namespace tarvex
