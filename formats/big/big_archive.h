// The table of contents of the game's BIG archives (ZBIG).
//
// An archive begins with a 16-byte header whose bytes 10 and 11 hold the
// entry count (big-endian); the table of contents follows at offset 16,
// one entry per archived file, back to back: dataOffset (u32 BE), dataSize
// (u32 BE) and the name ended by a zero byte. The system never writes an
// archive; it reads the header for the loader and walks the table for the
// index build. Of the header it reads the count alone: archives that say
// BIGF, BIG4 or BIGH (big_update.h, the family tools' side) all have this
// table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/big/big_limits.h"
#include "platform/files.h"

namespace tarvex {

// The most bytes one table entry can take: two numbers, name, zero byte.
inline constexpr std::size_t kMaxTocEntryBytes = 8 + kBigMaxNameLength + 1;
// An archive of 32 bytes or less is not usable.
inline constexpr std::uint64_t kMinUsableArchiveSize = 33;

// One walked entry of a table of contents.
struct TocEntry {
  std::int16_t tocIndex = 0;       // position in the table, from 0
  std::int32_t entryPosition = 0;  // offset of the entry's first byte in the archive
  std::uint32_t dataOffset = 0;
  std::uint32_t dataSize = 0;
  std::string name;  // one character per stored byte
};

// The archive's size when it is usable: it exists, opens for writing with
// reading and writing shared, is more than 32 bytes and less than 2 GiB
// long. Otherwise an error that says why.
Result<std::uint64_t> UsableArchiveSize(FileSystem& fs, const std::string& path);
bool IsUsableArchive(FileSystem& fs, const std::string& path);

// The entry count from header bytes 10 and 11. `archiveName` names the file
// in the error when the header is too short.
Result<std::uint16_t> ReadArchiveCount(ByteSpan header, const std::string& archiveName);

// Walks `count` entries from offset 16 of `archive` (the archive's first
// bytes, at least up to the end of its table). Fails, naming the archive
// and the entry, when the count is beyond 32767, an entry runs past the end
// of `archive`, or a name is longer than 102 characters. An empty name is
// taken as it is stored: the next entry starts right after its zero byte.
Result<std::vector<TocEntry>> WalkToc(ByteSpan archive, int count, const std::string& archiveName);

}  // namespace tarvex
