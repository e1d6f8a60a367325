/*
 * Builds small games in memory, runs the quick build of one archive or a queue of them, and
 * compares the resulting fifa.fat byte by byte with the one before. Game collects slots, archives
 * and records, and WriteFat turns them into an index; Fat and Slice then cut out the regions that
 * must have changed or stayed. AddArchive calls come first, WriteFat next, and the snapshot of the
 * old index before the build. Further tests cover entry counts that changed, unclear groups,
 * refused writes, malformed files and seeded random damage, where a failed build must leave the
 * index as it was.
 */
#include "index/quick_build.h"

#include <gtest/gtest.h>

#include "index/name_hash.h"
#include "index/synthetic_game.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/sized_files.h"
#include "layout/game_files.h"

namespace tarvex {
namespace {

const GameFiles kGame = GameFiles::OfGameRoot("G:\\FIFA 10\\");
const std::string kData = kGame.DataFolder();
const std::string kFat = kGame.IndexPath();

// `count` files named prefix0.o, prefix1.o ...; every third one compressed,
// every fifth one empty.
std::vector<synth::ArchiveFile> Files(const std::string& prefix, int count) {
  std::vector<synth::ArchiveFile> files;
  for (int k = 0; k < count; ++k) {
    // The empty case is tested first, so it wins where both rules apply: file 9 is empty although
    // 9 is divisible by 3. Files 0 to 4 are compressed 4096, plain 21, plain 22, compressed 4099
    // and empty. The record checks below repeat this order of cases.
    Bytes data = k % 5 == 4 ? Bytes{} : k % 3 == 0 ? synth::RefPackData(0x1000u + static_cast<std::uint32_t>(k))
                                                   : Bytes(20 + static_cast<std::size_t>(k), 0x42);
    files.push_back({prefix + std::to_string(k) + ".o", data});
  }
  return files;
}

// A data folder whose fifa.fat names `slots` and holds one group of records
// per present archive, in slot order, numbered by slot.
struct Game {
  // The files, the slot names and the records are kept apart so that a test can make them
  // disagree, such as a slot without its archive or records without a slot's file.
  MemoryFileSystem fs;
  std::vector<std::pair<int, std::string>> slots;
  std::vector<FatEntry> records;

