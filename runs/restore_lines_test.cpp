// Every line a restore prints is true, after runs that stopped half-way:
// a name is said taken out only when the archive held it, put back only
// when its bytes changed; and what those runs left behind goes.
#include <gtest/gtest.h>

#include <functional>

#include "platform/testing/fake_ports.h"
#include "platform/testing/port_recorders.h"
#include "recovery/originals.h"
#include "recovery/testing/kept_game.h"
#include "runs/restore_run.h"
#include "runs/testing/unattended_runner.h"

namespace tarvex {
namespace {

using kept_game::Filled;
using kept_game::Game;
using kept_game::kPaths;

RunOutcome Restore(MemoryFileSystem& fs, std::vector<std::string> boots) {
  UnattendedRunner r(fs, kPaths);
  StartRestore(r.driver, std::move(boots));
  RunUntilIdle(r.driver, r.timers, r.clock);
  return *r.driver.outcome();
}

// An import of boot 176, new to the game, that stopped after keeping the
// originals and before the archive tool stored anything.
void ImportStoppedBeforeTheArchiveStep(Game& game) {
  ASSERT_TRUE(KeepOriginals(game.fs, kPaths, {"t20__176.fsh"}).ok());
}

// A restore that put the game's own 175 back into the archive and stopped
// before it removed the kept original (fifa.fat rebuilt by the repair).
void RestoreStoppedAfterPuttingBack175(Game& game) {
  const Bytes original = *game.fs.Get(kPaths.OriginalPath("t20__175.fsh"));
  game.StoreOnly({{"t20__175.fsh", original}});
  ASSERT_TRUE(QuickBuild(game.fs, kPaths.DataFolder(), "zdata_04.big").ok());
}

TEST(RestoreLines, SayOnlyWhatTheArchiveStepDid) {
  struct Case {
    const char* name;
    std::function<void(Game&)> stopped;
    std::vector<std::string> boots;
    std::vector<std::string> lines;
    bool archiveWritten;
  };
  const Case cases[] = {
      {"a package never stored", ImportStoppedBeforeTheArchiveStep, {},
       {"175: the game's own t20__175.fsh put back", "300: t20__300.fsh removed (Tarvex had added it)",
        "176: t20__176.fsh was not in zdata_04.big: nothing to take out"},
       true},
      {"only the package never stored", ImportStoppedBeforeTheArchiveStep, {"176"},
       {"176: t20__176.fsh was not in zdata_04.big: nothing to take out"},
       false},
      {"an original back already", RestoreStoppedAfterPuttingBack175, {},
       {"175: the game's own t20__175.fsh was in place already", "300: t20__300.fsh removed (Tarvex had added it)"},
       true},
      {"only the original back already", RestoreStoppedAfterPuttingBack175, {"175"},
       {"175: the game's own t20__175.fsh was in place already"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    game.Import({{"t20__175.fsh", Filled(50, 7)}, {"t20__300.fsh", Filled(30, 8)}});
    c.stopped(game);
    const Bytes archive = *game.fs.Get(kPaths.ArchivePath());

    const RunOutcome restored = Restore(game.fs, c.boots);
    ASSERT_FALSE(restored.error) << restored.shown;
    EXPECT_EQ(restored.shown, kBootsRestoredText);
    EXPECT_EQ(restored.lines, c.lines);
    EXPECT_EQ(*game.fs.Get(kPaths.ArchivePath()) != archive, c.archiveWritten);
    // Whatever was said, the boots named are the game's own now and their
    // originals are no longer kept.
    for (const BigEntry& e : game.Entries()) {
      const std::optional<std::string> boot = BootOfPackage(e.name);
      if (!boot || (!c.boots.empty() && std::find(c.boots.begin(), c.boots.end(), *boot) == c.boots.end())) continue;
      EXPECT_NE(e.name, "t20__300.fsh");
      if (e.name == "t20__175.fsh") {
        EXPECT_EQ(game.EntryData(e), game.before[1].data);
      }
    }
    const KeptState kept = ReadKeptState(game.fs, kPaths);
    for (const std::string& boot : c.boots) EXPECT_FALSE(kept.HasOriginal(boot)) << boot;
    if (c.boots.empty()) {
      EXPECT_TRUE(kept.Empty());
    }
    game.ExpectIndexFresh();
  }
}

TEST(RestoreLines, TheTemporaryFilesOfAStoppedRunGo) {
  Game game;
  game.Import({{"t20__175.fsh", Filled(50, 7)}});
  // A packer stopped before its rename; an index replacement stopped before
  // its own; the kept original written half-way.
  const std::vector<std::string> left = {kPaths.BootsFolder() + "\\t20__175.fsh.tmp~", kPaths.IndexTempPath(),
                                         kPaths.OriginalPath("t20__187.fsh") + ".tmp~"};
  for (const std::string& path : left) game.fs.PutText(path, "half");
  const RunOutcome restored = Restore(game.fs, {"175"});
  ASSERT_FALSE(restored.error) << restored.shown;
  for (const std::string& path : left) EXPECT_FALSE(game.fs.Exists(path)) << path;
  const Bytes* log = game.fs.Get(kPaths.LogPath());
  ASSERT_TRUE(log);
  const std::string text(log->begin(), log->end());
  for (const std::string& path : left)
    EXPECT_NE(text.find("removed " + path + ", left by a run that stopped"), std::string::npos) << text;
}

// The window's restore of all finds nothing kept (the last restore took it
// while the menu was open): it says so plainly, and it is no failure.
TEST(RestoreLines, NothingToPutBackIsSaidPlainlyInTheWindow) {
  struct Statuses final : public RunView {
    std::vector<std::string> shown;
    void SetStatus(const std::string& text) override { shown.push_back(text); }
    void SetWindowEnabled(bool) override {}
  } view;
  Game game;
  ListedTimers timers;
  ManualClock clock;
  DialogRecorder dialogs;
  RunSetup setup;
  setup.paths = kPaths;
  FakeProcesses processes;
  RunDriver driver({game.fs, processes, dialogs, timers, clock}, view, setup);
  StartRestore(driver, {});
  RunUntilIdle(driver, timers, clock);
  EXPECT_FALSE(driver.outcome()->error);
  EXPECT_EQ(dialogs.messages, (std::vector<DialogRecorder::Shown>{
                                  {kNothingToPutBackText, MessageIcon::Information, MessageButtons::Ok}}));
  EXPECT_EQ(view.shown.back(), kNothingToPutBackStatus);
}

}  // namespace
}  // namespace tarvex
