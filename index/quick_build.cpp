/*
 * Turns a changed archive into a new fifa.fat in two stages. Prepare reads and checks everything
 * in memory: the archive list, the index layout, the archive scan, the place of the old group, the
 * encoded new group and the spliced index. Build then writes the companion file and hands the new
 * bytes to ReplaceIndexFile, which swaps them in through temporary files. CheckQuickBuild runs the
 * first stage alone, and RunQuickBuilds repeats both for a list of archives, each build reading
 * the index as the one before left it.
 */
#include "index/quick_build.h"
#include "base/path_text.h"

#include <vector>

namespace tarvex {

namespace {

// The mask drops the compressed mark in bit 7. `record` is not checked here: it must lie below a
// total that ReadFatLayout has checked against these same bytes.
int ArchiveNumberOf(ByteSpan fat, std::size_t record) {
  return fat[kFatRecordsOffset + kFatRecordSize * record + 7] & kArchiveNumberMask;
}

std::uint16_t TocIndexOf(ByteSpan fat, std::size_t record) {
  ByteReader r(fat, kFatRecordsOffset + kFatRecordSize * record + 4);
  return r.U16LE();
}

}  // namespace

// Goes through all records, not just up to the end of the first run, so that a stray record of the
// archive further on is noticed. The result counts in records; SpliceIndex turns it into byte
// offsets.
Result<GroupLocation> LocateGroup(ByteSpan fat, const FatLayout& layout, int archiveNumber,
                                  std::size_t newCount, const std::string& archiveName,
                                  const std::string& fatPath) {
  const std::string what = fatPath + ": the records of " + archiveName + " (archive number " +
                           std::to_string(archiveNumber) + ")";
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < layout.total; ++i)
    if (ArchiveNumberOf(fat, i) == archiveNumber) found.push_back(i);

  if (found.empty()) {
    // The groups follow the archives in ascending number: the new group goes
    // before the first higher-numbered record, if the order is that clear.
    std::size_t at = 0;
    while (at < layout.total && ArchiveNumberOf(fat, at) < archiveNumber) ++at;
    // The loop above has passed only lower numbers, so the rest must all be higher. For archive 2,
    // the numbers 1 1 3 3 give place 2; in 1 3 1 the last record is lower again and no place is
    // clear.
    bool sorted = true;
    for (std::size_t i = at; i < layout.total && sorted; ++i)
      sorted = ArchiveNumberOf(fat, i) > archiveNumber;
    // With no records to write, an unclear place does no harm: an empty group replaced by nothing
    // leaves the records as they were.
    if (!sorted && newCount != 0)
      return MakeError(ErrorKind::GroupUnclear, what + " are missing and there is no clear place for them; "
                       "nothing was written");
    return GroupLocation{at, 0};
  }

  const std::size_t first = found.front();
  // Records 4, 5 and 7 span 7 - 4 + 1 = 4 places but are only 3, so another archive's record lies
  // between them.
  if (found.back() - first + 1 != found.size())
    return MakeError(ErrorKind::GroupUnclear, what + " are not one contiguous group (records " + std::to_string(first) +
                     " to " + std::to_string(found.back()) +
                     " hold others between them); nothing was written");
  // Contiguous records can still be two groups side by side: table indexes 0 1 0 fail at the
  // third, where 2 is expected.
  for (std::size_t j = 0; j < found.size(); ++j) {
    std::uint16_t toc = TocIndexOf(fat, first + j);
    if (toc != j)
      return MakeError(ErrorKind::GroupUnclear, what + " do not form one group in table order (record " +
                       std::to_string(first + j) + " holds table index " + std::to_string(toc) +
                       ", expected " + std::to_string(j) + "); nothing was written");
  }
  return GroupLocation{first, found.size()};
}

Result<Bytes> EncodeGroup(const ScannedEntries& rows, int archiveNumber) {
  Bytes group(kFatRecordSize * rows.size(), 0);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Starts from zeros because EncodeRecord leaves bytes +6 and +11 alone; they are therefore
    // zero in every new record. The row number becomes the table index, so `rows` must be in table
    // order.
    FatEntry record{};
    if (Status s = EncodeRecord(rows[k], static_cast<int>(k), archiveNumber, record); !s) return s.error();
    std::copy(record.begin(), record.end(),
              group.begin() + static_cast<std::ptrdiff_t>(kFatRecordSize * k));
  }
  return group;
}

