// The per-entry work of the index build: the scan derives, for every entry
// of one archive, the values the index stores (name, hash text, size text,
// compressed flag) and writes the archive's header companion file (.bh);
// EncodeRecord encodes one derived entry as a 12-byte fifa.fat record.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/big/big_archive.h"
#include "index/index_file.h"

namespace tarvex {

// The values derived for one archive entry, all as text.
struct ScannedEntry {
  std::string name;
  std::string hash;      // ten hexadecimal digits
  std::string sizeText;  // byte pairs, least significant first: 8 digits from
                         // the table, 6 from a compression header or a rule
  std::string packed;    // "1" or "0"
  bool operator==(const ScannedEntry&) const = default;
};

// Row k describes the entry with tocIndex k.
using ScannedEntries = std::vector<ScannedEntry>;

// Fixed index sizes by the beginning of an entry's name, applied in order
// to every entry so that a later match overrides an earlier one.
struct SizeOverrideRule {
  const char* prefix;
  const char* sizeText;
  const char* packed;  // nullptr: unchanged
};
extern const std::array<SizeOverrideRule, 39> kSizeOverrideTable;

// Two entries whose records carry a fixed hash instead of their own.
struct FixedIndexHash {
  const char* name;
  const char* hashText;
};
extern const std::array<FixedIndexHash, 2> kFixedIndexHashes;

// The companion file's two 16-bit length fields describe at most this many
// entries (16 + 8 * 8189 = 65528 bytes).
inline constexpr int kMaxCompanionEntries = 8189;

// Applies the size override rules to a derived entry.
void ApplySizeOverrides(ScannedEntry& entry);

// Derives one entry. `data` holds the first bytes of the entry's data (up to
// five; a compressed stream needs all five, any other only two). Fails when
// a byte the derivation needs is missing.
Result<ScannedEntry> DeriveEntry(const TocEntry& toc, ByteSpan data);

// The companion file's name: the archive's name less its last four
// characters, then ".bh" ("zdata_04.big" gives "zdata_04.bh").
Result<std::string> CompanionFileName(const std::string& archiveName);

// An archive's table of contents as the scan reads it.
struct ArchiveToc {
  std::uint64_t fileSize = 0;
  Bytes toc;  // the header and the table (and little more)
  std::vector<TocEntry> entries;
  std::uint64_t bytesRead = 0;
};

// Reads the header and the table of contents of the archive at `path`, and
// no entry's data: the table in growing pieces, as far as the header's
// count needs. `checkCount`, when given, may refuse the count before the
// table is read. Fails, naming the archive, for archives of 2 GiB or more,
// counts beyond 32767, a table that runs past the end and names longer than
// 102 characters.
Result<ArchiveToc> ReadArchiveToc(FileSystem& fs, const std::string& path,
                                  const std::function<Status(int count)>& checkCount = {});

struct ArchiveScan {
  ScannedEntries rows;
  Bytes companion;             // the header companion file, 16 + 8 * n bytes
  std::uint64_t bytesRead = 0;  // of the archive
};

// Scans `archiveName` in the data folder without writing anything. Reads
// the header, the table of contents and the first five bytes of each
// non-empty entry's data, never the whole archive. The archive reads as if
// one zero byte followed it; reads further than that fail. Fails, naming
// the archive and what is wrong, for archives of 2 GiB or more, counts
// beyond 8189 (which the companion file cannot describe), a table that runs
// past the end, names longer than 102 characters and data offsets past the
// end.
Result<ArchiveScan> ScanArchive(FileSystem& fs, const std::string& dataFolder,
                             const std::string& archiveName);

// Writes the companion file of `archiveName`, replacing an existing one;
// on failure the old one stays as it was.
Status WriteCompanionFile(FileSystem& fs, const std::string& dataFolder,
                          const std::string& archiveName, ByteSpan companion);

// Scans the archive, fills `table` with its rows and writes the
// companion file. Returns the entry count. Nothing is written on failure.
Result<int> ScanArchiveAndWriteCompanion(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                     ScannedEntries& table);

// Encodes `row` as a record with `tocIndex` and `archiveNumber`
// into `record`, leaving bytes +6 and +11 as they are.
Status EncodeRecord(const ScannedEntry& row, int tocIndex, int archiveNumber, FatEntry& record);

}  // namespace tarvex
