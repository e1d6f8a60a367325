/*
 * Runs the keeping of originals, the import record, the digests file, the added list and the
 * preflight checks, with an in-memory file system standing for the game's disk. The keeping and
 * preflight tests start from a fresh Game, whose `before` list holds the archive's entries as they
 * were at the start and is what kept files are compared with. Faults, holds and free space are set
 * on its file system before the call under test. The text formats are tested by round trips and by
 * tables of odd input.
 */
#include <gtest/gtest.h>


#include "formats/big/big_builder.h"
#include "formats/big/big_update.h"
#include "index/quick_build.h"
#include "index/synthetic_game.h"
#include "platform/testing/memory_files.h"
#include "recovery/game_digests.h"
#include "recovery/import_record.h"
#include "recovery/originals.h"
#include "recovery/preflight.h"
#include "recovery/testing/kept_game.h"

namespace tarvex {
namespace {

using kept_game::Filled;
using kept_game::Game;
using kept_game::kPaths;

TEST(KeepOriginals, TheGamesOwnKeptOnceAcrossImportsAndAddedNamesListed) {
  Game game;
  const Bytes fatBefore = *game.fs.Get(kPaths.IndexPath());
  const Bytes bhBefore = *game.fs.Get(kPaths.CompanionPath());
  game.Import({{"t20__175.fsh", Filled(50, 7)}, {"t20__300.fsh", Filled(30, 8)}});

  // In the fixture, before[1] is the 175 package and before[3] the 187 one. Boot 300 is not in the
  // starting archive, so it gets a line in the added list and no kept file.
  EXPECT_EQ(*game.fs.Get(kPaths.OriginalPath("t20__175.fsh")), game.before[1].data);
  EXPECT_FALSE(game.fs.Exists(kPaths.OriginalPath("t20__300.fsh")));
  EXPECT_EQ(game.fs.GetText(kPaths.AddedListPath()), "t20__300.fsh\r\n");
  EXPECT_EQ(*game.fs.Get(kPaths.KeptIndexPath()), fatBefore);
  EXPECT_EQ(*game.fs.Get(kPaths.KeptCompanionPath()), bhBefore);

  // The second import of both boots, and a third of boot 187: the game's
  // 175 stays kept, 300 (which Tarvex added) never becomes an "original",
  // and the kept index is still the one from before the first import.
  game.Import({{"t20__175.fsh", Filled(55, 9)}, {"t20__300.fsh", Filled(33, 10)}});
  game.Import({{"t20__187.fsh", Filled(20, 11)}});
  EXPECT_EQ(*game.fs.Get(kPaths.OriginalPath("t20__175.fsh")), game.before[1].data);
  EXPECT_EQ(*game.fs.Get(kPaths.OriginalPath("t20__187.fsh")), game.before[3].data);
  // By now the archive does hold t20__300.fsh, so being in the archive is no proof that an entry
  // is the game's. The added list must go on naming it, and once only.
  EXPECT_FALSE(game.fs.Exists(kPaths.OriginalPath("t20__300.fsh")));
  EXPECT_EQ(game.fs.GetText(kPaths.AddedListPath()), "t20__300.fsh\r\n");
  EXPECT_EQ(*game.fs.Get(kPaths.KeptIndexPath()), fatBefore);

  const KeptState state = ReadKeptState(game.fs, kPaths);
  EXPECT_TRUE(state.HasOriginal("175"));
  EXPECT_TRUE(state.HasOriginal("187"));
  EXPECT_FALSE(state.HasOriginal("300"));
}

TEST(KeepOriginals, ReadsTheTableAndTheReplacedEntriesOnly) {
  Game game;
  // The 200000-byte entry is there to be left unread: reading the whole archive would go far past
  // the limit checked at the end.
  game.before.push_back({"big.o", Filled(200000, 4)});
  game.fs.Put(kPaths.ArchivePath(), synth::MakeArchive(game.before));
  // Counting starts here, so the fixture's own work is not measured.
  game.fs.bytesRead = 0;
  auto kept = KeepOriginals(game.fs, kPaths, {"t20__187.fsh"});
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  // This figure is the 70 bytes of the replaced entry alone; the table's bytes are not in it, and
  // the limit below allows for them separately.
  EXPECT_EQ(kept->archiveBytesRead, 70u);
  // The archive's table (well under 4 KiB), the entry, and the index and
  // companion file kept at the first import.
  const std::uint64_t indexBytes = game.fs.Get(kPaths.IndexPath())->size() + game.fs.Get(kPaths.CompanionPath())->size();
  EXPECT_LT(game.fs.bytesRead, indexBytes + 70 + 4096);
}

TEST(KeepOriginals, WhatCannotBeKeptStopsBeforeTheArchiveAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(MemoryFileSystem&)> fault;
    const char* says;
  };
  // The faults strike different steps of keeping a file: writing its bytes, creating its folder,
  // and renaming the finished temporary file. Each error must name its own cause as well as say
  // that something could not be kept.
  const Case cases[] = {
      {"disk full", [](MemoryFileSystem& fs) { fs.failWriteAfter = 10; }, "not enough space"},
      {"no rights on the folder",
       [](MemoryFileSystem& fs) { fs.Put(kPaths.OriginalsRoot(), Bytes{1}); },  // a file where the folder goes
       "cannot create the folder"},
      {"a rename refused", [](MemoryFileSystem& fs) { fs.failRename = true; }, "cannot rename"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own game, since a fault stays set on the file system it was given to.
    Game game;
    const Bytes archive = *game.fs.Get(kPaths.ArchivePath());
    c.fault(game.fs);
    auto kept = KeepOriginals(game.fs, kPaths, {"t20__175.fsh"});
    ASSERT_FALSE(kept.ok());
    EXPECT_NE(kept.error().message.find("could not be kept"), std::string::npos) << kept.error().message;
    EXPECT_NE(kept.error().message.find(c.says), std::string::npos) << kept.error().message;
    EXPECT_EQ(*game.fs.Get(kPaths.ArchivePath()), archive);
    // Whatever was written is whole or absent: never a cut-off original.
    const Bytes* original = game.fs.Get(kPaths.OriginalPath("t20__175.fsh"));
    if (original) {
      EXPECT_EQ(*original, game.before[1].data);
    }
  }
}

TEST(ImportRecord, ReadsWhatItWritesAndRefusesWhatDoesNotRead) {
  ImportRecord record;
  record.operation = "restore";
  // The negative second number and boot "-3" check that signs survive the round trip; a negative
  // size is refused in the table below.
  record.archiveBefore = {123456789, -42};
  record.boots = {"175", "-3", "300"};
  auto back = ParseImportRecord(EncodeImportRecord(record));
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, record);
  // A roll back's record with the first import's files, one of them not
  // there then.
  record.rollBack = true;
  // The file that was not there must come back as an empty optional: RollBackToFirstImport
  // compares it with whether the file exists now, so any digest in its place would report a
  // difference.
  record.firstImport = FirstImportFiles{{5000, {1200, Sha256Of(Bytes{1, 2})}}, Sha256Of(Bytes{3}), std::nullopt,
                                        Sha256Of(Bytes{4, 5})};
  back = ParseImportRecord(EncodeImportRecord(record));
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, record);