  // Changes nothing in fifa.fat until WriteFat runs. With `present` false the slot is named but
  // has no file; with `grouped` false it adds no records. Records are appended in the order of the
  // calls, so callers add the slots in ascending order.
  void AddArchive(int slot, const std::string& name, int count, bool present = true, bool grouped = true) {
    slots.push_back({slot, name});
    // The first eight characters of the archive name become the prefix of its entries:
    // zdata_04.big holds zdata_040.o, zdata_041.o and so on.
    if (present) fs.Put(kData + "\\" + name, synth::MakeArchive(Files(name.substr(0, 8), count)));
    if (grouped) {
      // These records carry made-up hashes and sizes, not those of the entries in the archive, so
      // a rewritten group can be told from an untouched one.
      auto g = synth::MakeGroup(slot, count);
      records.insert(records.end(), g.begin(), g.end());
    }
  }
  void WriteFat() { fs.Put(kFat, synth::MakeFatIndex(slots, records)); }
  // Returns a copy, so an index fetched before a build still holds the old bytes afterwards.
  Bytes Fat() const { return *fs.Get(kFat); }
};

std::vector<std::string> Texts(const ArchiveList& list) {
  std::vector<std::string> texts;
  for (const auto& item : list.items) texts.push_back(item.Text());
  return texts;
}

// The half-open range [from, to). Both ends must lie inside `b`, since nothing here checks them;
// tests that can change the index size assert the new size before slicing.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
}

// The three archives of the worked example: 100, 50 and 20 entries.
struct QuickBuildOf : ::testing::Test {
  // zdata_04.big sits in slot 3, so an archive number taken from the digits of the name would show
  // up as a 4 where 3 is expected.
  Game game;
  // Appends to `game`, so running it a second time needs a fresh Game first.
  void SetUp() override {
    game.AddArchive(1, "zdata_01.big", 100);
    game.AddArchive(2, "zdata_02.big", 50);
    game.AddArchive(3, kArchiveName, 20);
    game.WriteFat();
  }
};

TEST_F(QuickBuildOf, RewritesOnlyTheQueuedArchivesGroup) {
  Bytes old = game.Fat();
  // 1608 bytes before the records, 12 for each of the 170 records and a 4-byte end mark: 3652 in
  // total.
  ASSERT_EQ(old.size(), 1612u + 12 * 170);
  const ArchiveList list = LoadIndex(game.fs, kData);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"zdata_01.big-100", "zdata_02.big-50", "zdata_04.big-20"}));
  EXPECT_EQ(list.Total(), 170u);
  // The 2 is the position in the list, counted from 0, not the slot number. 150 records come
  // before the group, so it starts at 1608 + 12 * 150 = 3408, is 12 * 20 = 240 bytes long and ends
  // at 3648, where the end mark begins.
  const GroupPositions p = PositionsOf(list, 2, static_cast<std::int64_t>(old.size()));
  EXPECT_EQ(p.start, 3408);
  EXPECT_EQ(p.length, 240);
  EXPECT_EQ(p.tail, 3648);
  EXPECT_EQ(p.total, static_cast<std::int64_t>(old.size()));

  game.fs.bytesRead = 0;
  int indexReads = 0;
  game.fs.onAccess = [&](const std::string& op, const std::string& path) {
    if (op == "read" && path == kGame.IndexPath()) ++indexReads;
  };
  auto built = QuickBuild(game.fs, kData, kArchiveName);
  // The hook refers to a local counter while `game` belongs to the fixture and outlives it, so it
  // is taken off before the test body ends.
  game.fs.onAccess = nullptr;
  ASSERT_TRUE(built) << built.error().message;
  EXPECT_EQ(indexReads, 1);  // the list and the splice share one reading
  EXPECT_EQ(built->archive, kArchiveName);
  EXPECT_EQ(built->archiveNumber, 3);
  EXPECT_EQ(built->entries, 20u);
  EXPECT_EQ(built->recordsBefore, 20u);
  EXPECT_EQ(built->firstRecord, 150u);
  EXPECT_EQ(built->indexRecords, 170u);
  EXPECT_GT(built->archiveBytesRead, 16u);  // tarvex-bench-quick-build shows it does not grow with the archive

  Bytes now = game.Fat();
  ASSERT_EQ(now.size(), old.size());
  // The record total is the little-endian pair at 1604; 170 fits in its low byte. The rest of the
  // head, slot names and the two other archives' records, has to match the old index.
  Bytes head = Slice(old, 0, 3408);
  head[1604] = 170;
  head[1605] = 0;
  EXPECT_EQ(Slice(now, 0, 3408), head);
  EXPECT_EQ(Slice(now, 3648, now.size()), Slice(old, 3648, old.size()));
  // The 12 bytes of a record, checked one field at a time: hash in 0 to 3, table index in 4 and 5,
  // zero in 6, archive number and compression bit in 7, size in 8 to 10, zero in 11. Multi-byte
  // fields are little-endian.
  for (std::size_t k = 0; k < 20; ++k) {
    const std::uint8_t* r = now.data() + 3408 + 12 * k;
    std::string name = "zdata_04" + std::to_string(k) + ".o";
    std::uint32_t hash = HashValue(name);
    EXPECT_EQ((std::vector<int>{r[0], r[1], r[2], r[3]}),
              (std::vector<int>{static_cast<int>(hash & 0xFF), static_cast<int>((hash >> 8) & 0xFF),
                                static_cast<int>((hash >> 16) & 0xFF), static_cast<int>(hash >> 24)}))
        << k;
    EXPECT_EQ(r[4] | (r[5] << 8), static_cast<int>(k));
    EXPECT_EQ(r[6], 0);
    // The top bit of byte 7 marks a compressed entry: record 3 holds 3 + 128 = 131. Record 9 is
    // empty, so it holds a plain 3.
    EXPECT_EQ(r[7], k % 5 != 4 && k % 3 == 0 ? 3 + 128 : 3) << k;
    // A compressed entry is recorded with the size handed to RefPackData: record 3 gives 4099,
    // while the plain record 1 gives 21.
    std::uint32_t size = r[8] | (r[9] << 8) | (r[10] << 16);
    EXPECT_EQ(size, k % 5 == 4 ? 0 : k % 3 == 0 ? 0x1000 + k : 20 + k) << k;
    EXPECT_EQ(r[11], 0);
  }
  EXPECT_EQ(*game.fs.Get(kGame.IndexBackupPath()), old);
  EXPECT_FALSE(game.fs.Exists(kGame.IndexTempPath()));
  // The companion file is a 16-byte header and 8 bytes per entry, 176 here.
  EXPECT_EQ(game.fs.Get(kGame.CompanionPath())->size(), 16u + 8 * 20);
  EXPECT_EQ(built->rows.size(), 20u);
  EXPECT_EQ(built->rows[19].name, "zdata_0419.o");
}

