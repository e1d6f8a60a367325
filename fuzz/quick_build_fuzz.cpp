// The quick build on an index and archive pair as anyone may have left
// them. Whatever the files hold, fifa.fat ends up either exactly as it was
// (and the build says why) or as the complete new index: the records of
// every other archive unchanged, the old index kept as fifa.fat.bak.
//
// Input: fifa.fat, zdata_04.big, zdata_01.big and zdata_02.big as chunks
// (fuzz_support.h); a missing chunk is a missing file. A fifth chunk picks
// a fault: its first byte the write, copy or rename of the build that
// fails, its second byte how many bytes a failing write stores.
#include "index/quick_build.h"
#include "fuzz/fixtures.h"
#include "fuzz/fuzz_support.h"
#include "layout/game_files.h"

using namespace tarvex;

namespace {

const std::string kFat = fuzz::kGame.IndexPath();
const std::string kBak = fuzz::kGame.IndexBackupPath();
const std::string kCompanion = fuzz::kGame.CompanionPath();
const char* const kArchiveNames[] = {kArchiveName, "zdata_01.big", "zdata_02.big"};

// No temporary file of the build is left behind.
void CheckNoLeftovers(MemoryFileSystem& fs) {
  for (const auto& path : fs.Paths()) FUZZ_CHECK(!path.ends_with(".new"));
}

// The records of fifa.fat whose archive number is not `a`, in order, then
// every byte after the records.
Bytes OthersAndTail(const Bytes& fat, int a) {
  auto layout = ReadFatLayout(fat, kIndexName);
  FUZZ_CHECK(layout.ok());
  Bytes out;
  for (std::size_t i = 0; i < layout->total; ++i) {
    auto rec = fat.begin() + static_cast<std::ptrdiff_t>(kFatRecordsOffset + kFatRecordSize * i);
    if ((rec[7] & kArchiveNumberMask) != a) out.insert(out.end(), rec, rec + kFatRecordSize);
  }
  out.insert(out.end(), fat.begin() + static_cast<std::ptrdiff_t>(layout->recordsEnd), fat.end());
  return out;
}

// One import's quick build; returns whether it wrote the index.
bool Build(MemoryFileSystem& fs) {
  auto built = QuickBuild(fs, fuzz::kDataFolder, kArchiveName);
  FUZZ_CHECK(built || !built.error().message.empty());  // a failed build says why
  if (built) FUZZ_CHECK(built->archive == kArchiveName && built->entries == built->rows.size());
  return built.ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Bytes> chunks = fuzz::SplitChunks(ByteSpan(data, size), 5);
  if (chunks.empty()) return 0;
  MemoryFileSystem fs;
  const Bytes oldFat = chunks[0];
  const Bytes oldBackup = fuzz::TextBytes("the backup of an earlier build");
  fs.Put(kFat, oldFat);
  fs.Put(kBak, oldBackup);
  for (std::size_t i = 1; i < chunks.size() && i < 4; ++i)
    fs.Put(fuzz::kDataFolder + "\\" + kArchiveNames[i - 1], chunks[i]);
  const Bytes fault = chunks.size() > 4 ? chunks[4] : Bytes{};

  // The archive number the build gives zdata_04.big: the slot of its first
  // item in the archive list.
  int slot = -1;
  for (const auto& item : LoadIndex(fs, fuzz::kDataFolder).items)
    if (item.name == kArchiveName && slot < 0) slot = item.slot;

  // The fault: the n-th write, copy or rename fails.
  int mutations = 0;
  fs.onAccess = [&](const std::string& op, const std::string&) {
    fs.failWriteAfter = SIZE_MAX;
    fs.failRename = fs.failCopy = false;
    if (op != "write" && op != "copy" && op != "rename") return;
    if (fault.empty() || mutations++ != fault[0] % 8) return;
    if (op == "write") fs.failWriteAfter = fault.size() > 1 ? fault[1] : 0;
    fs.failRename = op == "rename";
    fs.failCopy = op == "copy";
  };
  const bool ready = Build(fs);
  fs.onAccess = nullptr;
  fs.failWriteAfter = SIZE_MAX;
  fs.failRename = fs.failCopy = false;

  CheckNoLeftovers(fs);
  // The companion file is whole whenever it is there.
  if (const Bytes* bh = fs.Get(kCompanion)) {
    const Bytes& archive = chunks[1];
    FUZZ_CHECK(bh->size() == 16 + 8 * static_cast<std::size_t>(archive[10] * 256 + archive[11]));
  }
  const Bytes newFat = *fs.Get(kFat);
  if (!ready) {
    FUZZ_CHECK(newFat == oldFat);
    FUZZ_CHECK(*fs.Get(kBak) == oldBackup || *fs.Get(kBak) == oldFat);
    return 0;
  }
  FUZZ_CHECK(slot > 0);
  FUZZ_CHECK(*fs.Get(kBak) == oldFat);
  FUZZ_CHECK(std::equal(oldFat.begin(), oldFat.begin() + kFatTotalOffset, newFat.begin()));
  FUZZ_CHECK(OthersAndTail(newFat, slot) == OthersAndTail(oldFat, slot));
  auto layout = ReadFatLayout(newFat, kIndexName);
  std::size_t own = 0;
  for (std::size_t i = 0; i < layout->total; ++i)
    own += (newFat[kFatRecordsOffset + kFatRecordSize * i + 7] & kArchiveNumberMask) == slot;
  const Bytes& archive = chunks[1];
  FUZZ_CHECK(own == static_cast<std::size_t>(archive[10] * 256 + archive[11]));

  // A second build of the same files writes the same index.
  FUZZ_CHECK(Build(fs));
  FUZZ_CHECK(*fs.Get(kFat) == newFat);
  CheckNoLeftovers(fs);
  return 0;
}
