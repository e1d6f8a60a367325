// fifa.fat, the game's archive index, and the archive list the loader
// builds from it.
//
// Little-endian throughout. Bytes 0-11 and slot 0 are carried over as they
// are; slots 1 to 98 (12 + 16 * n) name the archives; bytes 1604-1605 hold
// the record total N; 12-byte records follow from 1608, grouped by archive
// in slot order; the file ends with four 0xFF bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "layout/game_files.h"
#include "platform/files.h"

namespace tarvex {

inline constexpr std::size_t kFatSlotBase = 12;
inline constexpr std::size_t kFatSlotSize = 16;
inline constexpr int kFirstArchiveSlot = 1;
inline constexpr int kLastArchiveSlot = 98;
inline constexpr std::size_t kMaxSlotNameLength = 101;
inline constexpr std::size_t kFatTotalOffset = 1604;
inline constexpr std::size_t kFatRecordsOffset = 1608;
inline constexpr std::size_t kFatRecordSize = 12;
inline constexpr std::size_t kFatEndMarkSize = 4;
inline constexpr std::size_t kMaxFatRecords = 65535;
// The loader needs the file to reach the record total.
inline constexpr std::size_t kFatMinLoadSize = 1606;
// Bytes the loader reads of each archive.
inline constexpr std::size_t kArchiveProbeSize = 17;

// One 12-byte index record: hash (u32 LE), tocIndex (u16 LE), +6 unused,
// +7 archive number in bits 0-6 and the compressed mark in bit 7, size
// (u24 LE), +11 unused.
using FatEntry = std::array<std::uint8_t, kFatRecordSize>;

inline constexpr std::uint8_t kPackedMark = 0x80;
inline constexpr std::uint8_t kArchiveNumberMask = 0x7F;

// Where the size an index record holds for an entry comes from.
enum class IndexSizeSource {
  Table,              // the data size in the archive's table of contents
  CompressionHeader,  // the uncompressed size of a RefPack stream's header
  Override,           // a fixed size for entries of that name
};

// What the index record of one archive entry holds, as the scan derives it
// (archive_scan.h).
struct ScannedEntry {
  std::string name;
  std::uint32_t hash = 0;  // HashValue(name)
  // The index size: all 32 bits of a table size are kept, the record takes
  // the low 24.
  std::uint32_t size = 0;
  IndexSizeSource sizeSource = IndexSizeSource::Table;
  bool packed = false;  // the record marks the entry compressed
  bool operator==(const ScannedEntry&) const = default;
};

// Encodes `row` as the record of the entry at `tocIndex` of archive
// `archiveNumber` into `record`, leaving bytes +6 and +11 as they are. Two
// entries of the game carry a fixed hash instead of their own.
Status EncodeRecord(const ScannedEntry& row, int tocIndex, int archiveNumber, FatEntry& record);

// What one index record says, read back: the fields EncodeRecord writes.
struct IndexRecord {
  std::uint32_t hash = 0;
  int tocIndex = 0;
  int archiveNumber = 0;
  bool packed = false;
  std::uint32_t size = 0;  // the low 24 bits of the entry's size
  bool operator==(const IndexRecord&) const = default;
};
IndexRecord DecodeRecord(const FatEntry& record);

// The `k`-th record of fifa.fat as read (`fat`), within its layout's
// total; fails when the file is cut off before it.
Result<FatEntry> RecordAt(ByteSpan fat, std::size_t k, const std::string& fatPath);

// The name in archive slot `slot`: the bytes from 12 + 16 * slot up to the
// first zero byte, at most 101 of them (a long name runs on into the next
// slot). Fails when the file ends before the name does.
Result<std::string> ReadSlotName(ByteSpan fat, int slot, const std::string& fatPath);

// The record total and where the records end, checked against the length.
struct FatLayout {
  std::size_t total = 0;       // N
  std::size_t recordsEnd = 0;  // 1608 + 12 * N
};
Result<FatLayout> ReadFatLayout(ByteSpan fat, const std::string& fatPath);

// One usable archive of the archive list.
struct ArchiveListItem {
  std::string name;
  int count = 0;  // entry count from the archive's header
  int slot = 0;   // its slot in fifa.fat, 1 to 98
  std::string Text() const;  // "zdata_04.big-1234"
};

// A named archive that the list leaves out, and why.
struct LeftOutArchive {
  int slot = 0;
  std::string name;
  std::string why;
  ErrorKind kind = ErrorKind::Malformed;  // of the error that left it out: the disk's, or the archive's own
  std::string Text() const;  // "archive slot 3 (zdata_04.big): why"
};

// What loading the index finds: the usable archives in slot order, why the
// others were left out, and whether the load ran to its end.
struct ArchiveList {
  std::vector<ArchiveListItem> items;
  std::vector<LeftOutArchive> leftOut;
  // Why the load stopped early (the index missing or cut off, a slot name
  // running off its end); the items found before stay.
  std::optional<Error> stoppedEarly;

  bool complete() const { return !stoppedEarly; }
  std::size_t Total() const;  // entries of all listed archives
  const ArchiveListItem* Find(const std::string& name) const;
};

// Reads fifa.fat in the data folder and lists its usable archives; of each
// archive it reads only the first 17 bytes. Never writes.
ArchiveList LoadIndex(FileSystem& fs, const std::string& dataFolder);

// The same for fifa.fat as read already (or the reason it could not be).
ArchiveList ListArchives(FileSystem& fs, const std::string& dataFolder, const Result<Bytes>& fat);

// Where item `index` of the list has its group of records, as the list
// places the groups one after another: the group's first byte, its length,
// where the rest of the index begins, and the length of the index file
// (given; -1 when it could not be read).
struct GroupPositions {
  std::int64_t start = 0;
  std::int64_t length = 0;
  std::int64_t tail = 0;
  std::int64_t total = 0;
};
GroupPositions PositionsOf(const ArchiveList& list, std::size_t index, std::int64_t indexFileSize);

}  // namespace tarvex