  struct Case {
    const char* text;
    bool ok;
  };
  // The refused sizes cover a sign, trailing characters and overflow: 99999999999999999999 is
  // above the largest 64-bit value, 18446744073709551615, and must fail rather than wrap. A
  // missing "modified" line fails too, while a missing boots line means no boots.
  const Case cases[] = {
      {"operation import\nsize 1\nmodified 2\n", true},           // no boots line: none
      {"operation import\nsize 1\nmodified 2\nextra x\n", true},  // other keys left alone
      {"operation import\r\nsize 1\r\nmodified 2", true},         // no line end at the end
      {"operation copy\nsize 1\nmodified 2\n", false},
      {"operation import\nsize -1\nmodified 2\n", false},
      {"operation import\nsize 1x\nmodified 2\n", false},
      {"operation import\nsize 99999999999999999999\nmodified 2\n", false},
      {"operation import\nsize 1\n", false},
      {"", false},
      {"operation import\nsize 1\nmodified 2\nfirst-import 1 2 x - - -\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseImportRecord(c.text).ok(), c.ok) << c.text;
}

// The digests file reads what it writes, with the first import's kept
// ranges noted or not (an older file has no such line), and refuses a
// ranges line that names no run.
TEST(GameDigestsFile, ReadsWhatItWritesWithOrWithoutTheFirstImportsRanges) {
  GameDigests d;
  d.archiveSize = 1234;
  d.archive = Sha256Of(Filled(10, 1));
  d.index = Sha256Of(Filled(10, 2));
  // Run 0 stands for no ranges noted and must write no line at all; 7 is an ordinary run that must
  // come back as it was.
  for (int run : {0, 7}) {
    d.firstRanges = run;
    const std::string text = EncodeGameDigests(d);
    EXPECT_EQ(text.find("ranges ") != std::string::npos, run != 0) << text;
    auto read = ParseGameDigests(text);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, d);
  }
  // With 0 the encoded text has no ranges line, so each ending below is the first one the parser
  // meets. "ranges 0" is refused because a missing line already says that, and the last ending is
  // refused for giving a good line twice.
  d.firstRanges = 0;
  const std::string lines = EncodeGameDigests(d);
  for (const char* last : {"ranges 0\r\n", "ranges -1\r\n", "ranges 1 2\r\n", "rangez 1\r\n", "ranges \r\n",
                           "ranges 1\r\nranges 1\r\n"}) {
    SCOPED_TRACE(last);
    auto read = ParseGameDigests(lines + last);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, ErrorKind::Malformed);
  }
}

