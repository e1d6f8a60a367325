#include "formats/big/big_archive.h"

#include <gtest/gtest.h>

#include "platform/testing/sized_files.h"
#include "formats/big/big_builder.h"
#include "platform/testing/memory_files.h"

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
  auto entries = WalkToc(archive, 5, "a.big");
  ASSERT_TRUE(entries.ok()) << entries.error().message;
  ASSERT_EQ(entries->size(), 5u);
  const auto& e = *entries;
  EXPECT_EQ(e[0].entryPosition, 16);
  EXPECT_EQ(e[0].dataOffset, 0x01020304u);
  EXPECT_EQ(e[0].dataSize, 0x0A0B0C0Du);
  EXPECT_EQ(e[0].name, "setplays.big");
  EXPECT_EQ(e[1].entryPosition, 37);  // 16 + 8 + 12 + 1
  EXPECT_EQ(e[1].dataSize, 334u);
  EXPECT_EQ(e[2].entryPosition, 37 + 8 + 2);  // a one-character name and its zero byte
  EXPECT_EQ(e[2].name, name102);
  EXPECT_EQ(e[3].entryPosition, 47 + 8 + 103);
  EXPECT_EQ(e[3].name, "");
  EXPECT_EQ(e[4].entryPosition, 158 + 9);  // right after the empty name's zero byte
  EXPECT_EQ(e[4].name, "script.bin");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(e[static_cast<std::size_t>(k)].tocIndex, k);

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

}  // namespace
}  // namespace tarvex