TEST_F(QuickBuildOf, TwoQueuedArchivesAreBuiltInTurn) {
  const QuickBuildQueue queue = RunQuickBuilds(game.fs, kData, {"zdata_01.big", kArchiveName});
  EXPECT_EQ(queue.status, "QFAT Ready");
  EXPECT_FALSE(queue.error);
  ASSERT_EQ(queue.built.size(), 2u);
  EXPECT_EQ(queue.built[1].archive, kArchiveName);
  EXPECT_TRUE(game.fs.Exists(kData + "\\zdata_01.bh"));
  EXPECT_TRUE(game.fs.Exists(kGame.CompanionPath()));
  Bytes now = game.Fat();
  // Entry 0 of each archive is compressed, so the mask strips the top bit before the archive
  // number is compared.
  EXPECT_EQ(now[1608 + 7] & 0x7F, 1);
  EXPECT_EQ(now[3408 + 7] & 0x7F, 3);
  // This is entry 0 of zdata_01, the prefix followed by "0", and not an entry numbered 10.
  std::uint32_t firstHash = HashValue("zdata_010.o");
  EXPECT_EQ(now[1608], firstHash & 0xFF);
  std::uint32_t lastHash = HashValue("zdata_0419.o");
  // Record 19 of the last group; a low byte equal to the real name's hash shows that the rewrite
  // reached the end of the group.
  EXPECT_EQ(now[3408 + 12 * 19], lastHash & 0xFF);
}

// The import reads the archive's table once for its check and hands it to
// the build, which then reads of the archive only what the table does not
// hold; a table of another version of the archive is read again.
TEST_F(QuickBuildOf, ATableReadAlreadyIsNotReadAgain) {
  const std::string archive = kGame.ArchivePath();
  // Copied before either build, so the run without a table and the run with one start from the
  // same files and can be compared byte for byte.
  Game plain = game;
  plain.fs.bytesRead = 0;
  auto reference = QuickBuild(plain.fs, kData, kArchiveName);
  ASSERT_TRUE(reference) << reference.error().message;

  auto table = ReadIndexedTable(game.fs, archive);
  ASSERT_TRUE(table) << table.error().message;
  ASSERT_EQ(table->entries.size(), 20u);
  // Reset after the table is read, so that the count covers the build alone.
  game.fs.bytesRead = 0;
  auto built = QuickBuild(game.fs, kData, kArchiveName, *table);
  ASSERT_TRUE(built) << built.error().message;
  // The saving is exactly the bytes that reading the table cost. The figure reported in
  // archiveBytesRead stays the same in both runs, so it counts the table's bytes even when the
  // table was handed in.
  EXPECT_EQ(game.fs.bytesRead, plain.fs.bytesRead - table->bytesRead);
  EXPECT_EQ(built->archiveBytesRead, reference->archiveBytesRead);
  EXPECT_EQ(built->rows, reference->rows);
  EXPECT_EQ(game.Fat(), plain.Fat());
  EXPECT_EQ(*game.fs.Get(kGame.CompanionPath()), *plain.fs.Get(kGame.CompanionPath()));

  // The archive changes after its table was read: the build reads it again.
  game.fs.Put(archive, synth::MakeArchive(Files("zdata_04", 22)));
  // The table passed in still describes 20 entries. The result has 22, ending with entry 21, so
  // the stale table was not used.
  auto again = QuickBuild(game.fs, kData, kArchiveName, *table);
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(again->entries, 22u);
  EXPECT_EQ(again->rows.back().name, "zdata_0421.o");
}

