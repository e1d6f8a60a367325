#include "recovery/roll_back.h"

#include <algorithm>

#include "base/path_text.h"

namespace tarvex {

namespace {

Status ReplaceFrom(FileSystem& fs, const std::string& kept, const std::string& path) {
  auto data = fs.ReadFile(kept);
  if (!data) return data.error();
  return ReplaceFile(fs, path, *data);
}

Status DeleteIfThere(FileSystem& fs, const std::string& path) {
  if (!fs.IsPlainFile(path)) return {};
  return fs.DeleteFile(path);
}

}  // namespace

Result<Sha256Digest> FileDigest(FileSystem& fs, const std::string& path) {
  auto file = fs.Open(path, OpenMode::ReadOnly);
  if (!file) return file.error();
  auto size = (*file)->Size();
  if (!size) return size.error();
  // The whole file, read in pieces as a table's mark is.
  auto mark = ReadTableMark(**file, *size);
  if (!mark) return mark.error();
  return mark->digest;
}

Result<ArchiveRepair> RepairArchive(FileSystem& fs, const GameFiles& paths, int keptRun) {
  ArchiveRepair repair;
  if (keptRun <= 0) return repair;
  auto kept = ReadKeptRanges(fs, paths, keptRun);
  // Gone or damaged (removed by hand, a disk fault): nothing to compare
  // with, and the archive stays as it is.
  if (!kept) {
    repair.keptUnreadable = kept.error().message;
    return repair;
  }
  auto archive = fs.Open(paths.ArchivePath(), OpenMode::ReadWrite);
  if (!archive) return archive.error();
  auto match = MatchArchive(**archive, *kept);
  if (!match) return match.error();
  if (*match == ArchiveMatch::After) {
    repair.state = RepairedArchive::After;
    return repair;
  }
  if (*match == ArchiveMatch::Neither) {
    if (auto s = PutRangesBack(**archive, *kept); !s) return s.error();
    repair.putBack = true;
  }
  repair.state = RepairedArchive::Before;
  return repair;
}

RollBackCheck CheckRollBack(FileSystem& fs, const GameFiles& paths) {
  RollBackCheck check;
  check.runs = KeptRangeRuns(fs, paths);
  // The first import's run keeps its ranges before fifa.fat: without the
  // kept fifa.fat, that run stopped before it changed the data folder.
  if (check.runs.empty()) return check;
  check.changedByOthers = true;
  std::vector<KeptRanges> kept;
  for (int run : check.runs) {
    auto k = ReadKeptRanges(fs, paths, run);
    if (!k) return check;
    kept.push_back(std::move(*k));
  }
  // The first import's run first, then each run on the archive as the one
  // before it left it (its new archive, or the old one when it did not
  // change it).
  if (!kept.front().firstImport) return check;
  for (std::size_t i = 1; i < kept.size(); ++i)
    if (kept[i].before != kept[i - 1].after && kept[i].before != kept[i - 1].before) return check;
  auto archive = fs.Open(paths.ArchivePath(), OpenMode::ReadOnly);
  if (!archive) return check;
  auto match = MatchArchive(**archive, kept.back());
  if (!match || *match == ArchiveMatch::Neither) return check;
  check.changedByOthers = false;
  check.possible = true;
  return check;
}

Result<RollBackReport> RollBackToFirstImport(FileSystem& fs, const GameFiles& paths, bool resuming) {
  RollBackReport report;
  const std::vector<int> runs = KeptRangeRuns(fs, paths);
  bool first = true;
  for (auto run = runs.rbegin(); run != runs.rend(); ++run, first = false) {
    auto kept = ReadKeptRanges(fs, paths, *run);
    if (!kept) return kept.error();
    auto archive = fs.Open(paths.ArchivePath(), OpenMode::ReadWrite);
    if (!archive) return archive.error();
    auto match = MatchArchive(**archive, *kept);
    if (!match) return match.error();
    if (*match == ArchiveMatch::Neither && !(resuming && first))
      return MakeError(ErrorKind::Malformed, paths.ArchivePath() + " is not as Tarvex left it after run " +
                                                 std::to_string(*run) + ", so its kept ranges cannot go back");
    if (auto s = PutRangesBack(**archive, *kept); !s) return s.error();
    archive->reset();
    if (auto s = fs.DeleteFile(paths.KeptRangesPath(*run)); !s) return s.error();
    ++report.runs;
  }

  // The first import's files, while fifa.fat as kept is there: it is the
  // last kept file to go, so a roll back taken again after a stop does
  // this again, or finds it done.
  if (fs.IsPlainFile(paths.KeptIndexPath())) {
    const std::pair<std::string, std::string> keptFiles[] = {{paths.KeptCompanionPath(), paths.CompanionPath()},
                                                             {paths.KeptIndexBackupPath(), paths.IndexBackupPath()}};
    for (const auto& [kept, path] : keptFiles) {
      Status s = fs.IsPlainFile(kept) ? ReplaceFrom(fs, kept, path) : DeleteIfThere(fs, path);
      if (!s) return s.error();
    }
    for (const std::string& temp : {paths.IndexTempPath(), paths.IndexPath() + kReplacingSuffix,
                                    paths.CompanionPath() + kReplacingSuffix, paths.IndexBackupPath() + kReplacingSuffix})
      if (auto s = DeleteIfThere(fs, temp); !s) return s.error();
    if (auto s = ReplaceFrom(fs, paths.KeptIndexPath(), paths.IndexPath()); !s) return s.error();
    if (auto s = fs.DeleteFile(paths.KeptIndexPath()); !s) return s.error();
  }
  for (const std::string& kept : {paths.KeptCompanionPath(), paths.KeptIndexBackupPath(), paths.AddedListPath()})
    if (auto s = DeleteIfThere(fs, kept); !s) return s.error();
  for (const DirEntry& e : fs.List(paths.OriginalsFolder(), "*"))
    if (!e.isFolder)
      if (auto s = fs.DeleteFile(paths.OriginalPath(e.name)); !s) return s.error();

  for (const std::string& path : {paths.ArchivePath(), paths.IndexPath(), paths.CompanionPath()}) {
    if (!fs.IsPlainFile(path)) continue;
    auto digest = FileDigest(fs, path);
    if (!digest) return digest.error();
    report.files.push_back(BaseName(path) + " sha256 " + Sha256Text(*digest));
  }
  return report;
}

}  // namespace tarvex
