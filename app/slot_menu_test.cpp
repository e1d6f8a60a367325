// The slot menu, the restore from the window and the repair at start-up,
// through MainController on an in-memory game with the real index engine.
#include "app/slot_menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "app/testing/main_rig.h"
#include "formats/big/big_archive.h"
#include "formats/fsh/fsh.h"
#include "formats/pictures/picture_codec.h"
#include "index/synthetic_game.h"
#include "recovery/import_record.h"
#include "recovery/originals.h"
#include "recovery/run_log.h"

namespace tarvex {
namespace {

const std::string kRoot = kRigRoot;
const std::string kTool = kRigTool;
const std::string kData = kRoot + "data";
const GameFiles kPaths{kRoot, kTool};

// Slots of the first page of the default list: -17 is slot 0, 175 slot 18,
// 176 slot 19, 177 slot 20.
constexpr int kSlot175 = 18, kSlot176 = 19, kSlot177 = 20;

// A boot package whose texture is one colour, `extra` bytes of attachment
// making packages of one colour differ in size.
Bytes Package(std::uint8_t fill, std::size_t extra = 0) {
  auto package = WriteFsh("G264", {{"clet", kFshDxt1, RgbaImage{4, 4, Bytes(64, fill)}, 0, {}}});
  EXPECT_TRUE(package.ok());
  Bytes bytes = package ? *package : Bytes{};
  bytes.insert(bytes.end(), extra, fill);
  return bytes;
}

// A game after two imports: zdata_04.big holds 175 and 176 as imported and
// 300, which Tarvex added; the game's own 175 and 176 are kept, 300 is on
// the added list; fifa.fat describes the archive. Boot 175 has a picked
// texture.
struct Game : MainRig {
  Game() {
    quickBuild = {};
    fs.Put(kData + "\\zdata_01.big", synth::MakeArchive({{"x0.o", Bytes(30, 1)}, {"x1.o", Bytes(31, 2)}}));
    fs.Put(kData + "\\zdata_04.big", synth::MakeArchive({{"a0.o", Package(1)},
                                                          {"t20__175.fsh", Package(0x75)},
                                                          {"t20__176.fsh", Package(0x76)},
                                                          {"b1.o", Package(2)},
                                                          {"t20__300.fsh", Package(0x30)}}));
    auto records = synth::MakeGroup(1, 2);
    const auto group = synth::MakeGroup(2, 5);
    records.insert(records.end(), group.begin(), group.end());
    fs.Put(kData + "\\fifa.fat", synth::MakeFatIndex({{1, "zdata_01.big"}, {2, "zdata_04.big"}}, records));
    // The index as the imports left it: built for the archive as it is.
    EXPECT_TRUE(QuickBuild(fs, kData, "zdata_04.big").ok());

    fs.Put(kPaths.OriginalPath("t20__175.fsh"), Package(0xA5, 50));
    fs.Put(kPaths.OriginalPath("t20__176.fsh"), Package(0xA6, 30));
    fs.PutText(kPaths.AddedListPath(), "t20__300.fsh\n");
    fs.Put(kTool + "\\texture\\175.png", FakePicture(256, 256));
  }