TEST_F(QuickBuildOf, AnUnlistedArchiveStartsNothing) {
  game.fs.writes = 0;
  auto built = QuickBuild(game.fs, kData, "zdata_99.big");
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().kind, ErrorKind::NotListed);
  EXPECT_EQ(built.error().message, "zdata_99.big is not in the archive list");
  EXPECT_EQ(game.fs.writes, 0);

  // In a queue, the status stays what the build before it left.
  const QuickBuildQueue first = RunQuickBuilds(game.fs, kData, {"zdata_99.big"});
  EXPECT_EQ(first.status, "");
  const QuickBuildQueue second = RunQuickBuilds(game.fs, kData, {kArchiveName, "zdata_99.big"});
  EXPECT_EQ(second.status, "QFAT Ready");
  ASSERT_TRUE(second.error);
  EXPECT_EQ(second.error->kind, ErrorKind::NotListed);
  EXPECT_EQ(second.built.size(), 1u);
}

TEST(QuickBuildEmpty, ArchiveWithNoEntriesKeepsTheIndexButItsTotal) {
  Game game;
  game.AddArchive(1, "zdata_01.big", 5);
  game.AddArchive(2, "zdata_02.big", 0);
  game.AddArchive(3, "zdata_03.big", 4);
  game.WriteFat();
  Bytes old = game.Fat();
  EXPECT_EQ(LoadIndex(game.fs, kData).items[1].Text(), "zdata_02.big-0");
  auto built = QuickBuild(game.fs, kData, "zdata_02.big");
  ASSERT_TRUE(built) << built.error().message;
  EXPECT_EQ(built->entries, 0u);
  // The group has no records and the total stays 5 + 0 + 4 = 9, so the successful build writes
  // back identical bytes.
  EXPECT_EQ(game.Fat(), old);
  EXPECT_EQ(game.fs.Get(kData + "\\zdata_02.bh")->size(), 16u);
}

// The records carry the archive's slot number even when a lower slot's
// archive is missing and the archive sits higher in the list than its slot.
TEST(QuickBuildSlots, ArchiveNumberIsTheSlotNumber) {
  Game game;
  // Slot 1 has neither file nor records. zdata_04.big is therefore second in the list but in slot
  // 4, which keeps list position and slot number apart.
  game.AddArchive(1, "zdata_01.big", 6, /*present=*/false, /*grouped=*/false);
  game.AddArchive(2, "zdata_02.big", 7);
  game.AddArchive(4, kArchiveName, 5);
  game.WriteFat();
  Bytes old = game.Fat();
  const ArchiveList list = LoadIndex(game.fs, kData);
  ASSERT_EQ(Texts(list), (std::vector<std::string>{"zdata_02.big-7", "zdata_04.big-5"}));
  // Slot 1 adds nothing to the list, so the first listed archive starts right at the first record.
  EXPECT_EQ(PositionsOf(list, 0, -1).start, 1608);
  auto built = QuickBuild(game.fs, kData, kArchiveName);
  ASSERT_TRUE(built) << built.error().message;
  EXPECT_EQ(built->archiveNumber, 4);
  Bytes now = game.Fat();
  // The seven records of slot 2 come first, so this group starts at record 7; byte 7 of each
  // record holds the archive number.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(now[1608 + 12 * (7 + k) + 7] & 0x7F, 4) << k;
  // The two comparisons leave out bytes 1604 and 1605, the record total. The second one runs from
  // the two bytes after it to the end of slot 2's records.
  EXPECT_EQ(Slice(now, 0, 1604), Slice(old, 0, 1604));
  EXPECT_EQ(Slice(now, 1606, 1608 + 12 * 7), Slice(old, 1606, 1608 + 12 * 7));
}

