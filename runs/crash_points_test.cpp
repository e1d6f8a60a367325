// Imports and restores stopped at every change they make to the files, as
// a crash or a power cut would stop them, some writes torn part-way; then
// the next start's repair. The game must be the one before or the one after
// the run that stopped, entry for entry, with fifa.fat describing it, and a
// restore of all boots must then give the game's own bytes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "base/message_text.h"
#include "base/path_text.h"
#include "formats/big/big_builder.h"
#include "formats/big/testing/memory_archive.h"
#include "index/quick_build.h"
#include "index/synthetic_game.h"
#include "platform/testing/fake_ports.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/port_recorders.h"
#include "recovery/game_digests.h"
#include "recovery/import_record.h"
#include "recovery/kept_ranges.h"
#include "recovery/originals.h"
#include "recovery/roll_back.h"
#include "recovery/testing/kept_game.h"
#include "runs/import_run.h"
#include "runs/package_template.h"
#include "runs/repair_run.h"
#include "runs/restore_run.h"
#include "runs/testing/fake_family_tools.h"
#include "runs/unattended.h"

namespace tarvex {
namespace {

using kept_game::Filled;
using kept_game::kPaths;

const Bytes& PackageTemplate() {
  static const Bytes tmpl = *BuildPackageTemplate();
  return tmpl;
}

class NoView final : public RunView {
 public:
  void SetStatus(const std::string&) override {}
  void SetWindowEnabled(bool) override {}
};

// One start of the program on the game: its window's driver, the family
// tools doing their work on the same files.
struct Start {
  explicit Start(MemoryFileSystem& fs, std::vector<std::string> list = {})
      : boots(std::move(list)),
        driver({fs, processes, dialogs, timers, clock}, view,
               RunSetup{kPaths, FrontDoor::Window, &boots, &PackageTemplate(), {}, {}, {}, {}}) {
    processes.onStart = WorkingFamilyTools(fs);
  }
  RunOutcome Import() {
    StartImport(driver);
    RunUntilIdle(driver, timers, clock);
    return *driver.outcome();
  }
  RunOutcome Restore(std::vector<std::string> restored) {
    StartRestore(driver, std::move(restored));
    RunUntilIdle(driver, timers, clock);
    return *driver.outcome();
  }
  std::vector<std::string> boots;
  FakeProcesses processes;
  DialogRecorder dialogs;
  ListedTimers timers;
  ManualClock clock;
  NoView view;
  RunDriver driver;
};

// A game whose zdata_04.big holds boots 175 and 187 among other entries,
// its table ending where the data begins; fifa.fat built for it (and so a
// fifa.fat.bak beside it).
// `lastEntry`: the size of its last entry, which no import touches.
MemoryFileSystem NewGame(std::size_t lastEntry = 3000) {
  MemoryFileSystem fs;
  fs.Put(kPaths.ArchivePath(), synth::MakeArchive({{"a0.o", Filled(40, 1)},
                                                    {"t20__175.fsh", synth::RefPackData(900, 60)},
                                                    {"b1.o", Filled(25, 2)},
                                                    {"t20__187.fsh", Filled(70, 3)},
                                                    {"c2.o", Filled(lastEntry, 4)}}));
  fs.Put(kPaths.IndexPath(), synth::MakeFatIndex({{1, "zdata_03.big"}, {4, "zdata_04.big"}}, synth::MakeGroup(4, 5)));
  fs.AddFolder(kPaths.TextureFolder());
  fs.AddFolder(kPaths.BootsFolder());
  EXPECT_TRUE(QuickBuild(fs, kPaths.DataFolder(), "zdata_04.big").ok());
  return fs;
}

using Entries = std::vector<std::pair<std::string, Bytes>>;

// The archive entry for entry, or nothing when its table does not read.
std::optional<Entries> EntriesOf(MemoryFileSystem& fs) {
  auto table = ReadBigTable(fs, kPaths.ArchivePath());
  if (!table) return std::nullopt;
  auto file = fs.Open(kPaths.ArchivePath(), OpenMode::ReadOnly);
  Entries entries;
  for (const BigEntry& e : table->entries) {
    auto data = ReadUpTo(**file, e.offset, e.size);
    if (!data || data->size() != e.size) return std::nullopt;
    entries.emplace_back(e.name, std::move(*data));
  }
  return entries;
}

// Every file of the data folder with its bytes.
std::map<std::string, Bytes> DataFolder(const MemoryFileSystem& fs) {
  std::map<std::string, Bytes> files;
  for (const std::string& path : fs.Paths())
    if (path.rfind(kPaths.DataFolderSlash(), 0) == 0) files[path] = *fs.Get(path);
  return files;
}

// fifa.fat is what a quick build derives from the archive as it is.
bool IndexDescribesArchive(const MemoryFileSystem& fs) {
  MemoryFileSystem copy = fs;
  if (!QuickBuild(copy, kPaths.DataFolder(), "zdata_04.big")) return false;
  return *copy.Get(kPaths.IndexPath()) == *fs.Get(kPaths.IndexPath());
}

// The runs of the story: two imports (the second adds a name, so the table
// grows over the first entries, which move), the restore of one boot, then
// all boots put back.
struct Step {
  bool import;
  std::vector<std::string> boots;
};
const std::vector<Step> kStory = {
    {true, {"175", "300"}}, {true, {"175", "301", "187"}}, {false, {"187"}}, {false, {}}};

// Runs step `i`, each in a start of its own; the textures are picked
// before (not a change the crash points count).
void RunStep(MemoryFileSystem& fs, std::size_t i) {
  const Step& step = kStory[i];
  if (!step.import) {
    const RunOutcome done = Start(fs).Restore(step.boots);
    ASSERT_FALSE(done.error) << "step " << i << ": " << done.shown;
    return;
  }
  for (const std::string& boot : step.boots) fs.Put(kPaths.TexturePath(boot), BootPicture());
  const RunOutcome done = Start(fs, step.boots).Import();
  ASSERT_FALSE(done.error) << "step " << i << ": " << done.shown;
}

TEST(RollBack, TwoImportsThenAllBootsBackGiveTheDataFolderBackToTheByte) {
  MemoryFileSystem fs = NewGame();
  const auto before = DataFolder(fs);
  RunStep(fs, 0);
  RunStep(fs, 1);
  EXPECT_EQ(KeptRangeRuns(fs, kPaths), (std::vector<int>{1, 2}));
  const Bytes stamped = *fs.Get(kPaths.ArchivePath());
  ASSERT_NE(stamped.size(), before.at(kPaths.ArchivePath()).size()) << "the imports grew the archive";

  const RunOutcome restored = Start(fs).Restore({});
  ASSERT_FALSE(restored.error) << restored.shown;
  EXPECT_EQ(restored.lines.back(), kRolledBackLine);
  EXPECT_EQ(DataFolder(fs), before) << "every file of data\\, and no other";
  EXPECT_TRUE(KeptRangeRuns(fs, kPaths).empty());
  EXPECT_TRUE(ReadKeptState(fs, kPaths).Empty());
  EXPECT_FALSE(fs.Exists(kPaths.KeptIndexPath()));
  EXPECT_FALSE(ImportRecordPresent(fs, kPaths));
  // The log gives each file's digest.
  const std::string log = fs.GetText(kPaths.LogPath());
  const std::string digest = Sha256Text(Sha256Of(before.at(kPaths.ArchivePath())));
  EXPECT_NE(log.find("zdata_04.big sha256 " + digest), std::string::npos) << log;

  // The next import is a first import again.
  RunStep(fs, 0);
  EXPECT_TRUE(ReadKeptRanges(fs, kPaths, 1)->firstImport);
}

TEST(RollBack, AnArchiveChangedByAnotherProgramIsRestoredEntryByEntry) {
  MemoryFileSystem fs = NewGame();
  const auto original = EntriesOf(fs);
  RunStep(fs, 0);
  {
    // Another tool stores a file of its own.
    auto file = fs.Open(kPaths.ArchivePath(), OpenMode::ReadWrite);
    ASSERT_TRUE(UpdateBigArchive(**file, {{"patch.o", Filled(10, 9)}}, "zdata_04.big").ok());
  }
  const RunOutcome restored = Start(fs).Restore({});
  ASSERT_FALSE(restored.error) << restored.shown;
  EXPECT_EQ(restored.lines.back(), kEntryByEntryLine);
  auto entries = EntriesOf(fs);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), original->size() + 1) << "the other program's entry stays";
  for (std::size_t i = 0; i < original->size(); ++i) EXPECT_EQ((*entries)[i], (*original)[i]) << i;
  EXPECT_TRUE(IndexDescribesArchive(fs));
  EXPECT_TRUE(KeptRangeRuns(fs, kPaths).empty()) << "ranges of an archive that is no longer there";
}

