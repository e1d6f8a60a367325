// The way in to a game, as each front door takes it.
#include <gtest/gtest.h>

#include <functional>

#include "formats/big/big_builder.h"
#include "platform/testing/fake_ports.h"
#include "platform/testing/port_recorders.h"
#include "recovery/import_record.h"
#include "index/synthetic_game.h"
#include "recovery/originals.h"
#include "recovery/game_digests.h"
#include "recovery/testing/kept_game.h"
#include "runs/game_door.h"
#include "runs/unattended.h"

namespace tarvex {
namespace {

using kept_game::Filled;
using kept_game::Game;
using kept_game::kPaths;

const std::string kNative = "D:\\native\\";

// The program file of a tool as the command line starts it: its native
// build in a folder of its own, by its path under the game root.
std::string NativeProgram(const std::string& program) { return kNative + program.substr(kPaths.GameRoot().size()); }

// A driver of the game on either front door, its messages recorded.
struct Door {
  Door(MemoryFileSystem& fs, FrontDoor door)
      : driver({fs, processes, dialogs, timers, clock}, view, [door] {
          RunSetup setup;
          setup.paths = kPaths;
          setup.door = door;
          return setup;
        }()) {}
  FakeProcesses processes;
  DialogRecorder dialogs;
  ListedTimers timers;
  ManualClock clock;
  NoRunView view;
  RunDriver driver;
};

// Every file the installation check wants, the game's and the native tools.
void Install(MemoryFileSystem& fs) {
  for (const std::string& path : kPaths.RequiredFiles())
    if (!fs.Exists(path)) fs.PutText(path, "x");
  for (const std::string& tool : {kPaths.PackerPath(), kPaths.CompressorPath(), kPaths.ViewerPath(),
                                  kPaths.TexturePackerPath()})
    fs.PutText(NativeProgram(tool), "x");
}

TEST(GameDoor, TheCommandLineChecksTheToolsItStartsAndSaysTheFirstMissingInOneLine) {
  GameEntry entry;
  entry.programFile = NativeProgram;
  entry.checkTexturePacker = true;
  struct Case {
    std::string removed;  // "" : nothing missing
    std::string missing;  // as said
  };
  const Case cases[] = {
      {"", ""},
      {NativeProgram(kPaths.CompressorPath()), NativeProgram(kPaths.CompressorPath())},
      // The game's own copy of a tool does not stand in for the one started.
      {NativeProgram(kPaths.PackerPath()), NativeProgram(kPaths.PackerPath())},
      {NativeProgram(kPaths.TexturePackerPath()), NativeProgram(kPaths.TexturePackerPath())},
      {kPaths.DatabasePath(), kPaths.DatabasePath()},
      // Not started by this door: its program is not looked for.
      {kPaths.PackerPath(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    Game game;
    Install(game.fs);
    if (!c.removed.empty()) game.fs.Remove(c.removed);
    Door door(game.fs, FrontDoor::CommandLine);
    const OpenedGame opened = OpenGame(door.driver, entry);
    EXPECT_EQ(opened.ready, c.missing.empty()) << opened.reason;
    EXPECT_TRUE(door.dialogs.messages.empty()) << "no message box on the command line";
    if (c.missing.empty()) {
      EXPECT_EQ(opened.reason, "");
      continue;
    }
    EXPECT_EQ(opened.reason, "Missing " + c.missing + ". Missing files ! Please re-install !");
    EXPECT_NE(game.fs.GetText(kPaths.LogPath()).find(" installation check, Tarvex "), std::string::npos);
    EXPECT_NE(game.fs.GetText(kPaths.LogPath()).find("\r\nshown: Missing " + c.missing +
                                                     "\r\nshown: Missing files ! Please re-install !\r\nTarvex ends\r\n"),
              std::string::npos)
        << game.fs.GetText(kPaths.LogPath());
  }
}

// A repair that cannot put the game right: the window says so and goes on,
// the command line stops; a tool of the run still running stops both.
TEST(GameDoor, EachDoorGoesOnOrStopsAfterARepairThatFailed) {
  struct Case {
    const char* name;
    FrontDoor door;
    bool toolRuns;  // else fifa.fat cannot be rebuilt
    bool ready;
    RunFailure code;
  };
  const Case cases[] = {
      {"window, not rebuilt", FrontDoor::Window, false, true, RunFailure::RepairFailed},
      {"command line, not rebuilt", FrontDoor::CommandLine, false, false, RunFailure::RepairFailed},
      {"window, a tool runs", FrontDoor::Window, true, false, RunFailure::ToolsStillRunning},
      {"command line, a tool runs", FrontDoor::CommandLine, true, false, RunFailure::ToolsStillRunning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    Install(game.fs);
    ASSERT_TRUE(WriteImportRecord(game.fs, kPaths, {"import", *game.fs.Stamp(kPaths.ArchivePath()), {"300"}}).ok());
    if (!c.toolRuns) game.fs.Put(kPaths.IndexPath(), Filled(7, 1));  // no index a quick build can read
    Door door(game.fs, c.door);
    if (c.toolRuns) (void)door.processes.RunFrom(kPaths.PackerPath());
    const OpenedGame opened = OpenGame(door.driver, GameEntry{});
    EXPECT_EQ(opened.ready, c.ready);
    ASSERT_TRUE(door.driver.outcome() && door.driver.outcome()->error);
    EXPECT_EQ(door.driver.outcome()->error->code, c.code);
    EXPECT_EQ(opened.reason, door.driver.outcome()->shown);
    EXPECT_TRUE(ImportRecordPresent(game.fs, kPaths)) << "left for the next start";
    if (c.door == FrontDoor::Window) {
      ASSERT_EQ(door.dialogs.messages.size(), 1u);
      EXPECT_EQ(door.dialogs.messages[0].icon, MessageIcon::Error);
    } else {
      EXPECT_TRUE(door.dialogs.messages.empty());
    }
  }
}

// The repair's advice fits its cause: a fifa.fat that cannot be written
// asks to close what holds it, a damaged one asks for a sound copy, since
// starting again would only fail again.
TEST(GameDoor, TheAdviceOfARepairThatFailedFitsItsCause) {
  const std::string opening = "The last import did not finish, and fifa.fat could not be rebuilt for zdata_04.big: ";
  struct Case {
    const char* name;
    std::function<void(MemoryFileSystem&)> fault;
    std::string told;
  };
  const Case cases[] = {
      {"fifa.fat cut short", [](MemoryFileSystem& fs) { fs.Put(kPaths.IndexPath(), Filled(100, 1)); },
       opening + "zdata_04.big is not in the archive list (" + kPaths.IndexPath() +
           " is cut off: it is 100 bytes long and does not reach the record total at byte 1604). Tarvex cannot "
           "rebuild fifa.fat from a damaged file: put back a sound copy of the file named (re-installing the game "
           "does), then start Tarvex again."},
      {"a table torn into an entry without a name",
       [](MemoryFileSystem& fs) {
         fs.Put(kPaths.ArchivePath(), synth::MakeArchive({{"a0.o", Filled(40, 1)}, {"", Filled(25, 2)}}));
       },
       opening + kPaths.ArchivePath() +
           ": table of contents entry 1 has no name, so its table is damaged. Tarvex cannot rebuild fifa.fat from a "
           "damaged file: put back a sound copy of the file named (re-installing the game does), then start Tarvex "
           "again."},
      {"fifa.fat that may not be written", [](MemoryFileSystem& fs) { fs.SetReadOnly(kPaths.IndexPath(), true); },
       "Close FIFA 10 and any archive viewer, then start Tarvex again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    Install(game.fs);
    ASSERT_TRUE(WriteImportRecord(game.fs, kPaths, {"import", *game.fs.Stamp(kPaths.ArchivePath()), {"300"}}).ok());
    c.fault(game.fs);
    Door door(game.fs, FrontDoor::Window);
    (void)OpenGame(door.driver, GameEntry{});
    ASSERT_EQ(door.dialogs.messages.size(), 1u);
    const std::string& told = door.dialogs.messages[0].text;
    EXPECT_EQ(told.rfind(opening, 0), 0u) << told;
    EXPECT_TRUE(told.ends_with(c.told)) << told;
    EXPECT_TRUE(ImportRecordPresent(game.fs, kPaths));
  }
}

TEST(GameDoor, ARepairThatPutTheGameRightIsSaidWithTheInformationIcon) {
  Game game;
  Install(game.fs);
  ASSERT_TRUE(WriteImportRecord(game.fs, kPaths, {"import", *game.fs.Stamp(kPaths.ArchivePath()), {"300"}}).ok());
  game.StoreOnly({{"t20__300.fsh", Filled(30, 8)}});
  Door door(game.fs, FrontDoor::Window);
  const OpenedGame opened = OpenGame(door.driver, GameEntry{});
  EXPECT_TRUE(opened.ready);
  EXPECT_EQ(door.dialogs.messages,
            (std::vector<DialogRecorder::Shown>{{kRepairedText, MessageIcon::Information, MessageButtons::Ok}}));
  EXPECT_EQ(opened.said, std::vector<std::string>{kRepairedText});
  game.ExpectIndexFresh();
}

// Only the door that asks puts a missing fifa.fat back; the copy is then
// brought up to date with the archive.
TEST(GameDoor, AMissingIndexIsPutBackFromTheKeptCopyWhereAsked) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked" : "not asked");
    Game game;
    game.fs.Put(kPaths.KeptIndexPath(), *game.fs.Get(kPaths.IndexPath()));
    game.StoreOnly({{"t20__300.fsh", Filled(30, 8)}});  // the kept copy no longer describes it
    game.fs.Remove(kPaths.IndexPath());
    Door door(game.fs, FrontDoor::CommandLine);
    GameEntry entry;
    entry.checkInstallation = false;
    entry.putBackMissingIndex = asked;
    const OpenedGame opened = OpenGame(door.driver, entry);
    EXPECT_TRUE(opened.ready) << opened.reason;
    EXPECT_EQ(game.fs.Exists(kPaths.IndexPath()), asked);
    if (!asked) continue;
    EXPECT_EQ(opened.said, std::vector<std::string>{kIndexPutBackText});
    game.ExpectIndexFresh();
    EXPECT_NE(game.fs.GetText(kPaths.LogPath()).find("missing: " + kPaths.IndexPath() + "; "), std::string::npos);
  }
}

// The missing fifa.fat comes back as the kept copy itself, byte for byte,
// while zdata_04.big is the archive it was kept with; only an archive
// changed since makes it rebuilt.
TEST(GameDoor, AMissingIndexComesBackExactWhileTheArchiveIsAsItWasKept) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "the archive changed since" : "the archive as it was");
    Game game;
    // The game's own index, which a quick build would not write as it is.
    const Bytes own = synth::MakeFatIndex({{1, "zdata_03.big"}, {4, "zdata_04.big"}}, synth::MakeGroup(4, 4));
    game.fs.Put(kPaths.IndexPath(), own);
    ASSERT_TRUE(KeepOriginals(game.fs, kPaths, {"t20__175.fsh"}).ok());
    auto digests = DigestGameFiles(game.fs, kPaths);
    ASSERT_TRUE(digests.ok());
    ASSERT_TRUE(WriteGameDigests(game.fs, kPaths, *digests).ok());
    if (changed) game.StoreOnly({{"t20__300.fsh", Filled(30, 8)}});
    game.fs.Remove(kPaths.IndexPath());
    Door door(game.fs, FrontDoor::CommandLine);
    GameEntry entry;
    entry.checkInstallation = false;
    entry.putBackMissingIndex = true;
    const OpenedGame opened = OpenGame(door.driver, entry);
    ASSERT_TRUE(opened.ready) << opened.reason;
    EXPECT_EQ(opened.said, std::vector<std::string>{changed ? kIndexPutBackText : kIndexPutBackExactText});
    if (changed) {
      game.ExpectIndexFresh();
    } else {
      EXPECT_EQ(Sha256Of(*game.fs.Get(kPaths.IndexPath())), Sha256Of(own));
    }
  }
}

}  // namespace
}  // namespace tarvex
