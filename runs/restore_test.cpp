// The restore and the repair as the command line drives them.
#include <gtest/gtest.h>

#include <map>

#include "formats/big/big_builder.h"
#include "formats/big/big_update.h"
#include "index/synthetic_game.h"
#include "platform/testing/fake_ports.h"
#include "platform/testing/memory_files.h"
#include "recovery/import_record.h"
#include "recovery/originals.h"
#include "recovery/preflight.h"
#include "recovery/testing/kept_game.h"
#include "platform/testing/port_recorders.h"
#include "runs/repair_run.h"
#include "runs/restore_run.h"
#include "runs/unattended.h"

namespace tarvex {
namespace {

using kept_game::Filled;
using kept_game::Game;
using kept_game::kPaths;

class NoView final : public RunView {
 public:
  void SetStatus(const std::string&) override {}
  void SetWindowEnabled(bool) override {}
};

// The driver as the command line runs it, on the game's files.
struct Runner {
  explicit Runner(MemoryFileSystem& fs) : driver({fs, processes, messages, timers, clock}, view, CommandLineSetup(kPaths)) {}
  // An empty `boots` asks for all the kept boots. The outcome is returned as a copy, so the tests
  // can call this on a temporary Runner. The dereference needs a run that has closed, hence
  // RunUntilIdle first.
  RunOutcome Restore(std::vector<std::string> boots) {
    StartRestore(driver, std::move(boots));
    RunUntilIdle(driver, timers, clock);
    return *driver.outcome();
  }
  ListedTimers timers;
  ManualClock clock;
  NoView view;
  FakeProcesses processes;
  AnsweringMessages messages;
  // Declared last: the constructor hands it references to the members above, so they have to be
  // built before it and destroyed after it.
  RunDriver driver;
};

// Every file but the log, with its bytes.
std::map<std::string, Bytes> Files(const MemoryFileSystem& fs) {
  // The bytes are copied, so a map taken before a run stays as it was and can be compared with one
  // taken after it. The log is left out because a run writes to it even when it refuses or has
  // nothing to do.
  std::map<std::string, Bytes> files;
  for (const auto& path : fs.Paths())
    if (path != kPaths.LogPath()) files[path] = *fs.Get(path);
  return files;
}

// 175 and 187 replace entries the game has, at places 1 and 3, while 300 is new and lands at place
// 4. Restoring 175 alone must leave the other two as imported.
TEST(Restore, OneBootPutsBackItsEntryAndLeavesTheOthers) {
  Game game;
  const auto entriesBefore = game.Entries();
  game.Import({{"t20__175.fsh", Filled(50, 7)}, {"t20__187.fsh", Filled(51, 6)}, {"t20__300.fsh", Filled(30, 8)}});

  game.fs.PutText(kPaths.PackagePath("175"), "package");
  const auto restored = Runner(game.fs).Restore({"175"});
  ASSERT_FALSE(restored.error) << restored.shown;
  EXPECT_TRUE(game.fs.Exists(kPaths.PackagePath("175"))) << "boots\\ is cleaned once every boot is back";
  EXPECT_EQ(restored.shown, kBootsRestoredText);
  EXPECT_EQ(restored.lines, std::vector<std::string>{"175: the game's own t20__175.fsh put back"});

  const auto entries = game.Entries();
  // Four entries of the game plus the added 300: putting 175 back fills its old place in the table
  // and adds no entry.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[1].name, "t20__175.fsh");
  EXPECT_EQ(game.EntryData(entries[1]), game.before[1].data);
  EXPECT_EQ(game.EntryData(entries[3]), Filled(51, 6)) << "boot 187 stays imported";
  EXPECT_EQ(entries[4].name, "t20__300.fsh");
  // A kept original goes once it is back in the game; 187's has to stay, or that boot could not be
  // restored later.
  EXPECT_FALSE(game.fs.Exists(kPaths.OriginalPath("t20__175.fsh")));
  EXPECT_TRUE(game.fs.Exists(kPaths.OriginalPath("t20__187.fsh")));
  EXPECT_FALSE(game.fs.Exists(kPaths.TexturePath("175")));
  EXPECT_TRUE(game.fs.Exists(kPaths.TexturePath("187")));
  EXPECT_FALSE(ImportRecordPresent(game.fs, kPaths));
  game.ExpectIndexFresh();
  // The game's other entries keep their places and sizes.
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(entries[i].name, entriesBefore[i].name);
    EXPECT_EQ(entries[i].offset, entriesBefore[i].offset) << entries[i].name;
    EXPECT_EQ(entries[i].size, entriesBefore[i].size) << entries[i].name;
  }
}

TEST(Restore, AllGivesBackEveryEntryAndTakesOutTheAddedOnes) {
  Game game;
  const auto entriesBefore = game.Entries();
  game.Import({{"t20__175.fsh", Filled(50, 7)}, {"t20__300.fsh", Filled(30, 8)}});
  // 175 is imported a second time, now 5000 bytes of 9 over 50 bytes of 7. The kept original must
  // still be the game's own and not the first import's, which the data comparison below would
  // show.
  game.Import({{"t20__175.fsh", Filled(5000, 9)}, {"t20__301.fsh", Filled(31, 8)}});
  // The packages the imports made, and a file of the player's beside them.
  for (const char* boot : {"175", "300", "301"}) game.fs.PutText(kPaths.PackagePath(boot), "package");
  game.fs.PutText(kPaths.BootsFolder() + "\\notes.txt", "mine");
  ASSERT_TRUE(game.fs.FolderPresent(kPaths.OriginalsFolder()));

  const auto restored = Runner(game.fs).Restore({});
  ASSERT_FALSE(restored.error) << restored.shown;
  EXPECT_EQ(restored.lines, (std::vector<std::string>{"175: the game's own t20__175.fsh put back",
                                             "300: t20__300.fsh removed (Tarvex had added it)",
                                             "301: t20__301.fsh removed (Tarvex had added it)"}));

  const auto entries = game.Entries();
  ASSERT_EQ(entries.size(), game.before.size());
  // Name, data and place in the table must match the game before the imports. Offsets are not
  // compared, so the data may lie elsewhere in the archive.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, game.before[i].name);
    EXPECT_EQ(game.EntryData(entries[i]), game.before[i].data) << entries[i].name;
  }
  EXPECT_EQ(entriesBefore.size(), entries.size());
  EXPECT_TRUE(ReadKeptState(game.fs, kPaths).Empty());
  EXPECT_FALSE(game.fs.Exists(kPaths.AddedListPath()));
  EXPECT_FALSE(game.fs.Exists(kPaths.TexturePath("300")));
  EXPECT_TRUE(game.fs.Exists(kPaths.TexturePath("187"))) << "a boot not imported keeps its picked texture";
  game.ExpectIndexFresh();
  // Every boot back: the packages made for the game go, and the folders of
  // originals\ that hold nothing any more.
  for (const char* boot : {"175", "300", "301"}) EXPECT_FALSE(game.fs.Exists(kPaths.PackagePath(boot))) << boot;
  EXPECT_TRUE(game.fs.Exists(kPaths.BootsFolder() + "\\notes.txt"));
  EXPECT_FALSE(game.fs.FolderPresent(kPaths.OriginalsFolder()));
  // The first import's ranges stay kept (this restore went entry by entry),
  // and their folder with them.
  EXPECT_TRUE(game.fs.Exists(kPaths.KeptRangesPath(1)));
  EXPECT_TRUE(game.fs.Exists(kPaths.KeptIndexPath())) << "the index as before the first import stays kept";