  // Right-clicks slot `slot` and picks item `pick` (-1: closes the menu).
  void Menu(int slot, int pick) {
    menus.picks.push_back(pick);
    controller().OnSlotMenu(slot, WindowPoint{300, 100});
  }
  // Ticks the restore's timer until it stops. False when it never did.
  bool RunRestore(int maxTicks = 10) {
    for (int i = 0; i < maxTicks; ++i) {
      if (!timers.IsRunning(kRestoreTimer)) return true;
      clock.now += 1;
      controller().OnTimer(kRestoreTimer);
    }
    return !timers.IsRunning(kRestoreTimer);
  }
  // The archive's entries, name and stored bytes, in table order.
  std::vector<std::pair<std::string, Bytes>> Entries() {
    std::vector<std::pair<std::string, Bytes>> entries;
    auto table = ReadBigTable(fs, kData + "\\zdata_04.big");
    EXPECT_TRUE(table.ok());
    if (!table) return entries;
    const Bytes& archive = *fs.Get(kData + "\\zdata_04.big");
    for (const BigEntry& e : table->entries)
      entries.emplace_back(e.name, Bytes(archive.begin() + e.offset, archive.begin() + e.offset + e.size));
    return entries;
  }
  // fifa.fat is what a fresh quick build of the archive as it is writes.
  void ExpectIndexFresh() {
    const Bytes index = *fs.Get(kData + "\\fifa.fat");
    ASSERT_TRUE(QuickBuild(fs, kData, "zdata_04.big").ok());
    EXPECT_EQ(*fs.Get(kData + "\\fifa.fat"), index) << "fifa.fat does not describe zdata_04.big";
  }
  std::vector<bool> Enabled(std::size_t shown) {
    std::vector<bool> enabled;
    for (const MenuItem& item : menus.shown.at(shown).items) enabled.push_back(item.enabled);
    return enabled;
  }
};

TEST(SlotMenu, OffersWhatCanBeDoneForTheSlotsBoot) {
  Game g;
  g.fs.Put(kTool + "\\texture\\177.png", FakePicture(256, 256));
  g.controller().Load();
  struct Case {
    const char* what;
    int slot;
    std::vector<bool> enabled;  // remove, put back, put all back, save the texture, save all
  } cases[] = {
      {"picked texture, original kept", kSlot175, {true, true, true, true, true}},
      {"no picked texture, original kept", kSlot176, {false, true, true, true, true}},
      {"picked texture, the game's own never replaced", kSlot177, {true, false, true, false, true}},
      {"nothing", 0, {false, false, true, false, true}},
  };
  for (const auto& c : cases) {
    const std::size_t shown = g.menus.shown.size();
    g.Menu(c.slot, -1);
    ASSERT_EQ(g.menus.shown.size(), shown + 1) << c.what;
    EXPECT_EQ(g.Enabled(shown), c.enabled) << c.what;
  }
  const auto& items = g.menus.shown[0].items;
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, "Remove the picked texture");
  EXPECT_EQ(items[1].text, "Put the game's own texture back");
  EXPECT_EQ(items[2].text, "Put all the game's own boots back");
  EXPECT_EQ(items[3].text, "Save the game's texture as\u2026");
  EXPECT_EQ(items[4].text, "Save all the game's boots to a folder\u2026");
  EXPECT_EQ(g.menus.shown[0].at, (WindowPoint{300, 100}));
  // Closing the menu asks nothing and changes nothing.
  EXPECT_TRUE(g.dialogs.messages.empty());

