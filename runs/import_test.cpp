#include "runs/import_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "base/build_version.h"
#include "base/sha256.h"
#include "formats/big/big_builder.h"
#include "formats/fsh/fsh.h"
#include "formats/pictures/picture_codec.h"
#include "formats/refpack/refpack.h"
#include "index/synthetic_game.h"
#include "runs/import_checks.h"
#include "runs/testing/fake_family_tools.h"
#include "runs/tool_launches.h"
#include "platform/testing/fake_ports.h"
#include "platform/testing/port_recorders.h"
#include "platform/testing/memory_files.h"
#include "runs/package_template.h"
#include "recovery/run_log.h"

namespace tarvex {
namespace {

const std::string kRoot = "C:\\Games\\FIFA 10\\";
const std::string kTool = "C:\\Games\\FIFA 10\\QUOR\\BOOT";
const std::string kBoots = kTool + "\\boots\\";
const std::string kArchive = kRoot + "data\\zdata_04.big";

class FakeRunView final : public RunView {
 public:
  std::vector<std::string> statuses;
  bool enabled = true;
  std::vector<bool> enabledLog;
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void SetWindowEnabled(bool e) override {
    enabled = e;
    enabledLog.push_back(e);
  }
  std::string status() const { return statuses.empty() ? "Status" : statuses.back(); }
};

Bytes Template(std::size_t size) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

const Bytes& RealTemplate() {
  static const Bytes tmpl = *BuildPackageTemplate();
  return tmpl;
}

// The world one import runs in: the tools do their work unless a test
// says otherwise.
struct ImportRig {
  ImportRig() {
    processes.onStart = WorkingFamilyTools(fs);
    fs.Put(kArchive, synth::MakeArchive({{"a0.o", Bytes(10, 9)}, {"t20__175.fsh", Bytes(12, 8)}}));
    fs.Put(kRoot + "data\\fifa.fat", synth::MakeFatIndex({{4, "zdata_04.big"}}, synth::MakeGroup(4, 2)));
    fs.AddFolder(kTool + "\\texture");
    fs.AddFolder(kTool + "\\boots");
    for (const char* b : {"175", "187", "300"}) fs.Put(kTool + "\\texture\\" + b + ".png", BootPicture());
    processes.shortPathFn = [](const std::string& p) {
      if (p == kTool + "\\texture\\") return std::string("C:\\GAMES\\FIFA10~1\\QUOR\\BOOT\\texture\\");
      if (p == kRoot + "data\\") return std::string("C:\\GAMES\\FIFA10~1\\data\\");
      return std::string();
    };
    for (int k = -17; k <= 0; ++k) boots.push_back(std::to_string(k));
    for (int k = 175; k <= 179; ++k) boots.push_back(std::to_string(k));
    for (int k = 187; k <= 217; ++k) boots.push_back(std::to_string(k));
  }

  RunDriver& Pipeline() {
    if (!pipeline) {
      RunSetup setup{GameFiles{kRoot, kTool}, FrontDoor::Window, &boots, &btm, [this] { return installed; },
                     [this](const std::string& archive, const IndexedTable& table) -> Result<QuickBuildReport> {
                       builtArchives.push_back(archive);
                       builtWith = table;
                       if (archive != "zdata_04.big") return MakeError("wrong archive " + archive);
                       if (!engineFailure.empty()) return MakeError(engineFailure);
                       QuickBuildReport report;
                       report.archive = archive;
                       return report;
                     },
                     {}, {}};
      clock.utcSeconds = 1797359658;  // 2026-12-15 18:34:18Z, the head of each run in the log
      pipeline = std::make_unique<RunDriver>(RunPorts{fs, processes, dialogs, timers, clock}, view,
                                             std::move(setup));
    }
    return *pipeline;
  }
  void Import() { StartImport(Pipeline()); }

  // Ticks whichever stage timer is on, as the window would.
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      ASSERT_LE(timers.running.size(), 1u) << "at most one stage timer is on";
      if (timers.running.empty()) return;
      Pipeline().OnTimer(timers.running.begin()->first);
    }
  }

  std::vector<std::string> StartedTexts() {
    std::vector<std::string> texts;
    for (const auto& c : processes.started)
      texts.push_back(c.program + "|" + ArgumentText(c, [&](const std::string& p) { return processes.ShortPath(p); }));
    return texts;
  }

  MemoryFileSystem fs;
  FakeProcesses processes;
  DialogRecorder dialogs;
  TimerRecorder timers;
  ManualClock clock;
  FakeRunView view;
  std::vector<std::string> boots;
  Bytes btm = RealTemplate();
  bool installed = true;
  std::string engineFailure;
  std::vector<std::string> builtArchives;  // the quick builds asked for
  std::optional<IndexedTable> builtWith;   // the table the import handed to the quick build
  std::unique_ptr<RunDriver> pipeline;
};

class ImportTest : public ::testing::Test, public ImportRig {};

TEST(NameStamp, HashTextCharactersOneToSevenAndTen) {
  EXPECT_EQ(NameStamp("t20__175.fsh"), (std::array<std::uint8_t, 8>{50, 50, 57, 48, 52, 67, 65, 50}));
  for (const char* name : {"t20__-3.fsh", "t20__0.fsh", "t20__217.fsh"}) {
    const auto s = NameStamp(name);
    EXPECT_EQ(s[7], s[1]) << name;  // the tenth hash character equals the second
  }
}