TEST(Repair, KeptRangesThatAreGoneLeaveTheArchiveAsItIs) {
  MemoryFileSystem fs = NewGame();
  RunStep(fs, 0);
  const Bytes archive = *fs.Get(kPaths.ArchivePath());
  ImportRecord record;
  record.boots = {"175"};
  record.keptRanges = 9;  // no such file
  ASSERT_TRUE(WriteImportRecord(fs, kPaths, record).ok());
  Start start(fs);
  ASSERT_TRUE(RepairAtStartUp(start.driver));
  ASSERT_FALSE(start.driver.outcome()->error) << start.driver.outcome()->shown;
  EXPECT_EQ(start.driver.outcome()->shown, kRepairedText) << "no word on which archive the game has";
  EXPECT_EQ(start.driver.outcome()->repaired->state, RepairedArchive::NotKept);
  EXPECT_EQ(*fs.Get(kPaths.ArchivePath()), archive);
  EXPECT_NE(fs.GetText(kPaths.LogPath()).find("archive: as it is; "), std::string::npos);
  EXPECT_FALSE(ImportRecordPresent(fs, kPaths));
}

// An archive tool whose plan is not ours: it stores the packages, then
// lays the whole archive out again its own way (as archive rebuilders do):
// the entries in the reverse order, 4 KiB more room for the table.
void StoreAndLayOutAnew(MemoryFileSystem& fs, const ToolCommand& command) {
  ASSERT_TRUE(FakeStorePackages(fs, command).ok());
  auto entries = EntriesOf(fs);
  ASSERT_TRUE(entries);
  std::vector<synth::ArchiveFile> files;
  for (auto it = entries->rbegin(); it != entries->rend(); ++it) files.push_back({it->first, it->second});
  const Bytes laidOut = synth::MakeArchive(files);
  BigTable roomy{"BIGF", 0, 0, {}};
  auto tight = ReadBigTable(laidOut, "laid out");
  ASSERT_TRUE(tight);
  roomy.headerLength = tight->headerLength + 4096;
  for (BigEntry e : tight->entries) {
    e.offset += 4096;
    roomy.entries.push_back(e);
  }
  Bytes out = EncodeBigTable(roomy);
  out.insert(out.end(), laidOut.begin() + tight->headerLength, laidOut.end());
  ASSERT_TRUE(fs.WriteFile(kPaths.ArchivePath(), out).ok());
}

// The entries by name, each with its bytes: the layout aside.
std::multimap<std::string, Bytes> ByName(const Entries& entries) { return {entries.begin(), entries.end()}; }