  // With nothing kept (an install that never imported), only a picked
  // texture can be removed.
  g.fs.Remove(kPaths.OriginalPath("t20__175.fsh"));
  g.fs.Remove(kPaths.OriginalPath("t20__176.fsh"));
  g.fs.Remove(kPaths.AddedListPath());
  g.Menu(kSlot175, -1);
  EXPECT_EQ(g.Enabled(g.menus.shown.size() - 1), (std::vector<bool>{true, false, false, true, true}));
}

// The keyboard reaches the menu too: the context-menu key on the focused
// slot opens its menu, and on the boot list the menu of the selected boot,
// whose slot is the page's first; either over the middle of the slot.
TEST(SlotMenu, TheContextMenuKeyOpensTheFocusedSlotsOrTheSelectedBootsMenu) {
  Game g;
  g.controller().Load();
  g.controller().OnBootSelected(kSlot175);  // 175 is now slot 0
  EXPECT_TRUE(g.controller().OnContextMenuKey(Focus::BootList));
  ASSERT_EQ(g.menus.shown.size(), 1u);
  EXPECT_EQ(g.Enabled(0), (std::vector<bool>{true, true, true, true, true}));
  const Rect& slot0 = kSlotPlaces[0].picture;
  EXPECT_EQ(g.menus.shown[0].at, (WindowPoint{slot0.x + slot0.width / 2, slot0.y + slot0.height / 2}));
  for (Focus other : {Focus::From, Focus::Import, Focus::Results, Focus::None})
    EXPECT_FALSE(g.controller().OnContextMenuKey(other));
  EXPECT_EQ(g.menus.shown.size(), 1u);

  g.controller().OnKey(Focus::Slots, Key::Right, false, KeyStroke::Press);
  ASSERT_EQ(g.controller().focusedSlot(), 1);
  EXPECT_TRUE(g.controller().OnContextMenuKey(Focus::Slots));
  ASSERT_EQ(g.menus.shown.size(), 2u);
  const Rect& slot1 = kSlotPlaces[1].picture;
  EXPECT_EQ(g.menus.shown[1].at, (WindowPoint{slot1.x + slot1.width / 2, slot1.y + slot1.height / 2}));
}

TEST(SlotMenu, RemovingThePickedTextureAsksFirstThenShowsTheGamesOwn) {
  Game g;
  g.controller().Load();
  const Bytes archive = *g.fs.Get(kData + "\\zdata_04.big");
  g.dialogs.answers.push_back(MessageAnswer::No);
  g.Menu(kSlot175, 0);
  ASSERT_EQ(g.dialogs.messages.size(), 1u);
  EXPECT_EQ(g.dialogs.messages[0],
            (DialogRecorder::Shown{"Do you want to REMOVE the picked texture of boot 175 ?", MessageIcon::Question,
                                   MessageButtons::YesNo}));
  EXPECT_TRUE(g.fs.Exists(kTool + "\\texture\\175.png"));

  g.Menu(kSlot175, 0);  // Yes
  EXPECT_FALSE(g.fs.Exists(kTool + "\\texture\\175.png"));
  // The slot shows what the game has now; the game is not touched.
  EXPECT_EQ(g.wsView.gameTooltips[kSlot175], "In the game now: t20__175.fsh. Click to replace it.");
  EXPECT_EQ(*g.fs.Get(kData + "\\zdata_04.big"), archive);
  EXPECT_TRUE(g.fs.Exists(kPaths.OriginalPath("t20__175.fsh")));

  // A texture that cannot be deleted: said with the error icon.
  g.fs.Put(kTool + "\\texture\\176.png", FakePicture(256, 256));
  g.fs.SetReadOnly(kTool + "\\texture\\176.png");
  g.Menu(kSlot176, 0);
  ASSERT_EQ(g.dialogs.messages.size(), 4u);  // two questions for 175, one for 176, then why
  EXPECT_EQ(g.dialogs.messages[3].icon, MessageIcon::Error);
  EXPECT_EQ(g.dialogs.messages[3].text.rfind("The picked texture of boot 176 was not removed: ", 0), 0u)
      << g.dialogs.messages[3].text;
}

TEST(Restore, OneBootRunsInStagesAndPutsTheGamesOwnBack) {
  Game g;
  g.controller().Load();
  const auto before = g.Entries();
  const Bytes archive = *g.fs.Get(kData + "\\zdata_04.big");
  g.Menu(kSlot175, 1);
  ASSERT_EQ(g.dialogs.messages.size(), 1u);
  EXPECT_EQ(g.dialogs.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(g.dialogs.messages[0].text,
            "Do you want to PUT BACK the game's own texture of boot 175 ? Its picked texture is removed too.");
  // Confirmed: the window takes no input until the restore ends, and the
  // work waits for the timer, so that the status shows first.
  EXPECT_FALSE(g.view.enabled);
  EXPECT_EQ(g.view.statuses, std::vector<std::string>{"Restoring boots..."});
  EXPECT_EQ(*g.fs.Get(kData + "\\zdata_04.big"), archive);
  ASSERT_EQ(g.timers.running.count(kRestoreTimer), 1u);
  EXPECT_EQ(g.timers.running[kRestoreTimer], 1u);

  ASSERT_TRUE(g.RunRestore());
  EXPECT_EQ(g.view.statuses,
            (std::vector<std::string>{"Restoring boots...", "Rebuilding fifa.fat", "Boots Restored"}));
  EXPECT_TRUE(g.view.enabled);
  // The taskbar button went with the stages: the boots back, the index
  // rebuilt; then nothing.
  EXPECT_TRUE(ProgressedThenCleared(g.taskbar));
  EXPECT_EQ(g.dialogs.messages.size(), 1u);  // the question only

  // 175 holds the game's own bytes again; every other entry is as it was.
  auto after = g.Entries();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].first, before[k].first);
    EXPECT_EQ(after[k].second, after[k].first == "t20__175.fsh" ? Package(0xA5, 50) : before[k].second)
        << after[k].first;
  }
  g.ExpectIndexFresh();
  // The original went back, so it is no longer kept; nor is the pick that
  // the next IMPORT would bring back. The slot shows the game's own.
  EXPECT_FALSE(g.fs.Exists(kPaths.OriginalPath("t20__175.fsh")));
  EXPECT_TRUE(g.fs.Exists(kPaths.OriginalPath("t20__176.fsh")));
  EXPECT_FALSE(g.fs.Exists(kTool + "\\texture\\175.png"));
  EXPECT_FALSE(ImportRecordPresent(g.fs, kPaths));
  EXPECT_EQ(g.wsView.gameTooltips[kSlot175], "In the game now: t20__175.fsh. Click to replace it.");

  // One run in the log: what was asked, the stages, the boot, the outcome.
  const std::string log = g.fs.GetText(kPaths.LogPath());
  std::size_t at = 0;
  for (const char* line : {"restore 175, Tarvex ", "stage Restoring boots... ", "stage Rebuilding fifa.fat ", "175: ",
                           "shown: Boots Restored\r\n"}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in\n" << log;
  }
  EXPECT_EQ(SplitRuns(log).size(), 1u) << log;
}