TEST(ToolCommands, WindowsArgumentTexts) {
  auto shortPath = [](const std::string& p) {
    if (p == kTool + "\\texture\\") return std::string("C:\\GAMES\\FIFA10~1\\QUOR\\BOOT\\texture\\");
    if (p == kRoot + "data\\") return std::string("C:\\GAMES\\FIFA10~1\\data\\");
    return std::string("?");
  };
  struct Case {
    ToolCommand command;
    const char* program;
    const char* text;
    std::string folder;
    ShowMode show;
  } cases[] = {
      {PutTextureCommand(kTool, "-3"), "C:\\Games\\FIFA 10\\QUOR\\BOOT\\gfxpak.exe",
       " -r t20__-3.fsh C:\\GAMES\\FIFA10~1\\QUOR\\BOOT\\texture\\-3.png clet", kBoots, ShowMode::Hidden},
      {CompressCommand(kRoot, kTool), "C:\\Games\\FIFA 10\\QUOR\\fifafs.exe", " -compress *.fsh", kBoots,
       ShowMode::Hidden},
      {ImportCommand(kRoot, kTool, {"175", "187"}), "C:\\Games\\FIFA 10\\QUOR\\gfxpak.exe",
       " -p C:\\GAMES\\FIFA10~1\\data\\zdata_04.big  t20__175.fsh t20__187.fsh", kBoots, ShowMode::Hidden},
      {ViewCommand(kRoot), "C:\\Games\\FIFA 10\\QUOR\\ea.exe", " zdata_04.big", kRoot + "data\\", ShowMode::Normal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.command.program, c.program);
    EXPECT_EQ(ArgumentText(c.command, shortPath), c.text);
    EXPECT_EQ(c.command.folder, c.folder);
    EXPECT_EQ(c.command.show, c.show);
  }
  // The import text is the archive's short path, "zdata_04.big " and the
  // package list with its own leading blank.
  EXPECT_EQ(ArgumentText(ImportCommand(kRoot, kTool, {"175", "187"}), shortPath),
            " -p " + shortPath(kRoot + "data\\") + "zdata_04.big " + PackageList({"175", "187"}));
  // On a volume without short names the long path comes back: a folder
  // with a blank is written relative to the working folder (the boots
  // folder), one without stays as it is.
  auto longPaths = [](const std::string& p) { return p; };
  EXPECT_EQ(ArgumentText(PutTextureCommand(kTool, "175"), longPaths), " -r t20__175.fsh ..\\texture\\175.png clet");
  EXPECT_EQ(ArgumentText(ImportCommand(kRoot, kTool, {"175", "187"}), longPaths),
            " -p ..\\..\\..\\data\\zdata_04.big  t20__175.fsh t20__187.fsh");
  EXPECT_EQ(ArgumentText(PutTextureCommand("D:\\FIFA10\\QUOR\\BOOT", "175"), longPaths),
            " -r t20__175.fsh D:\\FIFA10\\QUOR\\BOOT\\texture\\175.png clet");
  // The same for folders named outside the code page (UTF-8, which the
  // tools read wide).
  EXPECT_EQ(ArgumentText(PutTextureCommand("D:\\Мои игры\\ФИФА 10\\QUOR\\BOOT", "175"), longPaths),
            " -r t20__175.fsh ..\\texture\\175.png clet");
  EXPECT_EQ(ArgumentText(PutTextureCommand("D:\\国际足联10\\QUOR\\BOOT", "175"), longPaths),
            " -r t20__175.fsh D:\\国际足联10\\QUOR\\BOOT\\texture\\175.png clet");
  // No short form at all (the call failed): the relative form as well.
  EXPECT_EQ(ArgumentText(ImportCommand(kRoot, kTool, {"175"}), [](const std::string&) { return std::string(); }),
            " -p ..\\..\\..\\data\\zdata_04.big  t20__175.fsh");
  // The POSIX layer sees the arguments themselves, without blanks.
  const auto put = PutTextureCommand(kTool, "175");
  ASSERT_EQ(put.args.size(), 4u);
  EXPECT_EQ(put.args[2].shortFolder + put.args[2].text, kTool + "\\texture\\175.png");
}

TEST_F(ImportTest, PackagesForEachTexturedBootOnceInListOrder) {
  // The packages as the import writes them: the packers keep running.
  processes.onStart = [&](const ToolCommand&) { processes.Run("gfxpak.exe"); };
  boots.push_back("175");  // twice in the list: imported once, first position
  boots.insert(boots.begin(), "187");
  fs.PutText(kBoots + "old.fsh", "from elsewhere");
  fs.PutText(kBoots + "keep.txt", "not a package");
  Import();
  // Nothing is checked, deleted or written before the first tick, so the
  // window can show "Making boots..." first.
  EXPECT_EQ(view.status(), kMakingBootsText);
  EXPECT_TRUE(fs.Exists(kBoots + "old.fsh"));
  EXPECT_FALSE(fs.Exists(kBoots + "t20__175.fsh"));
  Tick();

  // The question names the boots it will import, each once.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Do you want to MAKE & IMPORT these boots ?\n\n187, 175"});
  EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_FALSE(fs.Exists(kBoots + "old.fsh"));
  EXPECT_TRUE(fs.Exists(kBoots + "keep.txt"));
  EXPECT_FALSE(fs.Exists(kBoots + "t20__300.fsh"));

  for (const char* boot : {"175", "187"}) {
    const Bytes* pkg = fs.Get(kBoots + PackageName(boot));
    ASSERT_NE(pkg, nullptr) << boot;
    ASSERT_EQ(pkg->size(), btm.size());
    const auto stamp = NameStamp(PackageName(boot));
    for (std::size_t i = 0; i < pkg->size(); ++i) {
      const bool inStamp = i >= kStampOffset && i < kStampOffset + kStampLength;
      ASSERT_EQ((*pkg)[i], inStamp ? stamp[i - kStampOffset] : btm[i]) << boot << " byte " << i;
    }
  }
  EXPECT_EQ(btm, RealTemplate());  // the template itself stays as read

  // Both packers start at the first tick.
  EXPECT_EQ(StartedTexts(),
            (std::vector<std::string>{
                kTool + "\\gfxpak.exe| -r t20__187.fsh C:\\GAMES\\FIFA10~1\\QUOR\\BOOT\\texture\\187.png clet",
                kTool + "\\gfxpak.exe| -r t20__175.fsh C:\\GAMES\\FIFA10~1\\QUOR\\BOOT\\texture\\175.png clet"}));
  EXPECT_EQ(ImportStageOf(Pipeline()), ImportStage::Packing);
  EXPECT_TRUE(timers.IsRunning(kPackersTimer));
  EXPECT_EQ(timers.running[kPackersTimer], 1u);
}

