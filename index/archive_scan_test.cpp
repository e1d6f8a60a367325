#include "index/archive_scan.h"

#include <gtest/gtest.h>

#include "index/name_hash.h"
#include "platform/testing/sized_files.h"
#include "index/synthetic_game.h"
#include "platform/testing/memory_files.h"

namespace tarvex {
namespace {

const std::string kData = "G:\\FIFA 10\\data";
const std::string kBescene = "D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs";

TocEntry Toc(std::string name, std::uint32_t dataSize) {
  TocEntry t;
  t.name = std::move(name);
  t.dataSize = dataSize;
  t.dataOffset = 0x1000;
  return t;
}

TEST(DeriveEntry, SizeAndPackedFromTableAndCompressionHeader) {
  struct Case {
    const char* what;
    std::uint32_t dataSize;
    Bytes data;
    const char* sizeText;
    const char* packed;
  } cases[] = {
      {"empty entry, data not looked at", 0, {}, "00000000", "0"},
      {"plain data, size low byte first", 334, {0x41, 0x42, 0x43}, "4E010000", "0"},
      {"RefPack header", 99, {0x10, 0xFB, 0x00, 0x12, 0x34}, "341200", "1"},
      {"other first bytes", 99, {0x10, 0xFA, 0x00, 0x12, 0x34}, "63000000", "0"},
      {"plain data needs only two bytes", 7, {0x10, 0x00}, "07000000", "0"},
      {"16 MiB + 16", 0x01000010, {0, 0}, "10000001", "0"},
  };
  for (const auto& c : cases) {
    auto e = DeriveEntry(Toc("plain.o", c.dataSize), c.data);
    ASSERT_TRUE(e.ok()) << c.what << ": " << e.error().message;
    EXPECT_EQ(e->sizeText, c.sizeText) << c.what;
    EXPECT_EQ(e->packed, c.packed) << c.what;
    EXPECT_EQ(e->hash, HashName("plain.o"));
  }
  EXPECT_FALSE(DeriveEntry(Toc("a", 9), Bytes{0x10}).ok());
  EXPECT_FALSE(DeriveEntry(Toc("a", 9), Bytes{0x10, 0xFB, 0x00, 0x12}).ok());
}

TEST(DeriveEntry, SizeOverrideRulesApplyInOrder) {
  Bytes packed = synth::RefPackData(0x1234);
  Bytes plain{1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    const Bytes& data;
    const char* sizeText;
    const char* packed;
  } cases[] = {
      {"m228__morph_target.o", packed, "40732A", "1"},  // rule 1, then rule 3
      {"m228__morph_base.o", plain, "109E08", "0"},
      {"m228_other", plain, "109E08", "0"},
      {"m43__2_0_1.o", packed, "904900", "1"},  // rule 11, then rule 18
      {"m43_zzz.o", plain, "604400", "0"},
      {"m43__1_0_0.o.extra", plain, "904900", "0"},
      {"setplays.big", packed, "E57300", "0"},
      {"script.bin", packed, "073A00", "0"},
      {"m723__1_2_0.o", plain, "F04300", "0"},
      {"m723__9_9_9.o", packed, "341200", "1"},  // no general rule for m723
      {"M228__morph_base.o", plain, "05000000", "0"},  // case counts
  };
  for (const auto& c : cases) {
    auto e = DeriveEntry(Toc(c.name, 5), c.data);
    ASSERT_TRUE(e.ok()) << c.name;
    EXPECT_EQ(e->sizeText, c.sizeText) << c.name;
    EXPECT_EQ(e->packed, c.packed) << c.name;
  }
}

TEST(FatRec, EncodesHashIndexArchiveAndSize) {
  FatEntry r;
  r.fill(0xAA);  // bytes +6 and +11 stay as they are
  ScannedEntry row{"abc", HashName("abc"), "341200", "1"};
  ASSERT_TRUE(EncodeRecord(row, 0x0102, 3, r).ok());
  EXPECT_EQ(r, (FatEntry{0xC8, 0x6B, 0x5C, 0x54, 0x02, 0x01, 0xAA, 0x83, 0x34, 0x12, 0x00, 0xAA}));

  ScannedEntry fixed{kBescene, HashName(kBescene), "4E010000", "0"};
  ASSERT_TRUE(EncodeRecord(fixed, 0, 98, r).ok());
  EXPECT_EQ(r, (FatEntry{0x04, 0xAF, 0x75, 0xB7, 0, 0, 0xAA, 98, 0x4E, 0x01, 0x00, 0xAA}));
  ScannedEntry fescene{"D:/cod/ReleasePC/PS2/pc/obj/compressed/fescene.cs", "C882A6FDC8", "00", "0"};
  fescene.sizeText = "000000";
  ASSERT_TRUE(EncodeRecord(fescene, 0, 1, r).ok());
  EXPECT_EQ((std::vector<int>{r[0], r[1], r[2], r[3]}), (std::vector<int>{0x08, 0x84, 0xE8, 0xCC}));

  EXPECT_FALSE(EncodeRecord(ScannedEntry{"x", "ZZ", "000000", "0"}, 0, 1, r).ok());
  EXPECT_FALSE(EncodeRecord(row, 0, 128, r).ok());
}

struct ScanFixture : ::testing::Test {
  MemoryFileSystem fs;
  void PutArchive(const std::string& name, const Bytes& bytes) { fs.Put(kData + "\\" + name, bytes); }
  Bytes Companion(const std::string& name) {
    const Bytes* b = fs.Get(kData + "\\" + name);
    return b ? *b : Bytes{};
  }
};

TEST_F(ScanFixture, RowsAndCompanionFile) {
  Bytes archive = synth::MakeArchive({{"abc", synth::RefPackData(0x1234)},
                                      {kBescene, Bytes(334, 7)},
                                      {"nothing.o", {}},
                                      {"setplays.big", synth::RefPackData(0x999)}});
  PutArchive("zdata_04.big", archive);
  fs.Put(kData + "\\zdata_04.bh", Bytes(500, 0xEE));  // a longer old companion file
  ScannedEntries table(3, ScannedEntry{"old", "", "", ""});
  auto n = ScanArchiveAndWriteCompanion(fs, kData, "zdata_04.big", table);
  ASSERT_TRUE(n.ok()) << n.error().message;
  EXPECT_EQ(*n, 4);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0], (ScannedEntry{"abc", "C86B5C54C8", "341200", "1"}));
  EXPECT_EQ(table[1], (ScannedEntry{kBescene, "C4AD33E844", "4E010000", "0"}));
  EXPECT_EQ(table[2], (ScannedEntry{"nothing.o", HashName("nothing.o"), "00000000", "0"}));
  EXPECT_EQ(table[3], (ScannedEntry{"setplays.big", HashName("setplays.big"), "E57300", "0"}));