TEST(Restore, AllBootsTakesTheAddedEntriesOut) {
  Game g;
  g.controller().Load();
  const auto before = g.Entries();
  for (const char* boot : {"175", "176", "300"}) g.fs.Put(kPaths.PackagePath(boot), Package(0x11, 20));
  g.Menu(kSlot176, 2);
  ASSERT_EQ(g.dialogs.messages.size(), 1u);
  EXPECT_EQ(g.dialogs.messages[0].text, kConfirmRestoreAllText);
  ASSERT_TRUE(g.RunRestore());
  EXPECT_EQ(g.view.statuses.back(), "Boots Restored");

  std::vector<std::pair<std::string, Bytes>> expected;
  for (const auto& [name, bytes] : before) {
    if (name == "t20__300.fsh") continue;
    expected.emplace_back(name, name == "t20__175.fsh"   ? Package(0xA5, 50)
                                : name == "t20__176.fsh" ? Package(0xA6, 30)
                                                         : bytes);
  }
  EXPECT_EQ(g.Entries(), expected);
  g.ExpectIndexFresh();
  EXPECT_FALSE(g.fs.Exists(kPaths.OriginalPath("t20__175.fsh")));
  EXPECT_FALSE(g.fs.Exists(kPaths.OriginalPath("t20__176.fsh")));
  EXPECT_EQ(ReadKeptState(g.fs, kPaths).Empty(), true);
  EXPECT_FALSE(g.fs.Exists(kTool + "\\texture\\175.png"));
  // Every boot back: the imports' packages and the emptied folder of the
  // kept entries go.
  EXPECT_TRUE(g.fs.List(kPaths.BootsFolder(), "*").empty());
  EXPECT_FALSE(g.fs.FolderPresent(kPaths.OriginalsFolder()));

  // Nothing is kept now: the menu has nothing to put back.
  g.Menu(kSlot176, -1);
  EXPECT_EQ(g.Enabled(g.menus.shown.size() - 1), (std::vector<bool>{false, false, false, true, true}));
}

TEST(Restore, NoAtTheQuestionChangesNothing) {
  Game g;
  g.controller().Load();
  const Bytes archive = *g.fs.Get(kData + "\\zdata_04.big");
  for (int item : {1, 2}) {
    g.dialogs.answers.push_back(MessageAnswer::No);
    g.Menu(kSlot175, item);
  }
  EXPECT_FALSE(g.timers.IsRunning(kRestoreTimer));
  EXPECT_TRUE(g.view.enabled);
  EXPECT_TRUE(g.view.statuses.empty());
  EXPECT_EQ(*g.fs.Get(kData + "\\zdata_04.big"), archive);
  EXPECT_TRUE(g.fs.Exists(kTool + "\\texture\\175.png"));
}

