// An archive as anyone may have left it: the header's entry count, the walk
// of its table of contents, and the scan that derives the index values and
// the header companion file. The scan reads the archive in pieces; the walk
// over the whole file (followed by the one zero byte the scan assumes) is
// its reference. The tools' reading of the same bytes agrees with the
// engine's wherever both take the archive and count alike.
#include "formats/big/big_archive.h"
#include "formats/big/testing/memory_archive.h"
#include "formats/refpack/refpack.h"
#include "index/archive_scan.h"
#include "fuzz/fixtures.h"
#include "fuzz/fuzz_support.h"
#include "layout/game_files.h"

using namespace tarvex;

namespace {

// Whether the scan can read what it needs of every entry's data.
bool DataReadable(const std::vector<BigEntry>& entries, const Bytes& padded) {
  for (const auto& e : entries) {
    if (e.size == 0) continue;
    if (e.offset > padded.size() || padded.size() - e.offset < 2) return false;
    if (IsRefPack(ByteSpan(padded).subspan(e.offset)) && padded.size() - e.offset < kRefPackHeaderBytes) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes archive(data, data + size);
  Bytes padded = archive;
  padded.push_back(0);

  auto count = ReadArchiveCount(archive, kArchiveName);
  FUZZ_CHECK(count.ok() == (size >= 12));
  if (!count) return 0;
  FUZZ_CHECK(*count == data[10] * 256 + data[11]);

  // Where each walked entry begins.
  std::vector<std::size_t> positions;
  auto walked = WalkToc(padded, *count, kArchiveName);
  if (walked) {
    FUZZ_CHECK(walked->size() == *count);
    std::size_t next = kBigHeaderBytes;
    for (const BigEntry& e : *walked) {
      FUZZ_CHECK(e.name.size() <= kBigMaxNameLength);
      FUZZ_CHECK(e.name.find('\0') == std::string::npos);
      positions.push_back(next);
      next += 8 + e.name.size() + 1;
      FUZZ_CHECK(next <= padded.size());
    }
  }

  MemoryFileSystem fs;
  const std::string path = fuzz::kGame.ArchivePath();
  fs.Put(path, archive);

  // The engine's reading in pieces finds what the walk over the whole file
  // finds; the tools' reading, where it takes the archive and its 32-bit
  // count is the engine's 16-bit one, finds the same entries.
  auto indexed = ReadIndexedTable(fs, path);
  FUZZ_CHECK(indexed.ok() == walked.ok());
  if (indexed) {
    FUZZ_CHECK(indexed->entries.size() == walked->size());
    for (std::size_t k = 0; k < walked->size(); ++k) {
      const BigEntry &a = indexed->entries[k], &b = (*walked)[k];
      FUZZ_CHECK(a.name == b.name && a.offset == b.offset && a.size == b.size);
    }
  }
  MemoryArchiveFile file(archive);
  if (auto tools = ReadBigTable(file, kArchiveName); tools && tools->entries.size() == *count) {
    FUZZ_CHECK(indexed.ok());
    for (std::size_t k = 0; k < tools->entries.size(); ++k) {
      const BigEntry &a = tools->entries[k], &b = indexed->entries[k];
      FUZZ_CHECK(a.name == b.name && a.offset == b.offset && a.size == b.size);
    }
  }
  auto scan = ScanArchive(fs, fuzz::kDataFolder, kArchiveName);
  const bool expectScan = walked && *count <= kMaxCompanionEntries && DataReadable(*walked, padded);
  FUZZ_CHECK(scan.ok() == expectScan);
  if (!scan) {
    FUZZ_CHECK(!scan.error().message.empty());
    return 0;
  }
  FUZZ_CHECK(scan->rows.size() == *count);
  FUZZ_CHECK(scan->companion.size() == 16 + 8 * static_cast<std::size_t>(*count));
  FUZZ_CHECK(std::equal(scan->companion.begin(), scan->companion.begin() + 4, "BINF"));
  for (std::size_t k = 0; k < scan->rows.size(); ++k) {
    const ScannedEntry& row = scan->rows[k];
    const BigEntry& e = (*walked)[k];
    FUZZ_CHECK(row.name == e.name);
    FUZZ_CHECK(row.sizeSource != IndexSizeSource::Table || (row.size == e.size && !row.packed));
    FUZZ_CHECK(row.sizeSource == IndexSizeSource::Table || row.size <= 0xFFFFFF);
    // The companion file holds each entry's two numbers as stored.
    const auto at = padded.begin() + static_cast<std::ptrdiff_t>(positions[k]);
    FUZZ_CHECK(std::equal(at, at + 8, scan->companion.begin() + static_cast<std::ptrdiff_t>(16 + 8 * k)));
    // Every scanned row encodes.
    FatEntry record{};
    FUZZ_CHECK(EncodeRecord(row, static_cast<int>(k), 3, record).ok());
    FUZZ_CHECK(record[7] == (row.packed ? 0x83 : 0x03));
  }

  // The scan writes the same companion file, and a second scan agrees.
  ScannedEntries table;
  auto n = ScanArchiveAndWriteCompanion(fs, fuzz::kDataFolder, kArchiveName, table);
  FUZZ_CHECK(n.ok() && *n == static_cast<int>(*count));
  FUZZ_CHECK(table == scan->rows);
  const Bytes* companion = fs.Get(fuzz::kGame.CompanionPath());
  FUZZ_CHECK(companion && *companion == scan->companion);
  return 0;
}
