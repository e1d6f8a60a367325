#include "formats/big/big_archive.h"

#include <gtest/gtest.h>

#include "base/testing/patched_bytes.h"
#include "formats/big/big_builder.h"
#include "formats/big/testing/memory_archive.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/sized_files.h"

namespace tarvex {
namespace {

TEST(ReadArchiveCount, BytesTenAndElevenBigEndian) {
  struct Case {
    std::uint8_t b10, b11;
    int count;
  } cases[] = {{0x01, 0x05, 261}, {0x00, 0x0C, 12}, {0x12, 0x03, 4611}, {0xFF, 0xFF, 65535}};
  for (const auto& c : cases) {
    Bytes header(17, 0xAA);  // bytes 8 and 9 play no part
    header[10] = c.b10;
    header[11] = c.b11;
    auto count = ReadArchiveCount(header, "a.big");
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(*count, c.count);
  }
  auto shortHeader = ReadArchiveCount(Bytes(11, 0), "x.big");
  ASSERT_FALSE(shortHeader.ok());
  EXPECT_NE(shortHeader.error().message.find("x.big"), std::string::npos);
}

TEST(WalkToc, EntriesFollowEachOtherAfterTheirNames) {
  std::string name102(102, 'n');
  Bytes archive = synth::MakeArchiveHead({{0x01020304, 0x0A0B0C0D, "setplays.big"},  // 12 characters
                                          {0x00000100, 334, "x"},
                                          {0x7FFFFFFF, 0, name102},
                                          {5, 6, ""},
                                          {7, 8, "script.bin"}},
                                         0);
  // Each entry begins where the one before ends: at 16, then at
  // 16 + 8 + 12 + 1 = 37, two bytes after a one-character name, 103 after a
  // name of 102 characters, and right after an empty name's zero byte. A
  // wrong start would show in the numbers and names read.
  auto entries = WalkToc(archive, 5, "a.big");
  ASSERT_TRUE(entries.ok()) << entries.error().message;
  ASSERT_EQ(entries->size(), 5u);
  const auto& e = *entries;
  EXPECT_EQ(e[0].offset, 0x01020304u);
  EXPECT_EQ(e[0].size, 0x0A0B0C0Du);
  EXPECT_EQ(e[0].name, "setplays.big");
  EXPECT_EQ(e[1].offset, 0x100u);
  EXPECT_EQ(e[1].size, 334u);
  EXPECT_EQ(e[2].offset, 0x7FFFFFFFu);
  EXPECT_EQ(e[2].name, name102);
  EXPECT_EQ(e[3].offset, 5u);
  EXPECT_EQ(e[3].name, "");
  EXPECT_EQ(e[4].offset, 7u);
  EXPECT_EQ(e[4].size, 8u);
  EXPECT_EQ(e[4].name, "script.bin");

  auto none = WalkToc(archive, 0, "a.big");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

TEST(WalkToc, MalformedTablesFailNamingArchiveAndEntry) {
  Bytes good = synth::MakeArchiveHead({{1, 2, "first.o"}, {3, 4, "second.o"}}, 0);
  Bytes longName = synth::MakeArchiveHead({{1, 2, "ok"}, {1, 2, std::string(103, 'L')}}, 0);
  struct Case {
    const char* what;
    Bytes archive;
    int count;
    const char* message;
  } cases[] = {
      {"count beyond the table", good, 3, "entry 2 at 0x31 runs past the end"},
      {"cut inside the numbers", Bytes(good.begin(), good.begin() + 34), 2, "entry 1 at 0x20 runs past the end"},
      {"cut inside a name", Bytes(good.begin(), good.end() - 2), 2, "entry 1 at 0x20 runs past the end"},
      {"name of 103 characters", longName, 2, "entry 1 at 0x1B has a name longer than 102 characters"},
      {"count beyond 32767", good, 32768, "32768 entries, more than the 32767"},
  };
  for (const auto& c : cases) {
    auto r = WalkToc(c.archive, c.count, "zdata_09.big");
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error().message.find("zdata_09.big"), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find(c.message), std::string::npos) << c.what << ": " << r.error().message;
  }
}

TEST(IsUsableArchive, ExistsOpensForWritingAndIsBetween33BytesAnd2GiB) {
  SizedFileSystem fs;
  fs.mem.Put("d\\32.big", Bytes(32, 0));
  fs.mem.Put("d\\33.big", Bytes(33, 0));
  fs.mem.Put("d\\locked.big", Bytes(100, 0));
  fs.mem.SetReadOnly("d\\locked.big");
  fs.mem.Put("d\\huge.big", Bytes(100, 0));
  fs.sizes["d\\huge.big"] = 0x80000000u;
  fs.mem.Put("d\\almost.big", Bytes(100, 0));
  fs.sizes["d\\almost.big"] = 0x7FFFFFFFu;
  EXPECT_FALSE(IsUsableArchive(fs, "d\\32.big"));
  EXPECT_TRUE(IsUsableArchive(fs, "d\\33.big"));
  EXPECT_FALSE(IsUsableArchive(fs, "d\\missing.big"));
  EXPECT_FALSE(IsUsableArchive(fs, "d\\locked.big"));
  EXPECT_TRUE(IsUsableArchive(fs, "d\\almost.big"));
  auto huge = UsableArchiveSize(fs, "d\\huge.big");
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.error().message.find("d\\huge.big is 2147483648 bytes long"), std::string::npos)
      << huge.error().message;
}

// The tools and the index engine read one archive alike where both take
// it, and each its own way where the engine sees the table as the game
// does (big_archive.h).
TEST(ReadBigTable, ToolsAndEngineViewsOfOneArchive) {
  const std::string path = "d\\zdata_04.big";
  const Bytes good = synth::MakeArchive({{"a.o", Bytes(10, 1)}, {"t20__175.fsh", Bytes(20, 2)}, {"", Bytes(3, 3)}});
  auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) { return Patched(good, at, bytes); };
  struct Case {
    const char* what;
    Bytes archive;
    const char* toolsRefuse;  // nullptr: the tools read the same three entries
    ErrorKind toolsKind;
    std::size_t engineEntries;
  } cases[] = {
      {"an archive both take", good, nullptr, ErrorKind::General, 3},
      // Only the low half of the 32-bit count is the engine's.
      {"a 32-bit count of 65536 + 3", with(8, {0, 1}), "65539 entries, more than 32767", ErrorKind::OutOfLimits, 3},
      {"a 16-bit count of 2 in a 32-bit count of 2", with(11, {2}), nullptr, ErrorKind::General, 2},
      // The engine looks neither at the kind nor at the header length.
      {"another kind", with(0, {'B', 'I', 'G', 'X'}), "not a BIG archive", ErrorKind::Malformed, 3},
      {"a header length short of the table", with(12, {0, 0, 0, 16}), "cannot fit in a table of 0 bytes",
       ErrorKind::Malformed, 3},
      {"a header length past the end", with(12, {0, 1, 0, 0}), "does not fit the file", ErrorKind::Truncated, 3},
      // Nor at where the data lies.
      {"data past the end", with(20, {0, 0, 1, 0}), "lies outside the data area", ErrorKind::Malformed, 3},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.Put(path, c.archive);
    auto tools = ReadBigTable(fs, path);
    auto engine = ReadIndexedTable(fs, path);
    ASSERT_TRUE(engine.ok()) << c.what << ": " << engine.error().message;
    ASSERT_EQ(engine->entries.size(), c.engineEntries) << c.what;
    EXPECT_EQ(engine->stamp, *fs.Stamp(path)) << c.what;
    if (c.toolsRefuse) {
      ASSERT_FALSE(tools.ok()) << c.what;
      EXPECT_EQ(tools.error().kind, c.toolsKind) << c.what;
      EXPECT_NE(tools.error().message.find(path + ": "), std::string::npos) << tools.error().message;
      EXPECT_NE(tools.error().message.find(c.toolsRefuse), std::string::npos) << c.what << ": " << tools.error().message;
      continue;
    }
    ASSERT_TRUE(tools.ok()) << c.what << ": " << tools.error().message;
    ASSERT_EQ(tools->entries.size(), c.engineEntries) << c.what;
    for (std::size_t k = 0; k < c.engineEntries; ++k) {
      EXPECT_EQ(tools->entries[k].name, engine->entries[k].name) << c.what;
      EXPECT_EQ(tools->entries[k].offset, engine->entries[k].offset) << c.what;
      EXPECT_EQ(tools->entries[k].size, engine->entries[k].size) << c.what;
    }
    // An open file reads as the same file through the file port.
    auto open = ReadBigTable(c.archive, path);
    ASSERT_TRUE(open.ok()) << c.what;
    EXPECT_EQ(open->entries.size(), tools->entries.size()) << c.what;
  }
}

