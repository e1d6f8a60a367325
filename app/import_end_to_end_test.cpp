// IMPORT from the main window through the packers, the compressor, the
// archive import and the real engine's quick build of fifa.fat, on an
// in-memory game folder whose tools are played by the process fake.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/testing/main_rig.h"
#include "formats/pictures/testing/picture_fixtures.h"
#include "index/name_hash.h"
#include "package_tools/package_tools.h"
#include "index/synthetic_game.h"

namespace tarvex {
namespace {

const std::string kRoot = kRigRoot;
const std::string kTool = kRigTool;
const std::string kData = kRoot + "data";
const std::string kBoots = kTool + "\\boots\\";
const std::vector<std::string> kArchiveNames{"a0.o", "t20__175.fsh", "t20__187.fsh", "b1.o"};

// A game whose zdata_04.big (slot 2) holds two boot packages among other
// files, indexed by fifa.fat after zdata_01.big (slot 1); the real engine.
struct Game : MainRig {
  Game() {
    quickBuild = {};
    fs.Put(kTool + "\\texture\\175.png", BootPicture());
    fs.Put(data("zdata_01.big"), synth::MakeArchive({{"x0.o", Bytes(30, 1)}, {"x1.o", Bytes(31, 2)}, {"x2.o", Bytes(32, 3)}}));
    WriteImportArchive();
    auto records = synth::MakeGroup(1, 3);
    const auto group2 = synth::MakeGroup(2, 4);
    records.insert(records.end(), group2.begin(), group2.end());
    fs.Put(data("fifa.fat"), synth::MakeFatIndex({{1, "zdata_01.big"}, {2, "zdata_04.big"}}, records));

    // The archive tool stores the packages that exist in the boots folder.
    processes.onStart = [this](const ToolCommand& c) {
      if (c.program == kTool + "\\gfxpak.exe") (void)FakePutTexture(fs, c);
      if (c.program == kRoot + "QUOR\\gfxpak.exe") {
        WriteImportArchive();
        if (breakArchive) fs.Put(data("zdata_04.big"), Bytes(fs.Get(data("zdata_04.big"))->begin(),
                                                              fs.Get(data("zdata_04.big"))->begin() + 40));
      }
    };
    fs.onAccess = [this](const std::string& op, const std::string& path) {
      if (op == "rename" && path.ends_with("fifa.fat.new")) ++indexReplacements;
    };
  }
  static std::string data(const std::string& name) { return kData + "\\" + name; }
  void WriteImportArchive() {
    std::vector<synth::ArchiveFile> files;
    for (const auto& name : kArchiveNames) {
      const Bytes* pkg = fs.Get(kBoots + name);
      files.push_back({name, pkg ? *pkg : Bytes(10, 9)});
    }
    fs.Put(data("zdata_04.big"), synth::MakeArchive(files));
  }