TEST_F(ImportTest, StagesInOrderWithTheirStatusTexts) {
  processes.Run("svchost.exe");
  processes.Run("gfxpak");      // not the tool: its name only begins the tool's
  processes.Run("GFXPAK.EXE");  // someone else's packer holds the first stage too
  Import();
  EXPECT_FALSE(view.enabled);
  EXPECT_EQ(view.status(), kMakingBootsText);

  struct Step {
    const char* endsNow;    // the process that ends before the ticks
    std::optional<ImportStage> stageAfter;
    const char* status;
    std::size_t started;    // tools started so far
  } steps[] = {
      {nullptr, ImportStage::Packing, kMakingBootsText, 2},
      {"GFXPAK.EXE", ImportStage::Compressing, kMakingBootsText, 3},
      {nullptr, ImportStage::Compressing, kMakingBootsText, 3},  // fifafs.exe still runs
      {"fifafs.exe", ImportStage::Importing, kImportingBootsText, 4},
      {nullptr, ImportStage::Importing, kImportingBootsText, 4},  // gfxpak.exe still imports
      {"gfxpak.exe", std::nullopt, kBootImportedText, 4},
  };
  processes.onStart = [&, tools = processes.onStart](const ToolCommand& c) {
    tools(c);
    if (c.program.ends_with("fifafs.exe")) processes.Run("fifafs.exe");
    if (c.program == kRoot + "QUOR\\gfxpak.exe") processes.Run("gfxpak.exe");
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.status);
    if (s.endsNow) processes.End(s.endsNow);
    Tick(3);
    EXPECT_EQ(ImportStageOf(Pipeline()), s.stageAfter);
    EXPECT_EQ(view.status(), s.status);
    EXPECT_EQ(processes.started.size(), s.started);
  }
  EXPECT_EQ(view.statuses, (std::vector<std::string>{kMakingBootsText, kImportingBootsText, kRebuildingText,
                                                       kBootImportedText}));
  EXPECT_EQ(view.enabledLog, (std::vector<bool>{false, true}));
  EXPECT_TRUE(timers.running.empty());
  EXPECT_EQ(timers.calls, (std::vector<std::pair<int, bool>>{
                              {1, true}, {1, false}, {2, true}, {2, false}, {3, true}, {3, false}, {4, true}, {4, false}}));
  EXPECT_EQ(builtArchives, std::vector<std::string>{"zdata_04.big"});
  const auto texts = StartedTexts();
  EXPECT_EQ(texts[2], kRoot + "QUOR\\fifafs.exe| -compress *.fsh");
  EXPECT_EQ(texts[3], kRoot + "QUOR\\gfxpak.exe| -p C:\\GAMES\\FIFA10~1\\data\\zdata_04.big  t20__175.fsh t20__187.fsh");
}