// The archive in a lower slot is gone but its records are still in the
// index: the group is found from the records, not from the list.
TEST(QuickBuildSlots, GroupIsFoundWhenALowerArchiveIsUnusable) {
  Game game;
  // Its six records stay in the index, while the list leaves the archive out. A start computed
  // from the list would be 1608, on top of these records, instead of 1608 + 72.
  game.AddArchive(1, "zdata_01.big", 6, /*present=*/false);
  game.AddArchive(2, "zdata_02.big", 7);
  game.AddArchive(3, kArchiveName, 5);
  game.WriteFat();
  Bytes old = game.Fat();
  auto built = QuickBuild(game.fs, kData, "zdata_02.big");
  ASSERT_TRUE(built) << built.error().message;
  Bytes now = game.Fat();
  ASSERT_EQ(now.size(), old.size());
  EXPECT_EQ(now[1604], 18);  // the index's own total, not the list's 12
  EXPECT_EQ(Slice(now, 1606, 1608 + 72), Slice(old, 1606, 1608 + 72));  // slot 1's records
  EXPECT_EQ(now[1608 + 72], HashValue("zdata_020.o") & 0xFF);
  // Slot 2's group takes 12 * 7 = 84 bytes; from there on come slot 3's records and the end mark.
  EXPECT_EQ(Slice(now, 1608 + 72 + 84, now.size()), Slice(old, 1608 + 72 + 84, old.size()));
}

// An import that adds or removes entries: the group is found from the
// records and every other archive's records stay as they were.
TEST(QuickBuildCount, ChangedEntryCountRewritesTheRealGroup) {
  // A group that grows, one that shrinks, one that vanishes and one that has no records yet. In
  // the last case the place has to be found between the records of slots 1 and 3.
  const std::pair<int, int> counts[] = {{50, 53}, {50, 47}, {50, 0}, {0, 4}};
  for (auto [oldCount, newCount] : counts) {
    Game game;
    game.AddArchive(1, "zdata_01.big", 10);
    game.AddArchive(2, "zdata_02.big", oldCount);
    game.AddArchive(3, "zdata_03.big", 8);
    game.WriteFat();
    Bytes old = game.Fat();
    // The archive tool has run: zdata_02.big now holds newCount entries.
    game.fs.Put(kData + "\\zdata_02.big", synth::MakeArchive(Files("zdata_02", newCount)));
    ASSERT_EQ(LoadIndex(game.fs, kData).items[1].Text(), "zdata_02.big-" + std::to_string(newCount));
    auto built = QuickBuild(game.fs, kData, "zdata_02.big");
    ASSERT_TRUE(built) << newCount << ": " << built.error().message;
    Bytes now = game.Fat();
    // For 50 to 53 entries the total is 10 + 53 + 8 = 71 and the index is 1612 + 852 = 2464 bytes
    // long.
    std::size_t total = 10 + static_cast<std::size_t>(newCount) + 8;
    ASSERT_EQ(now.size(), 1612 + 12 * total) << newCount;
    EXPECT_EQ(now[1604] | (now[1605] << 8), static_cast<int>(total));
    EXPECT_EQ(Slice(now, 0, 1604), Slice(old, 0, 1604));
    std::size_t group = 1608 + 120;
    EXPECT_EQ(Slice(now, 1606, group), Slice(old, 1606, group));
    std::size_t oldTail = group + 12 * static_cast<std::size_t>(oldCount);
    std::size_t newTail = group + 12 * static_cast<std::size_t>(newCount);
    // The tail moves but keeps its bytes. For 50 to 53 entries it goes from 1728 + 600 = 2328 to
    // 1728 + 636 = 2364, three records further on.
    EXPECT_EQ(Slice(now, newTail, now.size()), Slice(old, oldTail, old.size())) << newCount;
    for (int k = 0; k < newCount; ++k) {
      EXPECT_EQ(now[group + 12 * static_cast<std::size_t>(k) + 7] & 0x7F, 2);
      // Byte 4 is the low byte of the table index, enough here since the largest index is 52.
      EXPECT_EQ(now[group + 12 * static_cast<std::size_t>(k) + 4], k);
    }
    EXPECT_EQ(built->indexRecords, total);
    // The list counts entries in the archives while the index counts records; after the build both
    // have to agree again.
    EXPECT_EQ(LoadIndex(game.fs, kData).Total(), total);
  }
}