// Two imports, one of them with that tool, the program ended right after it
// or not; then (after the repair at the next start) all boots back. Every
// entry of the game must hold its original bytes again, and nothing shown
// or logged may say the kept ranges went back or the archive is as before
// the first import.
TEST(OtherLayout, AnArchiveToolWithItsOwnLayoutLeavesEveryEntryOfTheGameWhole) {
  for (std::size_t relaying : {0u, 1u}) {
    for (bool ended : {false, true}) {
      SCOPED_TRACE("import " + std::to_string(relaying) + " with the tool" +
                   (ended ? ", the program ended right after it" : ""));
      MemoryFileSystem fs = NewGame();
      const auto original = ByName(*EntriesOf(fs));
      Bytes leftByTheTool;
      for (std::size_t i = 0; i <= relaying; ++i) {
        const Step& step = kStory[i];
        for (const std::string& boot : step.boots) fs.Put(kPaths.TexturePath(boot), BootPicture());
        Start start(fs, step.boots);
        if (i == relaying) {
          const auto tools = start.processes.onStart;
          start.processes.onStart = [&, tools](const ToolCommand& command) {
            if (command.args.empty() || command.args[0].text != "-p") return tools(command);
            StoreAndLayOutAnew(fs, command);
            leftByTheTool = *fs.Get(kPaths.ArchivePath());
            if (ended) throw SimulatedCrash{};
          };
        }
        bool crashed = false;
        try {
          const RunOutcome done = start.Import();
          ASSERT_FALSE(done.error) << done.shown;
        } catch (const SimulatedCrash&) {
          crashed = true;
        }
        ASSERT_EQ(crashed, ended && i == relaying);
      }
      ASSERT_FALSE(leftByTheTool.empty());
      const int run = KeptRangeRuns(fs, kPaths).back();
      if (ended) {
        ASSERT_TRUE(ImportRecordPresent(fs, kPaths));
        Start start(fs);
        ASSERT_TRUE(RepairAtStartUp(start.driver));
        const RunOutcome& repaired = *start.driver.outcome();
        ASSERT_FALSE(repaired.error) << repaired.shown;
        EXPECT_EQ(repaired.shown, RepairedMessage(RunKind::Import, RepairedArchive::OtherLayout, false));
        EXPECT_EQ(*fs.Get(kPaths.ArchivePath()), leftByTheTool) << "the tool's archive is taken as it is";
        EXPECT_TRUE(IndexDescribesArchive(fs));
      } else {
        EXPECT_EQ(*fs.Get(kPaths.ArchivePath()), leftByTheTool);
        EXPECT_NE(fs.GetText(kPaths.LogPath()).find("archive check: zdata_04.big is not as planned"),
                  std::string::npos);
      }
      auto kept = ReadKeptRanges(fs, kPaths, run);
      ASSERT_TRUE(kept) << kept.error().message;
      EXPECT_TRUE(kept->otherLayout);
      EXPECT_TRUE(kept->ranges.empty()) << "the run's kept ranges are not used again";

      const RunOutcome restored = Start(fs).Restore({});
      ASSERT_FALSE(restored.error) << restored.shown;
      EXPECT_EQ(restored.lines.back(), kOtherLayoutEntryByEntryLine);
      auto entries = EntriesOf(fs);
      ASSERT_TRUE(entries);
      EXPECT_EQ(ByName(*entries), original) << "every entry of the game with its original bytes, the added ones gone";
      EXPECT_TRUE(IndexDescribesArchive(fs));
      EXPECT_TRUE(KeptRangeRuns(fs, kPaths).empty());
      const std::string log = fs.GetText(kPaths.LogPath());
      for (const char* untrue : {"kept ranges put back", "put back as it was", kRolledBackLine})
        EXPECT_EQ(log.find(untrue), std::string::npos) << untrue << "\n" << log;
    }
  }
}

// A roll back whose result is not the first import's archive (the kept
// table changed since, its file's checksum made anew: the first entry's
// name) says so and names the file.
TEST(RollBack, AFileNotAsBeforeTheFirstImportIsNamed) {
  MemoryFileSystem fs = NewGame();
  RunStep(fs, 0);
  RunStep(fs, 1);
  auto first = ReadKeptRanges(fs, kPaths, 1);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->ranges.front().offset, 0u);
  ASSERT_EQ(first->ranges.front().data.at(24), 'a');
  first->ranges.front().data[24] = 'b';
  fs.Put(kPaths.KeptRangesPath(1), EncodeKeptRanges(*first));
  const RunOutcome restored = Start(fs).Restore({});
  ASSERT_FALSE(restored.error) << restored.shown;
  EXPECT_EQ(restored.lines.back(),
            "zdata_04.big, fifa.fat and zdata_04.bh were put back as Tarvex kept them, but zdata_04.big is not as "
            "before the first import");
}