// The game holds zdata_04.big open, or it is read-only: the restore stops
// before anything is written and says what to do; the window takes input
// again, and once the file is free the same restore goes through.
TEST(Restore, AnArchiveInUseOrReadOnlyStopsItBeforeAnyWrite) {
  const std::string archivePath = kData + "\\zdata_04.big";
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> lock, unlock;
    std::string told;
  } cases[] = {
      {"held by the game", [&](MemoryFileSystem& fs) { fs.HoldByOther(archivePath); },
       [](MemoryFileSystem& fs) { fs.heldByOthers.clear(); },
       "The restore has stopped before anything was written: zdata_04.big is in use by another program. Close "
       "FIFA 10 and any archive viewer, then restore again."},
      {"read-only", [&](MemoryFileSystem& fs) { fs.SetReadOnly(archivePath); },
       [&](MemoryFileSystem& fs) { fs.SetReadOnly(archivePath, false); },
       "The restore has stopped before anything was written: cannot open " + archivePath +
           " for writing: access denied. If it is read-only, clear Read-only in its Properties; if another program "
           "holds it, close that program; otherwise run Tarvex from a folder you may write to. Then restore again."},
  };
  for (const Case& c : cases) {
    Game g;
    g.controller().Load();
    const auto files = g.fs.Paths();
    const Bytes archive = *g.fs.Get(archivePath);
    const Bytes index = *g.fs.Get(kData + "\\fifa.fat");
    c.lock(g.fs);
    g.Menu(kSlot175, 2);
    ASSERT_TRUE(g.RunRestore()) << c.what;
    EXPECT_EQ(g.view.statuses, (std::vector<std::string>{"Restoring boots...", "Restore failed"})) << c.what;
    EXPECT_TRUE(g.view.enabled) << c.what;
    ASSERT_EQ(g.dialogs.messages.size(), 2u) << c.what;
    const auto& told = g.dialogs.messages[1];
    EXPECT_EQ(told.icon, MessageIcon::Error) << c.what;
    EXPECT_EQ(told.text, c.told) << c.what;
    EXPECT_EQ(*g.fs.Get(archivePath), archive) << c.what;
    EXPECT_EQ(*g.fs.Get(kData + "\\fifa.fat"), index) << c.what;
    auto now = g.fs.Paths();
    std::erase(now, kPaths.LogPath());
    EXPECT_EQ(now, files) << c.what;
    EXPECT_NE(g.fs.GetText(kPaths.LogPath()).find("shown: Restore failed: " + told.text + "\r\n"), std::string::npos)
        << c.what;

    c.unlock(g.fs);
    g.Menu(kSlot175, 2);
    ASSERT_TRUE(g.RunRestore()) << c.what;
    EXPECT_EQ(g.view.statuses.back(), "Boots Restored") << c.what;
  }
}

