/*
 * Builds the sample archives, the index that names them and an in-memory data folder.
 * SampleArchives is the common source: SampleIndex and SampleDataFolder both call it, so slots,
 * names and entry counts in the index match the files in the folder.
 */
#include "fuzz/fixtures.h"
#include "layout/game_files.h"

namespace tarvex::fuzz {

std::vector<synth::ArchiveFile> SampleFiles(const std::string& prefix, int count) {
  static const char* const kRuleNames[] = {"m228__morph_target.o", "setplays.big", "m43__2_0_1.o",
                                           "D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs"};
  std::vector<synth::ArchiveFile> files;
  for (int k = 0; k < count; ++k) {
    // Every fourth file takes a fixed name, whatever the prefix: k = 3 gets the first, k = 7 the
    // second. The names start again at k = 19, so larger counts produce duplicates.
    std::string name = k % 4 == 3 ? kRuleNames[(k / 4) % 4] : prefix + std::to_string(k) + ".o";
    Bytes data = k % 4 == 1   ? synth::RefPackData(0x2000u + static_cast<std::uint32_t>(k), 8)
                 : k % 4 == 2 ? Bytes{}
                              : Bytes(6 + static_cast<std::size_t>(k), static_cast<std::uint8_t>(0x40 + k));
    files.push_back({name, data});
  }
  return files;
}

std::vector<SampleArchive> SampleArchives() {
  std::vector<SampleArchive> out;
  const std::pair<const char*, int> kArchives[] = {{"zdata_01.big", 5}, {"zdata_02.big", 3}, {kArchiveName, 4}};
  int slot = 1;
  for (const auto& [name, count] : kArchives) {
    out.push_back({slot, name, synth::MakeArchive(SampleFiles(std::string(name).substr(0, 8), count)), count});
    ++slot;
  }
  return out;
}

Bytes SampleIndex(const std::vector<std::pair<int, std::string>>& extraSlots) {
  // Extra slots get a name but no records, and they come ahead of the sample archives in the list.
  std::vector<std::pair<int, std::string>> slots = extraSlots;
  std::vector<FatEntry> records;
  for (const auto& a : SampleArchives()) {
    slots.push_back({a.slot, a.name});
    auto g = synth::MakeGroup(a.slot, a.count);
    records.insert(records.end(), g.begin(), g.end());
  }
  return synth::MakeFatIndex(slots, records);
}

const MemoryFileSystem& SampleDataFolder() {
  static const MemoryFileSystem folder = [] {
    MemoryFileSystem fs;
    for (const auto& a : SampleArchives()) fs.Put(kDataFolder + "\\" + a.name, a.data);
    fs.Put(kDataFolder + "\\tiny.big", Bytes(32, 0));
    // Holds a complete archive, so only the read-only mark sets it apart from a usable one.
    fs.Put(kDataFolder + "\\locked.big", SampleArchives()[0].data);
    fs.SetReadOnly(kDataFolder + "\\locked.big");
    return fs;
  }();
  return folder;
}

}  // namespace tarvex::fuzz