// The roll back says the game's files are as before the first import only
// when their digests, kept by the first import, say so: the check is no
// longer against the kept copies themselves, so a kept fifa.fat that is
// gone (fifa.fat is then rebuilt for the archive, and the line says so), or
// a byte of an entry no import touched, is named.
TEST(RollBack, EveryFileIsComparedWithTheFirstImportsDigests) {
  struct Case {
    const char* name;
    std::function<void(MemoryFileSystem&)> meddle;
    std::vector<std::string> differ;
    std::string line;  // "": kRolledBackLine, or the kept copies' line naming `differ`
  };
  const Case cases[] = {
      {"nothing meddled with", [](MemoryFileSystem&) {}, {}, ""},
      {"the kept fifa.fat deleted", [](MemoryFileSystem& fs) { ASSERT_TRUE(fs.DeleteFile(kPaths.KeptIndexPath())); },
       {"fifa.fat.bak"},
       "zdata_04.big was put back as Tarvex kept it; the copy of fifa.fat kept before the first import was gone, so "
       "fifa.fat was rebuilt for zdata_04.big, and fifa.fat.bak is not as before the first import"},
      {"a byte of an entry no import touched",
       [](MemoryFileSystem& fs) {
         auto table = ReadBigTable(fs, kPaths.ArchivePath());
         ASSERT_TRUE(table);
         Bytes archive = *fs.Get(kPaths.ArchivePath());
         for (const BigEntry& e : table->entries)
           if (e.name == "c2.o") archive[e.offset + 100] ^= 0x01;
         fs.Put(kPaths.ArchivePath(), archive);
       },
       {"zdata_04.big"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs = NewGame();
    std::map<std::string, std::string> before;
    for (const auto& [path, bytes] : DataFolder(fs)) before[BaseName(path)] = Sha256Text(Sha256Of(bytes));
    RunStep(fs, 0);
    RunStep(fs, 1);
    c.meddle(fs);
    const RunOutcome restored = Start(fs).Restore({});
    ASSERT_FALSE(restored.error) << restored.shown;
    std::map<std::string, std::string> after;
    for (const auto& [path, bytes] : DataFolder(fs)) after[BaseName(path)] = Sha256Text(Sha256Of(bytes));
    std::vector<std::string> differ;
    for (const char* file : {"zdata_04.big", "fifa.fat", "fifa.fat.bak", "zdata_04.bh"})
      if (before[file] != after[file]) differ.push_back(file);
    EXPECT_EQ(differ, c.differ) << "the files as they are";
    EXPECT_EQ(restored.lines.back(),
              !c.line.empty()   ? c.line
              : c.differ.empty() ? std::string(kRolledBackLine)
                                 : "zdata_04.big, fifa.fat and zdata_04.bh were put back as Tarvex kept them, but " +
                                       ListForMessage(c.differ) + (c.differ.size() == 1 ? " is" : " are") +
                                       " not as before the first import");
    EXPECT_TRUE(IndexDescribesArchive(fs)) << "fifa.fat describes the archive";
    EXPECT_FALSE(fs.Exists(kPaths.FirstImportDigestsPath())) << "a later import is a first one again";
  }
}

// A run killed after keeping the ranges its archive update overwrites and
// before recording itself changed nothing in the game: the next run
// removes those ranges, saying so in the log, and the restore of all
// boots still gives the data folder back to the byte.
TEST(StaleKeptRanges, ARunThatNeverRecordedItselfLeavesNoKeptRangesBehind) {
  struct Case {
    const char* name;
    std::size_t stoppedStep;   // the import of the story that is killed
    std::string killedAt;      // at the first write to this file
  };
  const Case cases[] = {
      {"the first import, before its digests", 0, kPaths.FirstImportDigestsPath()},
      {"the second import, before its record", 1, kPaths.RecordPath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs = NewGame();
    const auto original = DataFolder(fs);
    for (std::size_t i = 0; i < c.stoppedStep; ++i) RunStep(fs, i);
    const auto beforeStop = DataFolder(fs);
    fs.onAccess = [&](const std::string& op, const std::string& path) {
      if (op == "write" && path.rfind(c.killedAt, 0) == 0) throw SimulatedCrash{};
    };
    EXPECT_THROW(RunStep(fs, c.stoppedStep), SimulatedCrash);
    fs.onAccess = {};
    ASSERT_FALSE(ImportRecordPresent(fs, kPaths));
    const int stale = KeptRangeRuns(fs, kPaths).back();
    EXPECT_EQ(DataFolder(fs), beforeStop) << "the killed import changed nothing in data\\";

    const RunOutcome restored = Start(fs).Restore({});
    ASSERT_FALSE(restored.error) << restored.shown;
    const std::string log = fs.GetText(kPaths.LogPath());
    EXPECT_NE(log.find("removed " + kPaths.KeptRangesPath(stale) + ", left by a run that stopped"), std::string::npos)
        << log;
    if (c.stoppedStep == 0) {
      EXPECT_EQ(restored.shown, kNothingToPutBackText);
      EXPECT_TRUE(KeptRangeRuns(fs, kPaths).empty());
    } else {
      EXPECT_EQ(restored.lines.back(), kRolledBackLine);
    }
    std::map<std::string, std::string> digests, originalDigests;
    for (const auto& [path, bytes] : DataFolder(fs)) digests[path] = Sha256Text(Sha256Of(bytes));
    for (const auto& [path, bytes] : original) originalDigests[path] = Sha256Text(Sha256Of(bytes));
    EXPECT_EQ(digests, originalDigests) << "the game's files as before the first import";
    EXPECT_TRUE(KeptRangeRuns(fs, kPaths).empty());
  }
}

// Another program empties originals\ while a roll back runs: the restore
// stops, the repair at the next start finishes what it can, and its
// message names exactly the files that are not as before the first import.
TEST(RollBack, OriginalsDeletedDuringARollBackAreNotSaidToBeBack) {
  MemoryFileSystem fs = NewGame();
  std::map<std::string, std::string> original;
  for (const auto& [path, bytes] : DataFolder(fs)) original[BaseName(path)] = Sha256Text(Sha256Of(bytes));
  RunStep(fs, 0);
  RunStep(fs, 1);
  bool emptied = false;
  fs.onAccess = [&](const std::string& op, const std::string& path) {
    if (emptied || op != "delete" || path != kPaths.KeptRangesPath(2)) return;
    emptied = true;
    for (const std::string& p : fs.Paths())
      if (p.rfind(kPaths.OriginalsRoot() + "\\", 0) == 0) fs.Remove(p);
  };
  const RunOutcome stopped = Start(fs).Restore({});
  fs.onAccess = {};
  ASSERT_TRUE(emptied);
  ASSERT_TRUE(stopped.error);
  ASSERT_TRUE(ImportRecordPresent(fs, kPaths));

  Start start(fs);
  ASSERT_TRUE(RepairAtStartUp(start.driver));
  const RunOutcome& repaired = *start.driver.outcome();
  ASSERT_FALSE(repaired.error) << repaired.shown;
  std::vector<std::string> differ;
  for (const auto& [path, bytes] : DataFolder(fs))
    if (original[BaseName(path)] != Sha256Text(Sha256Of(bytes))) differ.push_back(BaseName(path));
  ASSERT_FALSE(differ.empty()) << "the first import's ranges went with originals\\";
  EXPECT_NE(repaired.shown, kRolledBackAfterStopText);
  for (const std::string& file : differ) EXPECT_NE(repaired.shown.find(file), std::string::npos) << repaired.shown;
  EXPECT_NE(repaired.shown.find(" not as before the first import."), std::string::npos) << repaired.shown;
}

// The command line's restore of all runs the same check as the window's:
// the archive is read a slice a tick, never whole in one, whichever door.
// Each read of the archive takes the clock on, as a disk would.
TEST(RollBack, TheCommandLinesCheckReadsTheArchiveASliceATick) {
  constexpr std::uint64_t kMiB = 1u << 20;
  MemoryFileSystem fs = NewGame(24 * kMiB);
  const auto before = DataFolder(fs);
  RunStep(fs, 0);
  RunStep(fs, 1);
  ASSERT_GE(fs.Get(kPaths.ArchivePath())->size(), 24 * kMiB);

  FakeProcesses processes;
  AnsweringMessages messages;
  ListedTimers timers;
  ManualClock clock;
  NoRunView view;
  RunDriver driver({fs, processes, messages, timers, clock}, view, CommandLineSetup(kPaths));
  fs.onAccess = [&](const std::string& op, const std::string& path) {
    if (op == "read" && path == kPaths.ArchivePath()) clock.now += 10;
  };
  StartRestore(driver, {});
  std::uint64_t most = 0;
  int ticks = 0;
  while (!timers.running.empty()) {
    const auto [id, period] = *timers.running.begin();
    clock.SleepMs(period);
    const std::uint64_t read = fs.bytesRead;
    driver.OnTimer(id);
    most = std::max(most, fs.bytesRead - read);
    ++ticks;
  }
  fs.onAccess = {};
  const RunOutcome& restored = *driver.outcome();
  ASSERT_FALSE(restored.error) << restored.shown;
  EXPECT_LE(most, 6 * kMiB) << "a tick reads a slice of 4 MiB and the small files";
  EXPECT_GE(ticks, 6) << "the archive's 24 MiB took a tick a slice";
  EXPECT_EQ(restored.lines, (std::vector<std::string>{"175: the game's own t20__175.fsh put back",
                                                      "187: the game's own t20__187.fsh put back",
                                                      "300: t20__300.fsh removed (Tarvex had added it)",
                                                      "301: t20__301.fsh removed (Tarvex had added it)",
                                                      kRolledBackLine}));
  EXPECT_EQ(restored.shown, kBootsRestoredText);
  std::map<std::string, std::string> then, now;
  for (const auto& [path, bytes] : before) then[path] = Sha256Text(Sha256Of(bytes));
  for (const auto& [path, bytes] : DataFolder(fs)) now[path] = Sha256Text(Sha256Of(bytes));
  EXPECT_EQ(now, then) << "every file of data\\ as before the first import";
  const std::string log = fs.GetText(kPaths.LogPath());
  EXPECT_NE(log.find("zdata_04.big sha256 " + then.at(kPaths.ArchivePath())), std::string::npos) << log;
}

// The first import's fifa.fat deleted from originals\ by hand, then a roll
// back stopped half-way: the repair at the next start finishes it,
// rebuilds fifa.fat for the archive it gave back, and says so, naming the
// file that is not as before the first import.
TEST(RollBack, TheRepairOfARollBackWithoutTheKeptFifaFatSaysItRebuiltIt) {
  MemoryFileSystem fs = NewGame();
  std::map<std::string, std::string> original;
  for (const auto& [path, bytes] : DataFolder(fs)) original[BaseName(path)] = Sha256Text(Sha256Of(bytes));
  RunStep(fs, 0);
  RunStep(fs, 1);
  ASSERT_TRUE(fs.DeleteFile(kPaths.KeptIndexPath()));
  fs.onAccess = [&](const std::string& op, const std::string& path) {
    if (op == "delete" && path == kPaths.KeptRangesPath(2)) throw SimulatedCrash{};
  };
  EXPECT_THROW(Start(fs).Restore({}), SimulatedCrash);
  fs.onAccess = {};
  ASSERT_TRUE(ImportRecordPresent(fs, kPaths));

  Start start(fs);
  ASSERT_TRUE(RepairAtStartUp(start.driver));
  const RunOutcome& repaired = *start.driver.outcome();
  ASSERT_FALSE(repaired.error) << repaired.shown;
  EXPECT_EQ(repaired.shown,
            "The last restore did not finish; it has now been completed: zdata_04.big was put back as Tarvex kept it; "
            "the copy of fifa.fat kept before the first import was gone, so fifa.fat was rebuilt for zdata_04.big, "
            "but fifa.fat.bak is not as before the first import.");
  std::map<std::string, std::string> now;
  for (const auto& [path, bytes] : DataFolder(fs)) now[BaseName(path)] = Sha256Text(Sha256Of(bytes));
  EXPECT_EQ(now.at("zdata_04.big"), original.at("zdata_04.big"));
  EXPECT_EQ(now.at("fifa.fat"), original.at("fifa.fat")) << "the quick build of the game's own archive";
  EXPECT_NE(now.at("fifa.fat.bak"), original.at("fifa.fat.bak"));
  EXPECT_EQ(now.at("zdata_04.bh"), original.at("zdata_04.bh"));
  EXPECT_TRUE(IndexDescribesArchive(fs));
  EXPECT_FALSE(ImportRecordPresent(fs, kPaths));
  EXPECT_TRUE(KeptRangeRuns(fs, kPaths).empty());
  EXPECT_FALSE(fs.Exists(kPaths.FirstImportDigestsPath())) << "a later import is a first one again";
}

// A kept ranges file that is damaged, gone (from the middle of the chain,
// the first import's, the only one, all of them) or not Tarvex's: the
// restore of all says so (not that another program changed the archive,
// nor nothing), puts every boot back one by one, and leaves nothing behind
// that a later restore would trip over: the next import is a first one
// again, and its restore gives the files back to the byte.
TEST(DamagedKeptRanges, AreNamedAndEveryBootStillComesBackOneByOne) {
  const std::string opening = "the ranges of zdata_04.big that Tarvex kept cannot all go back (";
  const std::string ending =
      "), so the game's own boots were put back one by one and the archive is not byte for byte as it was";
  struct Case {
    const char* name;
    std::function<void(MemoryFileSystem&)> damage;
    // The start of what the line says in its brackets; all of it when it
    // ends with the closing bracket.
    std::string fault;
    std::size_t steps = 3;  // of the story, before the damage
  };
  const auto deleteAll = [](MemoryFileSystem& fs) {
    for (int run : KeptRangeRuns(fs, kPaths)) ASSERT_TRUE(fs.DeleteFile(kPaths.KeptRangesPath(run)));
  };
  const auto rewrite = [](int run, const std::function<void(Bytes&)>& change) {
    return [run, change](MemoryFileSystem& fs) {
      Bytes data = *fs.Get(kPaths.KeptRangesPath(run));
      change(data);
      fs.Put(kPaths.KeptRangesPath(run), data);
    };
  };
  const Case cases[] = {
      {"a byte flipped", rewrite(2, [](Bytes& b) { b[b.size() / 2] ^= 0x20; }), "000002.ranges does not read: "},
      {"cut in half", rewrite(2, [](Bytes& b) { b.resize(b.size() / 2); }), "000002.ranges does not read: "},
      {"emptied", rewrite(2, [](Bytes& b) { b.clear(); }), "000002.ranges does not read: "},
      {"a stray copy of the first",
       [](MemoryFileSystem& fs) { fs.Put(kPaths.KeptRangesPath(9), *fs.Get(kPaths.KeptRangesPath(1))); },
       "000009.ranges does not follow 000003.ranges: a kept ranges file between them is missing, or this one is "
       "not Tarvex's"},
      {"one deleted from the middle", [](MemoryFileSystem& fs) { ASSERT_TRUE(fs.DeleteFile(kPaths.KeptRangesPath(2))); },
       "000003.ranges does not follow 000001.ranges: a kept ranges file between them is missing, or this one is "
       "not Tarvex's"},
      {"the first import's deleted", [](MemoryFileSystem& fs) { ASSERT_TRUE(fs.DeleteFile(kPaths.KeptRangesPath(1))); },
       "000001.ranges, the first import's kept ranges, is missing)"},
      {"all deleted", deleteAll,
       "000001.ranges, the first import's kept ranges, is missing, and no other kept ranges file is left)"},
      {"the only one deleted", deleteAll,
       "000001.ranges, the first import's kept ranges, is missing, and no other kept ranges file is left)", 1},
  };
  // What the restore says of each boot, before its last line.
  const std::vector<std::string> bootLines = {"175: the game's own t20__175.fsh put back",
                                              "300: t20__300.fsh removed (Tarvex had added it)",
                                              "301: t20__301.fsh removed (Tarvex had added it)"};
  const auto byName = [](const Entries& entries) { return std::map<std::string, Bytes>(entries.begin(), entries.end()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs = NewGame();
    const auto gameEntries = byName(*EntriesOf(fs));
    for (std::size_t i = 0; i < c.steps; ++i) RunStep(fs, i);
    ASSERT_EQ(KeptRangeRuns(fs, kPaths), (c.steps == 3 ? std::vector<int>{1, 2, 3} : std::vector<int>{1}));
    c.damage(fs);
    const Bytes archiveBefore = *fs.Get(kPaths.ArchivePath());

    const RunOutcome restored = Start(fs).Restore({});
    ASSERT_FALSE(restored.error) << restored.shown;
    ASSERT_FALSE(restored.lines.empty());
    const std::string& line = restored.lines.back();
    EXPECT_EQ(line.rfind(opening + c.fault, 0), 0u) << line;
    EXPECT_TRUE(line.ends_with(ending)) << line;
    if (c.fault.ends_with(")")) {
      EXPECT_EQ(line, opening + c.fault.substr(0, c.fault.size() - 1) + ending);
    }
    EXPECT_EQ(std::vector<std::string>(restored.lines.begin(), restored.lines.end() - 1),
              std::vector<std::string>(bootLines.begin(), bootLines.begin() + (c.steps == 3 ? 3 : 2)));
    EXPECT_EQ(restored.shown, kBootsRestoredText);
    EXPECT_NE(*fs.Get(kPaths.ArchivePath()), archiveBefore) << "the boots went back one by one";
    EXPECT_EQ(byName(*EntriesOf(fs)), gameEntries) << "every entry is the game's own";
    EXPECT_TRUE(IndexDescribesArchive(fs));
    EXPECT_TRUE(KeptRangeRuns(fs, kPaths).empty());
    for (const std::string& kept : {kPaths.KeptIndexPath(), kPaths.FirstImportDigestsPath()})
      EXPECT_FALSE(fs.Exists(kept)) << kept;

    // Nothing poisons the next round: a first import again, and all back
    // to the byte.
    std::map<std::string, std::string> start;
    for (const auto& [path, bytes] : DataFolder(fs)) start[path] = Sha256Text(Sha256Of(bytes));
    RunStep(fs, 0);
    EXPECT_TRUE(ReadKeptRanges(fs, kPaths, 1)->firstImport);
    const RunOutcome again = Start(fs).Restore({});
    ASSERT_FALSE(again.error) << again.shown;
    EXPECT_EQ(again.lines.back(), kRolledBackLine);
    std::map<std::string, std::string> end;
    for (const auto& [path, bytes] : DataFolder(fs)) end[path] = Sha256Text(Sha256Of(bytes));
    EXPECT_EQ(end, start);
  }
}

// An install whose first import did not note the run of its kept ranges
// (an older one) cannot tell deleted ranges from none kept: its restore
// goes entry by entry and says what each boot needed, as it always did.
TEST(DamagedKeptRanges, WithoutTheFirstImportsRunNotedTheRestoreSaysWhatEachBootNeeded) {
  MemoryFileSystem fs = NewGame();
  const auto gameEntries = EntriesOf(fs);
  for (std::size_t i = 0; i < 3; ++i) RunStep(fs, i);
  auto digests = ReadGameDigests(fs, kPaths);
  ASSERT_TRUE(digests);
  ASSERT_EQ(digests->firstRanges, 1);
  digests->firstRanges = 0;
  ASSERT_TRUE(WriteGameDigests(fs, kPaths, *digests));
  ASSERT_EQ(ReadGameDigests(fs, kPaths)->firstRanges, 0) << "written as an older install wrote it";
  for (int run : KeptRangeRuns(fs, kPaths)) ASSERT_TRUE(fs.DeleteFile(kPaths.KeptRangesPath(run)));
  const RunOutcome restored = Start(fs).Restore({});
  ASSERT_FALSE(restored.error) << restored.shown;
  EXPECT_EQ(restored.lines, (std::vector<std::string>{"175: the game's own t20__175.fsh put back",
                                                      "300: t20__300.fsh removed (Tarvex had added it)",
                                                      "301: t20__301.fsh removed (Tarvex had added it)"}));
  EXPECT_EQ(EntriesOf(fs), gameEntries) << "every entry is the game's own, in its place";
  EXPECT_TRUE(IndexDescribesArchive(fs));
}

// A table that neither reads nor is one the run was writing is no archive
// to rebuild fifa.fat for, nor one to put kept ranges over: the repair
// changes nothing, fails, and the record stays for the next start.
TEST(Repair, ATableOfNeitherThatDoesNotReadIsLeftAlone) {
  MemoryFileSystem fs = NewGame();
  RunStep(fs, 0);
  for (const std::string& boot : kStory[1].boots) fs.Put(kPaths.TexturePath(boot), BootPicture());
  Start start(fs, kStory[1].boots);
  start.processes.onStart = [&, tools = start.processes.onStart](const ToolCommand& command) {
    if (command.args.empty() || command.args[0].text != "-p") return tools(command);
    Bytes archive = *fs.Get(kPaths.ArchivePath());
    std::fill(archive.begin() + 16, archive.begin() + 48, std::uint8_t{0xEE});
    fs.Put(kPaths.ArchivePath(), archive);
    throw SimulatedCrash{};
  };
  EXPECT_THROW(start.Import(), SimulatedCrash);
  const auto files = DataFolder(fs);
  Start next(fs);
  ASSERT_TRUE(RepairAtStartUp(next.driver));
  ASSERT_TRUE(next.driver.outcome()->error);
  EXPECT_EQ(next.driver.outcome()->error->code, RunFailure::RepairFailed);
  EXPECT_EQ(DataFolder(fs), files) << "nothing of the game is written";
  EXPECT_TRUE(ImportRecordPresent(fs, kPaths));
  EXPECT_FALSE(ReadKeptRanges(fs, kPaths, 2)->otherLayout) << "not taken for another layout";
}

constexpr std::size_t kLoseUnflushed = SIZE_MAX;

// The outcome of one crash point.
struct Tally {
  int points = 0, repairs = 0, putBack = 0, old = 0, made = 0, toTheByte = 0;
  int saidBefore = 0, saidAfter = 0;  // repairs that told which archive the game has
  int renamesLost = 0;  // renames a cut undid, their folder not flushed yet
};

// After the crash in step `i`: the repair (stopped itself at
// `repairCrash`, then repaired again), the checks, then all boots back.
void RepairAndCheck(MemoryFileSystem fs, std::size_t i, const std::vector<Entries>& states,
                    const std::map<std::string, Bytes>& original, std::uint64_t repairCrash, Tally& tally) {
  fs.crashAtChange = repairCrash == 0 ? UINT64_MAX : fs.changes + repairCrash;
  std::optional<RunOutcome> repaired;
  try {
    Start start(fs);
    if (RepairAtStartUp(start.driver)) repaired = *start.driver.outcome();
  } catch (const SimulatedCrash&) {
    fs.crashAtChange = UINT64_MAX;
    Start start(fs);
    if (RepairAtStartUp(start.driver)) repaired = *start.driver.outcome();
  }
  fs.crashAtChange = UINT64_MAX;
  ASSERT_FALSE(ImportRecordPresent(fs, kPaths));
  if (repaired) {
    ++tally.repairs;
    ASSERT_FALSE(repaired->error) << repaired->shown;
    ASSERT_TRUE(repaired->repaired) << "a repair that put the game right says which archive it has";
    if (repaired->repaired->putBack) ++tally.putBack;
  }
  auto entries = EntriesOf(fs);
  ASSERT_TRUE(entries) << "the archive's table does not read";
  const bool isOld = *entries == states[i], isNew = *entries == states[i + 1];
  ASSERT_TRUE(isOld || isNew) << "the archive is neither the one before nor the one after step " << i;
  tally.old += isOld && !isNew;
  tally.made += isNew && !isOld;
  // The repair tells which: the run's boots are in the game or not.
  if (repaired && repaired->repaired->state == RepairedArchive::After) {
    ++tally.saidAfter;
    EXPECT_TRUE(isNew) << repaired->shown;
  }
  if (repaired && repaired->repaired->state == RepairedArchive::Before) {
    ++tally.saidBefore;
    EXPECT_TRUE(isOld) << repaired->shown;
  }
  // A roll back finished by the repair says the files are as before the
  // first import only when its check found them so.
  if (repaired && repaired->shown.rfind("The last restore did not finish; it has now been completed", 0) == 0) {
    EXPECT_EQ(repaired->shown, kRolledBackAfterStopText);
    EXPECT_EQ(DataFolder(fs), original);
  }
  ASSERT_TRUE(IndexDescribesArchive(fs)) << "fifa.fat does not describe zdata_04.big";

  // All boots back: the data folder as it was before the first import, to
  // the byte.
  if (!ReadKeptState(fs, kPaths).Empty()) {
    const RunOutcome restored = Start(fs).Restore({});
    ASSERT_FALSE(restored.error) << restored.shown;
  }
  ASSERT_EQ(DataFolder(fs), original) << "all boots back did not give the data folder back to the byte";
  ++tally.toTheByte;
}

TEST(CrashPoints, EveryStopOfAnImportARestoreAndTheRepairLeavesTheOldOrTheNewGame) {
  const MemoryFileSystem base = NewGame();
  const auto original = DataFolder(base);

  // The story without a crash: the files before each step, the archive
  // after it, and the size of each change the step makes.
  std::vector<MemoryFileSystem> before;
  std::vector<Entries> states;
  std::vector<std::vector<std::size_t>> sizes;
  {
    MemoryFileSystem fs = base;
    states.push_back(*EntriesOf(fs));
    for (std::size_t i = 0; i < kStory.size(); ++i) {
      before.push_back(fs);
      fs.keepChangeSizes = true;
      fs.changeSizes.clear();
      RunStep(fs, i);
      if (HasFatalFailure()) return;
      sizes.push_back(fs.changeSizes);
      fs.keepChangeSizes = false;
      states.push_back(*EntriesOf(fs));
    }
    ASSERT_EQ(states.back(), states.front());
  }

  Tally tally;
  std::size_t storyChanges = 0;
  for (std::size_t step = 0; step < kStory.size(); ++step) {
    storyChanges += sizes[step].size();
    for (std::size_t point = 1; point <= sizes[step].size(); ++point) {
      // Each change stopped before it, and each write also 100 bytes in
      // (inside the archive's table, some 250 bytes here) and half-way.
      const std::size_t size = sizes[step][point - 1];
      // The last: stopped before it, with what the open files were written
      // since their last flush lost, all but the last write.
      for (std::size_t tear : {std::size_t{0}, std::size_t{100}, size / 2, kLoseUnflushed}) {
        if (tear != 0 && tear != kLoseUnflushed && (tear >= size || (tear == size / 2 && tear <= 100))) continue;
        SCOPED_TRACE("step " + std::to_string(step) + ", crash at its change " + std::to_string(point) +
                     (tear == kLoseUnflushed ? std::string(", unflushed writes lost")
                                             : ", torn after " + std::to_string(tear) + " bytes"));
        MemoryFileSystem fs = before[step];
        fs.changes = 0;
        fs.crashAtChange = point;
        fs.tornBytes = tear == kLoseUnflushed ? 0 : tear;
        fs.loseUnflushedWrites = tear == kLoseUnflushed;
        bool crashed = false;
        try {
          RunStep(fs, step);
        } catch (const SimulatedCrash&) {
          crashed = true;
        }
        ASSERT_TRUE(crashed);
        fs.crashAtChange = UINT64_MAX;
        fs.loseUnflushedWrites = false;
        tally.renamesLost += fs.renamesLost;
        ++tally.points;
        // The repair itself stopped at each of its changes, its writes torn
        // a few bytes in: where it puts kept ranges back or goes on with a
        // roll back.
        const int putBack = tally.putBack;
        RepairAndCheck(fs, step, states, original, 0, tally);
        if (HasFatalFailure()) return;
        const bool putsBack = tally.putBack > putBack;
        if (tear == kLoseUnflushed || (!putsBack && !(tear == 0 && kStory[step].boots.empty()))) continue;
        MemoryFileSystem counting = fs;
        const std::uint64_t from = counting.changes;
        {
          Start start(counting);
          RepairAtStartUp(start.driver);
        }
        fs.tornBytes = 5;
        for (std::uint64_t r = 1; r <= counting.changes - from; ++r) {
          SCOPED_TRACE("and the repair at its change " + std::to_string(r));
          ++tally.points;
          RepairAndCheck(fs, step, states, original, r, tally);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
  std::printf("crash points: %d tried (the story's %zu changes, writes also torn, and the repairs' own); "
              "%d renames lost with their unflushed folder; "
              "%d repairs, %d of them putting kept ranges back; the game was the old one %d times and the new one "
              "%d times, fifa.fat describing it each time; all boots back then gave the data folder back to the "
              "byte %d times\n",
              tally.points, storyChanges, tally.renamesLost, tally.repairs, tally.putBack, tally.old, tally.made,
              tally.toTheByte);
  // A rename is durable only once its folder is flushed, and a cut in
  // between loses it: the story reaches such points, and survives them.
  EXPECT_GT(tally.renamesLost, 0) << "no cut fell between a rename and the flush of its folder";
  EXPECT_GT(tally.putBack, 0) << "no crash point tore the archive's table";
  EXPECT_GT(tally.saidBefore, 0) << "no repair said the game has the archive before the run";
  EXPECT_GT(tally.saidAfter, 0) << "no repair said the game has the archive the run made";
}

}  // namespace
}  // namespace tarvex