// `layout` must come from these same `fat` bytes, and `newGroup` must be whole records as
// EncodeGroup makes them. Example: 10 records, a group of 3 at record 4 and 5 new ones give a
// total of 12, a head that ends at 1608 + 48 = 1656 and a tail that starts at 1656 + 36 = 1692.
Result<Bytes> SpliceIndex(ByteSpan fat, const FatLayout& layout, GroupLocation group,
                          ByteSpan newGroup, const std::string& archiveName,
                          const std::string& fatPath) {
  const std::size_t newRecords = newGroup.size() / kFatRecordSize;
  // Compared by subtraction so that first + count cannot overflow; it also keeps the total below
  // from wrapping under zero.
  if (group.first > layout.total || group.count > layout.total - group.first)
    return MakeError(ErrorKind::Malformed, fatPath + ": the group to replace lies outside the records");
  const std::size_t total = layout.total - group.count + newRecords;
  if (total > kMaxFatRecords)
    return MakeError(ErrorKind::OutOfLimits, fatPath + ": with the records of " + archiveName + " the index would hold " +
                     std::to_string(total) +
                     " records, more than the 65535 its header can count; nothing was written");
  const std::size_t headEnd = kFatRecordsOffset + kFatRecordSize * group.first;
  const std::size_t tailStart = headEnd + kFatRecordSize * group.count;
  Bytes out;
  out.reserve(fat.size() - (tailStart - headEnd) + newGroup.size());
  out.insert(out.end(), fat.begin(), fat.begin() + static_cast<std::ptrdiff_t>(headEnd));
  // The head is at least 1608 bytes long, so the total at 1604 is already in `out` and can be
  // overwritten there.
  StoreU16LE(out.data() + kFatTotalOffset, static_cast<std::uint16_t>(total));
  out.insert(out.end(), newGroup.begin(), newGroup.end());
  // The tail carries the higher records and also the end mark, which therefore needs no writing of
  // its own.
  out.insert(out.end(), fat.begin() + static_cast<std::ptrdiff_t>(tailStart), fat.end());
  return out;
}

Status ReplaceIndexFile(FileSystem& fs, const std::string& dataFolder, ByteSpan newFat) {
  const std::string fatPath = JoinPath(dataFolder, kIndexName);
  const std::string tempPath = JoinPath(dataFolder, kIndexTempName);
  const std::string backupPath = JoinPath(dataFolder, kIndexBackupName);
  const std::string backupTempPath = backupPath + ".new";
  // Shared by every failing step, so it may run before either temporary file exists; the results
  // of the deletes are dropped so that the first error is the one reported. It can say the index
  // is unchanged because the rename over fifa.fat is the last step. A General error becomes
  // WriteFailed, other kinds pass through.
  auto fail = [&](const std::string& step, const Error& e) -> Status {
    (void)fs.DeleteFile(tempPath);
    (void)fs.DeleteFile(backupTempPath);
    return MakeError(e.kind == ErrorKind::General ? ErrorKind::WriteFailed : e.kind,
                     step + ": " + e.message + "; " + fatPath + " is unchanged");
  };
  // An index the game holds open, or a read-only one, cannot be replaced:
  // say so before anything is written, the backup included.
  if (auto open = fs.WritableFileSize(fatPath); !open) return fail("cannot replace the index", open.error());
  if (Status s = WriteWhole(fs, tempPath, newFat); !s) return fail("cannot write the new index", s.error());
  // The backup is replaced only by a complete copy, so that it is always
  // either the one before or the current index.
  auto current = fs.FileSize(fatPath);
  // The length is taken before the copy, so that the copy can be checked against it before it
  // takes the old backup's place.
  if (!current) return fail("cannot keep the current index as " + backupPath, current.error());
  if (Status s = fs.CopyFile(fatPath, backupTempPath); !s)
    return fail("cannot keep the current index as " + backupPath, s.error());
  if (Status s = CheckSize(fs, backupTempPath, *current); !s)
    return fail("cannot keep the current index as " + backupPath, s.error());
  if (Status s = RenameDurably(fs, backupTempPath, backupPath); !s)
    return fail("cannot keep the current index as " + backupPath, s.error());
  // Comes last: once this succeeds the old index exists only as the backup, so the backup must be
  // in place by now.
  if (Status s = RenameDurably(fs, tempPath, fatPath); !s)
    return fail("cannot put the new index in place", s.error());
  return {};
}