// The archive step fails after the restore was recorded (the archive
// cannot be opened after all): the index is rebuilt for the archive as it
// is before the message, so the game is consistent and nothing waits for
// the next start.
TEST(Restore, AnArchiveStepThatFailsAfterTheRecordRebuildsTheIndexAtOnce) {
  Game g;
  g.controller().Load();
  const std::string archivePath = kData + "\\zdata_04.big";
  const Bytes archive = *g.fs.Get(archivePath);
  // Stale on purpose: only a rebuild makes it describe the archive again.
  Bytes stale = *g.fs.Get(kData + "\\fifa.fat");
  stale[stale.size() - 6] ^= 0x40;
  g.fs.Put(kData + "\\fifa.fat", stale);
  // Refused once, at the restore's opening of the archive after the check
  // of the index (its first opening for writing); the quick build, which
  // needs it writable too, finds it free again.
  int opened = 0;
  g.fs.onAccess = [&](const std::string& op, const std::string& path) {
    if (op == "open-write" && path == archivePath) g.fs.SetReadOnly(archivePath, ++opened == 2);
  };
  g.Menu(kSlot175, 2);
  ASSERT_TRUE(g.RunRestore());
  g.fs.onAccess = {};
  EXPECT_EQ(g.view.statuses, (std::vector<std::string>{"Restoring boots...", "Restore failed"}));
  const std::string& told = g.dialogs.messages.back().text;
  EXPECT_EQ(told.rfind("The restore has stopped: ", 0), 0u) << told;
  EXPECT_NE(told.find("access denied. fifa.fat was rebuilt for zdata_04.big; the game is consistent again."),
            std::string::npos)
      << told;
  EXPECT_EQ(*g.fs.Get(archivePath), archive);
  EXPECT_NE(*g.fs.Get(kData + "\\fifa.fat"), stale);
  EXPECT_FALSE(ImportRecordPresent(g.fs, kPaths));
  g.ExpectIndexFresh();
  // Nothing went back: the originals are all still kept.
  EXPECT_TRUE(g.fs.Exists(kPaths.OriginalPath("t20__175.fsh")));
  EXPECT_TRUE(g.fs.Exists(kPaths.OriginalPath("t20__176.fsh")));
}

// fifa.fat cannot be replaced after the archive took the originals: the
// message says so, the record stays, and the next start rebuilds the index.
TEST(Restore, AnIndexThatCannotBeRebuiltIsLeftForTheNextStart) {
  Game g;
  g.controller().Load();
  g.fs.onAccess = [&g](const std::string& op, const std::string& path) {
    if (op == "rename" && path.ends_with("fifa.fat.new")) g.fs.failRename = true;
  };
  g.Menu(kSlot175, 1);
  ASSERT_TRUE(g.RunRestore());
  EXPECT_EQ(g.view.statuses.back(), "Restore failed");
  EXPECT_TRUE(g.view.enabled);
  const std::string& told = g.dialogs.messages.back().text;
  EXPECT_EQ(told.rfind("The restore has stopped: the boots are back in zdata_04.big, but fifa.fat could not be "
                       "rebuilt: ",
                       0),
            0u)
      << told;
  EXPECT_NE(told.find("Tarvex rebuilds it at its next start."), std::string::npos) << told;
  EXPECT_TRUE(ImportRecordPresent(g.fs, kPaths));
  // The original stays kept until the index describes the archive.
  EXPECT_TRUE(g.fs.Exists(kPaths.OriginalPath("t20__175.fsh")));

  g.fs.onAccess = {};
  g.fs.failRename = false;
  g.built.reset();
  g.dialogs.messages.clear();
  g.controller().Load();
  ASSERT_EQ(g.dialogs.Texts(), std::vector<std::string>{"The last restore did not finish. zdata_04.big holds the game's "
                                                        "own boots it was putting back, so they are back in the game; "
                                                        "fifa.fat was rebuilt for zdata_04.big; the game is "
                                                        "consistent again."});
  EXPECT_EQ(g.dialogs.messages[0].icon, MessageIcon::Information) << "the game is right again";
  EXPECT_FALSE(ImportRecordPresent(g.fs, kPaths));
  g.ExpectIndexFresh();
  EXPECT_FALSE(g.controller().ended());
}

