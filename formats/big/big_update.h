// Storing files in a BIG archive in place, without rewriting it (gfxpak -p);
// the layout is in big_archive.h.
//
// An update never leaves the archive inconsistent: new and moved data go
// into space no entry uses (gaps first, then the end of the file) and are
// flushed before the header and table that point at them are written, in
// one write from offset 0. Existing entries keep their positions in the
// table (the game's index refers to them by position); new names are added
// at the end.
// When the larger table would cover the first data, just the entries in the
// way move; the table's space grows up to the next multiple of 2 KiB where
// that moves nothing more. Empty entries point into the data area, as
// other readers insist. The work depends on the size of the table and the
// new data, never on the size of the archive.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/big/big_archive.h"
#include "platform/files.h"

namespace tarvex {

// Bytes the header and table take for these entries.
std::uint64_t BigTableEnd(const std::vector<BigEntry>& entries);
// Bytes EncodeBigTable writes for the table: its entries, or its header
// length when that is more. An update writes these from offset 0.
std::uint64_t BigTableBytes(const BigTable& table);

// Header and table; the header length written is table.headerLength, the
// total size table.totalSize, little-endian.
Bytes EncodeBigTable(const BigTable& table);

struct BigPackage {
  std::string name;
  Bytes data;
};

// Where things go, computed from the table alone.
struct BigPlan {
  struct Move {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::uint32_t size = 0;
  };
  struct Place {
    std::size_t package = 0;  // index into the package list
    std::uint32_t to = 0;
    std::uint32_t size = 0;
  };
  std::vector<Move> moves;    // existing data out of the way of the table
  std::vector<Place> places;  // new data
  BigTable table;             // the table to write afterwards
  std::uint64_t fileSize = 0;
  int replaced = 0;
  int added = 0;
};

// A package as the plan sees it: its name and its size, its data read later.
struct BigPackageSize {
  std::string name;
  std::uint64_t size = 0;
};
std::vector<BigPackageSize> SizesOf(const std::vector<BigPackage>& packages);

Result<BigPlan> PlanBigUpdate(const BigTable& table, std::uint64_t fileSize, const std::vector<BigPackageSize>& packages,
                              const std::string& what);
Result<BigPlan> PlanBigUpdate(const BigTable& table, std::uint64_t fileSize, const std::vector<BigPackage>& packages,
                              const std::string& what);

// A part of a file.
struct ByteRange {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  bool operator==(const ByteRange&) const = default;
};

// The ranges of the archive as it is (`fileSize` bytes) that carrying out
// `plan` writes over: the new table's space, the gaps that take moved or
// new data; what the plan writes past the end is no range. Ascending and
// apart, so that keeping their bytes and the size is enough to put the
// archive back.
std::vector<ByteRange> OverwrittenRanges(const BigPlan& plan, std::uint64_t fileSize);

// The plan for the archive as it is (its table read with ReadBigTable):
// what UpdateBigArchive, and so gfxpak -p, will do.
Result<BigPlan> PlanBigUpdate(RandomAccessFile& file, const std::vector<BigPackageSize>& packages,
                              const std::string& what);
Result<BigPlan> PlanBigUpdate(RandomAccessFile& file, const std::vector<BigPackage>& packages, const std::string& what);

// Reads the table (ReadBigTable), plans, writes and flushes the data, then
// header and table.
Result<BigPlan> UpdateBigArchive(RandomAccessFile& file, const std::vector<BigPackage>& packages, const std::string& what);

// The table without the entries named `names` (exactly), as RemoveBigEntries
// writes it: padded with zero bytes to what the table took.
Bytes EncodeBigTableWithout(const BigTable& table, const std::vector<std::string>& names);

// Takes the entries named `names` (exactly) out of the table: the table is
// written again without them, in one write from offset 0, padded with zero
// bytes over what the old table took; the header length and the data stay
// where they are. Taking out the last entries keeps every other entry's
// position. Returns the names taken out, in table order.
Result<std::vector<std::string>> RemoveBigEntries(RandomAccessFile& file, const std::vector<std::string>& names,
                                                  const std::string& what);

}  // namespace tarvex