  bool breakArchive = false;
  int indexReplacements = 0;
};

// Once the game holds the picked texture, its slot says so.
TEST(ImportEndToEnd, TheSlotOfAnImportedTextureIsTaggedInGame) {
  Game g;
  g.fs.Put(kTool + "\\texture\\175.png", TestPng(256, 256, "opaque"));  // no "no alpha" tag
  // The packer puts the picture in as the real one does.
  g.processes.onStart = [&g, archiveTool = g.processes.onStart](const ToolCommand& c) {
    if (c.program == kTool + "\\gfxpak.exe")
      EXPECT_TRUE(PutTexture(g.fs, c.folder + c.args[1].text, c.args[2].shortFolder + c.args[2].text, "clet").ok());
    else
      archiveTool(c);
  };
  g.controller().Load();
  EXPECT_EQ(g.wsView.tags[18], "");  // boot 175: picked, not imported yet
  g.Import();
  ASSERT_EQ(g.view.statuses.back(), "Boot Imported");
  EXPECT_EQ(g.wsView.tags[18], kInGameTag);
  EXPECT_EQ(g.wsView.tagTooltips[18], ImportedTooltip("t20__175.fsh"));
}

TEST(ImportEndToEnd, PackagesReachTheIndexThroughTheQuickBuild) {
  Game g;
  g.controller().Load();
  const Bytes before = *g.fs.Get(Game::data("fifa.fat"));
  g.Import();

  EXPECT_EQ(g.view.statuses, (std::vector<std::string>{"Making boots...", "Importing boots...",
                                                          "Rebuilding fifa.fat", "Boot Imported"}));
  EXPECT_TRUE(g.view.enabled);
  EXPECT_EQ(g.indexReplacements, 1);
  const Bytes after = *g.fs.Get(Game::data("fifa.fat"));
  ASSERT_EQ(after.size(), before.size());
  // zdata_01.big's group (3 records from 1608) stays; zdata_04.big's group
  // now describes the archive, t20__175.fsh at table position 1.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 1608 + 36, after.begin()));
  const std::size_t rec = 1608 + 12 * (3 + 1);
  ByteReader r(after, rec);
  EXPECT_EQ(r.U32LE(), HashValue("t20__175.fsh"));
  EXPECT_EQ(r.U16LE(), 1);
  r.Skip(1);
  EXPECT_EQ(r.U8(), 2);  // archive slot 2, not compressed
  EXPECT_EQ(r.U24LE(), g.fs.Get(kTool + "\\temp.btm")->size());
  EXPECT_TRUE(r.ok());
}

TEST(ImportEndToEnd, EveryImportOfARunBuildsTheIndexOnce) {
  Game g;
  g.controller().Load();
  for (int run = 1; run <= 3; ++run) {
    g.Import();
    EXPECT_EQ(g.view.statuses.back(), "Boot Imported") << run;
    EXPECT_EQ(g.indexReplacements, run);
  }
  EXPECT_EQ(g.dialogs.messages.size(), 3u);  // the three questions only
}

TEST(ImportEndToEnd, ABrokenArchiveStopsTheImportBeforeTheIndex) {
  Game g;
  g.controller().Load();
  g.Import();  // a first, good import
  ASSERT_EQ(g.view.statuses.back(), "Boot Imported");
  g.breakArchive = true;
  g.Import();
  EXPECT_EQ(g.view.statuses.back(), "Import failed");
  EXPECT_TRUE(g.view.enabled);
  EXPECT_EQ(g.indexReplacements, 1);
  ASSERT_EQ(g.dialogs.messages.size(), 3u);
  const std::string& told = g.dialogs.messages.back().text;
  EXPECT_NE(told.find("The import has stopped: after the archive import, " + Game::data("zdata_04.big") +
                      ": table of contents entry 2 at 0x29 runs past the end of the archive. fifa.fat could not be "
                      "rebuilt for the changed zdata_04.big; Tarvex tries again at its next start."),
            std::string::npos)
      << told;
}

// The taskbar button follows the import, a step for each boot the packers
// are done with (one packer at a time here), then the compressor, the
// archive step and the index; the status texts are as ever.
TEST(ImportEndToEnd, TheTaskbarFollowsTheImportAndTheClosingClearsIt) {
  Game g;
  g.processes.cores = 1;
  g.fs.Put(kTool + "\\texture\\187.png", BootPicture());
  g.controller().Load();
  ASSERT_TRUE(g.Import());
  EXPECT_EQ(g.view.statuses,
            (std::vector<std::string>{"Making boots...", "Importing boots...", "Rebuilding fifa.fat", "Boot Imported"}));
  EXPECT_TRUE(ProgressedThenCleared(g.taskbar));
  const std::vector<FakeTaskbar::Call> progress = g.taskbar.Progress();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), (FakeTaskbar::Call{FakeTaskbar::Kind::Progress, 0, 5}));
  EXPECT_NE(std::find(progress.begin(), progress.end(), FakeTaskbar::Call{FakeTaskbar::Kind::Progress, 1, 5}),
            progress.end())
      << "the first boot packed is shown before the second";

  // The next import starts again from nothing.
  g.taskbar.calls.clear();
  ASSERT_TRUE(g.Import());
  EXPECT_TRUE(ProgressedThenCleared(g.taskbar));
}

// A stopped import shows the error state while its message is up, and
// nothing once it is closed.
TEST(ImportEndToEnd, AStoppedImportShowsTheErrorStateWhileItsMessageIsUp) {
  Game g;
  g.controller().Load();
  g.breakArchive = true;
  std::vector<FakeTaskbar::Call> duringError;
  g.dialogs.onMessage = [&g, &duringError](const DialogRecorder::Shown& shown) {
    if (shown.icon == MessageIcon::Error) duringError.push_back(g.taskbar.calls.back());
  };
  ASSERT_TRUE(g.Import());
  ASSERT_EQ(g.view.statuses.back(), "Import failed");
  EXPECT_EQ(duringError, std::vector<FakeTaskbar::Call>{{FakeTaskbar::Kind::Error}});
  ASSERT_FALSE(g.taskbar.calls.empty());
  EXPECT_EQ(g.taskbar.calls.back().kind, FakeTaskbar::Kind::Clear);
}

}  // namespace
}  // namespace tarvex