  Bytes bh = Companion("zdata_04.bh");
  ASSERT_EQ(bh.size(), 16u + 8 * 4);
  EXPECT_EQ(Bytes(bh.begin(), bh.begin() + 16),
            (Bytes{'B', 'I', 'N', 'F', 48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 48}));
  // Each entry's offset and size fields, copied big-endian from the table.
  auto entries = WalkToc(archive, 4, "zdata_04.big");
  ASSERT_TRUE(entries.ok());
  for (std::size_t k = 0; k < 4; ++k) {
    auto at = archive.begin() + (*entries)[k].entryPosition;
    EXPECT_EQ(Bytes(bh.begin() + 16 + 8 * static_cast<long>(k), bh.begin() + 24 + 8 * static_cast<long>(k)),
              Bytes(at, at + 8))
        << k;
  }

  // A second scan gives the same rows and file.
  ScannedEntries again;
  ASSERT_TRUE(ScanArchiveAndWriteCompanion(fs, kData, "zdata_04.big", again).ok());
  EXPECT_EQ(again, table);
  EXPECT_EQ(Companion("zdata_04.bh"), bh);
}

TEST_F(ScanFixture, EmptyArchiveGetsSixteenByteCompanion) {
  PutArchive("zdata_07.big", synth::MakeArchive({}));
  ScannedEntries table;
  ASSERT_TRUE(ScanArchiveAndWriteCompanion(fs, kData, "zdata_07.big", table).ok());
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(Companion("zdata_07.bh"), (Bytes{'B', 'I', 'N', 'F', 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16}));
}

TEST_F(ScanFixture, CompanionLengthLimitIs8189Entries) {
  std::vector<synth::TocRow> rows;
  for (int k = 0; k < 8189; ++k) rows.push_back({0, 0, "f" + std::to_string(k)});
  PutArchive("full.big", synth::MakeArchiveHead(rows, 0));
  ScannedEntries table;
  ASSERT_TRUE(ScanArchiveAndWriteCompanion(fs, kData, "full.big", table).ok());
  Bytes bh = Companion("full.bh");
  ASSERT_EQ(bh.size(), 65528u);
  EXPECT_EQ((std::vector<int>{bh[4], bh[5], bh[14], bh[15]}), (std::vector<int>{0xF8, 0xFF, 0xFF, 0xF8}));

  // One more entry would wrap the length fields: refused, nothing written.
  rows.push_back({0, 0, "one_too_many"});
  PutArchive("over.big", synth::MakeArchiveHead(rows, 0));
  fs.writes = 0;
  auto over = ScanArchiveAndWriteCompanion(fs, kData, "over.big", table);
  ASSERT_FALSE(over.ok());
  EXPECT_NE(over.error().message.find("over.big: the archive has 8190 entries, more than the 8189"),
            std::string::npos)
      << over.error().message;
  EXPECT_EQ(fs.writes, 0);
  EXPECT_FALSE(fs.Exists(kData + "\\over.bh"));
}

