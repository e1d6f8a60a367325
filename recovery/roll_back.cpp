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
  auto found = FindArchive(**archive, *kept, paths.ArchivePath());
  if (!found) return found.error();
  switch (*found) {
    case ArchiveFound::After: repair.state = RepairedArchive::After; break;
    case ArchiveFound::Before: repair.state = RepairedArchive::Before; break;
    case ArchiveFound::Torn:
      if (auto s = PutRangesBack(**archive, *kept); !s) return s.error();
      repair.state = RepairedArchive::Before;
      repair.putBack = true;
      break;
    case ArchiveFound::OtherLayout:
      archive->reset();
      if (!kept->otherLayout)
        if (auto s = MarkOtherLayout(fs, paths, keptRun); !s) return s.error();
      repair.state = RepairedArchive::OtherLayout;
      break;
    case ArchiveFound::Unreadable:
      return MakeError(ErrorKind::Malformed, paths.ArchivePath() +
                                                 ": its table does not read and is not one Tarvex was writing, so "
                                                 "nothing was put back");
  }
  return repair;
}

RollBackCheck CheckRollBack(FileSystem& fs, const GameFiles& paths) {
  RollBackCheck check;
  check.runs = KeptRangeRuns(fs, paths);
  const auto name = [&](int run) { return BaseName(paths.KeptRangesPath(run)); };
  // The first import's run keeps its ranges before fifa.fat: without the
  // kept fifa.fat, that run stopped before it changed the data folder.
  if (check.runs.empty()) return check;
  std::vector<KeptRanges> kept;
  for (int run : check.runs) {
    auto k = ReadKeptRanges(fs, paths, run);
    if (!k) {
      check.keptFault = name(run) + " does not read: " + k.error().message;
      return check;
    }
    kept.push_back(std::move(*k));
  }
  // The first import's run first, then each run on the archive as the one
  // before it left it (its new archive, or the old one when it did not
  // change it).
  for (const KeptRanges& k : kept) check.otherLayout = check.otherLayout || k.otherLayout;
  check.changedByOthers = true;
  // A first import that kept no ranges (its archive tool could not have
  // read a package) looks like one whose ranges are gone: either way the
  // archive cannot go back byte for byte.
  if (check.otherLayout || !kept.front().firstImport) return check;
  for (std::size_t i = 1; i < kept.size(); ++i)
    if (kept[i].before != kept[i - 1].after && kept[i].before != kept[i - 1].before) {
      check.changedByOthers = false;
      check.keptFault = name(check.runs[i]) + " does not follow " + name(check.runs[i - 1]) +
                        ": a kept ranges file between them is missing, or this one is not Tarvex's";
      return check;
    }
  auto archive = fs.Open(paths.ArchivePath(), OpenMode::ReadOnly);
  if (!archive) return check;
  auto match = MatchArchive(**archive, kept.back());
  if (!match || *match == ArchiveMatch::Neither) return check;
  check.changedByOthers = false;
  check.possible = true;
  return check;
}

Result<FirstImportFiles> ReadFirstImportFiles(FileSystem& fs, const GameFiles& paths) {
  const std::vector<int> runs = KeptRangeRuns(fs, paths);
  if (runs.empty()) return MakeError(ErrorKind::NotFound, "no kept ranges of the first import");
  auto kept = ReadKeptRanges(fs, paths, runs.front());
  if (!kept) return kept.error();
  if (!kept->firstImport) return MakeError(ErrorKind::NotFound, "no kept ranges of the first import");
  FirstImportFiles first;
  first.archive = kept->before;
  auto index = FileDigest(fs, paths.KeptIndexPath());
  if (!index) return index.error();
  first.index = *index;
  for (auto [path, digest] : {std::pair{paths.KeptIndexBackupPath(), &first.indexBackup},
                              std::pair{paths.KeptCompanionPath(), &first.companion}}) {
    if (!fs.IsPlainFile(path)) continue;
    auto d = FileDigest(fs, path);
    if (!d) return d.error();
    *digest = *d;
  }
  return first;
}

Result<RollBackReport> RollBackToFirstImport(FileSystem& fs, const GameFiles& paths, bool resuming,
                                             const std::optional<FirstImportFiles>& first) {
  RollBackReport report;
  // Resumed, the roll back may have put it back already.
  const bool indexGone = !resuming && !fs.IsPlainFile(paths.KeptIndexPath());
  const std::vector<int> runs = KeptRangeRuns(fs, paths);
  bool newest = true;
  for (auto run = runs.rbegin(); run != runs.rend(); ++run, newest = false) {
    auto kept = ReadKeptRanges(fs, paths, *run);
    if (!kept) return kept.error();
    auto archive = fs.Open(paths.ArchivePath(), OpenMode::ReadWrite);
    if (!archive) return archive.error();
    auto match = MatchArchive(**archive, *kept);
    if (!match) return match.error();
    if (kept->otherLayout)
      return MakeError(ErrorKind::Malformed, paths.ArchivePath() + " was laid out otherwise than Tarvex planned in " +
                                                 "run " + std::to_string(*run) + ", so its kept ranges cannot go back");
    if (*match == ArchiveMatch::Neither && !(resuming && newest))
      return MakeError(ErrorKind::Malformed, paths.ArchivePath() + " is not as Tarvex left it after run " +
                                                 std::to_string(*run) + ", so its kept ranges cannot go back");
    // A run whose archive is there changed it: the index it left describes
    // that archive, not the one its ranges give back.
    if (*match == ArchiveMatch::After && indexGone) report.indexNotKept = true;
    if (auto s = PutRangesBack(**archive, *kept); !s) return s.error();
    archive->reset();
    // One that went meanwhile (deleted by hand) is gone as it should be.
    if (auto s = fs.DeleteFile(paths.KeptRangesPath(*run)); !s && fs.IsPlainFile(paths.KeptRangesPath(*run)))
      return s.error();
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

  // The archive's own digest is its caller's, read a slice at a time.
  for (const std::string& path : {paths.IndexPath(), paths.CompanionPath()}) {
    if (!fs.IsPlainFile(path)) continue;
    auto digest = FileDigest(fs, path);
    if (!digest) return digest.error();
    report.files.push_back(BaseName(path) + " sha256 " + Sha256Text(*digest));
  }
  if (first) {
    report.checked = true;
    auto archive = fs.Open(paths.ArchivePath(), OpenMode::ReadOnly);
    auto state = archive ? ReadArchiveState(**archive, paths.ArchivePath()) : Result<ArchiveState>(archive.error());
    if (!state || *state != first->archive) report.differ.push_back(BaseName(paths.ArchivePath()));
    const std::pair<std::string, std::optional<Sha256Digest>> files[] = {{paths.IndexPath(), first->index},
                                                                         {paths.IndexBackupPath(), first->indexBackup},
                                                                         {paths.CompanionPath(), first->companion}};
    for (const auto& [path, digest] : files) {
      std::optional<Sha256Digest> now;
      if (fs.IsPlainFile(path))
        if (auto d = FileDigest(fs, path)) now = *d;
      if (now != digest) report.differ.push_back(BaseName(path));
    }
  }
  return report;
}

}  // namespace tarvex
