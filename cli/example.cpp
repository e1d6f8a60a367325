/*
 * Builds a data folder from synthetic archives and an index to go with them. WriteExampleData
 * writes each archive, gathers its slot and records, and writes the index last, when all of them
 * are known. AddExampleBoots starts from the same fixed list for zdata_04.big and rewrites that
 * archive alone, so the index then knows nothing of the added entries.
 */
#include "cli/example.h"

#include "index/quick_build.h"
#include "index/synthetic_game.h"
#include "index/archive_scan.h"
#include "base/path_text.h"
#include "formats/fsh/boot_package.h"

namespace tarvex {

namespace {

using synth::ArchiveFile;

// Every fourth entry is RefPack data and the rest are plain, so both kinds occur: k = 4 is
// compressed, while k = 5 is 69 bytes of value 5.
std::vector<ArchiveFile> PlainFiles(const std::string& stem, int count) {
  std::vector<ArchiveFile> files;
  for (int k = 0; k < count; ++k) {
    Bytes data = k % 4 == 0 ? synth::RefPackData(0x2000u + static_cast<std::uint32_t>(k))
                            : Bytes(64 + static_cast<std::size_t>(k), static_cast<std::uint8_t>(k));
    files.push_back({stem + std::to_string(k) + ".bin", data});
  }
  return files;
}

// The twenty entries of zdata_04.big, with the names the index treats
// specially.
std::vector<ArchiveFile> Zdata04Files() {
  std::vector<ArchiveFile> files = {
      {"abc", synth::RefPackData(0x1234)},
      {"D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs", Bytes(334, 0x20)},
      {"D:/cod/ReleasePC/PS2/pc/obj/compressed/fescene.cs", synth::RefPackData(0x4000)},
      {"setplays.big", synth::RefPackData(0x9999)},
      {"script.bin", Bytes(100, 0x30)},
      {"m228__morph_target.o", synth::RefPackData(0x10)},
      {"m43__2_0_1.o", Bytes(10, 0x43)},
      {"m723__5_5_5.o", synth::RefPackData(0x777)},
      {"empty.dat", {}},
  };
  // Nine entries are fixed above, so this adds eleven packages, boots 175 to 185.
  for (int boot = 175; files.size() < 20; ++boot)
    files.push_back({PackageName(std::to_string(boot)), synth::RefPackData(0x15000u + static_cast<std::uint32_t>(boot))});
  return files;
}

Status PutFile(FileSystem& fs, const std::string& dataFolder, const std::string& name, const Bytes& data) {
  return fs.WriteFile(JoinPath(dataFolder, name), data);
}

}  // namespace

Status WriteExampleData(FileSystem& fs, const std::string& dataFolder) {
  struct Archive {
    int slot;
    std::string name;
    std::vector<ArchiveFile> files;
  } archives[] = {
      {1, "zdata_01.big", PlainFiles("data/one/file", 100)},
      {2, "zdata_02.big", PlainFiles("data/two/file", 50)},
      {3, kArchiveName, Zdata04Files()},
  };
  std::vector<std::pair<int, std::string>> slots;
  std::vector<FatEntry> records;
  for (const auto& a : archives) {
    // The archive has to be written before ScanArchive below reads it back. The first failure ends
    // the work and leaves the archives already written in place.
    if (Status s = PutFile(fs, dataFolder, a.name, synth::MakeArchive(a.files)); !s) return s;
    slots.push_back({a.slot, a.name});
    if (a.name == kArchiveName) {
      // Out-of-date records: right places, old hashes and sizes.
      auto stale = synth::MakeGroup(a.slot, static_cast<int>(a.files.size()));
      records.insert(records.end(), stale.begin(), stale.end());
      continue;
    }
    auto scan = ScanArchive(fs, dataFolder, a.name);
    if (!scan) return scan.error();
    auto group = EncodeGroup(scan->rows, a.slot);
    if (!group) return group.error();
    // The encoded group is one run of bytes, cut here into records of kFatRecordSize: record 2
    // starts at 2 * kFatRecordSize.
    for (std::size_t i = 0; i < group->size(); i += kFatRecordSize) {
      FatEntry r{};
      std::copy(group->begin() + static_cast<long>(i), group->begin() + static_cast<long>(i + kFatRecordSize), r.begin());
      records.push_back(r);
    }
  }
  return PutFile(fs, dataFolder, kIndexName, synth::MakeFatIndex(slots, records));
}

Status AddExampleBoots(FileSystem& fs, const std::string& dataFolder,
                       const std::vector<std::string>& bootNumbers) {
  std::vector<ArchiveFile> files = Zdata04Files();
  // New packages go after the twenty fixed entries. Boots added by an earlier call are not kept,
  // as the list is built afresh. The data varies with the position in `bootNumbers`, not with the
  // boot: 0x15800 for the first, 0x15801 for the second.
  for (std::size_t i = 0; i < bootNumbers.size(); ++i)
    files.push_back({PackageName(bootNumbers[i]), synth::RefPackData(0x15800u + static_cast<std::uint32_t>(i))});
  return PutFile(fs, dataFolder, kArchiveName, synth::MakeArchive(files));
}

}  // namespace tarvex