TEST_F(ImportTest, WorkingToolsRunThroughInAFewTicks) {
  Import();
  Tick(5);
  EXPECT_EQ(view.status(), kBootImportedText);
  EXPECT_TRUE(view.enabled);
  EXPECT_FALSE(Pipeline().Busy());
  EXPECT_EQ(dialogs.messages.size(), 1u);  // the question only
  // The quick build got the table of the archive as the archive tool left
  // it, read once for the check.
  ASSERT_TRUE(builtWith);
  EXPECT_EQ(builtWith->stamp, *fs.Stamp(kArchive));
  std::vector<std::string> names;
  for (const BigEntry& e : builtWith->entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a0.o", "t20__175.fsh", "t20__187.fsh"}));
}

// A tool that did nothing (missing, refused, blocked, given a split
// argument) leaves no process behind, exactly like one that worked: what it
// left decides. The import stops before the next tool, nothing of the game
// is written, the window takes input again and the message names the boots.
TEST_F(ImportTest, ToolsThatDidNothingNeverEndInBootImported) {
  auto packerFor = [](ImportRig& t, std::string boot) {
    return [&t, boot](const ToolCommand& c) {
      if (c.args[0].text == "-r" && c.args[1].text == PackageName(boot)) (void)FakePutTexture(t.fs, c);
      if (c.args[0].text == "-p") (void)FakeStorePackages(t.fs, c);
    };
  };
  struct Case {
    const char* name;
    std::function<void(ImportRig&)> arrange;
    std::size_t toolsStarted;  // the stage it stopped after
    std::vector<std::string> told, notTold;
    bool rebuilt = false;      // the archive changed: fifa.fat rebuilt before the stop
    bool recordStays = false;  // fifa.fat may not describe the archive: the next start repairs it
  } cases[] = {
      {"no tool ran", [](ImportRig& t) { t.processes.onStart = nullptr; }, 2,
       {"packer gfxpak.exe did not put the texture", "175 (its package still holds the template's texture)",
        "187 (its package still holds the template's texture)", "Nothing in the game was changed"}, {}},
      {"one packer did nothing", [&](ImportRig& t) { t.processes.onStart = packerFor(t, "187"); }, 2,
       {"boot 175 (its package still holds the template's texture)."}, {"187"}},
      {"a packer left a broken package",
       [](ImportRig& t) {
         t.processes.onStart = [&t, tools = t.processes.onStart](const ToolCommand& c) {
           tools(c);
           if (c.args[1].text == "t20__187.fsh") t.fs.PutText(kBoots + "t20__187.fsh", "half");
         };
       },
       2, {"187 (t20__187.fsh: "}, {"175"}},
      {"the archive tool did nothing",
       [](ImportRig& t) {
         t.processes.onStart = [&t](const ToolCommand& c) {
           if (c.args[0].text == "-r") (void)FakePutTexture(t.fs, c);
         };
       },
       4,
       {"before fifa.fat was rebuilt: the archive tool gfxpak.exe did not store the package of boot 175 "
        "(t20__175.fsh in the archive is not the package that was made), 187 (t20__187.fsh is not in the "
        "archive) in zdata_04.big. fifa.fat is unchanged."},
       {}},
      {"the archive tool stored one package",
       [](ImportRig& t) {
         t.processes.onStart = [&t](const ToolCommand& c) {
           if (c.args[0].text == "-r") (void)FakePutTexture(t.fs, c);
           if (c.args[0].text == "-p") {
             ToolCommand first = c;
             first.args.resize(3);
             (void)FakeStorePackages(t.fs, first);
           }
         };
       },
       4,
       {"package of boot 187 (t20__187.fsh is not in the archive) in zdata_04.big. fifa.fat was rebuilt for "
        "zdata_04.big as it is now, so the game is consistent; the boots named were not imported."},
       {"175", "unchanged"},
       true},
      {"the archive left unreadable",
       [](ImportRig& t) {
         t.processes.onStart = [&t, tools = t.processes.onStart](const ToolCommand& c) {
           tools(c);
           if (c.args[0].text == "-p") t.fs.Put(kArchive, Bytes(t.fs.Get(kArchive)->begin(), t.fs.Get(kArchive)->begin() + 30));
         };
       },
       4,
       {"The import has stopped: after the archive import, " + kArchive + ": ",
        "fifa.fat could not be rebuilt for the changed zdata_04.big; Tarvex tries again at its next start."},
       {},
       false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRig t;
    c.arrange(t);
    const Bytes archiveBefore = *t.fs.Get(kArchive);
    t.Import();
    t.Tick(10);
    EXPECT_FALSE(t.Pipeline().Busy());
    EXPECT_TRUE(t.view.enabled);
    EXPECT_EQ(t.view.status(), kImportFailedText);
    EXPECT_TRUE(t.timers.running.empty());
    EXPECT_EQ(t.builtArchives, c.rebuilt ? std::vector<std::string>{"zdata_04.big"} : std::vector<std::string>{});
    EXPECT_EQ(t.processes.started.size(), c.toolsStarted);
    // The record of the import under way stays only while fifa.fat may not
    // describe the archive.
    EXPECT_EQ(t.fs.Exists(kTool + "\\import_under_way.txt"), c.recordStays);
    if (c.toolsStarted == 2) {
      EXPECT_EQ(*t.fs.Get(kArchive), archiveBefore);
    }
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    const std::string& told = t.dialogs.messages[1].text;
    EXPECT_EQ(t.dialogs.messages[1].icon, MessageIcon::Error);
    for (const auto& text : c.told) EXPECT_NE(told.find(text), std::string::npos) << told;
    for (const auto& text : c.notTold) EXPECT_EQ(told.find(text), std::string::npos) << told;
  }
}

// After the confirmation and before anything is written: a game file held
// by another program, a texture the packer would refuse and a full disk each
// stop the import with a message that says what to do; only the log is
// written.
TEST(ImportChecks, RefusedBeforeAnyWrite) {
  struct Case {
    const char* name;
    std::function<void(ImportRig&)> arrange;
    std::string told;
  } cases[] = {
      {"the game holds zdata_04.big", [](ImportRig& t) { t.fs.HoldByOther(kArchive); },
       "zdata_04.big is in use by another program. Close FIFA 10 and any archive viewer, then import again."},
      {"a viewer holds fifa.fat", [](ImportRig& t) { t.fs.HoldByOther(kRoot + "data\\fifa.fat"); },
       "fifa.fat is in use by another program."},
      {"a texture that is no picture, one of the wrong size",
       [](ImportRig& t) {
         t.fs.PutText(kTool + "\\texture\\187.png", "GIF89a");
         t.fs.Put(kTool + "\\texture\\300.png", FakePicture(256, 256));  // a header without pixels
       },
       "the packer cannot take the texture of boot 187 (187.png: "},
      {"a texture of the wrong size",
       [](ImportRig& t) {
         RgbaImage small;
         small.width = small.height = 128;
         small.rgba.assign(128 * 128 * 4, 7);
         t.fs.Put(kTool + "\\texture\\175.png", EncodePng(small));
       },
       "the packer cannot take the texture of boot 175 (175.png: "},
      {"a full disk", [](ImportRig& t) { t.fs.freeSpace = 50000; },
       "The import has stopped before anything was written: The disk of C:\\Games\\FIFA 10\\data has 50 KB free; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRig t;
    t.boots = {"175", "187", "300"};
    c.arrange(t);
    const auto paths = t.fs.Paths();
    t.Import();
    t.Tick();
    EXPECT_EQ(t.view.status(), kImportFailedText);
    EXPECT_TRUE(t.view.enabled);
    EXPECT_TRUE(t.processes.started.empty());
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    EXPECT_NE(t.dialogs.messages[1].text.find(c.told), std::string::npos) << t.dialogs.messages[1].text;
    auto after = t.fs.Paths();
    after.erase(std::remove(after.begin(), after.end(), kTool + "\\tarvex.log"), after.end());
    EXPECT_EQ(after, paths) << "nothing but the log is written";
    const std::string log = t.fs.GetText(kTool + "\\tarvex.log");
    EXPECT_NE(log.find("shown: Import failed: " + t.dialogs.messages[1].text), std::string::npos) << log;
  }
}

// A damaged fifa.fat or zdata_04.big is found before anything is written,
// not after the archive tool has stored the boots: the import stops with a
// message naming the file and its fault, no tool runs, no record stays,
// and the game's files are byte for byte what they were.
TEST(ImportChecks, DamagedIndexOrArchiveStopsBeforeAnyWrite) {
  const std::string fatPath = kRoot + "data\\fifa.fat";
  const std::string advice = " Nothing was changed. Put back a sound copy of ";
  struct Case {
    const char* name;
    std::function<void(ImportRig&)> damage;
    std::string told;
  } cases[] = {
      {"fifa.fat cut to 100 bytes", [&](ImportRig& t) { t.fs.Put(fatPath, Bytes(t.fs.Get(fatPath)->begin(), t.fs.Get(fatPath)->begin() + 100)); },
       "fifa.fat is damaged: zdata_04.big is not in the archive list (C:\\Games\\FIFA 10\\data\\fifa.fat is cut off: "
       "it is 100 bytes long and does not reach the record total at byte 1604)." + advice +
           "fifa.fat (re-installing the game does), then import again."},
      {"fifa.fat emptied", [&](ImportRig& t) { t.fs.Put(fatPath, Bytes{}); },
       "fifa.fat is damaged: zdata_04.big is not in the archive list (C:\\Games\\FIFA 10\\data\\fifa.fat is cut off: "
       "it is 0 bytes long and does not reach the record total at byte 1604)." + advice +
           "fifa.fat (re-installing the game does), then import again."},
      {"fifa.fat of random bytes",
       [&](ImportRig& t) {
         Bytes noise(t.fs.Get(fatPath)->size());
         std::uint32_t x = 0x2545F491;
         for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 1664525 + 1013904223) >> 24);
         t.fs.Put(fatPath, noise);
       },
       "fifa.fat is damaged: zdata_04.big is not in the archive list"},
      {"fifa.fat's record total set to 0xFFFF",
       [&](ImportRig& t) {
         Bytes fat = *t.fs.Get(fatPath);
         fat[1604] = fat[1605] = 0xFF;
         t.fs.Put(fatPath, fat);
       },
       "fifa.fat is damaged: C:\\Games\\FIFA 10\\data\\fifa.fat is cut off: its header counts 65535 records, which "
       "need 788028 bytes, but the file is 1636 bytes long." + advice +
           "fifa.fat (re-installing the game does), then import again."},
      {"zdata_04.big's table running past its end",
       [&](ImportRig& t) { t.fs.Put(kArchive, Bytes(t.fs.Get(kArchive)->begin(), t.fs.Get(kArchive)->begin() + 40)); },
       "zdata_04.big is damaged: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRig t;
    t.boots = {"175", "187", "300"};
    c.damage(t);
    std::map<std::string, std::string> digests;
    for (const std::string& path : t.fs.Paths()) digests[path] = Sha256Text(Sha256Of(*t.fs.Get(path)));
    t.Import();
    t.Tick();
    EXPECT_EQ(t.view.status(), kImportFailedText);
    EXPECT_TRUE(t.processes.started.empty());
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    const std::string& told = t.dialogs.messages[1].text;
    EXPECT_EQ(told.rfind("The import has stopped before anything was written: " + c.told, 0), 0u) << told;
    EXPECT_NE(told.find(advice), std::string::npos) << told;
    std::map<std::string, std::string> after;
    for (const std::string& path : t.fs.Paths())
      if (path != kTool + "\\tarvex.log") after[path] = Sha256Text(Sha256Of(*t.fs.Get(path)));
    EXPECT_EQ(after, digests) << "nothing but the log is written";
    EXPECT_NE(t.fs.GetText(kTool + "\\tarvex.log").find("shown: Import failed: " + told), std::string::npos);
  }
}

// The game's own package is kept before the archive tool runs, with the
// import recorded as under way while it runs; the end of the quick build
// removes the record. The log tells the run.
TEST_F(ImportTest, OriginalsKeptAndTheImportRecordedAroundTheArchiveStep) {
  const Bytes original175 = Bytes(12, 8);
  bool recordedWhileStoring = false, keptWhileStoring = false;
  processes.onStart = [&, tools = processes.onStart](const ToolCommand& c) {
    if (c.args[0].text == "-p") {
      recordedWhileStoring = fs.Exists(kTool + "\\import_under_way.txt");
      const Bytes* kept = fs.Get(kTool + "\\originals\\zdata_04.big\\t20__175.fsh");
      keptWhileStoring = kept && *kept == original175;
    }
    tools(c);
  };
  Import();
  Tick(5);
  EXPECT_EQ(view.status(), kBootImportedText);
  EXPECT_TRUE(recordedWhileStoring);
  EXPECT_TRUE(keptWhileStoring);
  EXPECT_FALSE(fs.Exists(kTool + "\\import_under_way.txt"));
  EXPECT_EQ(fs.GetText(kTool + "\\originals\\zdata_04.big.added.txt"), "t20__187.fsh\r\n");

  const std::string log = fs.GetText(kTool + "\\tarvex.log");
  const std::string expected[] = {
      "== 2026-12-15 18:34:18Z import 175 187, Tarvex ",
      "check game files: free to write\r\n",
      "check textures: all 2 readable\r\n",
      "start " + kTool + "\\gfxpak.exe -r t20__175.fsh " + kTool + "\\texture\\175.png clet (in " + kBoots + ")\r\n",
      "stage packers: ",
      "keep originals: 1 kept, 1 new names listed, fifa.fat kept\r\n",
      "start " + kRoot + "QUOR\\gfxpak.exe -p " + kRoot + "data\\zdata_04.big t20__175.fsh t20__187.fsh",
      "check archive: every package stored\r\n",
      "stage index: ",
      "shown: Boot Imported\r\n"};
  std::size_t at = 0;
  for (const auto& line : expected) {
    const std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\nin\n" << log;
    at = found + line.size();
  }
}

// A long list of boots is cut in the run's first line as messages cut it.
TEST_F(ImportTest, ALongBootListIsCutInTheLogsRunLine) {
  boots.clear();
  for (int k = 1; k <= 15; ++k) {
    boots.push_back(std::to_string(k));
    fs.Put(kTool + "\\texture\\" + std::to_string(k) + ".png", BootPicture());
  }
  Import();
  const std::string log = fs.GetText(kTool + "\\tarvex.log");
  EXPECT_EQ(log.rfind("== 2026-12-15 18:34:18Z import 1 2 3 4 5 6 7 8 9 10 and 5 more, Tarvex " + BuildVersionText() + "\r\n", 0),
            0u)
      << log;
}

// A tool's own reason reaches the player: the tools append it to the log,
// signed with their name, and the run reads it back as the packer's (a
// reason of the compressor's is not the packer's).
TEST_F(ImportTest, TheToolsReasonIsQuoted) {
  processes.onStart = [&](const ToolCommand& c) {
    if (c.args[0].text == "-r" && c.args[1].text == "t20__187.fsh") {
      AppendToolFailure(fs, kTool + "\\tarvex.log", kPackerSignature, "..\\texture\\187.png: cannot open: access denied");
      AppendToolFailure(fs, kTool + "\\tarvex.log", kCompressorSignature, "not the packer's");
    } else if (c.args[0].text == "-r") {
      (void)FakePutTexture(fs, c);
    }
  };
  Import();
  Tick(4);
  const std::optional<RunError>& error = Pipeline().outcome()->error;
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, RunFailure::PackerDidNothing);
  EXPECT_EQ(error->tool, FamilyTool::Packers);
  EXPECT_EQ(error->toolSaid, "..\\texture\\187.png: cannot open: access denied");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_NE(dialogs.messages[1].text.find(
                "187 (its package still holds the template's texture). gfxpak.exe said: \"..\\texture\\187.png: "
                "cannot open: access denied\". Nothing in the game was changed."),
            std::string::npos)
      << dialogs.messages[1].text;
}

TEST_F(ImportTest, OriginalsThatCannotBeKeptStopTheImportBeforeTheArchiveTool) {
  fs.Put(kTool + "\\originals", Bytes{1});  // a file where the folder goes
  const Bytes archive = *fs.Get(kArchive);
  Import();
  Tick(4);
  EXPECT_EQ(view.status(), kImportFailedText);
  EXPECT_EQ(processes.started.size(), 3u) << "the archive tool never starts";
  EXPECT_EQ(*fs.Get(kArchive), archive);
  EXPECT_FALSE(fs.Exists(kTool + "\\import_under_way.txt"));
  ASSERT_EQ(dialogs.messages.size(), 2u);
  // What the archive update overwrites is kept first.
  EXPECT_NE(dialogs.messages[1].text.find("The import has stopped before zdata_04.big was changed. The bytes of "
                                          "zdata_04.big that the import overwrites could not be kept, so nothing in "
                                          "the game was changed: cannot create the folder"),
            std::string::npos)
      << dialogs.messages[1].text;
}

TEST(PackagesNotStored, SameBytesOrSameContentReadingOnlyTheListedEntries) {
  MemoryFileSystem fs;
  const Bytes package = RealTemplate();
  const Bytes packed = *RefPackCompress(package);
  fs.Put(kBoots + "t20__1.fsh", packed);    // compressed in the boots folder
  fs.Put(kBoots + "t20__2.fsh", package);   // plain in the boots folder
  for (const char* name : {"t20__3.fsh", "t20__4.fsh", "t20__5.fsh", "t20__6.fsh"}) fs.Put(kBoots + name, package);
  Bytes other = package;
  other[100] ^= 1;
  fs.Put(kArchive, synth::MakeArchive({{"big.o", Bytes(4 << 20, 5)},  // never read
                                       {"t20__1.fsh", package},        // plain in the archive
                                       {"t20__2.fsh", packed},
                                       {"t20__3.fsh", other},
                                       {"t20__4.fsh", package},  // held twice, both stored
                                       {"t20__4.fsh", packed},
                                       {"t20__5.fsh", package},  // held twice, an old copy left
                                       {"t20__5.fsh", other},
                                       {"T20__6.FSH", package}}));  // another name to the game
  fs.bytesRead = 0;
  auto table = ReadIndexedTable(fs, kArchive);
  ASSERT_TRUE(table.ok()) << table.error().message;
  auto faults = PackagesNotStored(fs, kArchive, *table, kTool + "\\boots", {"1", "2", "3", "4", "5", "6"});
  ASSERT_TRUE(faults.ok()) << faults.error().message;
  EXPECT_EQ(DescribeFaults(*faults),
            "3 (t20__3.fsh in the archive is not the package that was made), "
            "5 (t20__5.fsh (entry 7) in the archive is not the package that was made), "
            "6 (t20__6.fsh is not in the archive)");
  EXPECT_LT(fs.bytesRead, 10 * package.size());
}

TEST(DescribeFaults, NamesAtMostTenBoots) {
  std::vector<PackageFault> faults;
  for (int boot = 1; boot <= 12; ++boot) faults.push_back({std::to_string(boot), "why"});
  EXPECT_EQ(DescribeFaults(faults),
            "1 (why), 2 (why), 3 (why), 4 (why), 5 (why), 6 (why), 7 (why), 8 (why), 9 (why), 10 (why) and 2 more");
}

TEST_F(ImportTest, AStageThatWaitsTooLongStopsTheImport) {
  struct Case {
    const char* name;
    int ticksBefore;           // ticks that bring the import into the stage
    const char* keepRunning;
    const char* toldAbout;
  } cases[] = {
      {"packing", 0, "gfxpak.exe", "packer gfxpak.exe (putting"},
      {"compressing", 1, "fifafs.exe", "compressor fifafs.exe"},
      {"importing", 2, "gfxpak.exe", "gfxpak.exe (importing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRig t;
    t.Import();
    // Earlier stages whose tools end late still move on, and the next
    // stage's time starts afresh.
    for (int i = 0; i < c.ticksBefore; ++i) {
      t.clock.now += kStageTimeLimitMs + 5;
      t.Tick();
    }
    t.processes.Run(c.keepRunning);
    t.Tick();  // in packing, this tick starts the packers
    const auto stage = ImportStageOf(t.Pipeline());
    ASSERT_TRUE(stage.has_value());

    // Exactly the limit still waits.
    t.clock.now += kStageTimeLimitMs;
    t.Tick();
    EXPECT_EQ(ImportStageOf(t.Pipeline()), stage) << "waits up to the limit";
    EXPECT_FALSE(t.view.enabled);

    t.clock.now += 1;
    const std::size_t started = t.processes.started.size();
    t.Tick();
    EXPECT_FALSE(t.Pipeline().Busy());
    EXPECT_TRUE(t.view.enabled);
    EXPECT_EQ(t.view.status(), kImportFailedText);
    EXPECT_TRUE(t.timers.running.empty());
    EXPECT_EQ(t.processes.started.size(), started);
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    EXPECT_NE(t.dialogs.messages[1].text.find(c.toldAbout), std::string::npos) << t.dialogs.messages[1].text;
    EXPECT_NE(t.dialogs.messages[1].text.find("10 minutes"), std::string::npos);
    EXPECT_EQ(t.dialogs.messages[1].icon, MessageIcon::Error);
  }
}

// The packers start a few at a time from the packers' timer, never more at
// once than the machine has cores, and the compressor only once the last
// one has ended; every boot is packed.
TEST_F(ImportTest, PackersRunAtMostOnePerCore) {
  processes.cores = 3;
  boots.clear();
  for (int k = 1; k <= 7; ++k) {
    boots.push_back(std::to_string(k));
    fs.Put(kTool + "\\texture\\" + boots.back() + ".png", BootPicture());
  }
  std::size_t mostAtOnce = 0;
  bool compressedWhilePacking = false;
  processes.onStart = [&, tools = processes.onStart](const ToolCommand& c) {
    tools(c);
    const auto packers = std::count_if(processes.running.begin(), processes.running.end(),
                                       [](const ProcessInfo& p) { return p.imageName == "gfxpak.exe"; });
    if (c.args[0].text == "-compress") compressedWhilePacking = packers > 0;
    if (c.args[0].text != "-r") return;
    processes.Run("gfxpak.exe");
    mostAtOnce = std::max(mostAtOnce, static_cast<std::size_t>(packers) + 1);
  };
  Import();
  for (int tick = 0; tick < 20 && ImportStageOf(Pipeline()) == ImportStage::Packing; ++tick) {
    Tick();
    // One packer ends between ticks.
    auto first = std::find_if(processes.running.begin(), processes.running.end(),
                              [](const ProcessInfo& p) { return p.imageName == "gfxpak.exe"; });
    if (first != processes.running.end()) processes.running.erase(first);
  }
  EXPECT_EQ(mostAtOnce, 3u);
  EXPECT_FALSE(compressedWhilePacking);
  std::vector<std::string> packed;
  for (const auto& c : processes.started)
    if (c.args[0].text == "-r") packed.push_back(c.args[1].text);
  EXPECT_EQ(packed, PackageNames(boots));
  Tick(10);
  EXPECT_EQ(view.status(), kBootImportedText);
}

// A start handed over and not yet made (Processes::Starting) holds a core
// as a running packer does, and keeps the compressor waiting though no
// packer is in the process list yet.
TEST_F(ImportTest, StartsNotYetMadeCountAsRunningPackers) {
  processes.cores = 2;
  boots.clear();
  for (int k = 1; k <= 3; ++k) {
    boots.push_back(std::to_string(k));
    fs.Put(kTool + "\\texture\\" + boots.back() + ".png", BootPicture());
  }
  std::vector<ToolCommand> handedOver;
  const auto tools = processes.onStart;
  processes.onStart = [&](const ToolCommand& c) {
    if (c.args[0].text != "-r") return tools(c);
    handedOver.push_back(c);
    ++processes.starting;
  };
  // The starts made: each packer's work done, its process gone.
  const auto makeStarts = [&] {
    for (const ToolCommand& c : handedOver) tools(c);
    handedOver.clear();
    processes.starting = 0;
  };
  const auto compressorStarted = [&] {
    return std::any_of(processes.started.begin(), processes.started.end(),
                       [](const ToolCommand& c) { return c.args[0].text == "-compress"; });
  };
  Import();
  Tick();
  EXPECT_EQ(processes.started.size(), 2u) << "two cores";
  Tick(3);
  EXPECT_EQ(processes.started.size(), 2u) << "both cores held by starts not made";
  makeStarts();
  Tick();
  EXPECT_EQ(processes.started.size(), 3u);
  Tick(3);
  EXPECT_FALSE(compressorStarted()) << "the last start is not made";
  EXPECT_EQ(ImportStageOf(Pipeline()), ImportStage::Packing);
  makeStarts();
  Tick(10);
  EXPECT_TRUE(compressorStarted());
  EXPECT_EQ(view.status(), kBootImportedText);
}

// A packer that never ends holds its core: with every core taken, the
// packers still to start wait, and after the time limit the import stops
// with the window enabled, not waiting for good.
TEST_F(ImportTest, APackerThatNeverEndsOnTheLastCoreStopsTheImport) {
  processes.cores = 1;
  processes.onStart = [&](const ToolCommand&) { processes.Run("gfxpak.exe"); };
  Import();
  Tick();
  ASSERT_EQ(processes.started.size(), 1u);
  clock.now += kStageTimeLimitMs;
  Tick();
  EXPECT_EQ(ImportStageOf(Pipeline()), ImportStage::Packing) << "waits up to the limit";
  clock.now += 1;
  Tick();
  EXPECT_FALSE(Pipeline().Busy());
  EXPECT_TRUE(view.enabled);
  EXPECT_EQ(view.status(), kImportFailedText);
  EXPECT_EQ(processes.started.size(), 1u);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_NE(dialogs.messages[1].text.find("10 minutes"), std::string::npos) << dialogs.messages[1].text;
}

// However many boots, one tick of the packers' timer works about
// kPackingTickWorkMs and no longer (here each file of the textures and the
// packages takes 5 ms, each packer's start 10 ms), so the window answers
// between; the work goes on at the next tick and the import ends as one.
TEST_F(ImportTest, PackingWorksAFewStepsPerTick) {
  boots.clear();
  for (int k = 1; k <= 30; ++k) {
    boots.push_back(std::to_string(k));
    fs.Put(kTool + "\\texture\\" + boots.back() + ".png", BootPicture());
    fs.PutText(kBoots + "old" + boots.back() + ".fsh", "an old package");
  }
  fs.onAccess = [&](const std::string&, const std::string& path) {
    if (path.find("\\texture\\") != std::string::npos || path.find("\\boots\\") != std::string::npos)
      clock.now += 5;
  };
  processes.onStart = [&, tools = processes.onStart](const ToolCommand& c) {
    tools(c);
    clock.now += 10;
  };
  Import();
  int ticks = 0;
  std::uint64_t longest = 0;
  while (ImportStageOf(Pipeline()) == ImportStage::Packing && ticks < 1000) {
    const std::uint64_t before = clock.now;
    Tick();
    ++ticks;
    longest = std::max(longest, clock.now - before);
  }
  EXPECT_LE(longest, kPackingTickWorkMs + 10) << "a tick goes over by one step at most";
  // 30 textures read, 30 old packages deleted, 30 packages written, 30
  // packers started and 30 packages read back: over 900 ms of work.
  EXPECT_GT(ticks, 900 / static_cast<int>(kPackingTickWorkMs + 10));
  Tick(10);
  EXPECT_EQ(view.status(), kBootImportedText);
  for (const auto& boot : boots) EXPECT_FALSE(fs.Exists(kBoots + "old" + boot + ".fsh"));
}

TEST_F(ImportTest, FailingQuickBuildShowsTheEngineErrorNeverBootImported) {
  engineFailure = "zdata_04.big: table of contents runs past the end of the archive";
  Import();
  Tick(10);
  EXPECT_FALSE(Pipeline().Busy());
  EXPECT_TRUE(view.enabled);
  EXPECT_EQ(view.status(), kImportFailedText);
  for (const auto& s : view.statuses) EXPECT_NE(s, kBootImportedText);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_NE(dialogs.messages[1].text.find(engineFailure), std::string::npos);
}

TEST_F(ImportTest, EveryImportRunsOneQuickBuild) {
  for (int run = 1; run <= 3; ++run) {
    Import();
    Tick(6);
    EXPECT_EQ(view.status(), kBootImportedText);
    EXPECT_EQ(builtArchives, std::vector<std::string>(static_cast<std::size_t>(run), "zdata_04.big"));
  }
}

TEST_F(ImportTest, TheQuestionListsTenBootsThenCountsTheRest) {
  dialogs.answers.push_back(MessageAnswer::No);
  for (int k = 188; k <= 198; ++k) fs.Put(kTool + "\\texture\\" + std::to_string(k) + ".png", BootPicture());
  Import();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Do you want to MAKE & IMPORT these boots ?\n\n"
                                                      "175, 187, 188, 189, 190, 191, 192, 193, 194, 195 and 3 more"});
  EXPECT_TRUE(processes.started.empty());
}

