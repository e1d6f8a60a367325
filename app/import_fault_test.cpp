// IMPORT from the main window while the disk, the files and the tools go
// wrong: a full disk, locked or read-only files, failing renames, a data
// folder that goes away, tools that are missing, never end or leave their
// archive half-written, an archive whose entry count changed and an index
// that another program changed.
//
// Whatever happens: no crash, a clear message, the main window usable
// again, fifa.fat either exactly the old file or the complete new index,
// and fifa.fat.bak either as it was or an exact copy of the old index.
#include <gtest/gtest.h>

#include <functional>

#include "app/testing/main_rig.h"
#include "index/index_file.h"
#include "index/name_hash.h"
#include "index/synthetic_game.h"

namespace tarvex {
namespace {

const std::string kRoot = kRigRoot;
const std::string kTool = kRigTool;
const std::string kData = kRoot + "data";
const std::string kBoots = kTool + "\\boots\\";
const std::string kFat = kData + "\\fifa.fat";
const std::string kBak = kData + "\\fifa.fat.bak";
const std::string kArchive = kData + "\\zdata_04.big";
const std::string kCompanion = kData + "\\zdata_04.bh";
// zdata_04.big is in slot 3, between two other archives.
constexpr int kSlot = 3;

// A game with four archives in fifa.fat, textures for boots 175 and 300
// (300 is new to the archive), and an archive tool that stores the
// packages of the boots folder in zdata_04.big.
struct FaultyGame : MainRig {
  FaultyGame() {
    quickBuild = {};  // the real index engine
    fs.Put(kTool + "\\texture\\175.png", BootPicture());
    fs.Put(data("zdata_01.big"), synth::MakeArchive({{"x0.o", Bytes(30, 1)}, {"x1.o", Bytes(31, 2)}}));
    fs.Put(data("zdata_02.big"), synth::MakeArchive({{"y0.o", synth::RefPackData(900)}}));
    fs.Put(data("zdata_05.big"), synth::MakeArchive({{"z0.o", Bytes(9, 7)}, {"z1.o", Bytes(8, 6)}}));
    StoreArchive();
    std::vector<FatEntry> records;
    for (auto [slot, count] : {std::pair{1, 2}, {2, 1}, {kSlot, 3}, {4, 2}}) {
      auto g = synth::MakeGroup(slot, count);
      records.insert(records.end(), g.begin(), g.end());
    }
    fs.Put(kFat, synth::MakeFatIndex(
                     {{1, "zdata_01.big"}, {2, "zdata_02.big"}, {kSlot, "zdata_04.big"}, {4, "zdata_05.big"}},
                     records));
    fs.PutText(kBak, "the index before an earlier import");

    processes.onStart = [this](const ToolCommand& c) {
      if (c.program == kTool + "\\gfxpak.exe") (void)FakePutTexture(fs, c);
      if (c.program == kTool + "\\gfxpak.exe" && packerNeverEnds) processes.Run("gfxpak.exe");
      if (c.program == kRoot + "QUOR\\gfxpak.exe") {
        if (archiveTool) archiveTool();
        else StoreArchive();
      }
    };
    fs.onAccess = [this](const std::string& op, const std::string& path) {
      if (onFileAccess) onFileAccess(op, path);
    };
  }
  static std::string data(const std::string& name) { return kData + "\\" + name; }

  // What the archive tool does: zdata_04.big holds a0.o, t20__175.fsh and
  // b1.o, plus the other packages of the boots folder when `addNew`.
  void StoreArchive(bool addNew = false) {
    std::vector<synth::ArchiveFile> files{{"a0.o", Bytes(10, 9)}};
    const Bytes* p175 = fs.Get(kBoots + "t20__175.fsh");
    files.push_back({"t20__175.fsh", p175 ? *p175 : Bytes(12, 8)});
    files.push_back({"b1.o", synth::RefPackData(5000)});
    if (addNew)
      for (const auto& e : fs.List(kTool + "\\boots", "*.fsh"))
        if (e.name != "t20__175.fsh") files.push_back({e.name, *fs.Get(kBoots + e.name)});
    fs.Put(kArchive, synth::MakeArchive(files));
  }

  // The main window after start-up.
  MainController& controller() {
    if (!built) MainRig::controller().Load();
    return *built;
  }

  // One import, remembering the files and messages before it.
  void Import(std::uint64_t msPerTick = 1) {
    controller();
    fatBefore = *fs.Get(kFat);
    bakBefore = *fs.Get(kBak);
    messagesBefore = dialogs.messages.size();
    ASSERT_TRUE(MainRig::Import(msPerTick)) << "the import never ended";
  }