  // Nothing is left to put back: said plainly, and no failure.
  const auto files = Files(game.fs);
  const auto again = Runner(game.fs).Restore({});
  EXPECT_FALSE(again.error) << again.shown;
  EXPECT_EQ(again.shown, kNothingToPutBackText);
  EXPECT_TRUE(again.lines.empty());
  EXPECT_EQ(Files(game.fs), files) << "nothing but the log is written";
}

TEST(Restore, RefusalsWriteNothing) {
  // `fault` is put on the files after the import, and is null when the request itself is what gets
  // refused; `says` is a part of the shown text, not the whole.
  struct Case {
    const char* name;
    std::vector<std::string> boots;
    std::function<void(MemoryFileSystem&)> fault;
    RunFailure code;
    const char* says;
  };
  const Case cases[] = {
      {"a boot never imported", {"187"}, nullptr, RunFailure::BootNotKept, "Boot 187: no original of t20__187.fsh"},
      {"the game holds the archive", {},
       [](MemoryFileSystem& fs) { fs.HoldByOther(kPaths.ArchivePath()); }, RunFailure::InUse,
       "zdata_04.big is in use by another program. Close FIFA 10 and any archive viewer, then restore again."},
      {"the game holds fifa.fat", {"175"},
       [](MemoryFileSystem& fs) { fs.HoldByOther(kPaths.IndexPath()); }, RunFailure::InUse,
       "fifa.fat is in use by another program."},
      {"a full disk", {}, [](MemoryFileSystem& fs) { fs.freeSpace = 10; }, RunFailure::NoSpace, "has 10 bytes free; 644 bytes are needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    // 187 is left out here, which is what makes the first case fail: it asks for a boot with no
    // kept original.
    game.Import({{"t20__175.fsh", Filled(10000, 7)}, {"t20__300.fsh", Filled(30, 8)}});
    if (c.fault) c.fault(game.fs);
    const auto before = Files(game.fs);
    const auto restored = Runner(game.fs).Restore(c.boots);
    // ASSERT leaves the whole test, not just this case: the lines below dereference the error.
    ASSERT_TRUE(restored.error);
    EXPECT_EQ(restored.error->code, c.code);
    // rfind from position 0 finds the text at the very start or not at all, so this is a test for
    // a prefix. RunContext::Close puts the failed status and a colon before the reason.
    EXPECT_EQ(restored.shown.rfind("Restore failed: ", 0), 0u) << restored.shown;
    EXPECT_NE(restored.shown.find(c.says), std::string::npos) << restored.shown;
    EXPECT_EQ(Files(game.fs), before) << "nothing but the log is written";
  }
}

TEST(Restore, StoppedAfterTheArchiveIsFinishedByTheNextRun) {
  Game game;
  game.Import({{"t20__175.fsh", Filled(50, 7)}, {"t20__300.fsh", Filled(30, 8)}});
  {
    Runner stopped(game.fs);
    StartRestore(stopped.driver, {});
    // One tick by hand instead of RunUntilIdle: it does the archive step and moves on to
    // Rebuilding, where the Runner is dropped with fifa.fat still not rebuilt.
    stopped.driver.OnTimer(kRestoreTimer);
    ASSERT_EQ(RestoreStageOf(stopped.driver), RestoreStage::Rebuilding);
  }
  // The program stops here. The next start repairs the index; the
  // originals are still kept, so the restore can run again.
  Runner next(game.fs);
  // This driver shares nothing but the files with the stopped one, so what it knows of the
  // unfinished restore it has to read from them.
  ASSERT_TRUE(RepairAtStartUp(next.driver));
  ASSERT_FALSE(next.driver.outcome()->error) << next.driver.outcome()->shown;
  EXPECT_EQ(next.driver.outcome()->shown,
            "The last restore did not finish. zdata_04.big holds the game's own boots it was putting back, so they are back "
            "in the game; fifa.fat was rebuilt for zdata_04.big; the game is consistent again.");
  game.ExpectIndexFresh();
  EXPECT_TRUE(ReadKeptState(game.fs, kPaths).HasOriginal("175"));
  const auto restored = next.Restore({});
  ASSERT_FALSE(restored.error) << restored.shown;
  EXPECT_EQ(game.EntryData(game.Entries()[1]), game.before[1].data);
  EXPECT_EQ(game.Entries().size(), game.before.size());
}

TEST(Repair, AnImportStoppedBeforeTheQuickBuildIsRebuiltAtTheNextStart) {
  Game game;
  Runner runner(game.fs);
  EXPECT_FALSE(RepairAtStartUp(runner.driver)) << "no record, nothing to do";

  const Bytes fatBefore = *game.fs.Get(kPaths.IndexPath());
  // The stamp is taken before StoreOnly changes the archive, so the record holds the archive as it
  // was when the import began.
  ImportRecord record{"import", *game.fs.Stamp(kPaths.ArchivePath()), {"175", "300"}};
  ASSERT_TRUE(WriteImportRecord(game.fs, kPaths, record).ok());
  game.StoreOnly({{"t20__300.fsh", Filled(30, 8)}});

  // An index that cannot be replaced: the record stays for the next start.
  game.fs.HoldByOther(kPaths.IndexPath());
  game.fs.SetReadOnly(kPaths.IndexPath());
  Runner failed(game.fs);
  // True says that there was a record to act on, not that the repair worked; the outcome tells
  // that, here with an error.
  ASSERT_TRUE(RepairAtStartUp(failed.driver));
  ASSERT_TRUE(failed.driver.outcome()->error);
  EXPECT_EQ(failed.driver.outcome()->error->code, RunFailure::RepairFailed);
  EXPECT_EQ(failed.driver.outcome()->shown.rfind("The last import did not finish, and fifa.fat could not be rebuilt "
                                                 "for zdata_04.big: ", 0), 0u)
      << failed.driver.outcome()->shown;
  EXPECT_TRUE(ImportRecordPresent(game.fs, kPaths));
  // Only the read-only mark is taken off. The hold by another program is not lifted, and the
  // repair below is still expected to succeed.
  game.fs.SetReadOnly(kPaths.IndexPath(), false);

  Runner repaired(game.fs);
  ASSERT_TRUE(RepairAtStartUp(repaired.driver));
  ASSERT_FALSE(repaired.driver.outcome()->error) << repaired.driver.outcome()->shown;
  EXPECT_EQ(repaired.driver.outcome()->shown, kRepairedText);
  // fatBefore dates from before StoreOnly added t20__300.fsh, so an index rebuilt for the archive
  // as it is now has to differ from it.
  EXPECT_NE(*game.fs.Get(kPaths.IndexPath()), fatBefore);
  EXPECT_FALSE(ImportRecordPresent(game.fs, kPaths));
  game.ExpectIndexFresh();
}

}  // namespace
}  // namespace tarvex