TEST(StartUp, AnImportThatDidNotFinishIsRepairedOnce) {
  Game g;
  // The archive step of an import ran, the quick build did not: the
  // archive holds a new boot that fifa.fat does not list.
  ASSERT_TRUE(WriteImportRecord(g.fs, kPaths, ImportRecord{"import", {}, {"301"}}).ok());
  g.fs.Put(kData + "\\zdata_04.big", synth::MakeArchive({{"a0.o", Package(1)},
                                                          {"t20__175.fsh", Package(0x75)},
                                                          {"t20__176.fsh", Package(0x76)},
                                                          {"b1.o", Package(2)},
                                                          {"t20__300.fsh", Package(0x30)},
                                                          {"t20__301.fsh", Package(0x31)}}));
  const Bytes stale = *g.fs.Get(kData + "\\fifa.fat");
  g.controller().Load();
  EXPECT_EQ(g.dialogs.Texts(), std::vector<std::string>{
                                   "The last import did not finish. fifa.fat was rebuilt for zdata_04.big; the game "
                                   "is consistent again."});
  EXPECT_NE(*g.fs.Get(kData + "\\fifa.fat"), stale);
  g.ExpectIndexFresh();
  EXPECT_FALSE(ImportRecordPresent(g.fs, kPaths));
  // Start-up goes on as always.
  EXPECT_FALSE(g.controller().ended());
  EXPECT_EQ(g.wsView.list.size(), 54u);

  // The next start has nothing to repair.
  g.built.reset();
  g.dialogs.messages.clear();
  g.controller().Load();
  EXPECT_TRUE(g.dialogs.messages.empty());
}