TEST_F(ScanFixture, ReadsOnlyHeaderTableAndFirstBytesOfData) {
  std::vector<synth::ArchiveFile> files;
  for (int k = 0; k < 8; ++k) files.push_back({"file" + std::to_string(k) + ".o", Bytes(256 * 1024, 0x33)});
  files.push_back({"empty.o", {}});
  Bytes archive = synth::MakeArchive(files);
  PutArchive("zdata_04.big", archive);
  fs.bytesRead = 0;
  ScannedEntries table;
  ASSERT_TRUE(ScanArchiveAndWriteCompanion(fs, kData, "zdata_04.big", table).ok());
  EXPECT_EQ(table.size(), 9u);
  // The 2 MiB archive's header, a table of about 150 bytes and 5 bytes of each
  // of the 8 non-empty entries.
  EXPECT_LT(fs.bytesRead, 1000u);
  EXPECT_GE(fs.bytesRead, 16u + 150 + 8 * 5);
}

// The scan sees the archive followed by one zero byte; reads further fail.
TEST_F(ScanFixture, OneBytePastTheEndReadsAsZero) {
  struct Case {
    const char* what;
    Bytes tail;              // data at the end of the archive
    std::uint32_t backFromEnd;  // dataOffset = archive size - this (may be negative)
    bool ok;
    const char* packed;
  } cases[] = {
      {"last byte 0x10, next reads as zero", {0x10}, 1, true, "0"},
      {"data starting at the end: 0 then past", {}, 0, false, ""},
      {"compression header cut after signature", {0x10, 0xFB}, 2, false, ""},
      {"compression header whose last size byte is the padding", {0x10, 0xFB, 0x00, 0x12}, 4, true, "1"},
      {"offset past the padding byte", {}, static_cast<std::uint32_t>(-1), false, ""},
  };
  for (const auto& c : cases) {
    Bytes head = synth::MakeArchiveHead({{0, 9, "entry.o"}}, 0);
    Bytes archive = head;
    archive.insert(archive.end(), c.tail.begin(), c.tail.end());
    StoreU32BE(archive.data() + 16, static_cast<std::uint32_t>(archive.size()) - c.backFromEnd);
    MemoryFileSystem mfs;
    mfs.Put(kData + "\\a.big", archive);
    ScannedEntries table;
    auto n = ScanArchiveAndWriteCompanion(mfs, kData, "a.big", table);
    ASSERT_EQ(n.ok(), c.ok) << c.what << (n.ok() ? "" : ": " + n.error().message);
    if (c.ok) {
      EXPECT_EQ(table[0].packed, c.packed) << c.what;
    } else {
      EXPECT_NE(n.error().message.find("a.big: table of contents entry 0 (entry.o)"), std::string::npos)
          << c.what << ": " << n.error().message;
      EXPECT_FALSE(mfs.Exists(kData + "\\a.bh")) << c.what;
    }
  }
}

TEST(ScanArchiveAndWriteCompanion, MalformedArchivesFailNamingTheFileAndWriteNothing) {
  std::string name102(102, 'n');
  Bytes good = synth::MakeArchive({{"a.o", Bytes(10, 1)}, {"b.o", Bytes(10, 2)}});
  Bytes countTooHigh = good;
  StoreU16BE(countTooHigh.data() + 10, 40000);
  Bytes tocPastEnd = synth::MakeArchiveHead({{0, 0, "a.o"}, {0, 0, "b.o"}}, 0);
  tocPastEnd.resize(tocPastEnd.size() - 6);  // two bytes short even with the padding zero
  Bytes longName = synth::MakeArchive({{std::string(103, 'L'), Bytes(4, 1)}});
  struct Case {
    const char* what;
    Bytes archive;
    std::uint64_t reportedSize;  // 0: real size
    const char* message;
  } cases[] = {
      {"count beyond 32767", countTooHigh, 0, "the header counts 40000 entries, more than the 32767"},
      {"table past the end", tocPastEnd, 0, "entry 1 at 0x1C runs past the end of the archive"},
      {"name too long", longName, 0, "has a name longer than 102 characters"},
      {"2 GiB archive", good, 0x80000000u, "is 2147483648 bytes long: archives of 2 GiB or more"},
      {"header cut off", Bytes(good.begin(), good.begin() + 10), 0, "the archive header is cut off"},
  };
  for (const auto& c : cases) {
    SizedFileSystem fs;
    fs.mem.Put(kData + "\\zdata_04.big", c.archive);
    if (c.reportedSize) fs.sizes[kData + "\\zdata_04.big"] = c.reportedSize;
    ScannedEntries table;
    auto n = ScanArchiveAndWriteCompanion(fs, kData, "zdata_04.big", table);
    ASSERT_FALSE(n.ok()) << c.what;
    EXPECT_NE(n.error().message.find(kData + "\\zdata_04.big"), std::string::npos) << n.error().message;
    EXPECT_NE(n.error().message.find(c.message), std::string::npos) << c.what << ": " << n.error().message;
    EXPECT_EQ(fs.mem.writes, 0) << c.what;
  }
  MemoryFileSystem fs;
  ScannedEntries table;
  EXPECT_FALSE(ScanArchiveAndWriteCompanion(fs, kData, "missing.big", table).ok());
  EXPECT_FALSE(ScanArchiveAndWriteCompanion(fs, kData, "..\\zdata_04.big", table).ok());
}

}  // namespace
}  // namespace tarvex