TEST(AddedList, OneNameALineEachOnceOnlyFileNames) {
  // Left out here are the second t20__300.fsh, the blank line, the two names with a path or drive
  // in them and the one of 103 characters. The rest keep their order, and "last" counts though no
  // line end follows it.
  EXPECT_EQ(ParseAddedList("t20__300.fsh\r\nt20__301.fsh\n\nt20__300.fsh\n..\\x\nc:x\n" + std::string(103, 'a') +
                           "\nlast"),
            (std::vector<std::string>{"t20__300.fsh", "t20__301.fsh", "last"}));
  const std::vector<std::string> names{"t20__1.fsh", "t20__-2.fsh"};
  EXPECT_EQ(ParseAddedList(EncodeAddedList(names)), names);
}

TEST(Preflight, GameFilesHeldOrReadOnlyAndTheFreeSpace) {
  Game game;
  EXPECT_EQ(FirstRefusedGameFile(game.fs, kPaths), std::nullopt);
  // The companion file is the last one tried, so getting its name back also shows that the archive
  // and the index passed.
  game.fs.HoldByOther(kPaths.CompanionPath());
  auto held = FirstRefusedGameFile(game.fs, kPaths);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->name, "zdata_04.bh");
  EXPECT_EQ(held->error.kind, ErrorKind::InUse);
  // A second game, because the first still has its companion file held; here the archive is
  // refused before the others are tried.
  Game readOnly;
  readOnly.fs.SetReadOnly(kPaths.ArchivePath());
  auto denied = FirstRefusedGameFile(readOnly.fs, kPaths);
  ASSERT_TRUE(denied);
  EXPECT_EQ(denied->name, "zdata_04.big");
  EXPECT_EQ(denied->error.kind, ErrorKind::WriteFailed);
  EXPECT_NE(denied->error.message.find("access denied"), std::string::npos);

  // Both sides of the limit: 4096 bytes needed just fit, and 4097 are one too many.
  game.fs.freeSpace = 4096;
  EXPECT_EQ(*FindSpaceShortage(game.fs, kPaths, 4096), std::nullopt);
  auto full = FindSpaceShortage(game.fs, kPaths, 4097);
  // The result has two layers: the outer one says the free space could be read, the inner one that
  // there is a shortage.
  ASSERT_TRUE(full.ok() && *full);
  EXPECT_EQ((*full)->folder, kPaths.DataFolder());
  EXPECT_EQ((*full)->freeBytes, 4096u);
  EXPECT_EQ((*full)->neededBytes, 4097u);
}

}  // namespace
}  // namespace tarvex