TEST(StartUp, ARepairThatFailsSaysWhyAndKeepsTheRecord) {
  Game g;
  ASSERT_TRUE(WriteImportRecord(g.fs, kPaths, ImportRecord{"import", {}, {"175"}}).ok());
  g.fs.SetReadOnly(kData + "\\fifa.fat");
  const Bytes index = *g.fs.Get(kData + "\\fifa.fat");
  g.controller().Load();
  ASSERT_EQ(g.dialogs.messages.size(), 1u);
  const auto& told = g.dialogs.messages[0];
  EXPECT_EQ(told.icon, MessageIcon::Error);
  const std::string opening = "The last import did not finish, and fifa.fat could not be rebuilt for zdata_04.big: ";
  EXPECT_EQ(told.text.rfind(opening, 0), 0u) << told.text;
  EXPECT_EQ(told.text.find(opening, 1), std::string::npos) << "said twice: " << told.text;
  EXPECT_NE(told.text.find("then start Tarvex again."), std::string::npos) << told.text;
  EXPECT_TRUE(ImportRecordPresent(g.fs, kPaths));
  EXPECT_EQ(*g.fs.Get(kData + "\\fifa.fat"), index);
  EXPECT_FALSE(g.controller().ended());
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

// The decoded picture of a PNG file the menu saved.
RgbaImage SavedPicture(const MemoryFileSystem& fs, const std::string& path) {
  const Bytes* file = fs.Get(path);
  EXPECT_NE(file, nullptr) << path;
  if (!file) return {};
  auto picture = DecodePicture(*file, path);
  EXPECT_TRUE(picture.ok()) << path;
  return picture ? *picture : RgbaImage{};
}

// What the game shows of a package of one colour.
Bytes PixelsOf(std::uint8_t fill) { return DecodeFshPixels(kFshDxt1, EncodeFshPixels(kFshDxt1, RgbaImage{4, 4, Bytes(64, fill)}, 0), 4, 4).rgba; }

TEST(SlotMenu, SavesTheGamesTextureOfTheSlotWhereTheUserSays) {
  Game g;
  g.controller().Load();
  g.dialogs.savedFiles.push_back(std::nullopt);  // cancelled
  g.Menu(kSlot176, 3);
  ASSERT_EQ(g.dialogs.saveAsked.size(), 1u);
  EXPECT_EQ(g.dialogs.saveAsked[0],
            (DialogRecorder::SaveAsked{"Save the game's texture of boot 176", {{"PNG picture (*.png)", "*.png"}}, "176.png"}));
  EXPECT_FALSE(g.fs.Exists("C:\\mine\\boot.png"));

  // Boot 175 has a picked texture: the picture saved is what the game has.
  g.fs.AddFolder("C:\\mine");
  g.dialogs.savedFiles.push_back("C:\\mine\\boot.png");
  g.Menu(kSlot175, 3);
  EXPECT_EQ(SavedPicture(g.fs, "C:\\mine\\boot.png").rgba, PixelsOf(0x75));
  EXPECT_TRUE(g.dialogs.messages.empty());

  // A file that cannot be written is said, with the system's words.
  g.fs.SetReadOnly("C:\\mine\\boot.png");
  g.dialogs.savedFiles.push_back("C:\\mine\\boot.png");
  g.Menu(kSlot176, 3);
  ASSERT_EQ(g.dialogs.messages.size(), 1u);
  EXPECT_EQ(g.dialogs.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(g.dialogs.messages[0].text.rfind("The game's texture of boot 176 was not saved: ", 0), 0u)
      << g.dialogs.messages[0].text;
}

// Every boot the game has, as a run: the window disabled while it runs,
// the status counting, the end said in a message box.
TEST(SlotMenu, SavesAllTheGamesBootsToTheFolderChosenAsARun) {
  Game g;
  g.controller().Load();
  g.Menu(kSlot176, 4);  // the folder dialog cancelled
  EXPECT_EQ(g.dialogs.folderTitles, std::vector<std::string>{"Save all the game's boots to a folder"});
  EXPECT_FALSE(g.timers.IsRunning(kExportTimer));

  g.dialogs.pickedFolders.push_back("C:\\packs\\mine");
  g.Menu(kSlot176, 4);
  ASSERT_TRUE(g.timers.IsRunning(kExportTimer));
  EXPECT_FALSE(g.view.enabled);
  EXPECT_FALSE(g.fs.Exists("C:\\packs\\mine\\175.png")) << "nothing is saved before the window shows the status";
  for (int i = 0; i < 10 && g.timers.IsRunning(kExportTimer); ++i) {
    g.clock.now += 1;
    g.controller().OnTimer(kExportTimer);
  }
  EXPECT_FALSE(g.timers.IsRunning(kExportTimer));
  EXPECT_TRUE(g.view.enabled);
  EXPECT_EQ(SavedPicture(g.fs, "C:\\packs\\mine\\175.png").rgba, PixelsOf(0x75));
  EXPECT_EQ(SavedPicture(g.fs, "C:\\packs\\mine\\176.png").rgba, PixelsOf(0x76));
  EXPECT_EQ(SavedPicture(g.fs, "C:\\packs\\mine\\300.png").rgba, PixelsOf(0x30));
  EXPECT_EQ(g.view.statuses.back(), "Boots Saved");
  ASSERT_FALSE(g.dialogs.messages.empty());
  EXPECT_EQ(g.dialogs.messages.back().text, "Saved 3 boot pictures to C:\\packs\\mine.");
  EXPECT_EQ(g.dialogs.messages.back().icon, MessageIcon::Information);
}

// The taskbar button counts the boots saved, as the status line does, and
// is cleared before the message of the end.
TEST(SlotMenu, SavingAllTheBootsShowsHowFarOnTheTaskbar) {
  Game g;
  g.controller().Load();
  std::vector<FakeTaskbar::Call> atTheEnd;
  g.dialogs.onMessage = [&g, &atTheEnd](const DialogRecorder::Shown&) { atTheEnd.push_back(g.taskbar.calls.back()); };
  g.dialogs.pickedFolders.push_back("C:\\packs\\mine");
  g.Menu(kSlot176, 4);
  // A tick saves one boot at most: the clock moves while it works.
  g.fs.onAccess = [&g](const std::string&, const std::string&) { g.clock.now += 1000; };
  for (int i = 0; i < 20 && g.timers.IsRunning(kExportTimer); ++i) g.controller().OnTimer(kExportTimer);
  g.fs.onAccess = nullptr;
  ASSERT_EQ(g.view.statuses.back(), "Boots Saved");
  EXPECT_NE(std::find(g.view.statuses.begin(), g.view.statuses.end(), "Saving boots... 1 of 3"), g.view.statuses.end());
  EXPECT_TRUE(ProgressedThenCleared(g.taskbar));
  EXPECT_EQ(g.taskbar.Progress().back(), (FakeTaskbar::Call{FakeTaskbar::Kind::Progress, 3, 3}));
  EXPECT_EQ(atTheEnd, std::vector<FakeTaskbar::Call>{{FakeTaskbar::Kind::Clear}});
}

}  // namespace
}  // namespace tarvex