TEST(QuickBuildCount, UnclearGroupOrTooManyRecordsWriteNothing) {
  // `message` is a fragment looked for in the error text, not the whole text. The records are laid
  // out by hand, because Game can only append whole groups.
  struct Case {
    const char* what;
    std::vector<FatEntry> records;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"split group",
       [] {
         // The archive numbers run 1 1 1 2 2 1 2 2: a record of slot 1 interrupts the group of
         // slot 2.
         auto r = synth::MakeGroup(1, 3);
         auto g = synth::MakeGroup(2, 4);
         r.insert(r.end(), g.begin(), g.begin() + 2);
         r.push_back(synth::MakeRecord(1, 3, 0));
         r.insert(r.end(), g.begin() + 2, g.end());
         return r;
       }(),
       ErrorKind::GroupUnclear, "are not one contiguous group"},
      {"two groups with the same number",
       [] {
         // All seven records name slot 2 and touch each other, so the archive number alone would
         // accept them. The table indexes run 0 1 2 3 0 1 2 and give the break away at record 4.
         auto r = synth::MakeGroup(2, 4);
         auto g = synth::MakeGroup(2, 3);
         r.insert(r.end(), g.begin(), g.end());
         return r;
       }(),
       ErrorKind::GroupUnclear, "do not form one group in table order (record 4 holds table index 0, expected 4)"},
      {"no group and no place for one",
       [] {
         // Slot 3's records come before slot 1's. A group for slot 2 belongs after slot 1 and
         // before slot 3, and no position satisfies both.
         auto r = synth::MakeGroup(3, 2);
         auto g = synth::MakeGroup(1, 2);
         r.insert(r.end(), g.begin(), g.end());
         return r;
       }(),
       ErrorKind::GroupUnclear, "are missing and there is no clear place for them"},
      {"more than 65535 records",
       [] {
         // The old index holds 65533 + 2 = 65535 records, the most its 16-bit total can count. The
         // archive now has 6 entries in place of 2, which would make 65539.
         auto r = synth::MakeGroup(1, 65533);
         auto g = synth::MakeGroup(2, 2);
         r.insert(r.end(), g.begin(), g.end());
         return r;
       }(),
       ErrorKind::OutOfLimits, "the index would hold 65539 records, more than the 65535"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.Put(kData + "\\zdata_02.big", synth::MakeArchive(Files("zdata_02", 6)));
    fs.Put(kFat, synth::MakeFatIndex({{1, "zdata_01.big"}, {2, "zdata_02.big"}}, c.records));
    Bytes old = *fs.Get(kFat);
    // Set to zero after the files are in place, so that the check below sees the writes of the
    // build alone.
    fs.writes = 0;
    auto built = QuickBuild(fs, kData, "zdata_02.big");
    ASSERT_FALSE(built) << c.what;
    EXPECT_EQ(built.error().kind, c.kind) << c.what;
    EXPECT_NE(built.error().message.find(c.message), std::string::npos) << c.what << ": " << built.error().message;
    EXPECT_NE(built.error().message.find("zdata_02.big"), std::string::npos) << built.error().message;
    EXPECT_EQ(fs.writes, 0) << c.what;
    EXPECT_EQ(*fs.Get(kFat), old);
  }
}

