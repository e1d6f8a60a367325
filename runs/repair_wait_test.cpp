// The repair at start-up waits for the family tools of this installation:
// a tool of the run that did not finish may still write the game.
#include <gtest/gtest.h>

#include "platform/testing/fake_ports.h"
#include "recovery/import_record.h"
#include "recovery/testing/kept_game.h"
#include "runs/repair_run.h"
#include "runs/testing/unattended_runner.h"

namespace tarvex {
namespace {

using kept_game::Filled;
using kept_game::Game;
using kept_game::kPaths;

// An archive step that stored boot 300 and stopped before the quick build.
void StopAfterTheArchiveStep(Game& game) {
  // The record takes the archive's stamp before the boot is stored, so it describes the archive as
  // the run found it. Its presence is what makes RepairAtStartUp act.
  ASSERT_TRUE(WriteImportRecord(game.fs, kPaths, {"import", *game.fs.Stamp(kPaths.ArchivePath()), {"300"}}).ok());
  game.StoreOnly({{"t20__300.fsh", Filled(30, 8)}});
}

// Each case starts some processes over a stopped import and expects either a repair at once or,
// after the bounded wait, an error naming the tools.
TEST(RepairWait, OnlyTheFamilyToolsOfThisInstallationHoldTheRepairBack) {
  const std::string quor = kPaths.GameRoot() + "QUOR\\";
  struct Case {
    const char* name;
    std::function<void(FakeProcesses&)> running;
    std::vector<std::string> waitsFor;  // empty: repaired at once
  };
  // A tool counts by its path below this game's root, whatever its letter case. A packer whose
  // path cannot be read is held to be this installation's.
  const Case cases[] = {
      {"nothing of the family", [](FakeProcesses& p) { (void)p.RunFrom("C:\\Windows\\notepad.exe"); }, {}},
      {"the packer of another installation",
       [](FakeProcesses& p) { (void)p.RunFrom("D:\\Other\\FIFA 10\\QUOR\\gfxpak.exe"); }, {}},
      {"the archive tool", [&](FakeProcesses& p) { (void)p.RunFrom(quor + "gfxpak.exe"); }, {"QUOR\\gfxpak.exe"}},
      {"letter case as the system wrote it",
       [](FakeProcesses& p) {
         p.running.push_back({"GFXPAK.EXE", 7});
         p.imagePaths[7] = "c:\\games\\fifa 10\\quor\\Gfxpak.Exe";
       },
       {"QUOR\\gfxpak.exe"}},
      {"the tool folder's packer and the compressor",
       [&](FakeProcesses& p) {
         (void)p.RunFrom(kPaths.ToolFolder() + "\\gfxpak.exe");
         (void)p.RunFrom(quor + "fifafs.exe");
       },
       {"QUOR\\fifafs.exe", "QUOR\\BOOT\\gfxpak.exe"}},
      {"the viewer", [&](FakeProcesses& p) { (void)p.RunFrom(quor + "ea.exe"); }, {"QUOR\\ea.exe"}},
      {"a packer whose program file cannot be read", [](FakeProcesses& p) { p.Run("gfxpak.exe"); },
       {"QUOR\\gfxpak.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    StopAfterTheArchiveStep(game);
    // Taken after the store, so fifa.fat no longer matches the archive; equal bytes at the end
    // show that no rebuild ran.
    const Bytes staleIndex = *game.fs.Get(kPaths.IndexPath());
    FakeProcesses processes;
    c.running(processes);
    UnattendedRunner r(game.fs, kPaths, &processes);
    // True says only that a record was found; whether the repair succeeded is in the outcome,
    // which is set by the time the call returns.
    ASSERT_TRUE(RepairAtStartUp(r.driver));
    const RunOutcome& outcome = *r.driver.outcome();
    if (c.waitsFor.empty()) {
      ASSERT_FALSE(outcome.error) << outcome.shown;
      EXPECT_EQ(r.clock.now, 0u) << "no wait";
      EXPECT_FALSE(ImportRecordPresent(game.fs, kPaths));
      game.ExpectIndexFresh();
      continue;
    }
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, RunFailure::ToolsStillRunning);
    // Order counts in this comparison: with two tools running, fifafs.exe comes first although it
    // was started last.
    EXPECT_EQ(outcome.error->programs, c.waitsFor);
    EXPECT_GE(r.clock.now, kRepairToolWaitMs) << "the wait has its bound";
    // The elapsed time is checked before each sleep, so the last sleep may end past the limit, but
    // by less than one poll.
    EXPECT_LT(r.clock.now, kRepairToolWaitMs + 2 * kRepairToolPollMs);
    EXPECT_GT(processes.snapshots, 10) << "it looked again while it waited";
    // Nothing repaired: the record stays for the next start.
    EXPECT_TRUE(ImportRecordPresent(game.fs, kPaths));
    EXPECT_EQ(*game.fs.Get(kPaths.IndexPath()), staleIndex);
    for (const std::string& tool : c.waitsFor) EXPECT_NE(outcome.shown.find(tool), std::string::npos) << outcome.shown;
  }
}

TEST(RepairWait, TheRepairFollowsOnceTheToolHasEnded) {
  Game game;
  StopAfterTheArchiveStep(game);
  FakeProcesses processes;
  (void)processes.RunFrom(kPaths.GameRoot() + "QUOR\\gfxpak.exe");
  // The hook ends the tool during the fourth look at the process list. Looks fall at 0, 250, 500
  // and 750 ms, the first before any sleep, so three polls have passed when the list comes back
  // empty.
  processes.onSnapshot = [&processes] {
    if (processes.snapshots == 4) processes.End("gfxpak.exe");
  };
  UnattendedRunner r(game.fs, kPaths, &processes);
  ASSERT_TRUE(RepairAtStartUp(r.driver));
  ASSERT_FALSE(r.driver.outcome()->error) << r.driver.outcome()->shown;
  EXPECT_EQ(r.driver.outcome()->shown, kRepairedText);
  EXPECT_EQ(r.clock.now, 3u * kRepairToolPollMs);
  EXPECT_FALSE(ImportRecordPresent(game.fs, kPaths));
  game.ExpectIndexFresh();
  const std::string log(reinterpret_cast<const char*>(game.fs.Get(kPaths.LogPath())->data()),
                        game.fs.Get(kPaths.LogPath())->size());
  EXPECT_NE(log.find("family tools running: QUOR\\gfxpak.exe; waiting for them to end"), std::string::npos) << log;
  EXPECT_NE(log.find("family tools: none runs now, after 750 ms"), std::string::npos) << log;
}

// A tool runs here too, but without a record RepairAtStartUp returns before it begins a run, so
// the process list is not read.
TEST(RepairWait, NoRecordNoLook) {
  Game game;
  FakeProcesses processes;
  (void)processes.RunFrom(kPaths.GameRoot() + "QUOR\\gfxpak.exe");
  UnattendedRunner r(game.fs, kPaths, &processes);
  EXPECT_FALSE(RepairAtStartUp(r.driver));
  EXPECT_EQ(processes.snapshots, 0);
}

// The errors are built by hand, without a run. The wording follows the recorded kind and the
// number of programs: one "still runs", two "still run".
TEST(RepairWait, TheMessagesNameTheToolsAndWhatToDo) {
  RunError e = MakeRunError(RunFailure::ToolsStillRunning, RunKind::Repair);
  e.programs = {"QUOR\\gfxpak.exe"};
  EXPECT_EQ(FailureMessage(e),
            "The last import did not finish, and QUOR\\gfxpak.exe still runs after 15 seconds: it may still be "
            "changing the game's files, so nothing was repaired yet. Close it (in the Task Manager if no window "
            "shows), then start Tarvex again: it repairs the game first. Tarvex ends now.");
  // FailureReason ends differently from FailureMessage: it asks for the restore to be repeated,
  // not for Tarvex to be started again.
  e.recorded = RunKind::Restore;
  e.programs = {"QUOR\\gfxpak.exe", "QUOR\\ea.exe"};
  EXPECT_EQ(FailureReason(e),
            "The last restore did not finish, and QUOR\\gfxpak.exe, QUOR\\ea.exe still run after 15 seconds: they "
            "may still be changing the game's files, so nothing was repaired yet. Close them, then restore again: "
            "the repair comes first.");
}

}  // namespace
}  // namespace tarvex
