// What an archive update overwrites, kept before it starts, so that the
// archive can be put back to the byte: after a crash or a power cut that
// tore the update (the repair), or, run after run, to the archive as it was
// before the first import (putting all the game's own boots back).
//
// Each run that changes zdata_04.big keeps one file,
// originals\zdata_04.big.ranges\NNNNNN.ranges (oldest first): the bytes
// of every range its update writes over (OverwrittenRanges of its plan:
// the table's space, the gaps that take data), the archive's size before,
// and the archive before and after as a mark of its table (the table's
// bytes and their SHA-256) with its size. The file is written whole and
// flushed before the archive changes.
//
// The file, little-endian:
//   "TVXRANGE", u32 version 1, u32 flags (bit 0: the first import's run,
//   the one that kept fifa.fat),
//   before: u64 size, u64 table bytes, 32-byte SHA-256 of the table,
//   after: the same,
//   u32 range count, then per range u64 offset and u64 length
//   (ascending, apart, inside the size before),
//   the ranges' bytes one after another,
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
struct KeptRanges {
  bool firstImport = false;  // the run that kept the game's fifa.fat
  ArchiveState before;
  ArchiveState after;
  std::vector<KeptRange> ranges;
  std::uint64_t DataBytes() const;
};

// Limits of the reader: a table of 32767 entries takes some 9 MB; ranges
// are few (the table and one gap per stored or moved entry).
inline constexpr std::uint32_t kMaxKeptRanges = 100000;
inline constexpr std::uint64_t kMaxKeptBytes = std::uint64_t{1} << 31;

Bytes EncodeKeptRanges(const KeptRanges& kept);
// Fails (Malformed, Truncated or OutOfLimits) for a file that is not one,
// cut off, or whose checksum does not match.
Result<KeptRanges> ParseKeptRanges(ByteSpan data, const std::string& what);
// How long the file for these ranges is: for the free-space check.
std::uint64_t KeptRangesFileBytes(const std::vector<ByteRange>& ranges);

// The runs whose kept ranges are there, oldest first.
std::vector<int> KeptRangeRuns(FileSystem& fs, const GameFiles& paths);
Result<KeptRanges> ReadKeptRanges(FileSystem& fs, const GameFiles& paths, int run);

struct KeepRangesReport {
  int run = 0;  // the file's number
  std::uint64_t bytesRead = 0;
  std::uint64_t bytesWritten = 0;
};
// Reads `ranges` of the archive (open, as it is before the update, of
// `before.size` bytes) and writes them as the next run's file, flushed.
Result<KeepRangesReport> KeepOverwrittenRanges(FileSystem& fs, const GameFiles& paths, RandomAccessFile& archive,
                                               const ArchiveState& before, const ArchiveState& after,
                                               const std::vector<ByteRange>& ranges, bool firstImport);

// Keeps what carrying out `plan` (made on the archive as it is now)
// overwrites, with the archive's state before and after; `tableAfter` is
// the table the run writes last (EncodeBigTable of the plan's, or less the
// entries a restore takes out).
struct KeptUpdate {
  KeepRangesReport report;
  ArchiveState after;
  std::size_t ranges = 0;
  std::uint64_t rangeBytes = 0;
};
Result<KeptUpdate> KeepRangesOfUpdate(FileSystem& fs, const GameFiles& paths, const BigPlan& plan, ByteSpan tableAfter,
                                      bool firstImport);

// Which of the two the archive is, by its table.
enum class ArchiveMatch { Before, After, Neither };
Result<ArchiveMatch> MatchArchive(RandomAccessFile& archive, const KeptRanges& kept);

// Puts the kept ranges back and the size before, so that the archive is
// the one before the update: the range at offset 0 (the table, and the
// data of entries the update moved out of its way) first and flushed, so
// that a stop after it leaves the old table over the old places; then the
// others; then the size.
Status PutRangesBack(RandomAccessFile& archive, const KeptRanges& kept);

}  // namespace tarvex
