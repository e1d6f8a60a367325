// Storing files in a BIG archive in place, without rewriting it.
//
// Layout: the kind ("BIGF"; "BIG4" and "BIGH" have the same table), the
// total size (32-bit; we write it little-endian, other tools big-endian,
// and no reader may rely on it), the entry count and the header length
// (both 32-bit big-endian; the header length is where the table's space
// ends and the data area begins), then the table of contents from offset
// 16: per entry the data offset and size (32-bit big-endian) and the name
// ended by a zero byte.
//
// An update never leaves the archive inconsistent: new and moved data go
// into space no entry uses (gaps first, then the end of the file) and are
// flushed before the header and table that point at them are written, in
// one write from offset 0. Existing entries keep their positions in the table (the
// game's index refers to them by position); new names are added at the end.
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
#include "formats/big/big_limits.h"
#include "platform/files.h"

namespace tarvex {

struct BigEntry {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::string name;
};

struct BigHead {
  std::string kind = "BIGF";  // the header's first 4 bytes, kept by an update
  // Bytes 4-7 as stored, read little-endian; other tools write them
  // big-endian, so nothing is taken from this when reading.
  std::uint32_t totalSize = 0;
  std::uint32_t headerLength = 0;
  std::vector<BigEntry> entries;
};

// The header length from the first 16 bytes, checked against the file size:
// how many bytes ParseBigHead needs. Fails for a header that says neither
// BIGF, BIG4 nor BIGH.
Result<std::uint32_t> BigHeaderLength(ByteSpan first16, std::uint64_t fileSize, const std::string& what);

// Parses header and table from the archive's first headerLength bytes and
// checks that every entry's data lies inside the file and after the table.
Result<BigHead> ParseBigHead(ByteSpan head, std::uint64_t fileSize, const std::string& what);

// Bytes the header and table take for these entries.
std::uint64_t BigTableEnd(const std::vector<BigEntry>& entries);

// Header and table; the header length written is head.headerLength, the
// total size head.totalSize, little-endian.
Bytes EncodeBigHead(const BigHead& head);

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
  };
  std::vector<Move> moves;    // existing data out of the way of the table
  std::vector<Place> places;  // new data
  BigHead head;               // the table to write afterwards
  std::uint64_t fileSize = 0;
  int replaced = 0;
  int added = 0;
};

Result<BigPlan> PlanBigUpdate(const BigHead& head, std::uint64_t fileSize, const std::vector<BigPackage>& packages,
                              const std::string& what);

// Reads the table, plans, writes and flushes the data, then header and table.
Result<BigPlan> UpdateBigArchive(RandomAccessFile& file, const std::vector<BigPackage>& packages, const std::string& what);

// Reads and parses the header and table of an open archive.
Result<BigHead> ReadBigHead(RandomAccessFile& file, const std::string& what);
// The same through the file port without opening the archive for longer
// than a read: its first 16 bytes, then the table; nothing of the data.
Result<BigHead> ReadBigHead(FileSystem& fs, const std::string& path);

}  // namespace tarvex