  // The messages of the last import after its question.
  std::vector<std::string> Told() const {
    std::vector<std::string> texts;
    for (std::size_t i = messagesBefore; i < dialogs.messages.size(); ++i)
      if (dialogs.messages[i].buttons == MessageButtons::Ok) texts.push_back(dialogs.messages[i].text);
    return texts;
  }

  // The import stopped with one error message holding `fragment`; the
  // window is usable, fifa.fat is as it was, fifa.fat.bak intact and no
  // temporary file is left.
  void ExpectStoppedSafely(const std::string& fragment) {
    EXPECT_EQ(view.statuses.back(), "Import failed");
    EXPECT_TRUE(view.enabled);
    for (int id : kStageTimers) EXPECT_FALSE(timers.IsRunning(id));
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_NE(Told()[0].find(fragment), std::string::npos) << Told()[0];
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Error);
    if (fs.Exists(kFat)) {
      EXPECT_EQ(*fs.Get(kFat), fatBefore);
    }
    if (fs.Exists(kBak)) {
      EXPECT_TRUE(*fs.Get(kBak) == bakBefore || *fs.Get(kBak) == fatBefore);
    }
    ExpectNoLeftovers();
  }

  // The import ended with "Boot Imported"; fifa.fat is the complete new
  // index of the archive as it is, the other archives' records as they
  // were, and fifa.fat.bak the old index.
  void ExpectImported() {
    EXPECT_EQ(view.statuses.back(), "Boot Imported");
    EXPECT_TRUE(view.enabled);
    EXPECT_TRUE(Told().empty()) << Told()[0];
    const Bytes& fat = *fs.Get(kFat);
    EXPECT_EQ(*fs.Get(kBak), fatBefore);
    auto layout = ReadFatLayout(fat, kFat);
    ASSERT_TRUE(layout.ok()) << layout.error().message;
    EXPECT_EQ(fat.size(), layout->recordsEnd + 4);
    EXPECT_TRUE(std::equal(fat.begin(), fat.begin() + kFatTotalOffset, fatBefore.begin()));
    EXPECT_EQ(RecordsOf(fat, false), RecordsOf(fatBefore, false));
    // The archive's group: one record per entry, in table order.
    const Bytes& archive = *fs.Get(kArchive);
    auto toc = WalkToc(archive, archive[10] * 256 + archive[11], "zdata_04.big");
    ASSERT_TRUE(toc.ok());
    const auto own = RecordsOf(fat, true);
    ASSERT_EQ(own.size(), toc->size());
    for (std::size_t k = 0; k < own.size(); ++k) {
      ByteReader r(own[k]);
      EXPECT_EQ(r.U32LE(), HashValue((*toc)[k].name)) << k;
      EXPECT_EQ(r.U16LE(), k);
    }
    ExpectNoLeftovers();
  }

  // The records of zdata_04.big (`own`) or of every other archive.
  static std::vector<Bytes> RecordsOf(const Bytes& fat, bool own) {
    std::vector<Bytes> out;
    auto layout = ReadFatLayout(fat, kFat);
    if (!layout) return out;
    for (std::size_t i = 0; i < layout->total; ++i) {
      auto rec = fat.begin() + static_cast<std::ptrdiff_t>(kFatRecordsOffset + kFatRecordSize * i);
      if (((rec[7] & kArchiveNumberMask) == kSlot) == own) out.emplace_back(rec, rec + kFatRecordSize);
    }
    return out;
  }

  void ExpectNoLeftovers() {
    for (const auto& path : fs.Paths())
      EXPECT_TRUE(path.rfind(kData, 0) != 0 || !(path.ends_with(".new") || path.ends_with(".tmp"))) << path;
  }

