// A game for the tests of keeping and restoring the game's own entries:
// zdata_04.big holds boots 175 and 187 among other entries, fifa.fat is
// built for it, and boots 175, 187 and 300 have picked textures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/big/big_archive.h"
#include "formats/big/big_update.h"
#include "index/quick_build.h"
#include "index/synthetic_game.h"
#include "layout/game_files.h"
#include "platform/testing/memory_files.h"
#include "recovery/originals.h"

namespace tarvex::kept_game {

inline const GameFiles kPaths{"C:\\Games\\FIFA 10\\", "C:\\Games\\FIFA 10\\QUOR\\BOOT"};

inline Bytes Filled(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13);
  return b;
}

// A game whose zdata_04.big holds boots 175 and 187 among other entries,
// with fifa.fat built for it; the picked textures of boots 175 and 300.
struct Game {
  MemoryFileSystem fs;
  std::vector<synth::ArchiveFile> before = {{"a0.o", Filled(40, 1)},
                                            {"t20__175.fsh", synth::RefPackData(900, 60)},
                                            {"b1.o", Filled(25, 2)},
                                            {"t20__187.fsh", Filled(70, 3)}};

  Game() {
    fs.Put(kPaths.ArchivePath(), synth::MakeArchive(before));
    fs.Put(kPaths.IndexPath(), synth::MakeFatIndex({{1, "zdata_03.big"}, {4, "zdata_04.big"}}, synth::MakeGroup(4, 4)));
    fs.AddFolder(kPaths.TextureFolder());
    for (const char* boot : {"175", "187", "300"}) fs.PutText(kPaths.TexturePath(boot), "png");
    EXPECT_TRUE(QuickBuild(fs, kPaths.DataFolder(), "zdata_04.big").ok());
  }

  // What an import does to the game after keeping the originals: stores the
  // packages (as the archive tool does) and rebuilds the index.
  void Import(const std::vector<BigPackage>& packages) {
    std::vector<std::string> names;
    for (const auto& p : packages) names.push_back(p.name);
    auto kept = KeepOriginals(fs, kPaths, names);
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    StoreOnly(packages);
    ASSERT_TRUE(QuickBuild(fs, kPaths.DataFolder(), "zdata_04.big").ok());
  }
  void StoreOnly(const std::vector<BigPackage>& packages) {
    auto file = fs.Open(kPaths.ArchivePath(), OpenMode::ReadWrite);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(UpdateBigArchive(**file, packages, "zdata_04.big").ok());
  }

  std::vector<BigEntry> Entries() {
    auto table = ReadBigTable(fs, kPaths.ArchivePath());
    EXPECT_TRUE(table.ok()) << table.error().message;
    return table ? table->entries : std::vector<BigEntry>{};
  }
  Bytes EntryData(const BigEntry& e) { return *ReadUpTo(**fs.Open(kPaths.ArchivePath(), OpenMode::ReadOnly), e.offset, e.size); }

  // fifa.fat is what a quick build derives from the archive as it is.
  void ExpectIndexFresh() {
    const Bytes fat = *fs.Get(kPaths.IndexPath());
    ASSERT_TRUE(QuickBuild(fs, kPaths.DataFolder(), "zdata_04.big").ok());
    EXPECT_EQ(fat, *fs.Get(kPaths.IndexPath())) << "fifa.fat differs from a fresh quick build";
  }
};

}  // namespace tarvex::kept_game
