// The per-entry work of the index build: the scan derives, for every entry
// of one archive, the values its index record holds (index_file.h:
// ScannedEntry) and writes the archive's header companion file (.bh).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/big/big_archive.h"
#include "index/index_file.h"

namespace tarvex {

// Row k describes the entry at position k of the table of contents.
using ScannedEntries = std::vector<ScannedEntry>;

// The companion file's two 16-bit length fields describe at most this many
// entries (16 + 8 * 8189 = 65528 bytes).
inline constexpr int kMaxCompanionEntries = 8189;

// Applies the size override rules to a derived entry: fixed index sizes by
// the beginning of an entry's name, in order, so that a later match
// overrides an earlier one.
void ApplySizeOverrides(ScannedEntry& entry);

// Derives the entry at position `tocIndex` of the table. `data` holds the
// first bytes of the entry's data (up to five; a compressed stream needs
// all five, any other only two). Fails when a byte the derivation needs is
// missing.
Result<ScannedEntry> DeriveEntry(const BigEntry& entry, int tocIndex, ByteSpan data);

// The companion file's name: the archive's name less its last four
// characters, then ".bh" ("zdata_04.big" gives "zdata_04.bh").
Result<std::string> CompanionFileName(const std::string& archiveName);

struct ArchiveScan {
  ScannedEntries rows;
  Bytes companion;              // the header companion file, 16 + 8 * n bytes
  std::uint64_t bytesRead = 0;  // of the archive, its table included
};

// Scans `archiveName` in the data folder without writing anything. Reads
// the header, the table of contents (ReadIndexedTable) and the first five
// bytes of each non-empty entry's data, never the whole archive. `table`,
// when given, is the table read already (the import reads it once for its
// check and the quick build); a table read from another version of the
// archive (its length or last change differ) is read again. Fails, naming
// the archive and what is wrong, for archives of 2 GiB or more, counts
// beyond 8189 (which the companion file cannot describe), a table that runs
// past the end, names longer than 102 characters and data offsets past the
// end.
Result<ArchiveScan> ScanArchive(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                                const IndexedTable* table = nullptr);

// Writes the companion file of `archiveName`, replacing an existing one;
// on failure the old one stays as it was.
Status WriteCompanionFile(FileSystem& fs, const std::string& dataFolder,
                          const std::string& archiveName, ByteSpan companion);

// Scans the archive, fills `table` with its rows and writes the
// companion file. Returns the entry count. Nothing is written on failure.
Result<int> ScanArchiveAndWriteCompanion(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                     ScannedEntries& table);

}  // namespace tarvex