TEST_F(ImportTest, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(ImportRig&)> arrange;
    std::vector<std::string> messages;
  } cases[] = {
      {"no texture", [](ImportRig& t) { t.boots = {"1", "2"}; }, {kMissingTextureText}},
      {"answer no", [](ImportRig& t) { t.dialogs.answers.push_back(MessageAnswer::No); },
       {ConfirmImportText({"175", "187"})}},
      {"check failed", [](ImportRig& t) { t.installed = false; }, {}},
      {"template one byte short", [](ImportRig& t) { t.btm = Template(kMinTemplateSize - 1); },
       {"The package template temp.btm has 32981 bytes; it needs at least 32982 bytes. Please re-install !"}},
      {"empty template", [](ImportRig& t) { t.btm.clear(); },
       {"The package template temp.btm has 0 bytes; it needs at least 32982 bytes. Please re-install !"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRig t;
    t.fs.PutText(kBoots + "old.fsh", "x");
    c.arrange(t);
    const int writes = t.fs.writes;
    t.Import();
    EXPECT_EQ(t.dialogs.Texts(), c.messages);
    EXPECT_TRUE(t.fs.Exists(kBoots + "old.fsh"));
    EXPECT_EQ(t.fs.writes, writes);
    EXPECT_TRUE(t.processes.started.empty());
    EXPECT_TRUE(t.view.enabledLog.empty());
    EXPECT_TRUE(t.timers.running.empty());
  }
  // The shortest template that takes the stamp makes packages.
  ImportRig t;
  t.btm = Template(kMinTemplateSize);
  t.Import();
  t.Tick();
  EXPECT_EQ(t.fs.Get(kBoots + "t20__175.fsh")->size(), kMinTemplateSize);
}

// A tool the system cannot start at the game's depth stops the import
// before anything is written, and the message names the path and says it is
// too long (not that the tool did nothing).
TEST_F(ImportTest, AToolPathTooLongToStartStopsBeforeAnythingIsWritten) {
  struct Case {
    const char* image;
    FamilyTool tool;
    const char* named;
  } cases[] = {
      {"QUOR\\BOOT\\gfxpak.exe", FamilyTool::Packers, "the packer gfxpak.exe"},
      {"QUOR\\fifafs.exe", FamilyTool::Compressor, "the compressor fifafs.exe"},
      {"QUOR\\gfxpak.exe", FamilyTool::ArchiveTool, "the archive tool gfxpak.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    ImportRig t;
    const std::string program = kRoot + c.image;
    t.processes.tooLongToStart = [&](const ToolCommand& command) {
      return command.program == program ? program : std::string();
    };
    const Bytes archive = *t.fs.Get(kArchive), fat = *t.fs.Get(kRoot + "data\\fifa.fat");
    t.Import();
    t.Tick(4);
    const std::optional<RunError>& error = t.Pipeline().outcome()->error;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, RunFailure::PathTooLong);
    EXPECT_EQ(error->tool, c.tool);
    EXPECT_TRUE(t.processes.started.empty());
    EXPECT_FALSE(t.fs.Exists(kBoots + "t20__175.fsh"));
    EXPECT_EQ(*t.fs.Get(kArchive), archive);
    EXPECT_EQ(*t.fs.Get(kRoot + "data\\fifa.fat"), fat);
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    EXPECT_EQ(t.dialogs.messages[1].text,
              "The import has stopped before anything was written: the path " + program +
                  " is too long for Windows to start " + c.named +
                  " (a program's path may be at most 259 characters, the folder it works in 247), and its drive "
                  "gives it no short name.");
  }
}

// A start the system refused is told as that, with the system's reason,
// beside what the package shows; the log holds it too.
TEST_F(ImportTest, AToolTheSystemDidNotStartIsNamedWithTheReason) {
  processes.onStart = nullptr;  // nothing runs
  processes.refusals[kTool + "\\gfxpak.exe"] = "The system cannot find the file specified.";
  Import();
  Tick(4);
  const std::optional<RunError>& error = Pipeline().outcome()->error;
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, RunFailure::PackerDidNothing);
  EXPECT_EQ(error->toolNotStarted, "The system cannot find the file specified.");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(dialogs.messages[1].text.ends_with(
      "(its package still holds the template's texture). Windows did not start gfxpak.exe: The system cannot find "
      "the file specified. Nothing in the game was changed."))
      << dialogs.messages[1].text;
  EXPECT_TRUE(processes.refusals.empty()) << "taken once";
  const std::string log = fs.GetText(kTool + "\\tarvex.log");
  EXPECT_NE(log.find("not started: " + kTool + "\\gfxpak.exe: The system cannot find the file specified."),
            std::string::npos)
      << log;
}

