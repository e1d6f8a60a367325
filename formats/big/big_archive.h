// The game's BIG archives (ZBIG): their header and table of contents, and
// the one reader of them.
//
// Layout, numbers big-endian unless said otherwise:
//   0   kind, 4 characters: "BIGF" ("BIG4" and "BIGH" have the same table)
//   4   total size, 32-bit: we write it little-endian, other tools
//       big-endian, so no reader relies on it
//   8   entry count, 32-bit
//   12  header length, 32-bit: where the table's space ends and the data
//       area begins
//   16  the table of contents, one entry per archived file, back to back:
//       data offset (32-bit), data size (32-bit), the name ended by a zero
//       byte; the next entry begins right after that zero byte.
//
// Everything that reads an archive reads its table here: the archive tools
// (gfxpak -p, ea, unpack), the import's check and the game's textures in
// the slots through ReadBigTable; the index engine through
// ReadIndexedTable, a view of the same reading. The in-place update of
// gfxpak -p (big_update.h) is the one writer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/big/big_limits.h"
#include "platform/files.h"

namespace tarvex {

// One entry of a table of contents.
struct BigEntry {
  std::uint32_t offset = 0;  // of the entry's data in the archive
  std::uint32_t size = 0;    // of its data
  std::string name;          // one character per stored byte
};

// An archive's header and table of contents.
struct BigTable {
  std::string kind = "BIGF";  // the header's first 4 bytes, kept by an update
  // Bytes 4-7 as stored, read little-endian; other tools write them
  // big-endian, so nothing is taken from this when reading.
  std::uint32_t totalSize = 0;
  std::uint32_t headerLength = 0;
  std::vector<BigEntry> entries;
};

// The most bytes one table entry can take: two numbers, name, zero byte.
inline constexpr std::size_t kMaxTocEntryBytes = 8 + kBigMaxNameLength + 1;
// The positions, in table order, of the entries named exactly `name`. The
// game finds a file by the hash of its exact name, so letter case, folders
// and every other character count; an archive may hold a name more than
// once, and every copy is found. Everything that looks for a package in an
// archive looks here.
std::vector<std::size_t> FindEntries(const std::vector<BigEntry>& entries, std::string_view name);

// An archive of 32 bytes or less is not usable.
inline constexpr std::uint64_t kMinUsableArchiveSize = 33;

// An archive as the reader reads it: through a file open for access at any
// offset, either given (the in-place update holds the archive open) or
// opened by path at the first read and kept open for the later ones.
// Counts the bytes it reads.
class BigFile {
 public:
  BigFile(FileSystem& fs, std::string path, std::uint64_t size);
  BigFile(RandomAccessFile& file, std::string name, std::uint64_t size);

  const std::string& name() const { return name_; }
  std::uint64_t size() const { return size_; }
  std::uint64_t bytesRead() const { return bytesRead_; }

  // Up to `length` bytes from `offset`: fewer at the end of the archive,
  // none past it. Fails when the file turns out shorter than its length.
  Result<Bytes> Read(std::uint64_t offset, std::size_t length);

 private:
  FileSystem* fs_ = nullptr;                // opens name_ when file_ is not yet open
  std::unique_ptr<RandomAccessFile> opened_;
  RandomAccessFile* file_ = nullptr;
  std::string name_;
  std::uint64_t size_ = 0;
  std::uint64_t bytesRead_ = 0;
};

// Reads and checks the header and the table of contents, and nothing of
// the data: the 16 header bytes, then the table in growing pieces within
// the header length. Fails, saying why, for a header that says neither
// BIGF, BIG4 nor BIGH (Malformed), a header length that does not fit the
// file (Malformed), archives of 2 GiB or more and counts beyond 32767
// (OutOfLimits), a count the table's space cannot hold, names longer than
// 102 characters, and entries whose data lies outside the data area.
Result<BigTable> ReadBigTable(BigFile& file);
Result<BigTable> ReadBigTable(FileSystem& fs, const std::string& path);
Result<BigTable> ReadBigTable(RandomAccessFile& file, const std::string& name);

// The table of contents as the index engine reads it.
//
// The engine sees an archive as the game's own index build does, which
// differs from ReadBigTable in three ways: the entry count is the 16-bit
// number in header bytes 10 and 11 (the low half of the 32-bit count, so
// the two agree for every archive of fewer than 65536 entries); the kind
// and the header length are not looked at, so the table is walked as far
// as the count takes it, within the archive followed by one zero byte (a
// read may take that byte, never go beyond it); and the entries are passed
// on as they are, their data looked at by the scan. Both views walk the
// table alike (WalkToc: at most 32767 entries, names of at most 102
// characters, an empty name taken as stored) and read it in the same
// growing pieces.
struct IndexedTable {
  std::vector<BigEntry> entries;
  FileStamp stamp;              // of the archive when it was read
  std::uint64_t bytesRead = 0;  // of the archive
};

// Reads the header and the table of `path` as the engine sees them.
// `checkCount`, when given, may refuse the count before the table is read.
// Fails, naming the archive, for archives of 2 GiB or more, counts beyond
// 32767, a table that runs past the end and names longer than 102
// characters.
Result<IndexedTable> ReadIndexedTable(FileSystem& fs, const std::string& path,
                                      const std::function<Status(int count)>& checkCount = {});

// Up to `length` bytes from `offset` as the engine reads them: the archive
// followed by one zero byte; nothing from beyond that byte.
Result<Bytes> ReadIndexedBytes(BigFile& file, std::uint64_t offset, std::size_t length);

// The engine's entry count, from header bytes 10 and 11 (`header` holds at
// least the archive's first 12 bytes). `archiveName` names the file in the
// error when the header is too short.
Result<std::uint16_t> ReadArchiveCount(ByteSpan header, const std::string& archiveName);

// Walks `count` entries from offset 16 of `archive` (the archive's first
// bytes, at least up to the end of its table). Fails, naming the archive
// and the entry, when the count is beyond 32767, an entry runs past the end
// of `archive`, or a name is longer than 102 characters. An empty name is
// taken as it is stored: the next entry starts right after its zero byte.
Result<std::vector<BigEntry>> WalkToc(ByteSpan archive, int count, const std::string& archiveName);

// The archive's size when it is usable: it exists, opens for writing with
// reading and writing shared, is more than 32 bytes and less than 2 GiB
// long. Otherwise an error that says why.
Result<std::uint64_t> UsableArchiveSize(FileSystem& fs, const std::string& path);
bool IsUsableArchive(FileSystem& fs, const std::string& path);

}  // namespace tarvex
