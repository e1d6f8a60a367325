// Builders of synthetic game files: BIG archives and fifa.fat indexes laid
// out as the game lays them out. Used by the tests, the benchmark and the
// command line's example generator.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "index/index_file.h"

namespace tarvex::synth {

struct ArchiveFile {
  std::string name;
  Bytes data;
};

// A whole archive: header, table of contents, then each file's data back to
// back in table order.
Bytes MakeArchive(const std::vector<ArchiveFile>& files);

struct TocRow {
  std::uint32_t dataOffset = 0;
  std::uint32_t dataSize = 0;
  std::string name;
};

// The header and table of contents of an archive whose data the caller
// places; `archiveSize` goes into the header's size field.
Bytes MakeArchiveHead(const std::vector<TocRow>& rows, std::uint32_t archiveSize);

// Bytes that begin like a RefPack stream of `unpackedSize` bytes.
Bytes RefPackData(std::uint32_t unpackedSize, std::size_t length = 16);

// A record of archive `archiveNumber` for table index `tocIndex`, its hash
// field holding `hash`.
FatEntry MakeRecord(int archiveNumber, int tocIndex, std::uint32_t hash, std::uint32_t size = 0);

// `count` records of one archive, table indexes 0 to count - 1, with hashes
// that tell the archive apart (the archive number in the top byte).
std::vector<FatEntry> MakeGroup(int archiveNumber, int count);

// A fifa.fat: the named slots (slot number, name), the records, the record
// total and the end mark. Header bytes 0-11 and slot 0 hold a recognisable
// pattern so tests can see they are carried over.
Bytes MakeFatIndex(const std::vector<std::pair<int, std::string>>& slots,
                   const std::vector<FatEntry>& records);

}  // namespace tarvex::synth