TEST_F(ImportTest, APackageThatCannotBeWrittenStopsBeforeAnyTool) {
  struct Case {
    const char* name;
    std::function<void(ImportRig&)> arrange;
    const char* told;
  } cases[] = {
      {"no boots folder",
       [](ImportRig& t) {
         const Bytes archive = *t.fs.Get(kArchive), fat = *t.fs.Get(kRoot + "data\\fifa.fat");
         t.fs = MemoryFileSystem{};
         t.fs.Put(kArchive, archive);
         t.fs.Put(kRoot + "data\\fifa.fat", fat);
         t.fs.Put(kTool + "\\texture\\175.png", BootPicture());
       },
       "t20__175.fsh was not written: "},
      {"locked package",
       [](ImportRig& t) {
         t.fs.PutText(kBoots + "t20__187.fsh", "locked");
         t.fs.SetReadOnly(kBoots + "t20__187.fsh");
       },
       "t20__187.fsh was not written: "},
  };
  const std::string advice =
      ": access denied. If it is read-only, clear Read-only in its Properties; if another "
      "program holds it, close that program; otherwise run Tarvex from a folder you may write to. Then import again.";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRig t;
    c.arrange(t);
    t.Import();
    t.Tick();
    EXPECT_TRUE(t.processes.started.empty());
    EXPECT_FALSE(t.Pipeline().Busy());
    EXPECT_TRUE(t.timers.running.empty());
    EXPECT_TRUE(t.view.enabled);
    EXPECT_EQ(t.view.status(), kImportFailedText);
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    EXPECT_NE(t.dialogs.messages[1].text.find(c.told), std::string::npos) << t.dialogs.messages[1].text;
    // A read-only package: the file and what to do, each sentence with one full stop.
    if (std::string(c.name) == "locked package") {
      EXPECT_TRUE(t.dialogs.messages[1].text.ends_with("t20__187.fsh" + advice)) << t.dialogs.messages[1].text;
    }
  }
}

TEST_F(ImportTest, StaleTicksOfOtherStagesAreIgnored) {
  Import();
  Tick();  // now compressing
  ASSERT_EQ(ImportStageOf(Pipeline()), ImportStage::Compressing);
  for (int id : {kPackersTimer, kArchiveToolTimer, kIndexTimer, 99}) Pipeline().OnTimer(id);
  EXPECT_EQ(ImportStageOf(Pipeline()), ImportStage::Compressing);
  EXPECT_EQ(processes.started.size(), 3u);
}

}  // namespace
}  // namespace tarvex
