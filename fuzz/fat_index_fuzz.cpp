// fifa.fat as anyone may have left it: the loader's archive list, the
// record layout, and finding and splicing one archive's group of records.
#include <set>

#include "index/index_file.h"
#include "index/quick_build.h"
#include "fuzz/fixtures.h"
#include "fuzz/fuzz_support.h"
#include "base/text_match.h"
#include "base/path_text.h"
#include "layout/game_files.h"

using namespace tarvex;

namespace {

// The entry count an archive's header gives: bytes 10 and 11.
int HeaderCount(const Bytes& file) { return file[10] * 256 + file[11]; }

void CheckArchiveList(const Bytes& fat) {
  MemoryFileSystem fs = fuzz::SampleDataFolder();
  fs.Put(fuzz::kGame.IndexPath(), fat);
  const int writesBefore = fs.writes;

  ArchiveList list = LoadIndex(fs, fuzz::kDataFolder);
  FUZZ_CHECK(list.complete() == !list.stoppedEarly);
  FUZZ_CHECK(!list.stoppedEarly || !list.stoppedEarly->message.empty());
  FUZZ_CHECK(fs.writes == writesBefore);  // the loader never writes
  int lastSlot = 0;
  for (const auto& item : list.items) {
    FUZZ_CHECK(item.slot > lastSlot && item.slot <= kLastArchiveSlot);
    lastSlot = item.slot;
    FUZZ_CHECK(IsPlainFileName(item.name));
    FUZZ_CHECK(!AnsiEqualNoCase(item.name, "tiny.big") && !AnsiEqualNoCase(item.name, "locked.big"));
    // Any usable file the slot names is listed, fifa.fat itself included,
    // with the count its own header gives.
    const Bytes* file = fs.Get(JoinPath(fuzz::kDataFolder, item.name));
    FUZZ_CHECK(file && item.count == HeaderCount(*file));
    FUZZ_CHECK(item.Text() == item.name + "-" + std::to_string(item.count));
  }
}

void CheckGroups(const Bytes& fat, std::size_t newCount) {
  auto layout = ReadFatLayout(fat, kIndexName);
  if (!layout) return;
  FUZZ_CHECK(layout->recordsEnd <= fat.size());
  FUZZ_CHECK(layout->recordsEnd == kFatRecordsOffset + kFatRecordSize * layout->total);

  std::set<int> numbers = {0, 1, 127};
  for (std::size_t i = 0; i < layout->total; ++i)
    numbers.insert(fat[kFatRecordsOffset + kFatRecordSize * i + 7] & kArchiveNumberMask);
  for (int a : numbers) {
    auto group = LocateGroup(fat, *layout, a, newCount, kArchiveName, kIndexName);
    if (!group) continue;
    FUZZ_CHECK(group->first <= layout->total && group->count <= layout->total - group->first);
    for (std::size_t j = 0; j < group->count; ++j)
      FUZZ_CHECK((fat[kFatRecordsOffset + kFatRecordSize * (group->first + j) + 7] & kArchiveNumberMask) == a);

    Bytes newGroup(kFatRecordSize * newCount, 0xA5);
    auto spliced = SpliceIndex(fat, *layout, *group, newGroup, kArchiveName, kIndexName);
    if (!spliced) {
      FUZZ_CHECK(layout->total - group->count + newCount > kMaxFatRecords);
      continue;
    }
    // Head, new group, every byte after the old group; the total counts.
    const std::size_t headEnd = kFatRecordsOffset + kFatRecordSize * group->first;
    const std::size_t oldEnd = headEnd + kFatRecordSize * group->count;
    FUZZ_CHECK(spliced->size() == fat.size() - (oldEnd - headEnd) + newGroup.size());
    FUZZ_CHECK(std::equal(fat.begin(), fat.begin() + kFatTotalOffset, spliced->begin()));
    FUZZ_CHECK(std::equal(fat.begin() + static_cast<std::ptrdiff_t>(oldEnd), fat.end(),
                          spliced->end() - static_cast<std::ptrdiff_t>(fat.size() - oldEnd)));
    auto after = ReadFatLayout(*spliced, kIndexName);
    FUZZ_CHECK(after.ok());
    FUZZ_CHECK(after->total == layout->total - group->count + newCount);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes fat(data, data + size);
  CheckArchiveList(fat);
  // The number of records a build would write comes from the last byte.
  CheckGroups(fat, size ? data[size - 1] % 8 : 0);
  return 0;
}
