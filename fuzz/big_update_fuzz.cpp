// gfxpak -p on any archive with any packages, and a disk that may fill up
// at any write: the update either stores every package with every other
// entry's data unchanged, or fails; either way the archive's header and
// table stay consistent and every old entry still holds its data.
//
// Input: the archive, a fault chunk (first byte: the write that fails,
// 255 for none) and then package chunks, each a name line ended by "\n"
// and the package's data (fuzz_support.h).
#include <algorithm>
#include <map>

#include "formats/big/big_update.h"
#include "formats/big/testing/memory_archive.h"
#include "fuzz/fuzz_support.h"
#include "layout/game_files.h"

using namespace tarvex;

namespace {

// Each entry's name and data, in table order.
std::vector<std::pair<std::string, Bytes>> Contents(const Bytes& archive) {
  auto head = ReadBigTable(archive, kArchiveName);
  FUZZ_CHECK(head.ok());
  std::vector<std::pair<std::string, Bytes>> out;
  for (const auto& e : head->entries)
    out.emplace_back(e.name, Bytes(archive.begin() + e.offset, archive.begin() + e.offset + e.size));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Bytes> chunks = fuzz::SplitChunks(ByteSpan(data, size), 10);
  if (chunks.size() < 2) return 0;
  const Bytes& original = chunks[0];
  const int failAt = chunks[1].empty() || chunks[1][0] == 255 ? 1 << 30 : chunks[1][0] % 16;
  std::vector<BigPackage> packages;
  for (std::size_t i = 2; i < chunks.size(); ++i) {
    const Bytes& c = chunks[i];
    auto nl = std::find(c.begin(), c.end(), std::uint8_t{'\n'});
    packages.push_back({std::string(c.begin(), nl), Bytes(nl == c.end() ? nl : nl + 1, c.end())});
  }

  // Only an archive the reader accepts is ever written.
  const bool readable = ReadBigTable(original, kArchiveName).ok();
  MemoryArchiveFile file(original, failAt);
  auto plan = UpdateBigArchive(file, packages, kArchiveName);
  FUZZ_CHECK(!file.wroteOutOfRange);
  if (!readable) {
    FUZZ_CHECK(!plan.ok());
    FUZZ_CHECK(file.data == original);
    return 0;
  }
  if (!plan.ok()) FUZZ_CHECK(!plan.error().message.empty());

  // Whatever happened, the table is consistent and the old entries hold
  // their old data or, after a complete update, every entry of a package's
  // exact name holds the package (the last package of that name).
  const auto before = Contents(original);
  const auto after = Contents(file.data);
  std::map<std::string, Bytes> stored;
  if (plan.ok())
    for (const auto& p : packages) stored[p.name] = p.data;
  FUZZ_CHECK(after.size() == before.size() + (plan.ok() ? static_cast<std::size_t>(plan->added) : 0));
  for (std::size_t i = 0; i < after.size(); ++i) {
    const std::string& name = after[i].first;
    if (i >= before.size()) {
      FUZZ_CHECK(stored.count(name) && after[i].second == stored.at(name));
      continue;
    }
    FUZZ_CHECK(name == before[i].first);
    const bool replaced = stored.count(name) != 0;
    FUZZ_CHECK(after[i].second == (replaced ? stored.at(name) : before[i].second));
  }
  if (!plan.ok()) return 0;
  auto head = ReadBigTable(file.data, kArchiveName);
  FUZZ_CHECK(head->totalSize == file.data.size());
  FUZZ_CHECK(std::equal(original.begin(), original.begin() + 4, file.data.begin()));  // the kind stays
  // Every entry, an empty one too, points into the data area.
  for (const auto& e : head->entries) FUZZ_CHECK(e.offset >= head->headerLength && e.offset <= file.data.size());

  // The index engine reads the updated table as the archive tool wrote it.
  const Bytes& a = file.data;
  auto walked = WalkToc(a, a[10] * 256 + a[11], kArchiveName);
  FUZZ_CHECK(walked.ok());
  return 0;
}