// A failed write never leaves fifa.fat half-written and is never reported
// as "QFAT Ready".
TEST_F(QuickBuildOf, FailedReplaceLeavesTheIndexUntouched) {
  struct Case {
    const char* what;
    void (*fault)(MemoryFileSystem&);
    const char* message;
  } cases[] = {
      {"disk full while writing", [](MemoryFileSystem& fs) { fs.failWriteAfter = 100; },
       "cannot write"},
      {"backup cannot be made", [](MemoryFileSystem& fs) { fs.failCopy = true; },
       "cannot keep the current index as"},
      {"rename refused", [](MemoryFileSystem& fs) { fs.failRename = true; }, "cannot rename"},
  };
  for (const auto& c : cases) {
    // A fresh Game drops the fault of the previous case along with its files; SetUp then fills it
    // again. The fault is set after that, so that it strikes the build and not the preparation.
    game = Game{};
    SetUp();
    Bytes old = game.Fat();
    c.fault(game.fs);
    const QuickBuildQueue queue = RunQuickBuilds(game.fs, kData, {kArchiveName});
    // The status stops at the step that failed, so a reader of the status alone doesn't take the
    // archive for finished.
    EXPECT_EQ(queue.status, "Quick building zdata_04.big") << c.what;
    ASSERT_TRUE(queue.error) << c.what;
    EXPECT_EQ(queue.error->kind, ErrorKind::WriteFailed) << c.what;
    EXPECT_NE(queue.error->message.find(c.message), std::string::npos) << c.what << ": " << queue.error->message;
    EXPECT_EQ(game.Fat(), old) << c.what;
    EXPECT_FALSE(game.fs.Exists(kGame.IndexTempPath())) << c.what;
  }
}

TEST(QuickBuildMalformed, BadFilesReportAndWriteNothing) {
  struct Case {
    const char* what;
    void (*spoil)(MemoryFileSystem&);
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"index cut inside its records",
       [](MemoryFileSystem& fs) {
         Bytes fat = *fs.Get(kFat);
         // Takes the 4-byte end mark and 26 bytes of records. The header still counts 15 records,
         // but only 12 whole ones remain.
         fat.resize(fat.size() - 30);
         fs.Put(kFat, fat);
       },
       ErrorKind::Truncated, "fifa.fat is cut off: its header counts 15 records"},
      {"table of contents past the end",
       [](MemoryFileSystem& fs) {
         Bytes a = *fs.Get(kData + "\\zdata_02.big");
         // Bytes 8 to 11 of a BIG archive hold its entry count, big-endian. Writing the low half
         // turns 10 entries into 3000, so the walk through the table runs past the end of the
         // file.
         StoreU16BE(a.data() + 10, 3000);
         fs.Put(kData + "\\zdata_02.big", a);
       },
       ErrorKind::Truncated, "zdata_02.big: table of contents entry"},
      {"archive unreadable",
       [](MemoryFileSystem& fs) { fs.unreadable.insert("g:\\fifa 10\\data\\zdata_02.big"); },
       ErrorKind::NotListed, "(archive slot 2 (zdata_02.big): cannot read"},
  };
  for (const auto& c : cases) {
    Game game;
    game.AddArchive(1, "zdata_01.big", 5);
    game.AddArchive(2, "zdata_02.big", 10);
    game.WriteFat();
    c.spoil(game.fs);
    // Taken after the damage, since the first case spoils the index itself; the build must leave
    // even a broken index as it found it.
    Bytes before = game.Fat();
    game.fs.writes = 0;
    auto built = QuickBuild(game.fs, kData, "zdata_02.big");
    ASSERT_FALSE(built) << c.what;
    EXPECT_EQ(built.error().kind, c.kind) << c.what << ": " << built.error().message;
    EXPECT_NE(built.error().message.find(c.message), std::string::npos) << c.what << ": " << built.error().message;
    EXPECT_EQ(game.fs.writes, 0) << c.what;
    EXPECT_EQ(game.Fat(), before) << c.what;
  }
}

