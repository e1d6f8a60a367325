#include "formats/big/big_update.h"
#include "formats/big/testing/memory_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "base/testing/patched_bytes.h"

namespace tarvex {
namespace {

Bytes Fill(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

// An archive whose data starts right after its table (the tightest case).
Bytes MakeArchive(const std::vector<std::pair<std::string, Bytes>>& files) {
  BigTable head;
  for (const auto& [name, data] : files) head.entries.push_back({0, static_cast<std::uint32_t>(data.size()), name});
  head.headerLength = static_cast<std::uint32_t>(BigTableEnd(head.entries));
  std::uint32_t at = head.headerLength;
  for (auto& e : head.entries) e.offset = at, at += e.size;
  head.totalSize = at;
  Bytes out = EncodeBigTable(head);
  for (const auto& f : files) out.insert(out.end(), f.second.begin(), f.second.end());
  return out;
}

// Every entry's data, by name. An interrupted update may leave unused bytes
// after the size the header gives.
std::map<std::string, Bytes> Contents(const Bytes& archive, bool exactSize = true) {
  auto head = ReadBigTable(archive, "a");
  EXPECT_TRUE(head.ok()) << head.error().message;
  std::map<std::string, Bytes> out;
  if (!head.ok()) return out;
  if (exactSize) EXPECT_EQ(head->totalSize, archive.size());
  else EXPECT_LE(head->totalSize, archive.size());
  for (const auto& e : head->entries)
    out[e.name] = Bytes(archive.begin() + e.offset, archive.begin() + e.offset + e.size);
  return out;
}

std::vector<std::string> Names(const Bytes& archive) {
  std::vector<std::string> names;
  auto head = ReadBigTable(archive, "a");
  if (!head.ok()) return names;
  for (const auto& e : head->entries) names.push_back(e.name);
  return names;
}

TEST(BigUpdate, ReplacesAndAddsKeepingOtherEntriesAndOrder) {
  const Bytes a = Fill(300, 1), b = Fill(200, 2), c = Fill(100, 3);
  MemoryArchiveFile file(MakeArchive({{"a.bin", a}, {"t20__175.fsh", b}, {"c.bin", c}}));
  const Bytes newB = Fill(250, 9), d = Fill(80, 4);
  auto plan = UpdateBigArchive(file, {{"t20__175.fsh", newB}, {"t20__999.fsh", d}}, "zdata_04.big");
  ASSERT_TRUE(plan.ok()) << plan.error().message;
  EXPECT_EQ(plan->replaced, 1);
  EXPECT_EQ(plan->added, 1);

  EXPECT_EQ(Names(file.data), (std::vector<std::string>{"a.bin", "t20__175.fsh", "c.bin", "t20__999.fsh"}));
  auto contents = Contents(file.data);
  EXPECT_EQ(contents["a.bin"], a);
  EXPECT_EQ(contents["c.bin"], c);
  EXPECT_EQ(contents["t20__175.fsh"], newB);
  EXPECT_EQ(contents["t20__999.fsh"], d);
  // The table grew into a.bin's data, so a.bin moved; its space stretches to
  // where c.bin begins, which stayed.
  ASSERT_EQ(plan->moves.size(), 1u);
  EXPECT_EQ(plan->moves[0].size, 300u);
  auto head = ReadBigTable(file.data, "a");
  EXPECT_EQ(head->headerLength, 65u + 300 + 200);
  EXPECT_EQ(head->entries[2].offset, 65u + 300 + 200);

  // A second addition fits in the space the first one left: nothing moves.
  auto second = UpdateBigArchive(file, {{"t20__1000.fsh", Fill(10, 5)}}, "zdata_04.big");
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->moves.empty());
  EXPECT_EQ(Contents(file.data)["a.bin"], a);
}

// The game finds a file by the hash of its exact name: every entry of that
// name takes the new data, and a name that differs only in letter case or
// folder is another file and keeps its own.
TEST(BigUpdate, EveryCopyOfTheExactNameIsReplacedAndNoOtherName) {
  const Bytes first = Fill(120, 1), other = Fill(60, 2), second = Fill(90, 3), upper = Fill(70, 4), folder = Fill(50, 5);
  MemoryArchiveFile file(MakeArchive({{"t20__175.fsh", first},
                                      {"a.bin", other},
                                      {"t20__175.fsh", second},
                                      {"T20__175.FSH", upper},
                                      {"boots/t20__175.fsh", folder}}));
  const Bytes made = Fill(100, 9);
  auto plan = UpdateBigArchive(file, {{"t20__175.fsh", made}}, "zdata_04.big");
  ASSERT_TRUE(plan.ok()) << plan.error().message;
  EXPECT_EQ(plan->replaced, 2);
  EXPECT_EQ(plan->added, 0);

  auto table = ReadBigTable(file.data, "zdata_04.big");
  ASSERT_TRUE(table.ok());
  ASSERT_EQ(table->entries.size(), 5u);
  auto data = [&](std::size_t i) {
    const BigEntry& e = table->entries[i];
    return Bytes(file.data.begin() + e.offset, file.data.begin() + e.offset + e.size);
  };
  EXPECT_EQ(data(0), made);
  EXPECT_EQ(data(1), other);
  EXPECT_EQ(data(2), made);
  EXPECT_EQ(data(3), upper);
  EXPECT_EQ(data(4), folder);
}

TEST(FindEntries, ExactNamesOnlyEveryCopyInTableOrder) {
  const std::vector<BigEntry> entries = {
      {0, 0, "t20__175.fsh"}, {0, 0, "T20__175.fsh"}, {0, 0, "t20__175.fsh "}, {0, 0, "x/t20__175.fsh"},
      {0, 0, "t20__175.fsh"}, {0, 0, ""},
  };
  EXPECT_EQ(FindEntries(entries, "t20__175.fsh"), (std::vector<std::size_t>{0, 4}));
  EXPECT_EQ(FindEntries(entries, "T20__175.FSH"), std::vector<std::size_t>{});
  EXPECT_EQ(FindEntries(entries, ""), std::vector<std::size_t>{5});
  EXPECT_EQ(FindEntries({}, "t20__175.fsh"), std::vector<std::size_t>{});
}

// Entries taken out of the table: the others keep their places and data,
// the header length stays, the old table's tail becomes zero bytes, a name
// the table does not hold is passed over, and the next update reuses the
// freed space.
TEST(BigUpdate, RemovedEntriesLeaveTheOthersWhereTheyWere) {
  const Bytes a = Fill(300, 1), b = Fill(200, 2), c = Fill(100, 3), d = Fill(80, 4);
  MemoryArchiveFile file(MakeArchive({{"a.bin", a}, {"b.bin", b}, {"t20__300.fsh", c}, {"t20__301.fsh", d}}));
  const auto before = ReadBigTable(file.data, "a");
  auto removed = RemoveBigEntries(file, {"t20__301.fsh", "missing.fsh", "t20__300.fsh"}, "zdata_04.big");
  ASSERT_TRUE(removed.ok()) << removed.error().message;
  EXPECT_EQ(*removed, (std::vector<std::string>{"t20__300.fsh", "t20__301.fsh"}));

  auto after = ReadBigTable(file.data, "a");
  ASSERT_TRUE(after.ok()) << after.error().message;
  EXPECT_EQ(after->headerLength, before->headerLength);
  ASSERT_EQ(after->entries.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(after->entries[i].name, before->entries[i].name);
    EXPECT_EQ(after->entries[i].offset, before->entries[i].offset);
  }
  EXPECT_EQ(Contents(file.data)["b.bin"], b);
  const std::uint64_t tableEnd = BigTableEnd(after->entries), oldEnd = BigTableEnd(before->entries);
  EXPECT_TRUE(std::all_of(file.data.begin() + static_cast<long>(tableEnd), file.data.begin() + static_cast<long>(oldEnd),
                          [](std::uint8_t x) { return x == 0; }));

  const Bytes unchanged = file.data;
  auto none = RemoveBigEntries(file, {"missing.fsh"}, "zdata_04.big");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(file.data, unchanged) << "nothing to take out writes nothing";

  auto stored = UpdateBigArchive(file, {{"t20__302.fsh", Fill(90, 5)}}, "zdata_04.big");
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(file.data.size(), unchanged.size()) << "the new data goes into the freed space";
}

TEST(BigUpdate, RepeatedImportsReuseFreedSpace) {
  MemoryArchiveFile file(MakeArchive({{"x.bin", Fill(1000, 1)}, {"t20__1.fsh", Fill(500, 2)}}));
  ASSERT_TRUE(UpdateBigArchive(file, {{"t20__1.fsh", Fill(500, 3)}}, "a").ok());
  const std::size_t sizeAfterFirst = file.data.size();
  for (int round = 0; round < 5; ++round)
    ASSERT_TRUE(UpdateBigArchive(file, {{"t20__1.fsh", Fill(500, static_cast<std::uint8_t>(10 + round))}}, "a").ok());
  EXPECT_LE(file.data.size(), sizeAfterFirst + 500);
  EXPECT_EQ(Contents(file.data)["t20__1.fsh"], Fill(500, 14));
}

// Stopping after any number of writes leaves an archive that reads as the
// old one or the new one, never a mix that points at the wrong bytes.
TEST(BigUpdate, EveryInterruptionLeavesAConsistentArchive) {
  const Bytes original = MakeArchive({{"a.bin", Fill(3000, 1)}, {"t20__5.fsh", Fill(200, 2)}, {"c.bin", Fill(100, 3)}});
  const std::vector<BigPackage> packages{{"t20__5.fsh", Fill(260, 7)}, {"t20__-3.fsh", Fill(90, 8)}};
  MemoryArchiveFile complete(original);
  ASSERT_TRUE(UpdateBigArchive(complete, packages, "a").ok());
  const auto before = Contents(original), after = Contents(complete.data);

  for (int stopAt = 0; stopAt < complete.writes; ++stopAt) {
    MemoryArchiveFile file(original);
    file.failAfterWrites = stopAt;
    ASSERT_FALSE(UpdateBigArchive(file, packages, "a").ok());
    auto contents = Contents(file.data, false);
    EXPECT_TRUE(contents == before || contents == after) << "stopped after " << stopAt << " writes";
  }
}

TEST(BigUpdate, RefusesBrokenArchivesAndNamesWithoutWriting) {
  const Bytes good = MakeArchive({{"a.bin", Fill(40, 1)}});
  auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) { return Patched(good, at, bytes); };
  struct Case {
    const char* what;
    Bytes archive;
    std::string name;
    const char* message;
    ErrorKind kind;
  } cases[] = {
      {"another kind", with(0, {'B', 'I', 'G', 'X'}), "x",
       "zdata_04.big: not a BIG archive (its header begins with neither BIGF, BIG4 nor BIGH)", ErrorKind::Malformed},
      {"too short", Bytes(good.begin(), good.begin() + 12), "x", "too short", ErrorKind::Truncated},
      {"header length past the end", with(12, {0, 0, 1, 0}), "x", "does not fit", ErrorKind::Truncated},
      {"header length inside the header", with(12, {0, 0, 0, 8}), "x", "does not fit", ErrorKind::Malformed},
      {"count beyond 32767", with(8, {0, 0, 0x80, 0}), "x", "32768 entries, more than 32767", ErrorKind::OutOfLimits},
      {"count beyond the table", with(8, {0, 0, 0, 9}), "x", "cannot fit", ErrorKind::Malformed},
      {"name without its end", with(good.size() - 41, {'x'}), "x", "runs past the end", ErrorKind::Truncated},
      {"data past the end", with(20, {0, 0, 1, 0}), "x", "outside the data area", ErrorKind::Malformed},
      {"data inside the table", with(16, {0, 0, 0, 4}), "x", "outside the data area", ErrorKind::Malformed},
      {"name too long", good, std::string(103, 'n'), "1 to 102", ErrorKind::OutOfLimits},
  };
  for (const auto& c : cases) {
    MemoryArchiveFile file(c.archive);
    auto plan = UpdateBigArchive(file, {{c.name, Fill(10, 1)}}, "zdata_04.big");
    ASSERT_FALSE(plan.ok()) << c.what;
    EXPECT_NE(plan.error().message.find("zdata_04.big"), std::string::npos) << c.what;
    EXPECT_NE(plan.error().message.find(c.message), std::string::npos) << c.what << ": " << plan.error().message;
    EXPECT_EQ(plan.error().kind, c.kind) << c.what;
    EXPECT_EQ(file.writes, 0) << c.what;
  }
}

TEST(BigUpdate, PlanDependsOnTheTableNotTheArchiveSize) {
  // A 2 GiB archive that exists only as its table: planning reads nothing.
  BigTable head;
  head.entries = {{0, 1000, "a.bin"}, {0, 2140000000, "big.bin"}, {0, 200, "t20__175.fsh"}};
  head.headerLength = static_cast<std::uint32_t>(BigTableEnd(head.entries));
  head.entries[0].offset = head.headerLength;
  head.entries[1].offset = head.headerLength + 1000;
  head.entries[2].offset = head.headerLength + 1000 + 2140000000;
  const std::uint64_t size = head.entries[2].offset + 200;
  auto plan = PlanBigUpdate(head, size, {{"t20__175.fsh", Fill(150, 1)}, {"t20__176.fsh", Fill(150, 2)}}, "a");
  ASSERT_TRUE(plan.ok());
  ASSERT_EQ(plan->moves.size(), 1u);  // a.bin, in the way of the longer table
  EXPECT_EQ(plan->moves[0].size, 1000u);
  EXPECT_EQ(plan->table.entries[1].offset, head.entries[1].offset);

  auto tooBig = PlanBigUpdate(head, size, {{"t20__1.fsh", Bytes(8000000)}}, "a");
  ASSERT_FALSE(tooBig.ok());
  EXPECT_NE(tooBig.error().message.find("2 GiB"), std::string::npos);
}

// Archives that say BIG4 or BIGH have the table of BIGF ones, and the size
// field (bytes 4-7) may hold the size big-endian, as other tools write it,
// or anything else: the update reads them alike, keeps the kind and writes
// the size little-endian.
TEST(BigUpdate, UpdatesEveryKindWhateverItsSizeField) {
  const Bytes a = Fill(40, 1), b = Fill(30, 2);
  const Bytes ours = MakeArchive({{"a.bin", a}, {"t20__1.fsh", b}});
  for (const char* kind : {"BIGF", "BIG4", "BIGH"}) {
    for (std::uint32_t sizeField : {static_cast<std::uint32_t>(ours.size()), 0u, 0xFFFFFFFFu}) {
      Bytes archive = ours;
      std::memcpy(archive.data(), kind, 4);
      StoreU32BE(&archive[4], sizeField);
      MemoryArchiveFile file(archive);
      auto plan = UpdateBigArchive(file, {{"t20__1.fsh", Fill(50, 3)}, {"t20__2.fsh", Fill(20, 4)}}, "zdata_04.big");
      ASSERT_TRUE(plan.ok()) << kind << " " << sizeField << ": " << plan.error().message;
      EXPECT_EQ(std::string(file.data.begin(), file.data.begin() + 4), kind);
      ByteReader size(file.data, 4);
      EXPECT_EQ(size.U32LE(), file.data.size()) << kind;
      auto contents = Contents(file.data);
      EXPECT_EQ(contents["a.bin"], a) << kind;
      EXPECT_EQ(contents["t20__1.fsh"], Fill(50, 3)) << kind;
      EXPECT_EQ(contents["t20__2.fsh"], Fill(20, 4)) << kind;
    }
  }
}

// Readers of the format refuse an entry whose offset lies in the header or
// past the end even when it holds nothing: every empty entry an update
// writes points into the data area, a new one, one whose place the growing
// table took, and one another tool left at 0.
TEST(BigUpdate, EmptyEntriesPointIntoTheDataArea) {
  BigTable head;
  head.entries = {{0, 0, "old_empty.bin"}, {0, 20, "a.bin"}, {0, 0, "zero.bin"}};
  head.headerLength = static_cast<std::uint32_t>(BigTableEnd(head.entries));
  head.entries[0].offset = head.headerLength;  // where a.bin's data begins: the table will grow over it
  head.entries[1].offset = head.headerLength;
  head.totalSize = head.headerLength + 20;
  Bytes archive = EncodeBigTable(head);
  const Bytes a = Fill(20, 1);
  archive.insert(archive.end(), a.begin(), a.end());
  MemoryArchiveFile file(archive);
  auto plan = UpdateBigArchive(file, {{"t20__1.fsh", Bytes{}}, {"t20__2.fsh", Fill(10, 2)}}, "zdata_04.big");
  ASSERT_TRUE(plan.ok()) << plan.error().message;
  auto after = ReadBigTable(file.data, "a");
  ASSERT_TRUE(after.ok()) << after.error().message;
  ASSERT_EQ(after->entries.size(), 5u);
  for (const BigEntry& e : after->entries) {
    EXPECT_GE(e.offset, after->headerLength) << e.name;
    EXPECT_LE(e.offset, file.data.size()) << e.name;
  }
  EXPECT_EQ(Contents(file.data)["a.bin"], a);
}

// Found by fuzzing: a table of entries with empty names, which the reader
// accepts, took one more entry that the reader's count cap then refused.
TEST(BigUpdate, TableOfEmptyNamesStaysReadableAfterAnUpdate) {
  BigTable head;
  head.entries.assign(8, BigEntry{0, 0, ""});
  head.headerLength = 105;
  head.totalSize = 105;
  MemoryArchiveFile file(EncodeBigTable(head));
  ASSERT_TRUE(ReadBigTable(file, "a").ok());
  auto plan = UpdateBigArchive(file, {{"a.fsh", Bytes{}}}, "a");
  ASSERT_TRUE(plan.ok()) << plan.error().message;
  auto after = ReadBigTable(file, "a");
  ASSERT_TRUE(after.ok()) << after.error().message;
  ASSERT_EQ(after->entries.size(), 9u);
  EXPECT_EQ(after->entries.back().name, "a.fsh");
}

}  // namespace
}  // namespace tarvex