  bool packerNeverEnds = false;
  std::function<void()> archiveTool;  // replaces the archive tool's work
  std::function<void(const std::string& op, const std::string& path)> onFileAccess;
  Bytes fatBefore, bakBefore;
  std::size_t messagesBefore = 0;
};

TEST(ImportFaults, TheFaultFreeImportWritesTheCompleteIndex) {
  FaultyGame g;
  g.Import();
  g.ExpectImported();
  EXPECT_NE(*g.fs.Get(kFat), g.fatBefore);  // the package's record changed
}

// A disk that fills up while one file is written: the write stores half of
// it and fails, as a real one does.
TEST(ImportFaults, DiskFullHalfWayThroughAnyWriteOfTheBuild) {
  for (const std::string victim : {"zdata_04.bh", "fifa.fat.new", "fifa.fat.bak"}) {
    SCOPED_TRACE(victim);
    FaultyGame g;
    bool diskFull = false;
    g.archiveTool = [&] {
      g.StoreArchive();
      diskFull = true;  // the packages are stored; the disk is now full
    };
    g.onFileAccess = [&](const std::string& op, const std::string& path) {
      g.fs.failWriteAfter = diskFull && op == "write" && path.find(victim) != std::string::npos ? 20 : SIZE_MAX;
    };
    g.Import();
    g.ExpectStoppedSafely("not enough space");
    // The companion file is whole: as it was, or the new one.
    if (victim == "zdata_04.bh") {
      EXPECT_TRUE(!g.fs.Exists(kCompanion) || g.fs.Get(kCompanion)->size() == 16 + 8 * 3);
    }
  }
}

TEST(ImportFaults, IndexOrArchiveReadOnlyOrLockedByTheGame) {
  struct Case {
    std::string path;
    std::string told;
  };
  for (const Case& c : {Case{kFat, "fifa.fat"}, Case{kArchive, "zdata_04.big"}}) {
    SCOPED_TRACE(c.path);
    FaultyGame g;
    g.archiveTool = [&] {
      g.StoreArchive();
      g.fs.SetReadOnly(c.path);  // the game starts and holds the file
    };
    g.Import();
    g.ExpectStoppedSafely(c.told);
    EXPECT_EQ(*g.fs.Get(kBak), g.bakBefore);
  }
}

// The system refuses one rename of the build: of the companion file, of
// the backup, or of the new index over the old.
TEST(ImportFaults, RenameThatFails) {
  for (const std::string from : {"zdata_04.bh.new", "fifa.fat.bak.new", "fifa.fat.new"}) {
    SCOPED_TRACE(from);
    FaultyGame g;
    g.onFileAccess = [&](const std::string& op, const std::string& path) {
      g.fs.failRename = op == "rename" && path.ends_with("\\" + from);
    };
    g.Import();
    g.ExpectStoppedSafely("cannot rename " + kData + "\\" + from);
  }
}

TEST(ImportFaults, DataFolderThatDisappears) {
  FaultyGame g;
  g.archiveTool = [&] { g.fs.Remove(kData); };
  g.Import();
  g.ExpectStoppedSafely(kArchive + ": no such file. fifa.fat is unchanged.");
  for (const auto& path : g.fs.Paths()) EXPECT_NE(path.rfind(kData, 0), 0u) << path << " was written";
  EXPECT_TRUE(g.fs.Exists(kTool + "\\import_under_way.txt")) << "the next start looks at the archive again";
}

TEST(ImportFaults, FamilyToolMissingEndsTheProgramBeforeAnythingIsWritten) {
  FaultyGame g;
  g.controller();
  g.fs.Remove(kRoot + "QUOR\\gfxpak.exe");
  g.Import();
  EXPECT_EQ(g.view.calls.back(), "end");
  EXPECT_EQ(g.Told(), (std::vector<std::string>{"Missing " + kRoot + "QUOR\\gfxpak.exe",
                                                "Missing files ! Please re-install !"}));
  EXPECT_EQ(*g.fs.Get(kFat), g.fatBefore);
  EXPECT_TRUE(g.processes.started.empty());
}

// A tool that does not start (or starts and does nothing) leaves no process
// behind, like one that did its work: what it left stops the import before
// the next step, and nothing of the game is written.
TEST(ImportFaults, ToolsThatDoNotStartStopTheImportBeforeTheGameChanges) {
  {
    FaultyGame g;
    g.archiveTool = [] {};
    const Bytes archiveBefore = *g.fs.Get(kArchive);
    g.Import();
    g.ExpectStoppedSafely("did not store the package of boot 175 (t20__175.fsh in the archive is not the package "
                          "that was made) in zdata_04.big. fifa.fat is unchanged.");
    EXPECT_EQ(*g.fs.Get(kArchive), archiveBefore);
    EXPECT_FALSE(g.fs.Exists(kCompanion));
  }
  {
    FaultyGame g;
    g.processes.onStart = nullptr;  // no tool starts
    const Bytes archiveBefore = *g.fs.Get(kArchive);
    g.Import();
    g.ExpectStoppedSafely("did not put the texture into the package of boot 175");
    EXPECT_EQ(*g.fs.Get(kArchive), archiveBefore);
    EXPECT_EQ(g.processes.started.size(), 1u);  // the packer only
  }
}

TEST(ImportFaults, ToolThatNeverEndsStopsTheImportAfterTheTimeLimit) {
  FaultyGame g;
  g.packerNeverEnds = true;
  g.Import(60 * 1000);
  g.ExpectStoppedSafely("did not finish within 10 minutes");
  EXPECT_EQ(g.processes.started.size(), 1u);  // neither compressor nor archive tool ran
}

TEST(ImportFaults, ArchiveLeftHalfWrittenByTheTool) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> cut;
  };
  const Case cases[] = {
      {"header cut off", [](Bytes& a) { a.resize(10); }},
      {"table of contents cut off", [](Bytes& a) { a.resize(30); }},
      {"data cut off", [](Bytes& a) { a.erase(a.end() - 16, a.end()); }},
      {"count beyond the table", [](Bytes& a) { a[11] = 40; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyGame g;
    g.archiveTool = [&] {
      g.StoreArchive();
      Bytes a = *g.fs.Get(kArchive);
      c.cut(a);
      g.fs.Put(kArchive, a);
    };
    g.Import();
    g.ExpectStoppedSafely("zdata_04.big");
    EXPECT_FALSE(g.fs.Exists(kCompanion));  // the scan failed before writing it
  }
}

TEST(ImportFaults, ArchiveWhoseCountChanged) {
  // The new boot 187 adds an entry; a later import with its texture gone
  // takes it out again. The second import runs on the engine host the
  // first one loaded, whose archive list still has the old count.
  FaultyGame g;
  g.fs.Put(kTool + "\\texture\\187.png", BootPicture());
  g.archiveTool = [&] { g.StoreArchive(true); };
  g.Import();
  g.ExpectImported();
  EXPECT_EQ(FaultyGame::RecordsOf(*g.fs.Get(kFat), true).size(), 4u);

  g.fs.Remove(kTool + "\\texture\\187.png");
  g.archiveTool = [&] { g.StoreArchive(); };
  g.Import();
  g.ExpectImported();
  EXPECT_EQ(FaultyGame::RecordsOf(*g.fs.Get(kFat), true).size(), 3u);
}

TEST(ImportFaults, IndexChangedByAnotherProgramBetweenLoadAndBuild) {
  FaultyGame g;
  g.Import();  // loads the engine host
  g.ExpectImported();

  // Another program adds a record to zdata_01.big's group: the next build
  // keeps it.
  {
    Bytes fat = *g.fs.Get(kFat);
    const auto extra = synth::MakeRecord(1, 2, 0x12345678u, 77);
    fat.insert(fat.begin() + kFatRecordsOffset + 2 * kFatRecordSize, extra.begin(), extra.end());
    StoreU16LE(fat.data() + kFatTotalOffset, static_cast<std::uint16_t>(fat[kFatTotalOffset] + 1));
    g.fs.Put(kFat, fat);
  }
  g.Import();
  g.ExpectImported();

  // Another program cuts the index short: the build refuses it.
  Bytes cut = *g.fs.Get(kFat);
  cut.resize(1700);
  g.fs.Put(kFat, cut);
  g.Import();
  g.ExpectStoppedSafely("cut off");
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

// The archive tool stores 175 and not the new 187: the archive changed, so
// the import rebuilds fifa.fat for it before it stops, and the message
// names the boot not stored. The index is the complete one of the archive
// as it is: a second build writes the same bytes.
TEST(ImportFaults, ArchiveStepThatStoredSomePackagesRebuildsTheIndex) {
  FaultyGame g;
  g.fs.Put(kTool + "\\texture\\187.png", BootPicture());
  g.archiveTool = [&] { g.StoreArchive(false); };
  g.Import();
  EXPECT_EQ(g.view.statuses.back(), "Import failed");
  ASSERT_EQ(g.Told().size(), 1u);
  EXPECT_NE(g.Told()[0].find("did not store the package of boot 187 (t20__187.fsh is not in the archive) in "
                             "zdata_04.big. fifa.fat was rebuilt for zdata_04.big as it is now"),
            std::string::npos)
      << g.Told()[0];
  const Bytes fat = *g.fs.Get(kFat);
  EXPECT_NE(fat, g.fatBefore);
  EXPECT_EQ(*g.fs.Get(kBak), g.fatBefore);
  ASSERT_TRUE(QuickBuild(g.fs, kData, "zdata_04.big").ok());
  EXPECT_EQ(*g.fs.Get(kFat), fat);
  EXPECT_FALSE(g.fs.Exists(kTool + "\\import_under_way.txt"));
  g.ExpectNoLeftovers();
}

}  // namespace
}  // namespace tarvex