TEST(QuickBuildUnlisted, ArchiveOf2GiBIsNotListedAndTheBuildSaysWhy) {
  SizedFileSystem fs;
  fs.mem.Put(kGame.ArchivePath(), synth::MakeArchive(Files("zdata_04", 3)));
  fs.mem.Put(kFat, synth::MakeFatIndex({{1, kArchiveName}}, synth::MakeGroup(1, 3)));
  // Overrides the size reported for an archive of three entries, so the 2 GiB limit is reached
  // without holding that much data. 0x80000000 is 2147483648, the first size refused.
  fs.sizes[kGame.ArchivePath()] = 0x80000000u;
  EXPECT_TRUE(LoadIndex(fs, kData).items.empty());
  auto built = QuickBuild(fs, kData, kArchiveName);
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().kind, ErrorKind::NotListed);
  EXPECT_EQ(built.error().message, "zdata_04.big is not in the archive list (archive slot 1 (zdata_04.big): " + kData +
                                       "\\zdata_04.big is 2147483648 bytes long: archives of 2 GiB or more are not supported)");
  EXPECT_EQ(fs.mem.writes, 0);
}

TEST(QuickBuildUnlisted, CutOffIndexSaysWhyTheArchiveIsNotListed) {
  MemoryFileSystem fs;
  // 1000 bytes end before the record total at 1604, so the header itself is incomplete. The error
  // kind is still NotListed, and the cut-off is given as the reason in the message.
  fs.Put(kFat, Bytes(1000, 0));
  auto built = QuickBuild(fs, kData, kArchiveName);
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().kind, ErrorKind::NotListed);
  EXPECT_NE(built.error().message.find("zdata_04.big is not in the archive list (" + kFat + " is cut off"),
            std::string::npos)
      << built.error().message;
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

// Damaged archives and indexes, byte by byte: the build either finishes or
// leaves fifa.fat as it was and says why; it never reads out of bounds
// (the sanitizer build runs this too).
TEST(QuickBuildDamage, RandomDamageNeverCorruptsTheIndex) {
  Game base;
  base.AddArchive(1, "zdata_01.big", 4);
  base.AddArchive(2, "zdata_02.big", 6);
  base.AddArchive(3, "zdata_03.big", 3);
  base.WriteFat();
  const Bytes archive = *base.fs.Get(kData + "\\zdata_02.big");
  const Bytes fat = base.Fat();
  // A fixed seed makes each round repeatable: the round number printed with a failure is enough to
  // find the same damage again.
  std::uint32_t seed = 12345;
  // A linear congruential generator; the low 8 bits are dropped because in such a generator they
  // repeat after short periods.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  int finished = 0;
  for (int round = 0; round < 600; ++round) {
    MemoryFileSystem fs;
    // Each round starts from intact copies, so damage doesn't add up from one round to the next.
    for (const auto& path : base.fs.Paths()) fs.Put(path, *base.fs.Get(path));
    bool damageIndex = round % 3 == 0;
    Bytes target = damageIndex ? fat : archive;
    // Damage the parts that are parsed: the index's header and records, or
    // the archive's header and table of contents.
    std::size_t from = damageIndex ? 1596 : 0;
    // Index damage falls between byte 1596 and the end, 172 bytes for 13 records. Archive damage
    // falls in the first 120 bytes, so the archive must be at least that long or the writes would
    // leave the buffer.
    std::size_t span = damageIndex ? target.size() - from : 120;
    for (int hits = 1 + static_cast<int>(next() % 3); hits > 0; --hits)
      target[from + next() % span] = static_cast<std::uint8_t>(next());
    // About one round in four is also cut short, at a point inside the same region.
    if (next() % 4 == 0) target.resize(from + next() % span);
    fs.Put(damageIndex ? kFat : kData + "\\zdata_02.big", target);
    const Bytes before = *fs.Get(kFat);

    auto built = QuickBuild(fs, kData, "zdata_02.big");
    if (built) {
      ++finished;
      // A finished build may rewrite a damaged index, but the bytes it started from have to be in
      // the backup.
      EXPECT_EQ(*fs.Get(kGame.IndexBackupPath()), before) << round;
    } else {
      EXPECT_EQ(*fs.Get(kFat), before) << round;
      EXPECT_FALSE(built.error().message.empty()) << round;
    }
  }
  // Without one finished round the backup check above would never have run.
  EXPECT_GT(finished, 0);
}

}  // namespace
}  // namespace tarvex