// Both views read the header, then the table in growing pieces, and never
// an entry's data: a table longer than the first guess costs one more read,
// not the archive.
TEST(ReadBigTable, ReadsTheTableInPiecesAndNothingElse) {
  const std::string path = "d\\zdata_04.big";
  std::vector<synth::ArchiveFile> files;
  for (int k = 0; k < 50; ++k) files.push_back({"data/sceneassets/boots/t20__" + std::to_string(k) + ".fsh", Bytes(4096, 5)});
  const Bytes archive = synth::MakeArchive(files);
  std::uint64_t tableEnd = 16;
  for (const auto& f : files) tableEnd += 8 + f.name.size() + 1;
  ASSERT_GT(tableEnd, 16u + 40 * files.size());  // longer than the first guess
  MemoryFileSystem fs;
  fs.Put(path, archive);

  fs.bytesRead = 0;
  auto tools = ReadBigTable(fs, path);
  ASSERT_TRUE(tools.ok()) << tools.error().message;
  EXPECT_EQ(tools->entries.size(), 50u);
  EXPECT_EQ(fs.bytesRead, tableEnd);  // up to the header length, which ends the table here

  fs.bytesRead = 0;
  auto engine = ReadIndexedTable(fs, path);
  ASSERT_TRUE(engine.ok()) << engine.error().message;
  EXPECT_EQ(engine->entries.size(), 50u);
  EXPECT_EQ(engine->bytesRead, fs.bytesRead);
  EXPECT_GE(fs.bytesRead, tableEnd);
  EXPECT_LE(fs.bytesRead, 2 * (16u + 40 * files.size()));  // the first guess, then twice as much
}

// A BigFile by path opens the archive at its first read and keeps it open;
// it reads within the length it was given, and an archive that became
// shorter than that is cut off, not a failing disk.
TEST(BigFile, OpensOnceAndReadsWithinItsLength) {
  MemoryFileSystem fs;
  fs.Put("D\\a.big", Bytes(100, 7));
  int opens = 0;
  fs.onAccess = [&](const std::string& op, const std::string&) { opens += op == "open"; };
  BigFile file(fs, "D\\a.big", 200);
  EXPECT_EQ(*file.Read(0, 10), Bytes(10, 7));
  EXPECT_EQ(*file.Read(90, 10), Bytes(10, 7));
  EXPECT_TRUE(file.Read(200, 4)->empty());  // past its length
  EXPECT_EQ(file.Read(50, 100).error().kind, ErrorKind::Truncated);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(file.bytesRead(), 20u);

  BigFile missing(fs, "D\\b.big", 50);
  EXPECT_TRUE(missing.Read(60, 4)->empty());  // nothing to read, nothing opened
  EXPECT_EQ(missing.Read(0, 4).error().kind, ErrorKind::NotFound);
}

}  // namespace
}  // namespace tarvex
