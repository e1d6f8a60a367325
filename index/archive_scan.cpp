/*
 * Turns one archive's table of contents into index rows and a header companion file. ScanArchive
 * takes or reads the table, probes the first bytes of each non-empty entry and hands them to
 * DeriveEntry, which settles size and packed mark and gives the override rules the last word. The
 * companion image is filled in the same loop, so row k and field pair k describe the same entry.
 * Scanning writes nothing; WriteCompanionFile does, and ScanArchiveAndWriteCompanion calls it once
 * the whole scan has succeeded.
 */
#include "index/archive_scan.h"

#include <algorithm>
#include <cstring>

#include "base/path_text.h"
#include "formats/refpack/refpack.h"
#include "index/name_hash.h"

namespace tarvex {

namespace {

// Fixed index sizes by the beginning of an entry's name, applied in order
// to every entry so that a later match overrides an earlier one. Sizes are
// written as the index holds them: byte pairs, least significant first.
struct SizeOverrideRule {
  // Being consteval, the size text is parsed while compiling. "109E08" stands for the bytes 10 9E
  // 08 and gives 0x089E10, or 564752.
  consteval SizeOverrideRule(const char* namePrefix, const char* sizeText, bool clearsPacked = false)
      : prefix(namePrefix), size(FromLittleEndianHex(sizeText)), notPacked(clearsPacked) {}
  const char* prefix;
  std::uint32_t size;
  bool notPacked;  // the entry is then marked not compressed
};
constexpr bool kNotPacked = true;

// A general prefix must stand before the longer names it covers. "m43__2_0_1.o" first takes 0x4460
// from "m43_" and then 0x4990 from its own row; in the opposite order the general size would win.
constexpr SizeOverrideRule kSizeOverrideTable[] = {
    {"m228", "109E08"},
    {"m228__morph_base.o", "109E08"},
    {"m228__morph_target.o", "40732A"},
    {"m432", "90CA04"},
    {"m728", "50E500"},
    {"setplays.big", "E57300", kNotPacked},
    {"script.bin", "073A00", kNotPacked},
    {"m222", "507C01"},
    {"m316", "D06800"},
    {"m44_", "E04900"},
    {"m43_", "604400"},
    {"m43__1_0_0.o", "904900"},
    {"m43__1_0_1.o", "904900"},
    {"m43__1_1_0.o", "904900"},
    {"m43__1_2_0.o", "904900"},
    {"m43__1_3_0.o", "904900"},
    {"m43__2_0_0.o", "904900"},
    {"m43__2_0_1.o", "904900"},
    {"m43__2_1_0.o", "904900"},
    {"m43__2_2_0.o", "904900"},
    {"m43__2_3_0.o", "904900"},
    {"m43__3_0_0.o", "904900"},
    {"m43__3_0_1.o", "904900"},
    {"m43__3_1_0.o", "904900"},
    {"m43__3_2_0.o", "904900"},
    {"m43__3_3_0.o", "904900"},
    {"m726", "904000"},
    {"m727", "703200"},
    {"m495", "90CA04"},
    {"m723__1_0_0.o", "409800"},
    {"m723__1_1_0.o", "409800"},
    {"m723__1_2_0.o", "F04300"},
    {"m723__1_3_0.o", "409800"},
    {"m723__1_4_0.o", "409800"},
    {"m723__0_1_1.o", "409800"},
    {"m723__0_3_0.o", "409800"},
    {"m723__1_0_1.o", "409800"},
    {"m723__2_3_0.o", "409800"},
    {"m723__1_3_1.o", "409800"},
};

// The first bytes of an entry's data the scan looks at: a RefPack header.
constexpr std::size_t kDataProbeSize = kRefPackHeaderBytes;

std::string EntryText(const BigEntry& entry, int tocIndex) {
  return "table of contents entry " + std::to_string(tocIndex) + " (" + entry.name + ")";
}

// The companion's length fields are 16 bits wide: 8189 entries need 65528 bytes, while 8190 would
// need 65536 and wrap to 0.
Status CheckCompanionCount(const std::string& path, std::size_t count) {
  if (count > static_cast<std::size_t>(kMaxCompanionEntries))
    return MakeError(ErrorKind::OutOfLimits, path + ": the archive has " + std::to_string(count) +
                                                 " entries, more than the 8189 a header companion file can describe; "
                                                 "nothing was written");
  return {};
}

}  // namespace

void ApplySizeOverrides(ScannedEntry& entry) {
  for (const auto& rule : kSizeOverrideTable) {
    // rfind from position 0 can match only at the start, so this is a case-sensitive prefix test.
    // The loop goes on after a match, which is what lets a later rule override an earlier one.
    if (entry.name.rfind(rule.prefix, 0) != 0) continue;
    entry.size = rule.size;
    entry.sizeSource = IndexSizeSource::Override;
    // A rule can clear the mark but not set it. Without the flag, the packed state found in the
    // data stays even though the size was replaced.
    if (rule.notPacked) entry.packed = false;
  }
}

Result<ScannedEntry> DeriveEntry(const BigEntry& entry, int tocIndex, ByteSpan data) {
  ScannedEntry e;
  e.name = entry.name;
  e.hash = HashValue(entry.name);
  e.size = entry.size;
  // An empty entry may come with no data at all, so its data is not looked at. The override rules
  // below still apply to it.
  if (entry.size != 0) {
    if (data.size() < 2)
      return MakeError(ErrorKind::Truncated, EntryText(entry, tocIndex) + ": its data at " + HexOffset(entry.offset) +
                                                 " lies past the end of the archive");
    if (IsRefPack(data)) {
      const auto unpacked = RefPackDeclaredSize(data);
      if (!unpacked)
        return MakeError(ErrorKind::Truncated, EntryText(entry, tocIndex) + ": its compression header at " +
                                                   HexOffset(entry.offset) + " runs past the end of the archive");
      e.packed = true;
      // The index holds the unpacked size, so the stored size gives way to the header's: a 99-byte
      // entry starting 10 FB 00 12 34 gets 0x1234.
      e.size = *unpacked;
      e.sizeSource = IndexSizeSource::CompressionHeader;
    }
  }
  ApplySizeOverrides(e);
  return e;
}

Result<std::string> CompanionFileName(const std::string& archiveName) {
  // The last four characters are dropped whatever they are, so a name needs five or more: "a.big"
  // gives "a.bh", while ".big" is refused.
  if (archiveName.size() <= 4)
    return MakeError(ErrorKind::Malformed, "the archive name \"" + archiveName +
                     "\" is too short to name a header companion file");
  return archiveName.substr(0, archiveName.size() - 4) + ".bh";
}

Result<ArchiveScan> ScanArchive(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                                const IndexedTable* given) {
  if (!IsPlainFileName(archiveName))
    return MakeError(ErrorKind::Malformed, "\"" + archiveName + "\" is not a plain file name in the data folder");
  auto companionName = CompanionFileName(archiveName);
  if (!companionName) return companionName.error();
  const std::string path = JoinPath(dataFolder, archiveName);

  if (given) {
    // A given table counts only while the file's stamp can be read and equals the one kept with
    // the table. Otherwise clearing the pointer leads to the fresh read below.
    auto stamp = fs.Stamp(path);
    if (!stamp || *stamp != given->stamp) given = nullptr;
  }
  Result<IndexedTable> read = IndexedTable{};
  if (!given) {
    read = ReadIndexedTable(fs, path,
                            [&](int count) { return CheckCompanionCount(path, static_cast<std::size_t>(count)); });
    if (!read) return read.error();
  }
  const IndexedTable& table = given ? *given : *read;
  // A given table did not go through the count check passed to the reader above, so the limit is
  // tested here for both sources, before the length is computed from the count.
  if (Status s = CheckCompanionCount(path, table.entries.size()); !s) return s.error();

  ArchiveScan scan;
  BigFile file(fs, path, table.stamp.size);
  scan.rows.reserve(table.entries.size());
  const std::size_t length = 16 + 8 * table.entries.size();
  // Bytes 6 to 13 of the header are not set later and keep this zero.
  scan.companion.assign(length, 0);
  for (std::size_t k = 0; k < table.entries.size(); ++k) {
    const BigEntry& entry = table.entries[k];
    Bytes data;
    if (entry.size != 0) {
      auto got = ReadIndexedBytes(file, entry.offset, kDataProbeSize);
      if (!got) return got.error();
      data = std::move(*got);
    }
    auto row = DeriveEntry(entry, static_cast<int>(k), data);
    // DeriveEntry knows the entry but not the file, so the path is put in front here and the error
    // kind is kept.
    if (!row) return Error{path + ": " + row.error().message, row.error().kind};
    scan.rows.push_back(std::move(*row));
    // The entry's two number fields as the table stores them (big-endian).
    std::uint8_t* fields = scan.companion.data() + 16 + 8 * k;
    StoreU32BE(fields, entry.offset);
    StoreU32BE(fields + 4, entry.size);
  }
  std::memcpy(scan.companion.data(), "BINF", 4);
  // The length is stored twice in opposite byte orders. Four entries make 48 bytes: 30 00 at byte
  // 4 and 00 30 at byte 14.
  StoreU16LE(scan.companion.data() + 4, static_cast<std::uint16_t>(length));
  StoreU16BE(scan.companion.data() + 14, static_cast<std::uint16_t>(length));
  scan.bytesRead = table.bytesRead + file.bytesRead();
  return scan;
}

Status WriteCompanionFile(FileSystem& fs, const std::string& dataFolder,
                          const std::string& archiveName, ByteSpan companion) {
  auto name = CompanionFileName(archiveName);
  if (!name) return name.error();
  // Through a temporary file, so that a full disk never leaves half a
  // companion file behind.
  const std::string path = JoinPath(dataFolder, *name);
  return ReplaceWhole(fs, path, path + ".new", companion);
}

Result<int> ScanArchiveAndWriteCompanion(FileSystem& fs, const std::string& dataFolder, const std::string& archiveName,
                     ScannedEntries& table) {
  auto scan = ScanArchive(fs, dataFolder, archiveName);
  if (!scan) return scan.error();
  if (Status s = WriteCompanionFile(fs, dataFolder, archiveName, scan->companion); !s)
    return s.error();
  // The count is taken before the move empties the rows. The caller's table is assigned last, so a
  // failed scan or write leaves it as it was.
  int n = static_cast<int>(scan->rows.size());
  table = std::move(scan->rows);
  return n;
}

}  // namespace tarvex
