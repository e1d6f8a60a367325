// What an archive update overwrites, kept before it starts, so that the
// archive can be put back to the byte: after a crash or a power cut that
// tore the update (the repair), or, run after run, to the archive as it was
// before the first import (putting all the game's own boots back).
//
// Each run that changes zdata_04.big keeps one file,
// originals\zdata_04.big.ranges\NNNNNN.ranges (oldest first): the bytes
// of every range its update writes over (OverwrittenRanges of its plan:
// the table's space, the gaps that take data), the archive's size before,
// the archive before and after as a mark of its table (the table's bytes
// and their SHA-256) with its size, and the bytes of each table the run
// writes, in order. The file is written whole and flushed before the
// archive changes. With the tables, a table that is neither the old nor
// the new one is told apart: torn by the run's own write (each of its
// bytes the old or a planned one) or laid out by someone else.
//
// The file, little-endian:
//   "TVXRANGE", u32 version (2; 1 in files of older installs), u32 flags
//   (bit 0: the first import's run, the one that kept fifa.fat; bit 1,
//   version 2 only: the archive was found in a layout the run did not
//   plan, so its ranges are not to go back and the file holds none),
//   before: u64 size, u64 table bytes, 32-byte SHA-256 of the table,
//   after: the same,
//   u32 range count, then per range u64 offset and u64 length
//   (ascending, apart, inside the size before),
//   version 2: u32 table count (at most kMaxKeptTables), then per table
//   its u64 length,
//   the ranges' bytes one after another, then (version 2) the tables'
//   bytes one after another,
//   the SHA-256 of everything before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "base/sha256.h"
#include "formats/big/big_update.h"
#include "layout/game_files.h"
#include "platform/files.h"

namespace tarvex {

// An archive's table told apart by content: its first `bytes` bytes and
// their digest.
struct TableMark {
  std::uint64_t bytes = 0;
  Sha256Digest digest{};
  bool operator==(const TableMark&) const = default;
};
// The archive as a whole: its size and its table.
struct ArchiveState {
  std::uint64_t size = 0;
  TableMark table;
  bool operator==(const ArchiveState&) const = default;
};

// The mark of a table as EncodeBigTable writes it.
TableMark MarkOfTable(ByteSpan encoded);
// The mark of the first `bytes` bytes of the file as it is (of fewer when
// it is shorter, which then matches no mark of `bytes`).
Result<TableMark> ReadTableMark(RandomAccessFile& file, std::uint64_t bytes);
// The archive's size and the mark of the table its header describes; fails
// when the table does not read.
Result<ArchiveState> ReadArchiveState(RandomAccessFile& file, const std::string& what);

struct KeptRange {
  std::uint64_t offset = 0;
  Bytes data;
};
inline constexpr std::uint32_t kKeptRangesVersion = 2;
struct KeptRanges {
  bool firstImport = false;  // the run that kept the game's fifa.fat
  ArchiveState before;
  ArchiveState after;
  std::vector<KeptRange> ranges;
  // The tables the run writes from offset 0, in order (none in a file of
  // version 1).
  std::vector<Bytes> tables;
  // The archive was found in a layout the run did not plan: nothing to put
  // back (version 2).
  bool otherLayout = false;
  std::uint32_t version = kKeptRangesVersion;  // the file's, kept when written again
  std::uint64_t DataBytes() const;
};

// Limits of the reader: a table of 32767 entries takes some 9 MB; ranges
// are few (the table and one gap per stored or moved entry).
inline constexpr std::uint32_t kMaxKeptRanges = 100000;
inline constexpr std::uint64_t kMaxKeptBytes = std::uint64_t{1} << 31;
// A run writes one table, a restore two (the update's, then the one
// without the entries it takes out).
inline constexpr std::uint32_t kMaxKeptTables = 4;

Bytes EncodeKeptRanges(const KeptRanges& kept);
// Fails (Malformed, Truncated or OutOfLimits) for a file that is not one,
// cut off, or whose checksum does not match.
Result<KeptRanges> ParseKeptRanges(ByteSpan data, const std::string& what);
// How long the file for these ranges and tables is: for the free-space
// check.
std::uint64_t KeptRangesFileBytes(const std::vector<ByteRange>& ranges, const std::vector<Bytes>& tables = {});

// The runs whose kept ranges are there, oldest first.
std::vector<int> KeptRangeRuns(FileSystem& fs, const GameFiles& paths);
Result<KeptRanges> ReadKeptRanges(FileSystem& fs, const GameFiles& paths, int run);

struct KeepRangesReport {
  int run = 0;  // the file's number
  std::uint64_t bytesRead = 0;
  std::uint64_t bytesWritten = 0;
};
// Keeps what carrying out `plan` (made on the archive as it is now)
// overwrites, with the archive's state before and after, as the next run's
// file, flushed. `tables` are the tables the run writes from offset 0, in
// order (EncodeBigTable of the plan's; a restore's then less the entries
// it takes out); the last is the table after.
struct KeptUpdate {
  KeepRangesReport report;
  ArchiveState before, after;
  std::size_t ranges = 0;
  std::uint64_t rangeBytes = 0;
};
Result<KeptUpdate> KeepRangesOfUpdate(FileSystem& fs, const GameFiles& paths, const BigPlan& plan,
                                      std::vector<Bytes> tables, bool firstImport);

// Writes the run's file again without its ranges and marked otherLayout:
// the archive is not one its ranges can go back over.
Status MarkOtherLayout(FileSystem& fs, const GameFiles& paths, int run);

// Which of the two the archive is, by its table.
enum class ArchiveMatch { Before, After, Neither };
Result<ArchiveMatch> MatchArchive(RandomAccessFile& archive, const KeptRanges& kept);

// What a table that is neither the old nor the new one is.
enum class ArchiveFound {
  Before,
  After,
  Torn,         // by the run's own write: its ranges go back
  OtherLayout,  // a whole table the run did not plan, inside the file
  Unreadable,   // neither torn by the run nor a table that reads
};
// Every byte of the region the run's tables are written to is the old or
// a planned one: the run's own write, torn. A file of version 1 has no
// tables: a table that reads whole is taken as another layout, one that
// does not as torn (putting the ranges back cannot harm it more).
Result<ArchiveFound> FindArchive(RandomAccessFile& archive, const KeptRanges& kept, const std::string& what);

// Puts the kept ranges back and the size before, so that the archive is
// the one before the update: the range at offset 0 (the table, and the
// data of entries the update moved out of its way) first and flushed, so
// that a stop after it leaves the old table over the old places; then the
// others; then the size.
Status PutRangesBack(RandomAccessFile& archive, const KeptRanges& kept);

}  // namespace tarvex