namespace {

// What a build has found and made before it writes anything.
struct PreparedBuild {
  int archiveNumber = 0;
  FatLayout layout;
  ArchiveScan scan;
  GroupLocation group;
  Bytes newFat;
};

// Everything a build reads and checks, over the archive's table read
// already (`table`) or read by the scan; `added` records more than the
// archive's entries must still fit in the group's place and the total.
Result<PreparedBuild> Prepare(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                              const IndexedTable* table, std::size_t added, ErrorKind* leftOutKind = nullptr) {
  // fifa.fat is read once: the archive list and the splice see the same bytes.
  const std::string fatPath = JoinPath(dataFolder, kIndexName);
  // A failed read is not returned yet: ListArchives takes the Result as it is, and the failure
  // then appears in the NotListed message through stoppedEarly.
  const auto fat = fs.ReadFile(fatPath);
  const ArchiveList list = ListArchives(fs, dataFolder, fat);
  const ArchiveListItem* item = list.Find(archiveName);
  if (!item) {
    std::string why = archiveName + " is not in the archive list";
    if (list.stoppedEarly) why += " (" + list.stoppedEarly->message + ")";
    for (const LeftOutArchive& out : list.leftOut)
      if (out.name == archiveName) {
        why += " (" + out.Text() + ")";
        // When several slots hold this name, the message collects each reason and the kind is that
        // of the last one.
        if (leftOutKind) *leftOutKind = out.kind;
      }
    return MakeError(ErrorKind::NotListed, why);
  }

  if (!fat) return fat.error();
  PreparedBuild build;
  auto layout = ReadFatLayout(*fat, fatPath);
  if (!layout) return layout.error();
  build.layout = *layout;
  auto scan = ScanArchive(fs, dataFolder, archiveName, table);
  if (!scan) return scan.error();
  build.scan = std::move(*scan);

  // The archive's number is its slot, whatever lower slots hold.
  build.archiveNumber = item->slot;
  const std::size_t rows = build.scan.rows.size();
  // Counts the records still to be added, so that an archive with no entries now, but due to
  // receive some, is already required to have a clear place.
  auto group = LocateGroup(*fat, build.layout, build.archiveNumber, rows + added, archiveName, fatPath);
  if (!group) return group.error();
  build.group = *group;
  // SpliceIndex checks the total without `added`. Example: 65530 records, a group of 10, 10 rows
  // and 6 to add make 65536, refused here though the splice alone would stay at 65530.
  if (const std::size_t total = build.layout.total - group->count + rows + added; total > kMaxFatRecords)
    return MakeError(ErrorKind::OutOfLimits, fatPath + ": with the records of " + archiveName +
                     " the index would hold " + std::to_string(total) +
                     " records, more than the 65535 its header can count; nothing was written");
  auto encoded = EncodeGroup(build.scan.rows, build.archiveNumber);
  if (!encoded) return encoded.error();
  auto newFat = SpliceIndex(*fat, build.layout, *group, *encoded, archiveName, fatPath);
  if (!newFat) return newFat.error();
  build.newFat = std::move(*newFat);
  return build;
}

Result<QuickBuildReport> Build(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                               const IndexedTable* table) {
  auto build = Prepare(fs, dataFolder, archiveName, table, 0);
  if (!build) return build.error();
  // Goes before the index, so a failure here returns while fifa.fat is still untouched.
  if (Status s = WriteCompanionFile(fs, dataFolder, archiveName, build->scan.companion); !s) return s.error();
  if (Status s = ReplaceIndexFile(fs, dataFolder, build->newFat); !s) return s.error();

  QuickBuildReport report;
  report.archive = archiveName;
  report.archiveNumber = build->archiveNumber;
  report.entries = build->scan.rows.size();
  report.recordsBefore = build->group.count;
  report.firstRecord = build->group.first;
  report.indexRecords = build->layout.total - build->group.count + build->scan.rows.size();
  report.archiveBytesRead = build->scan.bytesRead;
  // Moved last, since the counts above still need the size of the scan's rows.
  report.rows = std::move(build->scan.rows);
  return report;
}

}  // namespace

Result<QuickBuildReport> QuickBuild(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName) {
  // Without a table the scan reads the archive's own.
  return Build(fs, dataFolder, archiveName, nullptr);
}

Result<QuickBuildReport> QuickBuild(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                                    const IndexedTable& table) {
  return Build(fs, dataFolder, archiveName, &table);
}

Status CheckQuickBuild(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                       const IndexedTable& table, std::size_t added) {
  // Stays NotListed unless Prepare finds the archive among those left out, so a name that is in no
  // slot keeps that kind.
  ErrorKind leftOut = ErrorKind::NotListed;
  auto build = Prepare(fs, dataFolder, archiveName, &table, added, &leftOut);
  // An archive left out because the disk refused it just now is no fault
  // of either file: said with the disk's kind.
  if (!build && build.error().kind == ErrorKind::NotListed &&
      (leftOut == ErrorKind::InUse || leftOut == ErrorKind::ReadFailed || leftOut == ErrorKind::WriteFailed ||
       leftOut == ErrorKind::NotFound || leftOut == ErrorKind::General))
    return MakeError(leftOut, build.error().message);
  if (!build) return build.error();
  return {};
}

// Each build reads fifa.fat anew, so it keeps the groups written by those before it. When the
// second archive is not listed, the status still says "QFAT Ready" from the first, and `error`
// tells that the queue stopped. An empty list gives an empty status and no error.
QuickBuildQueue RunQuickBuilds(FileSystem& fs, const std::string& dataFolder, const std::vector<std::string>& archives) {
  QuickBuildQueue queue;
  for (const std::string& name : archives) {
    auto built = QuickBuild(fs, dataFolder, name);
    if (!built) {
      // A build that could not start leaves the status as it was.
      if (built.error().kind != ErrorKind::NotListed) queue.status = kQuickBuilding + name;
      queue.error = built.error();
      return queue;
    }
    queue.status = kQuickBuildReady;
    queue.built.push_back(std::move(*built));
  }
  return queue;
}

}  // namespace tarvex
