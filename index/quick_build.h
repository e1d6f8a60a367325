// The quick build: rewrites one archive's group of records in fifa.fat
// after the archive has changed. QuickBuild runs it whole; the pieces
// (finding the group, encoding the new one, splicing the index, replacing
// the file safely) are here for the tests and the fuzz harnesses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "index/archive_scan.h"
#include "index/index_file.h"

namespace tarvex {

// An archive's group of records in fifa.fat, in records from the first.
struct GroupLocation {
  std::size_t first = 0;
  std::size_t count = 0;
};

// Finds the group of the archive whose records carry `archiveNumber` in
// byte +7 bits 0-6: one contiguous run whose table indexes count 0, 1, 2...
// When the index holds no records of the archive, an empty group is placed
// between the records of lower and higher archive numbers. `newCount` is
// the number of records the build will write. Fails, saying why, when the
// records are split, hold more than one group, or an empty group that is
// to receive records has no clear place.
Result<GroupLocation> LocateGroup(ByteSpan fat, const FatLayout& layout, int archiveNumber,
                                  std::size_t newCount, const std::string& archiveName,
                                  const std::string& fatPath);

// The new group: each row's record with its table index = row number.
Result<Bytes> EncodeGroup(const ScannedEntries& rows, int archiveNumber);

// The new index: the bytes before the group (record total updated), the new
// group, then every byte after the old group. Fails when the total would
// exceed 65535.
Result<Bytes> SpliceIndex(ByteSpan fat, const FatLayout& layout, GroupLocation group,
                          ByteSpan newGroup, const std::string& archiveName,
                          const std::string& fatPath);

// Replaces fifa.fat in the data folder by `newFat` so that it is never left
// half-written: fails at once when fifa.fat cannot be opened for writing
// (the game holds it, or it is read-only), writes and flushes fifa.fat.new,
// replaces fifa.fat.bak by a complete copy of the current index (through
// fifa.fat.bak.new), then renames the new file over fifa.fat. On failure
// fifa.fat is unchanged, fifa.fat.bak is the old backup or a complete copy
// of fifa.fat, no temporary file is left, and the error says so.
Status ReplaceIndexFile(FileSystem& fs, const std::string& dataFolder, ByteSpan newFat);

// What a quick build did.
struct QuickBuildReport {
  std::string archive;            // its name
  int archiveNumber = 0;          // its slot in fifa.fat
  std::size_t entries = 0;        // in the archive: the records written
  std::size_t recordsBefore = 0;  // the archive's records the index held
  std::size_t firstRecord = 0;    // where its group lies among the records
  std::size_t indexRecords = 0;   // records of the whole new index
  std::uint64_t archiveBytesRead = 0;
  ScannedEntries rows;            // the scan's rows, by table index
};

// The quick build of one archive of the data folder: loads the archive
// list, scans the archive, locates its group, writes the companion file and
// replaces fifa.fat by the index with the new group (keeping the previous
// index as fifa.fat.bak). Errors, by kind: NotListed (the archive is not in
// the list; the message says why), GroupUnclear, OutOfLimits, Truncated
// and Malformed (the index or the archive), NotFound, ReadFailed and
// WriteFailed (the disk; fifa.fat is then unchanged). Nothing is written
// unless the scan, the group and the new total all check out.
Result<QuickBuildReport> QuickBuild(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName);

// The same with the archive's table read already (ReadIndexedTable), as the
// import reads it once for its own check and this build. A table read from
// another version of the archive (its length or last change differ) is
// read again.
Result<QuickBuildReport> QuickBuild(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                                    const IndexedTable& table);

// Everything the quick build reads and checks before it writes, on the
// files as they are now (fifa.fat, the archive's place in its list and its
// group, the archive's table and entries), with room for `added` records
// more than the archive holds now: a run checks this before it changes the
// archive, so that a fifa.fat the build would refuse stops it while
// nothing is changed. The errors are the build's. Never writes.
Status CheckQuickBuild(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                       const IndexedTable& table, std::size_t added);

// Status texts of a build queue.
inline constexpr char kQuickBuildReady[] = "QFAT Ready";
inline constexpr char kQuickBuilding[] = "Quick building ";

// Quick builds of several archives in the given order, as the command line
// queues them: each starts when the one before has written the index. The
// queue stops at the first failure.
struct QuickBuildQueue {
  std::vector<QuickBuildReport> built;
  // "QFAT Ready" after the last build that wrote the index, "Quick
  // building <name>" while a build that failed was running, empty when none
  // started.
  std::string status;
  std::optional<Error> error;
};
QuickBuildQueue RunQuickBuilds(FileSystem& fs, const std::string& dataFolder, const std::vector<std::string>& archives);

}  // namespace tarvex
