// Small game files the harnesses and their seeds are made of: a data folder
// with three archives and a fifa.fat whose groups match them.
#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"
#include "index/synthetic_game.h"
#include "layout/game_files.h"
#include "platform/testing/memory_files.h"

namespace tarvex::fuzz {

inline const GameFiles kGame = GameFiles::OfGameRoot("C:\\Games\\FIFA 10\\");
inline const std::string kDataFolder = kGame.DataFolder();
inline const std::string kToolFolder = "C:\\Games\\FIFA 10\\QUOR\\BOOT";

// Archive files named `prefix`0.o ... : plain, RefPack-headed, empty and
// names that the size rules and fixed hashes apply to.
std::vector<synth::ArchiveFile> SampleFiles(const std::string& prefix, int count);

struct SampleArchive {
  int slot;
  std::string name;
  Bytes data;
  int count;
};

// zdata_01.big (slot 1, 5 entries), zdata_02.big (slot 2, 3 entries),
// zdata_04.big (slot 3, 4 entries).
std::vector<SampleArchive> SampleArchives();

// fifa.fat naming the sample archives, with one group each; `extraSlots`
// are named as well (archives that are missing, too small or locked).
Bytes SampleIndex(const std::vector<std::pair<int, std::string>>& extraSlots = {});

// A file system holding the sample archives in kDataFolder, plus
// "tiny.big" (32 bytes, not usable) and "locked.big" (read-only). Made
// once: a harness copies it for each input.
const MemoryFileSystem& SampleDataFolder();

}  // namespace tarvex::fuzz
